// Labels as the scenes use them: a countdown from a font file, its text changed every second,
// the size following the font size, and a fixed box with its alignments.
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/scene/Label.h"
#include "tests/support/Harness.h"

namespace ve {
namespace {

using test::Harness;

TEST(LabelTest, AMissingFontFileIsReportedOnceAndTheFallbackStillShowsTheText) {
    Harness h;
    h.allowMissingAssets(true);
    Label* countdown = Label::createWithTTF("30", "No Such Font.ttf", 20);
    ASSERT_NE(countdown, nullptr);
    EXPECT_EQ(h.missingAssets(), std::vector<std::string>{"No Such Font.ttf"});
    // A width above zero shows that some font laid out "30", so the failed load did not leave an
    // empty label.
    EXPECT_GT(countdown->getContentSize().width, 0);
    countdown->setString("29");
    EXPECT_EQ(countdown->getString(), "29");
    Label* again = Label::createWithTTF("00", "No Such Font.ttf", 20);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(h.missingAssets().size(), 1u) << "once per name";
}

TEST(LabelTest, TheBoxFollowsTheTextAndTheFontSizeUntilDimensionsFixIt) {
    Harness h;
    Label* label = Label::createWithSystemFont("Vote", "DejaVu Sans", 20);
    ASSERT_NE(label, nullptr);
    // Held as a copy, because the label's own size changes with the calls below and both
    // comparisons need the size of "Vote" at 20.
    const Size small = label->getContentSize();
    label->setString("Vote now");
    EXPECT_GT(label->getContentSize().width, small.width);
    // Width is checked after the longer text and height only after the bigger font, since more
    // letters on one line need not make it taller.
    label->setSystemFontSize(40);
    EXPECT_FLOAT_EQ(label->getSystemFontSize(), 40);
    EXPECT_GT(label->getContentSize().height, small.height);

    label->setDimensions(200, 50);
    EXPECT_EQ(label->getDimensions(), Size(200, 50));
    EXPECT_EQ(label->getContentSize(), Size(200, 50));
    label->setHorizontalAlignment(TextHAlign::Center);
    label->setVerticalAlignment(TextVAlign::Bottom);
    EXPECT_EQ(label->getHorizontalAlignment(), TextHAlign::Center);
    EXPECT_EQ(label->getVerticalAlignment(), TextVAlign::Bottom);
    // The new font has other letter widths, so a box that still followed the text would change
    // here. Once dimensions are set, the content size must stay 200 x 50.
    label->setSystemFontName("DejaVu Sans Mono");
    EXPECT_EQ(label->getSystemFontName(), "DejaVu Sans Mono");
    EXPECT_EQ(label->getContentSize(), Size(200, 50)) << "the box stays fixed";
}

}  // namespace
}  // namespace ve
