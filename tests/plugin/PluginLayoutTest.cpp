#include <gtest/gtest.h>

#include "PluginLayout.h"

namespace talvo {
namespace {

TEST(PluginLayout, PageCountSlotsFollowTheTableAndFallBackOutsideIt) {
    const struct { int p; Offset offset; } cases[] = {
        {1, 67532},  {5, 67612},  {6, 67640},  {7, 67656},  {25, 68016}, {26, 68044},
        {33, 68212}, {34, 68240}, {42, 68464}, {43, 68488}, {46, 68564}, {47, 68596},
        {0, 1196128}, {48, 1196128}, {-1, 1196128}, {99, 1196128},
    };
    for (const auto& c : cases) EXPECT_EQ(pageCountSlotOffset(c.p), c.offset) << "p = " << c.p;
}

}  // namespace
}  // namespace talvo
