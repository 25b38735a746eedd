// The rate popup, played through the harness: its layout, the stars and the button they call up,
// the store page and the review mail (with the store page as the mail's fallback), close, the
// squash gate, the back key, and that an answered request is never shown again.
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/Sprite.h"
#include "engine/widgets/MenuItem.h"
#include "game/app/GameGlobals.h"
#include "game/menus/Level_Screen.h"
#include "game/menus/RatePopup.h"
#include "game/services/CommanBridge.h"
#include "tests/game/menus/MenuSteps.h"
#include "vp_settings.h"

namespace {

using namespace menus_test;

// PopupTest enters the map, lets its ad request pass and asks for the popup directly, so its tests
// begin with an unanswered popup and no recorded sounds. A star sets the rating, and the rating
// decides which of two buttons sharing one place is at full scale: the mail up to three stars, the
// store from four. Opened links are read from the harness's list of attempts. An answer that opens
// something removes the popup and stores isReviewCancle, while isReviewRunning is cleared 0.3 s
// after the popup has gone.
bool isMail(const std::string& url) {
    return url.rfind("mailto:", 0) == 0;
}

class PopupTest : public testing::Test {
protected:
    // The wait comes before the popup is asked for, so the map's own timer cannot interfere, and
    // the sounds are cleared last. A fatal failure in here keeps the test body from running.
    void SetUp() override {
        launchToTitle(h);
        enter(h, [] { return Level_Screen::createScene(); });
        ASSERT_NE(running<Level_Screen>(h), nullptr);
        h.advance(1.0f);  // the map's own ad request is behind us
        CommanBridge::getInstance()->showReviewPopUp();
        popup = currentPopup();
        ASSERT_NE(popup, nullptr);
        clearSounds();
    }

    // Searches anew on each call and gives null once the popup is gone. After an answer or a
    // close, tests must ask here and not use the stored pointer.
    RatePopup* currentPopup() const {
        return dynamic_cast<RatePopup*>(h.findByName(CommanBridge::kRatePopupName));
    }
    // Reads the stars of the stored popup, so it may be called only while that popup is still up.
    // Stars are numbered from 1.
    size_t litStars() const {
        size_t lit = 0;
        for (int n = 1; n <= RatePopup::kStars; ++n)
            if (popup->getLitStar(n)->isVisible())
                ++lit;
        return lit;
    }
    // Where both bottom buttons stand, in the world.
    ve::Vec2 bottomPlace() const {
        // Half the panel's width and a quarter of its height, turned into world coordinates
        // because taps are given in those. A tap here reaches whichever button is at full scale,
        // and can also be made while neither is.
        const ve::Size p = popup->getPanel()->getContentSize();
        return popup->getPanel()->convertToWorldSpace({p.width / 2, 0.25f * p.height});
    }

    GameHarness h;
    // Only a borrowed pointer into the running scene, set by SetUp; it is not cleared when the
    // popup is removed.
    RatePopup* popup = nullptr;
};

TEST_F(PopupTest, OpensDimmedOverTheSceneWithFiveDarkStarsAndNoBottomButton) {
    EXPECT_TRUE(isReviewRunning);
    EXPECT_EQ(popup->getLocalZOrder(), 5000);
    EXPECT_EQ(popup->getRating(), 0);
    ve::MenuItemImage* backdrop = popup->getBackdrop();
    EXPECT_EQ(backdrop->getPosition(), ve::Vec2(320, 568));
    // The backdrop is a menu item but disabled, so it takes no choice of its own.
    EXPECT_FALSE(backdrop->isEnabled());
    EXPECT_EQ(imageOf(backdrop->getNormalImage()), "RP_BG.png");
    EXPECT_EQ(backdrop->getNormalImage()->getOpacity(), 150);
    for (int n = 1; n <= RatePopup::kStars; ++n) {
        ve::MenuItemImage* star = popup->getStar(n);
        ASSERT_NE(star, nullptr);
        EXPECT_EQ(star->getTag(), 100 + n);
        // The place follows from the tag: star 1 with tag 101 stands at 9999 - 9906 = 93, star 2
        // at 192 and star 5 at 489, a step of 99 each.
        EXPECT_FLOAT_EQ(star->getPositionX(), 99.0f * (100 + n) - 9906);
        EXPECT_FALSE(popup->getLitStar(n)->isVisible());
    }
    EXPECT_EQ(popup->getContactButton()->getTag(), 201);
    EXPECT_EQ(popup->getRateButton()->getTag(), 202);
    // Unused buttons are shrunk to nothing rather than made invisible, so scale is what tells
    // which one is offered.
    EXPECT_FLOAT_EQ(popup->getContactButton()->getScale(), 0.0f);
    EXPECT_FLOAT_EQ(popup->getRateButton()->getScale(), 0.0f);
    EXPECT_EQ(popup->getCloseButton()->getPosition(), ve::Vec2(537, 368));
}

TEST_F(PopupTest, BeforeAStarIsChosenTheBottomPlaceDoesNothing) {
    h.tap(bottomPlace());
    h.advance(1.0f);
    // Attempts include links that failed to open, so an empty list means that nothing was even
    // tried.
    EXPECT_TRUE(h.urls().attempts().empty());
    EXPECT_EQ(currentPopup(), popup);
    EXPECT_EQ(timesPlayed("tap button.mp3"), 0u);
}

TEST_F(PopupTest, ThreeStarsOfferTheMailAndFiveTheStore) {
    // The ratings go 3, 5, 1, so the buttons change over in both directions and the last step also
    // has to darken stars 2 to 5 again. The clock never moves: stars and scales follow the tap at
    // once.
    h.tapNode(popup->getStar(3));
    EXPECT_EQ(popup->getRating(), 3);
    EXPECT_EQ(litStars(), 3u);
    for (int n = 1; n <= 3; ++n)
        EXPECT_TRUE(popup->getLitStar(n)->isVisible()) << n;
    EXPECT_FLOAT_EQ(popup->getContactButton()->getScale(), 1.0f);
    EXPECT_FLOAT_EQ(popup->getRateButton()->getScale(), 0.0f);

    h.tapNode(popup->getStar(5));
    EXPECT_EQ(popup->getRating(), 5);
    EXPECT_EQ(litStars(), 5u);
    EXPECT_FLOAT_EQ(popup->getContactButton()->getScale(), 0.0f);
    EXPECT_FLOAT_EQ(popup->getRateButton()->getScale(), 1.0f);

    h.tapNode(popup->getStar(1));
    EXPECT_EQ(litStars(), 1u);
    EXPECT_FLOAT_EQ(popup->getContactButton()->getScale(), 1.0f);
}

TEST_F(PopupTest, TheStarOfTheCurrentRatingChangesNothing) {
    h.tapNode(popup->getStar(4));
    popup->getLitStar(2)->setVisible(false);  // a mark that a redraw would undo
    // Star 2 lies below the rating of 4, so setting that rating again would light it; staying dark
    // proves that the tap was dropped early.
    h.tapNode(popup->getStar(4));
    EXPECT_FALSE(popup->getLitStar(2)->isVisible());
    EXPECT_EQ(popup->getRating(), 4);
}

TEST_F(PopupTest, RateOpensTheStoreAndTheRequestIsNeverShownAgain) {
    h.tapNode(popup->getStar(5));
    h.tapNode(popup->getRateButton());
    EXPECT_EQ(timesPlayed("tap button.mp3"), 1u);
    ASSERT_EQ(h.urls().attempts().size(), 1u);
    EXPECT_EQ(h.urls().attempts()[0], vp::settings::kStorePage);
    // The popup leaves on the same tap that opens the store, whereas the flag outlives it for a
    // moment.
    EXPECT_EQ(currentPopup(), nullptr);
    EXPECT_EQ(h.store().getIntegerForKey("isReviewCancle"), 1);
    EXPECT_TRUE(isReviewRunning) << "cleared 0.3 s later";
    h.advance(0.35f);
    EXPECT_FALSE(isReviewRunning);

    // The third map entry from here finds the ad counter at 10, where the request would be asked
    // again; answered, every entry shows an ad instead.
    h.takeHostCalls();
    for (int entry = 1; entry <= 10; ++entry) {
        enter(h, [] { return Level_Screen::createScene(); });
        // 0.8 s passes the map's 0.7 s request, and reading the calls inside the loop makes the
        // expected count one per entry and not a running total.
        h.advance(0.8f);
        EXPECT_EQ(currentPopup(), nullptr) << entry;
        EXPECT_EQ(countCalls(h.takeHostCalls(), "showApplovinFullAd"), 1u) << entry;
    }
}

struct ContactCase {
    const char* name;
    bool mailOpens;
    bool storeOpens;
    std::vector<std::string> attempts;  // "mail" or "store", in order
    // Decides three results together: the popup is gone, isReviewCancle is 1 and isReviewRunning
    // gets cleared. When false, all three stay as they were.
    bool answered;
};

void PrintTo(const ContactCase& c, std::ostream* os) {
    *os << c.name;
}

// WithParamInterface adds only the parameter. TestWithParam would bring in testing::Test a second
// time, next to the one that PopupTest already has.
class ContactUs : public PopupTest, public testing::WithParamInterface<ContactCase> {};

TEST_P(ContactUs, OpensTheMailOrElseTheStoreAndStaysWhenNeitherOpens) {
    const ContactCase& c = GetParam();
    // The predicate says which links fail, hence the negation. With mailOpens false and storeOpens
    // true, the mail fails and the store link that follows succeeds.
    h.urls().setFailingWhen(
        [&c](const std::string& url) { return !(isMail(url) ? c.mailOpens : c.storeOpens); });
    h.tapNode(popup->getStar(2));
    h.tapNode(popup->getContactButton());
    // Fatal on purpose: the loop below indexes the attempts by the row's length and would read
    // past the end of a shorter list.
    ASSERT_EQ(h.urls().attempts().size(), c.attempts.size());
    for (size_t i = 0; i < c.attempts.size(); ++i) {
        const std::string url = h.urls().attempts()[i];
        if (c.attempts[i] == "mail") {
            EXPECT_TRUE(isMail(url)) << url;
            EXPECT_NE(url.find(vp::settings::kSupportEmail), std::string::npos) << url;
            // The subject is looked for with its space as it is, so percent-encoding the link
            // would fail here.
            EXPECT_NE(url.find("Velvetpageant Review"), std::string::npos) << url;
        } else {
            EXPECT_EQ(url, vp::settings::kStorePage);
        }
    }
    EXPECT_EQ(currentPopup() == nullptr, c.answered);
    EXPECT_EQ(h.store().getIntegerForKey("isReviewCancle"), c.answered ? 1 : 0);
    h.advance(0.35f);
    // The flag is cleared only if the popup went away; with neither link opening, it is still set
    // after the 0.35 s.
    EXPECT_EQ(isReviewRunning != 0, !c.answered);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ContactUs,
    testing::Values(ContactCase{"MailOpens", true, true, {"mail"}, true},
                    ContactCase{"StoreWhenNoMail", false, true, {"mail", "store"}, true},
                    ContactCase{"NeitherOpens", false, false, {"mail", "store"}, false}),
    [](const testing::TestParamInfo<ContactCase>& info) { return std::string(info.param.name); });

TEST_F(PopupTest, AButtonIgnoresTapsDuringItsSquash) {
    // With every link failing, the popup stays up and the same button can be tapped again. Each
    // accepted tap then leaves two attempts, the mail and the store, so the totals read 2, still 2
    // at 0.3 s, and 4 at 0.65 s.
    h.urls().setFailing(true);
    h.tapNode(popup->getStar(1));
    h.tapNode(popup->getContactButton());
    ASSERT_EQ(h.urls().attempts().size(), 2u);
    h.advance(0.3f);
    // The tap aims at the fixed place because the button itself is changing shape at this moment.
    h.tap(bottomPlace());
    EXPECT_EQ(h.urls().attempts().size(), 2u);
    h.advance(0.35f);  // 0.65 s: the three steps of 0.2 s are over
    h.tap(bottomPlace());
    EXPECT_EQ(h.urls().attempts().size(), 4u);
}

TEST_F(PopupTest, CloseRemovesThePopupAndClearsTheFlagLater) {
    h.tapNode(popup->getCloseButton());
    EXPECT_EQ(timesPlayed("tap button.mp3"), 1u);
    EXPECT_EQ(currentPopup(), nullptr);
    EXPECT_TRUE(h.urls().attempts().empty());
    // Closing is not an answer: the key stays 0, so the request may come up again later.
    EXPECT_EQ(h.store().getIntegerForKey("isReviewCancle"), 0);
    h.advance(0.35f);
    EXPECT_FALSE(isReviewRunning);
    EXPECT_NE(running<Level_Screen>(h), nullptr);
}

TEST_F(PopupTest, BackKeyRemovesThePopupAndTheMapStays) {
    h.back();
    EXPECT_EQ(currentPopup(), nullptr);
    h.advance(1.0f);
    EXPECT_NE(running<Level_Screen>(h), nullptr);
    // The back key is spent on the popup alone: a second later no scene change is under way and
    // the map still runs.
    EXPECT_TRUE(settled());
    EXPECT_FALSE(isReviewRunning);
}

// Runs without the fixture, because here the popup has to come from the map's own entries and not
// from a direct call.
TEST(Popup, TheFourthRequestShowsItWithItsStarsAndTheStoreAnswersIt) {
    GameHarness h;
    launchToTitle(h);
    for (int entry = 1; entry <= 4; ++entry) {
        enter(h, [] { return Level_Screen::createScene(); });
        // Long enough for the request at 0.7 s, so the fourth round ends with the popup already
        // up.
        h.advance(0.8f);
    }
    auto* popup = dynamic_cast<RatePopup*>(h.findByName(CommanBridge::kRatePopupName));
    ASSERT_NE(popup, nullptr);
    // Four is the lowest rating that offers the store, so this also checks the border between the
    // two buttons.
    h.tapNode(popup->getStar(4));
    h.tapNode(popup->getRateButton());
    EXPECT_EQ(h.store().getIntegerForKey("isReviewCancle"), 1);
    EXPECT_EQ(h.findByName(CommanBridge::kRatePopupName), nullptr);
}

}  // namespace
