// Shared steps of the makeup tests: opening the scene for a girl, tapping a list entry, a
// category button or an arrow as a player would, dragging the tint slider, and the sounds.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/scene/Sprite.h"
#include "engine/widgets/ControlSlider.h"
#include "engine/widgets/ScrollView.h"
#include "game/app/GameGlobals.h"
#include "game/phases/spa_makeup/Makeup.h"
#include "tests/game/menus/MenuSteps.h"

namespace makeup_test {

using menus_test::running;
using vp::test::GameHarness;

// Touches come on at 1.5 s, the colour panel has grown by 2.6 s.
inline constexpr float kTouchesOn = 1.5f;
inline constexpr float kPanelsIn = 2.7f;
// A page slide of 0.5 s and a frame.
inline constexpr float kPageSlid = 0.55f;

// Launch, then the makeup scene for `girl`, entered as the map enters it, its panels in.
inline Makeup* openMakeup(GameHarness& h, int girl = 1, float settle = kPanelsIn) {
    menus_test::launchToTitle(h);
    Which_char_Girl = girl;
    menus_test::enter(h, [] { return Makeup::createScene(); });
    h.advance(settle);
    return running<Makeup>(h);
}

inline ve::Vec2 centreOf(const ve::Node* node) {
    const ve::Rect box = GameHarness::worldBox(node);
    return {box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2};
}

// The current list's view rectangle on the screen.
inline ve::Rect listOnScreen(const Makeup* mk) {
    return GameHarness::worldBox(mk->getList(mk->getCurrentCategory()));
}

// The entry's centre lies in the current list's view (a finger can reach it).
inline bool reachable(const Makeup* mk, int entry) {
    const ve::Sprite* e = mk->getEntry(mk->getCurrentCategory(), entry);
    return e && listOnScreen(mk).containsPoint(centreOf(e));
}

// Scrolls the current list (a slow drag inside it) until the entry can be reached.
inline void scrollTo(GameHarness& h, const Makeup* mk, int entry) {
    const ve::Rect view = listOnScreen(mk);
    const float x = view.origin.x + view.size.width / 2;
    for (int tries = 0; tries < 6 && !reachable(mk, entry); ++tries) {
        const float y = centreOf(mk->getEntry(mk->getCurrentCategory(), entry)).y;
        const float mid = view.origin.y + view.size.height / 2;
        const float dy = std::clamp(mid - y, -250.0f, 250.0f);
        h.drag({x, mid - dy / 2}, {x, mid + dy / 2}, 30);
        h.advance(1.0f);
    }
}

// Taps entry 1..10 of the current list, scrolling to it first.
inline void tapEntry(GameHarness& h, const Makeup* mk, int entry) {
    scrollTo(h, mk, entry);
    ASSERT_TRUE(reachable(mk, entry))
        << "entry " << entry << " of category " << mk->getCurrentCategory() << " out of reach";
    h.tap(centreOf(mk->getEntry(mk->getCurrentCategory(), entry)));
    h.advance(0.45f);  // the pulse
}

// Pages with the arrows to the category's page, then taps its button.
inline void tapCategory(GameHarness& h, const Makeup* mk, int category) {
    for (int guard = 0; guard < 8 && mk->getCurrentPage() != Makeup::pageOf(category); ++guard) {
        const bool next = mk->getCurrentPage() < Makeup::pageOf(category);
        h.tap(centreOf(next ? mk->getNextArrow() : mk->getPreviousArrow()));
        h.advance(kPageSlid);
    }
    h.tap(centreOf(mk->getCategoryButton(category)));
    h.frames(1);
}

// Drags the slider's knob to where the track means `value`.
inline void dragSlider(GameHarness& h, const Makeup* mk, float value) {
    ve::ControlSlider* slider = mk->getSlider();
    const ve::Size size = slider->getContentSize();
    const ve::Vec2 from = centreOf(slider->getThumbSprite());
    const ve::Vec2 to = slider->convertToWorldSpace({value * size.width, size.height / 2});
    h.drag(from, to, 12);
    h.frames(1);
}

inline std::vector<std::string> soundsMatching(const std::vector<std::string>& sounds,
                                               const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& s : sounds)
        if (s.rfind(prefix, 0) == 0)
            out.push_back(s);
    return out;
}

}  // namespace makeup_test
