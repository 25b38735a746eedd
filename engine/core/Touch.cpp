// Touch: point history and conversion to design coordinates.
#include "engine/core/Touch.h"

#include "engine/core/Director.h"

namespace ve {

// Keeps a finger's points in view coordinates and converts them through the director on each
// request, so an answer follows the conversion in force at that moment.
Touch::Touch(int id, const Vec2& viewLocation)
    : id_(id), point_(viewLocation), previous_(viewLocation), start_(viewLocation) {}

Vec2 Touch::getLocation() const {
    return Director::getInstance()->convertToGL(point_);
}

Vec2 Touch::getPreviousLocation() const {
    return Director::getInstance()->convertToGL(previous_);
}

Vec2 Touch::getStartLocation() const {
    return Director::getInstance()->convertToGL(start_);
}

Vec2 Touch::getDelta() const {
    return getLocation() - getPreviousLocation();
}

// Saves point_ before overwriting it; start_ keeps the first point.
void Touch::moveTo(const Vec2& viewLocation) {
    previous_ = point_;
    point_ = viewLocation;
}

}  // namespace ve
