/*
 * Pins down the conversions between stored integers and game values, the colour-to-gradient helper
 * and the counting of text in UTF-16 units. All are static functions, so no engine or scene is set
 * up.
 */
#include <gtest/gtest.h>

#include "game/common/CommonUtil.h"

using game::CommonUtil;
using Stars = game::ShapesManager::Shape::StarsNumber;

namespace {

TEST(CommonUtil, StoreConversions) {
    struct Case {
        int stored;
        Stars read;
        int written;
    } cases[] = {{0, Stars::ZERO, 0},  {1, Stars::ONE, 1},  {2, Stars::TWO, 2},
                 {3, Stars::THREE, 3}, {7, Stars::ZERO, 0}, {-1, Stars::ZERO, 0}};
    // A stored 7 or -1 reads as ZERO, so writing it back gives 0 and not the number that was
    // stored.
    for (const auto& c : cases) {
        EXPECT_EQ(CommonUtil::IntNumberToShapeStarsNumberEnum(c.stored), c.read) << c.stored;
        EXPECT_EQ(CommonUtil::ShapeStarsNumberEnumToIntNumber(c.read), c.written) << c.stored;
    }
    // A value outside the enum gives -1, which no real star count uses.
    EXPECT_EQ(CommonUtil::ShapeStarsNumberEnumToIntNumber(static_cast<Stars>(5)), -1);
    EXPECT_EQ(CommonUtil::TrueFalseBoolToZeroOne(true), 1);
    EXPECT_EQ(CommonUtil::TrueFalseBoolToZeroOne(false), 0);
    for (int v : {0, 2, -1}) EXPECT_FALSE(CommonUtil::ZeroOneToTrueFalseBool(v)) << v;
    EXPECT_TRUE(CommonUtil::ZeroOneToTrueFalseBool(1));
}

TEST(CommonUtil, ColorToGradientIsOpaqueWhateverTheAlpha) {
    engine::Color c{0.2f, 0.4f, 0.6f, 0.1f};
    engine::Gradient g = CommonUtil::ColorToGradient(c);
    ASSERT_EQ(g.colorKeys.size(), 2u);
    ASSERT_EQ(g.alphaKeys.size(), 2u);
    EXPECT_EQ(g.colorKeys[0].color, c);
    EXPECT_EQ(g.colorKeys[1].time, 1.0f);
    EXPECT_EQ(g.alphaKeys[0].alpha, 1.0f);
    EXPECT_EQ(g.alphaKeys[1].alpha, 1.0f);
    // Both colour keys hold the same colour, so halfway the green is still 0.4, while the input's
    // alpha of 0.1 is gone.
    EXPECT_FLOAT_EQ(g.Evaluate(0.5f).a, 1.0f);
    EXPECT_FLOAT_EQ(g.Evaluate(0.5f).g, 0.4f);
}

TEST(CommonUtil, TextCountsInUtf16Units) {
    // A letter with its mark is two units; a space one; an emoji two (both unmatched).
    auto units = CommonUtil::SplitUtf16Units("بَ x😀");
    // Four single units and two for the emoji make 6. Half an emoji has no text of its own, but
    // keeps its place as an empty string.
    ASSERT_EQ(units.size(), 6u);
    EXPECT_EQ(units[0], "ب");
    EXPECT_EQ(units[1], "\u064E");
    EXPECT_EQ(units[2], " ");
    EXPECT_EQ(units[3], "x");
    EXPECT_EQ(units[4], "");
    EXPECT_EQ(units[5], "");
    EXPECT_EQ(CommonUtil::Utf16Length("بَطَّة"), 6);
    EXPECT_TRUE(CommonUtil::SplitUtf16Units("").empty());
}

}  // namespace
