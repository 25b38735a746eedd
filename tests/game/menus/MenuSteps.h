// Shared steps of the menu tests: the player's road from launch to each menu scene, direct entry
// into a scene, the sounds played, and small look-ups on stage.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/TransitionScene.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/Sprite.h"
#include "tests/support/game/GameHarness.h"
#include "tests/support/game/SceneSteps.h"

namespace menus_test {

using vp::test::GameHarness;
using vp::test::launchToTitle;
using vp::test::running;
using vp::test::settled;

// A fade of 0.5 s plus a frame or two of slack.
inline constexpr float kFadeAndFrame = 0.55f;
// The title's buttons are dead for 3 s; a little more.
inline constexpr float kTitleReady = 3.05f;

inline ve::Director* director() {
    return ve::Director::getInstance();
}

// Enters a scene the way the game does (replacement without a fade) and runs its first frame.
template <class MakeScene>
void enter(GameHarness& h, MakeScene make) {
    director()->replaceScene(make());
    h.frames(1);
}

// Effects started since the audio log was last cleared, by file name.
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
inline void clearSounds() {
    ve::AudioEngine::getInstance().clearRecords();
}

// Host calls since the last take that equal `line`.
inline size_t countCalls(const std::vector<std::string>& calls, const std::string& line) {
    return static_cast<size_t>(std::count(calls.begin(), calls.end(), line));
}

// The file of a sprite (or of a menu item's normal image, passed in as its node).
inline std::string imageOf(const ve::Node* node) {
    auto* sprite = dynamic_cast<const ve::Sprite*>(node);
    return sprite ? sprite->getFileName() : std::string();
}

}  // namespace menus_test
