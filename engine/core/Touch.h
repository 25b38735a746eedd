// A touch (one finger): its id and its current, previous and start points, kept in view
// coordinates (pixels, origin top-left) and converted to the design space (origin bottom-left)
// through the director's GL view when asked.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace ve {

// One finger's point as a runner or the harness reports it, in view coordinates.
struct TouchInput {
    int id = 0;
    Vec2 viewLocation;
};

class Touch : public Ref {
public:
    Touch(int id, const Vec2& viewLocation);

    int getId() const { return id_; }
    // Design (GL) coordinates.
    Vec2 getLocation() const;
    Vec2 getPreviousLocation() const;
    Vec2 getStartLocation() const;
    // getLocation() - getPreviousLocation().
    Vec2 getDelta() const;
    // View coordinates.
    const Vec2& getLocationInView() const { return point_; }
    const Vec2& getPreviousLocationInView() const { return previous_; }
    const Vec2& getStartLocationInView() const { return start_; }

    // The finger moved: the current point becomes the previous one.
    void moveTo(const Vec2& viewLocation);

private:
    int id_;
    Vec2 point_;
    Vec2 previous_;
    Vec2 start_;
};

}  // namespace ve
