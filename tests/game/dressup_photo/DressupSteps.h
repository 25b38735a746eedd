// Shared steps of the dress-up tests, as a player takes them: open the phase from the map, wait
// for the opening, scroll a list to a thumbnail and tap it, apply, page the bar and change
// category, and small look-ups of what the scene shows.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/ScrollView.h"
#include "game/app/GameGlobals.h"
#include "game/app/SavedKeys.h"
#include "game/menus/Level_Screen.h"
#include "game/phases/dressup_photo/Dressup_View.h"
#include "game/services/ComposedGirl.h"
#include "game/services/SpriteWithHue.h"
#include "tests/support/game/GameHarness.h"
#include "tests/support/game/SceneSteps.h"

namespace dressup_test {

using vp::test::GameHarness;
using vp::test::launchToTitle;
using vp::test::running;
using vp::test::settled;

// Creation -> everything settled: the panel slides in by 1.4 s, the first list glides for 2 s.
inline constexpr float kOpening = 2.1f;
inline constexpr float kFade = 0.55f;

// The map with the dress-up open (as if makeup were finished), entered directly.
inline Level_Screen* toMap(GameHarness& h) {
    saved_keys::saveInt(saved_keys::phaseDone(3), 1, h.store());
    ve::Director::getInstance()->replaceScene(Level_Screen::createScene());
    h.frames(1);
    h.advance(1.1f);
    return running<Level_Screen>(h);
}

// From the map: tap the dress-up piece; the map leaves after 0.5 s through a 0.5 s fade.
// Returns the scene once it is made (before its opening has run).
inline Dressup_View* tapDressupPiece(GameHarness& h, Level_Screen* map) {
    if (!map)
        return nullptr;
    h.tapNode(map->getPiece(3));
    h.advance(0.5f);
    h.frames(1);
    return running<Dressup_View>(h);
}

// Launch, map, dress-up piece, and the opening played out. Null when something is missing.
inline Dressup_View* openDressup(GameHarness& h, bool fresh = true) {
    if (fresh) {
        launchToTitle(h);
        if (testing::Test::HasFatalFailure())
            return nullptr;
    }
    Dressup_View* view = tapDressupPiece(h, toMap(h));
    if (view)
        h.advance(kOpening);
    return view;
}

inline std::vector<std::string> effectsPlayed() {
    std::vector<std::string> files;
    for (const ve::AudioRecord& r : ve::AudioEngine::getInstance().records())
        if (r.call == ve::AudioRecord::Call::PlayEffect)
            files.push_back(r.file);
    return files;
}
inline size_t timesPlayed(const std::string& file) {
    auto all = effectsPlayed();
    return static_cast<size_t>(std::count(all.begin(), all.end(), file));
}
inline size_t praisesPlayed() {
    size_t n = 0;
    for (const std::string& f : effectsPlayed())
        n += f.rfind("appritation_", 0) == 0;
    return n;
}
inline void clearSounds() {
    ve::AudioEngine::getInstance().clearRecords();
}

inline ve::Vec2 centre(const ve::Node* node) {
    const ve::Rect box = GameHarness::worldBox(node);
    return {box.getMidX(), box.getMidY()};
}

// The list's view rectangle on the screen.
inline ve::Rect listFrame(const Dressup_View* view, int c) {
    ve::ScrollView* list = view->getList(c);
    const ve::Node* panel = view->getItemPanel();
    const ve::Vec2 a = panel->convertToWorldSpace(list->getPosition());
    const ve::Vec2 b = panel->convertToWorldSpace(
        list->getPosition() + ve::Vec2(list->getViewSize().width, list->getViewSize().height));
    return {a, ve::Size(b.x - a.x, b.y - a.y)};
}

// Scrolls the current list with the finger until thumbnail j stands well inside the frame.
inline void scrollToThumbnail(GameHarness& h, Dressup_View* view, int j) {
    const int c = view->getCurrentCategory();
    for (int tries = 0; tries < 12; ++tries) {
        const ve::Rect frame = listFrame(view, c);
        const ve::Vec2 at = centre(view->getThumbnail(c, j));
        if (at.y > frame.getMinY() + 40 && at.y < frame.getMaxY() - 40)
            return;
        const ve::Vec2 mid{frame.getMidX(), frame.getMidY()};
        const float dy = at.y > frame.getMidY() ? -160.0f : 160.0f;
        h.drag(mid, mid + ve::Vec2(0, dy), 12);
        h.advance(1.5f);
    }
    ADD_FAILURE() << "thumbnail " << j << " of category " << c << " never came into view";
}

// Taps thumbnail j of the current category (scrolling to it first) and waits out its gate.
inline void tapThumbnail(GameHarness& h, Dressup_View* view, int j) {
    scrollToThumbnail(h, view, j);
    h.tap(centre(view->getThumbnail(view->getCurrentCategory(), j)));
    h.advance(0.55f);
}

inline void tapApply(GameHarness& h, Dressup_View* view) {
    h.tap(centre(view->getApplyButton()));
    h.advance(0.55f);
}

// Pages the bar to the category's page with the arrows, taps its button and waits for the new
// list (gate 2.2 s, glide 2 s).
inline void toCategory(GameHarness& h, Dressup_View* view, int c) {
    const int page = (c - 1) / 3;
    while (view->getPage() < page) {
        h.tapNode(view->getRightArrow());
        h.advance(0.55f);
    }
    while (view->getPage() > page) {
        h.tapNode(view->getLeftArrow());
        h.advance(0.55f);
    }
    h.tap(centre(view->getCategoryButton(c)));
    h.advance(2.25f);
}

// Preview and apply variant j of category c.
inline void wear(GameHarness& h, Dressup_View* view, int c, int j) {
    if (view->getCurrentCategory() != c)
        toCategory(h, view, c);
    tapThumbnail(h, view, j);
    tapApply(h, view);
}

inline std::string imageOf(const ve::Node* node) {
    auto* sprite = dynamic_cast<const ve::Sprite*>(node);
    return sprite ? sprite->getFileName() : std::string();
}

inline bool partShown(const Dressup_View* view, int c) {
    const ve::Node* part = view->getPart(c);
    return part && part->isVisible();
}

}  // namespace dressup_test
