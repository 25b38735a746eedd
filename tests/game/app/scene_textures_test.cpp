// Textures come and go with the scenes: after every scene of the game has been entered and left
// again, round after round, the phase map holds as many texture bytes as it did the first time.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/render/TextureCache.h"
#include "game/app/SavedKeys.h"
#include "game/contest/Contest_View.h"
#include "game/contest/Judge_View.h"
#include "game/contest/Result_View.h"
#include "game/contest/Vote_One.h"
#include "game/menus/Level_Screen.h"
#include "game/phases/dressup_photo/Dressup_View.h"
#include "game/phases/dressup_photo/Photo_shoot.h"
#include "game/phases/spa_makeup/Makeup.h"
#include "game/phases/spa_makeup/spa_View.h"
#include "tests/support/game/GameHarness.h"

namespace {

using vp::test::GameHarness;

struct Visit {
    const char* name;
    std::function<ve::Scene*()> make;
};

const std::vector<Visit>& everyScene() {
    static const std::vector<Visit> visits = {
        {"spa", spa_View::createScene},          {"makeup", Makeup::createScene},
        {"dress-up", Dressup_View::createScene}, {"photo shoot", Photo_shoot::createScene},
        {"contest", Contest_View::createScene},  {"judges", Judge_View::createScene},
        {"voting", Vote_One::createScene},       {"judges 2", Judge_View_2::createScene},
        {"result", Result_View::createScene},
    };
    return visits;
}

TEST(SceneTextures, TheMapHoldsTheSameTextureBytesAfterRoundTripsThroughEveryScene) {
    GameHarness h;
    ASSERT_TRUE(h.launch());
    // The rate request answered, so every visit of the map looks the same.
    h.store().setIntegerForKey(saved_keys::kReviewCancel, 1);
    h.advance(3.0f);
    ve::Director* director = ve::Director::getInstance();
    ve::TextureCache& cache = ve::TextureCache::instance();
    std::vector<size_t> onTheMap;
    for (int round = 0; round < 3; ++round) {
        for (const Visit& visit : everyScene()) {
            SCOPED_TRACE(visit.name);
            director->replaceScene(visit.make());
            h.advance(1.5f);
            director->replaceScene(Level_Screen::createScene());
            h.advance(1.5f);
            onTheMap.push_back(cache.bytesHeld());
            EXPECT_EQ(onTheMap.back(), onTheMap.front()) << "round " << round;
        }
    }
}

}  // namespace
