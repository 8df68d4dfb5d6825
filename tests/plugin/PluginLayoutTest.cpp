#include <gtest/gtest.h>

#include <climits>

#include "PluginLayout.h"
#include "PluginTestSupport.h"

namespace talvo {
namespace {

// Every slot as the plug-in has it.
TEST(PluginLayout, PageCountSlotsFollowTheTable) {
    for (int p = 1; p <= 47; ++p) EXPECT_EQ(pageCountSlotOffset(p), test::kPageCountSlots[p - 1]) << "p = " << p;
    EXPECT_NE(pageCountSlotOffset(6), 67632);  // the run of 20-byte steps breaks at 6
}

TEST(PluginLayout, IndexesOutsideTheSlotsShareTheFallbackSlot) {
    for (const int p : {0, 48, 49, 99, 255, 256, -1, -47, INT_MIN, INT_MAX})
        EXPECT_EQ(pageCountSlotOffset(p), 1196128) << "p = " << p;
}

// Names and pages are plain arithmetic for any index, 0 included.
TEST(PluginLayout, NameAndPageOffsets) {
    const struct { int p; Offset offset; } names[] = {
        {1, 444841}, {2, 444880}, {3, 444919}, {47, 446635}, {0, 444802}, {48, 446674}, {-1, 444763},
    };
    for (const auto& c : names) EXPECT_EQ(nameOffset(c.p), c.offset) << "p = " << c.p;

    const struct { int p, b; Offset offset; } pages[] = {
        {1, 1, 446674},  {1, 2, 446835},  {1, 99, 462452}, {2, 1, 462613},
        {47, 1, 1179868}, {47, 99, 1195646}, {0, 1, 430735}, {0, 88, 444742}, {48, 1, 1195807},
    };
    for (const auto& c : pages) EXPECT_EQ(pageOffset(c.p, c.b), c.offset) << "p = " << c.p << ", b = " << c.b;
}

TEST(PluginLayout, FixedFields) {
    EXPECT_EQ(kProjectCountOffset, 67512);
    EXPECT_EQ(kMenuTitleOffset, 1195819);
    EXPECT_EQ(kMenuTitleWidth, 26);
    EXPECT_EQ(kMenuTitleBlankingOffset, 1195818);
    EXPECT_EQ(kMenuTitleBlankingWidth, 28);
    EXPECT_EQ(kMenuSuffixOffset, 1195880);
    EXPECT_EQ(kMenuSuffixWidth, 28);
    EXPECT_EQ(kMenuSuffixBlankingOffset, 1195879);
    EXPECT_EQ(kMenuSuffixBlankingWidth, 30);
    EXPECT_EQ(kFallbackSlotOffset, 1196128);
    EXPECT_EQ(kNameWidth, 38);
    EXPECT_EQ(kPageWidth, 160);
    EXPECT_EQ(kLineWidth, 40);
}

// The name records end where project 1's pages begin, and the last page record ends just before
// the menu title's blanking run.
TEST(PluginLayout, AreasMeetWithoutOverlap) {
    EXPECT_EQ(nameOffset(47) + 39, pageOffset(1, 1));
    EXPECT_EQ(pageOffset(1, 99) + 161, pageOffset(2, 1));
    EXPECT_EQ(pageOffset(47, 99) + 161, 1195807);
    EXPECT_LT(1195807, kMenuTitleBlankingOffset);
}

}  // namespace
}  // namespace talvo
