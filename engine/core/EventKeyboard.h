// The keyboard event: a key code pressed or released. The back key (Android back, desktop
// escape) is code 6.
#pragma once

#include "engine/core/Event.h"

namespace ve {

// Carries one key change to keyboard listeners: the dispatcher builds it with the key and
// direction, then passes the same object to each listener until one stops it.
class EventKeyboard : public Event {
public:
    enum class KeyCode : int {
        KEY_NONE = 0,
        KEY_ESCAPE = 6,
        // Same value as KEY_ESCAPE, so the two compare equal and one switch cannot have a case for
        // both.
        KEY_BACK = 6,
        KEY_BACKSPACE = 7,
        // Counts on from 7, so KEY_TAB is 8 and KEY_DOWN_ARROW 15.
        KEY_TAB,
        KEY_ENTER,
        KEY_SPACE,
        KEY_MENU,
        KEY_LEFT_ARROW,
        KEY_RIGHT_ARROW,
        KEY_UP_ARROW,
        KEY_DOWN_ARROW,
        // Digits run from 48 to 57 and letters from 65 to 90, matching ASCII digits and capitals.
        KEY_0 = 48,
        KEY_1,
        KEY_2,
        KEY_3,
        KEY_4,
        KEY_5,
        KEY_6,
        KEY_7,
        KEY_8,
        KEY_9,
        KEY_A = 65,
        KEY_B,
        KEY_C,
        KEY_D,
        KEY_E,
        KEY_F,
        KEY_G,
        KEY_H,
        KEY_I,
        KEY_J,
        KEY_K,
        KEY_L,
        KEY_M,
        KEY_N,
        KEY_O,
        KEY_P,
        KEY_Q,
        KEY_R,
        KEY_S,
        KEY_T,
        KEY_U,
        KEY_V,
        KEY_W,
        KEY_X,
        KEY_Y,
        KEY_Z,
    };

    EventKeyboard(KeyCode code, bool pressed)
        : Event(Type::KEYBOARD), code_(code), pressed_(pressed) {}
    KeyCode getKeyCode() const { return code_; }
    bool isPressed() const { return pressed_; }

private:
    KeyCode code_;
    bool pressed_;
};

}  // namespace ve
