// Listener factories.
#include "engine/core/EventListener.h"

#include "engine/core/EventListenerKeyboard.h"
#include "engine/core/EventListenerTouch.h"

namespace ve {

// Creates listeners with nothing to set up, so the initializer always succeeds; each is
// autoreleased, so it must be registered or retained before the pool drains to stay alive.
EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    return makeAutoreleased<EventListenerTouchOneByOne>([](auto&) { return true; });
}

EventListenerTouchAllAtOnce* EventListenerTouchAllAtOnce::create() {
    return makeAutoreleased<EventListenerTouchAllAtOnce>([](auto&) { return true; });
}

EventListenerKeyboard* EventListenerKeyboard::create() {
    return makeAutoreleased<EventListenerKeyboard>([](auto&) { return true; });
}

}  // namespace ve
