// A host without one of its static methods, each in turn: every call the game makes to the
// others still happens, the missing one is skipped, and the play goes on from the title through
// the map's ad request and a share from the spa back to the map.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/widgets/MenuItem.h"
#include "game/app/GameGlobals.h"
#include "game/app/SavedKeys.h"
#include "game/menus/Level_Screen.h"
#include "game/menus/Main_Scrren.h"
#include "game/phases/spa_makeup/spa_View.h"
#include "game/services/SettingPanel.h"
#include "host/HostMethods.h"
#include "tests/game/faults/FaultSteps.h"

namespace vp::host {
// The method's name in test output.
inline void PrintTo(const HostMethod& method, std::ostream* out) {
    *out << method.name;
}
}  // namespace vp::host

namespace {

using namespace faults_test;
using vp::host::AdEvent;

class MissingHostMethod : public testing::TestWithParam<vp::host::HostMethod> {};

TEST_P(MissingHostMethod, IsSkippedAndThePlayGoesOn) {
    const std::string missing(GetParam().name);
    GameHarness h;
    launchToTitle(h);
    ASSERT_TRUE(h.phone().host.setMissing(missing));
    // A share goes as far as the share sheet only when frames are drawn.
    const bool drawing = h.enableDrawing();
    // Only the frames the share captures are drawn; the play is the same.
    ve::Director::getInstance()->setDrawOnDemand(true);
    if (!drawing)
        h.expectErrorLog("screen capture into Saved_Image.png failed; share cancelled");

    // On the title: a failed reward ad, the AdMob banner failing and then arriving, the back key.
    ASSERT_NE(running<Main_Scrren>(h), nullptr);
    ASSERT_TRUE(h.hostCallback("rewardAdFailedCallback"));
    ASSERT_TRUE(h.adEvent(AdEvent::BannerFailed, "home"));
    h.phone().ads.setBannerHeight("home", 96);
    ASSERT_TRUE(h.adEvent(AdEvent::BannerReceived, "home"));
    h.advance(3.05f);
    h.back();
    h.advance(0.2f);
    EXPECT_EQ(h.store().getIntegerForKey(REWARD_AD), saved_keys::kRewardFailed);
    EXPECT_NE(running<Main_Scrren>(h), nullptr) << "the exit dialog is the host's";

    // The map and its full-screen ad request, then the spa and a share from its panel.
    h.back();  // the host's exit dialog was declined
    h.frames(1);
    h.tapNode(h.findImage("mainscreen_Play_2.png"));
    h.advance(1.6f);
    h.tap({341, 549});
    h.advance(1.1f);
    Level_Screen* map = running<Level_Screen>(h);
    ASSERT_NE(map, nullptr);
    h.advance(1.0f);
    mapToPhase(h, map, 1);
    auto* spa = running<spa_View>(h);
    ASSERT_NE(spa, nullptr);
    SettingPanel* panel = spa->getSettingPanel();
    h.tapNode(panel->getButton(SettingPanel::kMenuButton));
    h.advance(0.6f);
    h.tapNode(panel->getButton(SettingPanel::kShareButton));
    h.advance(0.3f);
    if (isShareRunning) {
        ASSERT_TRUE(h.hostCallback("saveShareCallback"));
    }
    h.frames(1);
    EXPECT_FALSE(isShareRunning) << "a share that could not reach the sheet has ended";

    // The play goes on: the panel answers, and its map button leads back to the map.
    h.advance(1.0f);
    h.tapNode(panel->getButton(SettingPanel::kMapButton));
    h.advance(1.1f);
    EXPECT_NE(running<Level_Screen>(h), nullptr);

    const std::vector<std::string> calls = h.hostCalls();
    EXPECT_EQ(countMethod(calls, missing), 0u) << "a missing method is never called";
    for (const vp::host::HostMethod& m : vp::host::kHostMethods) {
        const std::string name(m.name);
        if (name == missing)
            continue;
        // The share sheet needs a picture (drawing); the loading indicator comes down only when
        // the share ends before the sheet.
        const bool shareEndsEarly = !drawing || missing == "sharePhoto";
        if ((name == "sharePhoto" && !drawing) || (name == "hideLoadingBar" && !shareEndsEarly))
            continue;
        EXPECT_GE(countMethod(calls, name), 1u) << name << " still called";
    }
}

INSTANTIATE_TEST_SUITE_P(EachMethod, MissingHostMethod, testing::ValuesIn(vp::host::kHostMethods),
                         [](const testing::TestParamInfo<vp::host::HostMethod>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
