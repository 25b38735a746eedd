// A dress-up visit as the player makes it: previews and applies, the exclusions between
// categories, the preview side effects, the tint slider and its makeup mirror, scrolls and
// category changes, and the Done button after all 18 categories.
#include <gtest/gtest.h>

#include <map>
#include <numbers>
#include <ostream>
#include <utility>
#include <vector>

#include "engine/core/EventDispatcher.h"
#include "engine/widgets/ControlSlider.h"
#include "engine/widgets/ParticleSystem.h"
#include "tests/game/dressup_photo/DressupSteps.h"

namespace {

using namespace dressup_test;

class Visit : public testing::Test {
protected:
    // Kept apart from the fixture's set-up so that a test can first fill Dressup_int, which the
    // scene reads as it opens. The sounds of the opening are cleared, so a test counts only its
    // own.
    void open() {
        view = openDressup(h);
        ASSERT_NE(view, nullptr);
        clearSounds();
    }
    GameHarness h;
    // Null until open() has run. The fixture does not own the scene.
    Dressup_View* view = nullptr;
};

TEST_F(Visit, AThumbnailPreviewsAndApplyMakesItTheGirlsState) {
    open();
    toCategory(h, view, 2);
    EXPECT_EQ(view->getCurrentCategory(), 2);
    // Drops the sounds of the category change, so that the count below belongs to the thumbnail
    // tap alone.
    clearSounds();
    tapThumbnail(h, view, 2);
    EXPECT_EQ(imageOf(view->getPart(2)), "dressup_use_item_2_2.png");
    EXPECT_EQ(Dressup_int[2], 0) << "a preview writes nothing";
    // Apply waits beyond the left edge at x -200 and comes in to x 78 only while there is a
    // preview to apply.
    EXPECT_EQ(view->getApplyButton()->getPosition(), ve::Vec2(78, 260));
    EXPECT_EQ(view->getApplyButton()->getTag(), Dressup_View::kTagApply);
    EXPECT_EQ(timesPlayed("tap button.mp3"), 1u);

    clearSounds();
    h.tap(centre(view->getApplyButton()));
    h.frames(1);
    EXPECT_TRUE(view->getSuccessParticles()->isActive());
    // The particles are checked one frame after the tap; the state, the tint panel and the
    // button's way back out are checked once the apply has had time to finish.
    h.advance(0.55f);
    EXPECT_EQ(Dressup_int[2], 2);
    EXPECT_EQ(praisesPlayed(), 1u);
    EXPECT_EQ(timesPlayed("particle1.mp3"), 1u);
    EXPECT_EQ(timesPlayed("tap button.mp3"), 1u);
    EXPECT_EQ(view->getSuccessParticles()->getPosition(), ve::Vec2(320, 568));
    EXPECT_FLOAT_EQ(view->getColourPanel()->getScaleX(), 1);
    EXPECT_EQ(view->getApplyButton()->getPosition(), ve::Vec2(-200, 260));
    EXPECT_EQ(imageOf(view->getApplyButton()), "Apply_Btn_1.png");
    // One category out of 18 is not enough for Done.
    EXPECT_FLOAT_EQ(view->getDoneButton()->getScaleX(), 0);

    // The sparkle goes to the spot of its category.
    wear(h, view, 13, 2);
    EXPECT_EQ(view->getSuccessParticles()->getPosition(), ve::Vec2(320, 900));
}

TEST_F(Visit, VariantZeroAnswersOnlyAfterAnotherThumbnail) {
    Dressup_int[3] = 4;  // worn from an earlier visit
    open();
    toCategory(h, view, 3);
    EXPECT_EQ(imageOf(view->getPart(3)), "dressup_use_item_3_0.png")
        << "a category entered shows what was applied in this visit: nothing yet";
    clearSounds();
    // A freshly entered category has selection 0, so this tap changes nothing: no sound, no Apply
    // button, and the 4 stays in the state although the girl shows variant 0.
    tapThumbnail(h, view, 0);
    EXPECT_EQ(timesPlayed("tap button.mp3"), 0u);
    EXPECT_EQ(view->getApplyButton()->getPosition(), ve::Vec2(-200, 260));
    EXPECT_EQ(Dressup_int[3], 4);

    // Variant 2 is only previewed here, so that the tap on 0 has something to replace. That tap
    // then writes the 0 without any Apply.
    tapThumbnail(h, view, 2);
    tapThumbnail(h, view, 0);
    EXPECT_EQ(Dressup_int[3], 0) << "variant 0 takes the item off at once";
    EXPECT_EQ(imageOf(view->getPart(3)), "dressup_use_item_3_0.png");
}

TEST_F(Visit, LeavingACategoryDropsItsPreviewAndShowsWhatIsWorn) {
    Dressup_int[8] = 4;
    open();
    toCategory(h, view, 8);
    tapThumbnail(h, view, 2);
    toCategory(h, view, 7);
    EXPECT_EQ(Dressup_int[8], 4);
    // A category that is left is drawn from Dressup_int, so the worn 4 returns. A category that is
    // entered shows what this visit applied, which would be variant 0 here.
    EXPECT_EQ(imageOf(view->getPart(8)), "dressup_use_item_8_4.png");
    EXPECT_EQ(view->getApplyButton()->getPosition(), ve::Vec2(-200, 260));
    // A list left during the visit is parked at another spot than the (760, 80) where the lists
    // wait at the opening, so code or tests must not take one fixed place to mean parked.
    EXPECT_EQ(view->getList(8)->getPosition(), ve::Vec2(800, 50));
    EXPECT_EQ(view->getList(7)->getPosition(), ve::Vec2(30, 80));
    EXPECT_EQ(view->getSelection(), 0);
}

// --- Exclusions: a table of visits ---

struct ExclusionCase {
    const char* name;
    // The order matters because the later apply wins: 14 then 2 leaves 2 worn and 14 at 0. Only
    // even variants are used, as the odd ones start locked.
    std::vector<std::pair<int, int>> wears;  // applied in this order
    // A category left out of this map is not checked at all, so a new row has to name each one it
    // cares about.
    std::map<int, int> expected;             // Dressup_int after them
    // For parts whose visibility is switched off, which is more than showing the image of variant
    // 0.
    std::vector<int> hidden;                 // parts not shown
};

// gtest finds this by the type of its argument, so it has to stay in the namespace of the struct.
// It makes a failure print the row's name instead of its raw bytes.
void PrintTo(const ExclusionCase& c, std::ostream* os) {
    *os << c.name;
}

class Exclusions : public Visit, public testing::WithParamInterface<ExclusionCase> {};

TEST_P(Exclusions, AnApplyClearsWhatItExcludes) {
    open();
    for (auto [c, j] : GetParam().wears)
        wear(h, view, c, j);
    for (auto [c, v] : GetParam().expected) {
        EXPECT_EQ(Dressup_int[c], v) << "category " << c;
        // What the girl shows agrees with the state.
        EXPECT_EQ(imageOf(view->getPart(c)), ComposedGirl::clothingImage(c, v, 1))
            << "category " << c;
    }
    for (int c : GetParam().hidden)
        EXPECT_FALSE(partShown(view, c)) << "category " << c;
}

// 11 and 14, 11 and 18, 2 and 14, and 6 and 17 clear each other, so both orders of each pair have
// a row. 5 works differently: it sets a 15 that stands at 0 to variant 1, and leaves a worn one,
// such as 4, as it is.
INSTANTIATE_TEST_SUITE_P(
    Dressup, Exclusions,
    testing::Values(
        ExclusionCase{
            "ElevenClears14And4", {{14, 2}, {4, 2}, {11, 2}}, {{11, 2}, {14, 0}, {4, 0}}, {}},
        ExclusionCase{
            "ElevenClears2And18", {{2, 2}, {18, 2}, {11, 4}}, {{11, 4}, {2, 0}, {18, 0}}, {}},
        ExclusionCase{
            "FourteenClears2And18", {{2, 2}, {18, 4}, {14, 2}}, {{14, 2}, {2, 0}, {18, 0}}, {}},
        ExclusionCase{"FourteenClears11", {{11, 2}, {14, 4}}, {{14, 4}, {11, 0}}, {}},
        ExclusionCase{"TwoClears14", {{14, 2}, {2, 4}}, {{2, 4}, {14, 0}}, {}},
        ExclusionCase{"EighteenClears11", {{11, 2}, {18, 2}}, {{18, 2}, {11, 0}}, {}},
        ExclusionCase{"SixClears17", {{17, 2}, {6, 4}}, {{6, 4}, {17, 0}}, {17}},
        ExclusionCase{"SeventeenClears6", {{6, 2}, {17, 4}}, {{17, 4}, {6, 0}}, {6}},
        ExclusionCase{"FiveBringsFifteen", {{5, 2}}, {{5, 2}, {15, 1}}, {}},
        ExclusionCase{"FiveKeepsAWornFifteen", {{15, 4}, {5, 2}}, {{5, 2}, {15, 4}}, {}}),
    [](const testing::TestParamInfo<ExclusionCase>& info) { return std::string(info.param.name); });

// --- Preview side effects ---

TEST_F(Visit, PreviewingSixHidesSeventeenUntilTheCategoryIsLeft) {
    Dressup_int[17] = 2;
    open();
    EXPECT_TRUE(partShown(view, 17));
    toCategory(h, view, 6);
    tapThumbnail(h, view, 2);
    // The preview of 6 hides 17 on screen only. The state keeps its 2, and that is what brings 17
    // back when the category is left.
    EXPECT_FALSE(partShown(view, 17));
    EXPECT_TRUE(partShown(view, 6));
    toCategory(h, view, 7);
    EXPECT_TRUE(partShown(view, 17)) << "the unapplied preview of 6 is dropped";
    EXPECT_EQ(Dressup_int[17], 2);
    EXPECT_EQ(Dressup_int[6], 0);
    EXPECT_EQ(imageOf(view->getPart(6)), "dressup_use_item_6_0.png");
}

TEST_F(Visit, PreviewingSeventeenHidesAWornSixUntilTheCategoryIsLeft) {
    Dressup_int[6] = 2;
    open();
    toCategory(h, view, 17);
    tapThumbnail(h, view, 4);
    EXPECT_FALSE(partShown(view, 6));
    EXPECT_TRUE(partShown(view, 17));
    toCategory(h, view, 16);
    EXPECT_TRUE(partShown(view, 6));
    // 17 was never applied and its state is still 0, so dropping the preview hides the part again,
    // while the worn 6 returns.
    EXPECT_FALSE(partShown(view, 17));
    EXPECT_EQ(Dressup_int[6], 2);
}

TEST_F(Visit, PreviewingFiveShowsFifteenVariantOneUntilTheCategoryIsLeft) {
    open();
    toCategory(h, view, 5);
    tapThumbnail(h, view, 2);
    EXPECT_TRUE(partShown(view, 15));
    EXPECT_EQ(imageOf(view->getPart(15)), "dressup_use_item_15_1.png");
    // The preview only draws the 1; it takes an Apply of 5 to write it, as the row
    // FiveBringsFifteen shows.
    EXPECT_EQ(Dressup_int[15], 0);
    toCategory(h, view, 4);
    EXPECT_FALSE(partShown(view, 15));
    EXPECT_EQ(imageOf(view->getPart(15)), "dressup_use_item_15_0.png");
}

TEST_F(Visit, PreviewingFiveLeavesAWornFifteenAsItIs) {
    // A worn 15 must win over the variant 1 that a preview of 5 would otherwise bring, both during
    // the preview and after it.
    Dressup_int[15] = 4;
    open();
    toCategory(h, view, 5);
    tapThumbnail(h, view, 2);
    EXPECT_EQ(imageOf(view->getPart(15)), "dressup_use_item_15_4.png");
    toCategory(h, view, 4);
    EXPECT_TRUE(partShown(view, 15));
    EXPECT_EQ(imageOf(view->getPart(15)), "dressup_use_item_15_4.png");
}

// --- The tint slider ---

// Drags the slider's thumb to the place of value v, as a finger would.
void slideTo(GameHarness& h, Dressup_View* view, float v) {
    ve::ControlSlider* slider = view->getSlider();
    const ve::Size size = slider->getContentSize();
    // The value serves as a fraction of the width: on a slider 200 wide, going from 0 to 0.5 drags
    // from x 100 short of the middle, that is x 0, to x 100. The drag has to start at the current
    // value, where the thumb is. Converting both ends to world space takes in any rotation, so it
    // also works for a slider that stands upright on screen.
    const ve::Vec2 from =
        slider->convertToWorldSpace({slider->getValue() * size.width, size.height / 2});
    const ve::Vec2 to = slider->convertToWorldSpace({v * size.width, size.height / 2});
    h.drag(from, to, 10);
    h.frames(1);
}

struct TintCase {
    const char* name;
    int category;
    int makeup;  // mirrored makeup tint, 0 = none
};

void PrintTo(const TintCase& c, std::ostream* os) {
    *os << c.name;
}

class Tint : public Visit, public testing::WithParamInterface<TintCase> {};

TEST_P(Tint, TheSliderTintsTheAppliedPartAndItsMakeupMirror) {
    const TintCase& tc = GetParam();
    open();
    wear(h, view, tc.category, 2);
    // The drag needs the panel open. If it were still at scale 0 the finger would meet no slider,
    // and the checks below would fail for the wrong reason.
    ASSERT_FLOAT_EQ(view->getColourPanel()->getScaleX(), 1);
    slideTo(h, view, 0.5f);
    EXPECT_NEAR(DressUpItemColor[tc.category], 0.5f, 0.01f);
    // The hue is the slider value times a full turn in radians, so 0.5 gives pi. The 0.01 allowed
    // for the value becomes about 0.063 here, hence the tolerance of 0.07.
    EXPECT_NEAR(view->getPart(tc.category)->getHue(), std::numbers::pi, 0.07);
    // All ten makeup tints are checked, so a value written to the wrong slot is caught too. The
    // mirrored one must equal the dress-up tint itself, not just lie near 0.5.
    for (int m = 1; m <= 10; ++m)
        EXPECT_FLOAT_EQ(MakeUpItemColor[m], m == tc.makeup ? DressUpItemColor[tc.category] : 0)
            << "makeup " << m;
    EXPECT_EQ(Dressup_int[tc.category], 2) << "tinting changes no variant";
}

// 7 mirrors to makeup 8, 9 to 5 and 13 to 9. The row for 11 has makeup 0, which matches no slot
// from 1 to 10, so all ten must stay at 0.
INSTANTIATE_TEST_SUITE_P(Dressup, Tint,
                         testing::Values(TintCase{"Seven", 7, 8}, TintCase{"Nine", 9, 5},
                                         TintCase{"Thirteen", 13, 9}, TintCase{"Eleven", 11, 0}),
                         [](const testing::TestParamInfo<TintCase>& info) {
                             // gtest builds the test's name from this, so a row's name may hold
                             // only letters and digits and must be unique in its suite.
                             return std::string(info.param.name);
                         });

TEST_F(Visit, TheBackdropCannotBeTintedAndAThumbnailTapHidesThePanel) {
    open();
    wear(h, view, 1, 2);
    EXPECT_EQ(Dressup_int[1], 2);
    EXPECT_EQ(imageOf(view->getBackdrop()), "dressup_use_item_1_2.png");
    EXPECT_FLOAT_EQ(view->getColourPanel()->getScaleX(), 0);
    // Where the hidden slider would be, a drag tints nothing.
    h.drag({50, 440}, {50, 700}, 10);
    h.advance(0.3f);
    EXPECT_FLOAT_EQ(DressUpItemColor[1], 0);
    EXPECT_FLOAT_EQ(view->getBackdrop()->getHue(), 0);

    // The counterpart to the backdrop: after an apply in category 3 the panel does open, so its
    // absence above is particular to category 1.
    wear(h, view, 3, 2);
    EXPECT_FLOAT_EQ(view->getColourPanel()->getScaleX(), 1);
    tapThumbnail(h, view, 4);
    EXPECT_FLOAT_EQ(view->getColourPanel()->getScaleX(), 0);
}

// --- Scrolls and category changes ---

TEST_F(Visit, AScrollSelectsNothingAndEndingOnAButtonChangesCategory) {
    open();
    const ve::Vec2 start = centre(view->getThumbnail(1, 2));
    // A scroll that ends inside the list: no thumbnail, no category.
    h.drag(start, start + ve::Vec2(0, 60), 8);
    // Lets the list come to rest, because the next drag starts from a thumbnail's place on screen,
    // which this scroll has moved.
    h.advance(1.5f);
    EXPECT_EQ(view->getSelection(), 0);
    EXPECT_EQ(view->getApplyButton()->getPosition(), ve::Vec2(-200, 260));
    EXPECT_EQ(view->getCurrentCategory(), 1);

    // A drag from a thumbnail that ends on a category button changes category.
    const ve::Vec2 from = centre(view->getThumbnail(1, 1));
    h.drag(from, centre(view->getCategoryButton(3)), 12);
    h.frames(1);
    EXPECT_EQ(view->getCurrentCategory(), 3);
    // The place of the release decides here. The thumbnail under the press is neither selected nor
    // applied.
    EXPECT_EQ(view->getSelection(), 0);
    EXPECT_EQ(Dressup_int[1], 0);
}

// A release counts as a tap on a thumbnail only within 10 units of its press.
using vp::test::Slip;

class DressupSlip : public testing::TestWithParam<Slip> {};

TEST_P(DressupSlip, OnlyAReleaseNearItsPressChooses) {
    const Slip& c = GetParam();
    GameHarness h;
    Dressup_View* view = openDressup(h);
    ASSERT_NE(view, nullptr);
    // Read before the finger goes down, as a slip that scrolls the list would move the thumbnail.
    const ve::Vec2 at = centre(view->getThumbnail(1, 2));
    clearSounds();
    vp::test::slip(h, at, c.dy);
    // Time enough for the Apply button to come in if the thumbnail was chosen, and to show that it
    // stays out if it was not.
    h.advance(1.0f);
    EXPECT_EQ(view->getSelection(), c.chooses ? 2 : 0);
    EXPECT_EQ(view->getApplyButton()->getPosition(),
              c.chooses ? ve::Vec2(78, 260) : ve::Vec2(-200, 260));
    EXPECT_EQ(timesPlayed("tap button.mp3"), c.chooses ? 1u : 0u);
    EXPECT_EQ(view->getCurrentCategory(), 1);
    // Holds for both outcomes, since even a chosen thumbnail is only a preview.
    EXPECT_EQ(Dressup_int[1], 0);
}

INSTANTIATE_TEST_SUITE_P(Distances, DressupSlip, testing::ValuesIn(vp::test::slipDistances()),
                         vp::test::slipName);

TEST_F(Visit, ButtonsOfAnotherPageDoNotAnswerAtTheSamePlace) {
    open();
    h.tapNode(view->getRightArrow());
    h.advance(0.55f);
    // Page 1 is on screen: the place of button 1 is now button 4's.
    h.tap(centre(view->getCategoryButton(4)));
    h.frames(1);
    // Category 1 was current until now, so an answer from the button of the first page would leave
    // a 1 here.
    EXPECT_EQ(view->getCurrentCategory(), 4);
}

// --- Done ---

// Applies variant 2 of every category but `skip`, in bar order.
void applyAllBut(GameHarness& h, Dressup_View* view, int skip) {
    // A skip of 0 matches no category, so all 18 are applied. Variant 2 is even and therefore free
    // in each of them.
    for (int c = 1; c <= 18; ++c)
        if (c != skip)
            wear(h, view, c, 2);
}

TEST_F(Visit, DoneShowsOnlyAfterAllEighteenApplyInThisVisit) {
    for (int c = 1; c <= 18; ++c)
        Dressup_int[c] = 4;  // all worn from an earlier visit
    open();
    applyAllBut(h, view, 10);
    // All 18 categories have been worn since the opening, yet only 17 were applied in this visit,
    // and that is what counts.
    EXPECT_FLOAT_EQ(view->getDoneButton()->getScaleX(), 0);
    wear(h, view, 10, 2);
    // The missing category may come last and out of bar order; Done appears with the eighteenth
    // one, whichever it is.
    EXPECT_FLOAT_EQ(view->getDoneButton()->getScaleX(), 1);
    EXPECT_TRUE(view->getCompletionParticles()->isActive());
}

TEST_F(Visit, DoneSavesTheLookAndOpensThePhotoShootOnTheMap) {
    open();
    applyAllBut(h, view, 0);
    ASSERT_FLOAT_EQ(view->getDoneButton()->getScaleX(), 1);
    // A copy of the state before the tap, to compare the saved values with. It takes 19 entries so
    // that the index is the category number, with entry 0 not looked at.
    const std::vector<int> worn(Dressup_int, Dressup_int + 19);
    clearSounds();
    h.tapNode(view->getDoneButton());
    h.frames(1);
    EXPECT_EQ(timesPlayed("tap button.mp3"), 1u);
    EXPECT_EQ(h.store().getIntegerForKey("Which_Phase_Done_4"), 1);
    for (int c = 1; c <= 7; ++c) {
        // A part of 2, 3 or 4 that is not visible at the tap is saved as 0 even if its state holds
        // a variant; the other categories are saved as they stand. After applies in bar order some
        // states are 0 already: 11 has cleared 4, 14 has cleared 2, and 17 has cleared 6.
        const bool hiddenCounts = c >= 2 && c <= 4 && !partShown(view, c);
        EXPECT_EQ(h.store().getIntegerForKey(saved_keys::dressupItemTag(c)),
                  hiddenCounts ? 0 : worn[c])
            << "category " << c;
    }
    // Input stays off: a thumbnail tap changes nothing any more.
    h.tap(centre(view->getThumbnail(18, 4)));
    h.advance(0.45f);
    EXPECT_EQ(Dressup_int[18], worn[18]);
    // Input has to stay off until the scene leaves, so that nothing can alter a look that is
    // already saved.
    EXPECT_FALSE(ve::Director::getInstance()->getEventDispatcher()->isEnabled());
    h.advance(0.1f);
    h.advance(kFade);
    Level_Screen* map = running<Level_Screen>(h);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getPiece(6)->getOpacity(), 255) << "the photo shoot is open";
}

}  // namespace

namespace {

// --- The visibility pass on entering a category ---

struct EntryCase {
    const char* name;
    std::map<int, int> worn;  // before the scene opens
    int enter;
    // This means that the part is visible, not that something is worn: TwoShowsItsGroupOverEleven
    // expects 18, 4 and 9 here although only 11 has a variant. Categories in neither list are not
    // checked.
    std::vector<int> shown;
    std::vector<int> hidden;
};

void PrintTo(const EntryCase& c, std::ostream* os) {
    *os << c.name;
}

class Entry : public Visit, public testing::WithParamInterface<EntryCase> {};

TEST_P(Entry, EnteringACategoryShowsAndHidesItsNeighbours) {
    // Written before open(), so the look counts as worn from earlier and nothing is applied in
    // this visit.
    for (auto [c, v] : GetParam().worn)
        Dressup_int[c] = v;
    open();
    toCategory(h, view, GetParam().enter);
    for (int c : GetParam().shown)
        EXPECT_TRUE(partShown(view, c)) << "category " << c;
    for (int c : GetParam().hidden)
        EXPECT_FALSE(partShown(view, c)) << "category " << c;
    EXPECT_EQ(imageOf(view->getPart(GetParam().enter)),
              ComposedGirl::clothingImage(GetParam().enter, 0, 1))
        << "nothing applied in it yet this visit";
}

// A worn 11 gives way on entering 2, 14 or 9, but entering 5 leaves it visible, and 9 then stays
// hidden. With 6 and 17, merely entering one keeps a worn other visible; it is hidden only once a
// thumbnail is previewed.
INSTANTIATE_TEST_SUITE_P(
    Dressup, Entry,
    testing::Values(EntryCase{"ElevenHidesWhatItCovers",
                              {{2, 2}, {4, 2}, {9, 2}},
                              11,
                              {11},
                              {18, 2, 14, 9, 4, 6, 17}},
                    EntryCase{"TwoShowsItsGroupOverEleven", {{11, 2}}, 2, {18, 2, 4, 9}, {11, 14}},
                    EntryCase{
                        "FourteenShowsItsGroupOverEleven", {{11, 2}}, 14, {14, 4, 9}, {18, 2, 11}},
                    EntryCase{"NineShowsOverEleven", {{11, 2}}, 9, {9}, {11}},
                    EntryCase{"SeventeenKeepsAWornSix", {{6, 2}}, 17, {6, 17, 9}, {11}},
                    EntryCase{"SixKeepsAWornSeventeen", {{17, 2}}, 6, {6, 17, 9}, {11}},
                    EntryCase{"FiveUnderElevenLeavesNineHidden", {{11, 2}}, 5, {11, 5}, {9}},
                    EntryCase{"AnyOtherShowsNine", {}, 3, {9}, {11}}),
    [](const testing::TestParamInfo<EntryCase>& info) { return std::string(info.param.name); });

}  // namespace
