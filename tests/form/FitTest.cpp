// The scale the window's table is laid out at: the monitor's own where the window fits its work
// area, else the largest that fits; and the controls' places at a scale.
#include <gtest/gtest.h>

#include "Fit.h"

namespace talvo::form {
namespace {

TEST(Scaling, PixelsRoundToTheNearestHalvesAwayFromZero) {
    struct Row {
        int pixels, dpi, expected;
    };
    for (const Row& row : std::initializer_list<Row>{{689, 96, 689},
                                                     {689, 144, 1034},   // 1033.5
                                                     {700, 144, 1050},
                                                     {11, 144, 17},      // 16.5
                                                     {12, 90, 11},       // 11.25
                                                     {13, 120, 16},      // 16.25
                                                     {1, 48, 1},         // 0.5
                                                     {13, 60, 8},        // 8.125
                                                     {-3, 144, -5},      // -4.5
                                                     {0, 192, 0}}) {
        EXPECT_EQ(scaledPixels(row.pixels, row.dpi), row.expected) << row.pixels << " at " << row.dpi;
    }
}

// Fonts shrink at least as much as the boxes: rounded down to an even height below 96 DPI, to
// the nearest above.
TEST(Scaling, FontsBelowTheTablesDpiAreRoundedDownToAnEvenHeight) {
    struct Row {
        int pixels, dpi, expected;
    };
    for (const Row& row : std::initializer_list<Row>{{13, 96, 13},
                                                     {13, 63, 8},        // 8.53
                                                     {13, 67, 8},        // 9.07
                                                     {13, 92, 12},       // 12.46
                                                     {12, 95, 10},       // 11.875
                                                     {11, 60, 6},        // 6.875
                                                     {13, 144, 20},      // 19.5
                                                     {13, 129, 17},      // 17.47
                                                     {12, 136, 17}}) {   // 17.0
        EXPECT_EQ(fontPixels(row.pixels, row.dpi), row.expected) << row.pixels << " at " << row.dpi;
    }
}

struct FitCase {
    const char* name;
    int monitorDpi;
    Size frame;
    Size workArea;
    int expected;
};

// Frames as Windows 10 draws this window (fixed border, caption, one-line menu): about 16 × 59
// pixels at 96 DPI and 22 × 86 at 144 DPI. Taskbars of 48 pixels.
TEST(Fitting, TheMonitorsScaleWhereTheWindowFitsElseTheLargestThatFits) {
    const std::initializer_list<FitCase> rows = {
        // 661 pixels of height for the client area: 700 at 90 DPI is 656, at 91 it is 664.
        {"1366 x 768 at 100%", 96, {16, 59}, {1366, 768 - 48}, 90},
        // 946 pixels of height: 700 at 129 DPI is 941, at 130 it is 948.
        {"1920 x 1080 at 150%", 144, {22, 86}, {1920, 1080 - 48}, 129},
        {"1920 x 1080 at 100%: as always", 96, {16, 59}, {1920, 1080 - 48}, 96},
        {"2560 x 1440 at 150%: as always", 144, {22, 86}, {2560, 1440 - 48}, 144},
        {"exactly as high as the window", 96, {16, 59}, {689 + 16, 700 + 59}, 96},
        {"a pixel less high", 96, {16, 59}, {689 + 16, 700 + 59 - 1}, 95},
        {"a pixel less wide", 96, {16, 59}, {689 + 16 - 1, 700 + 59}, 95},
        // A narrow screen: 584 pixels of width; 689 at 81 DPI is 581, at 82 it is 589.
        {"a portrait screen", 96, {16, 59}, {600, 1000}, 81},
        // 910 pixels of height: 700 at 124 DPI is 904, at 125 it is 911.
        {"1280 x 1024 at 200%", 192, {28, 114}, {1280, 1024}, 124},
        {"too small for any legible scale", 96, {16, 59}, {320, 240}, kSmallestFitDpi},
        {"no work area at all", 144, {22, 86}, {0, 0}, kSmallestFitDpi},
    };
    for (const FitCase& row : rows) {
        SCOPED_TRACE(row.name);
        const int dpi = fittingDpi(row.monitorDpi, row.frame, row.workArea);
        EXPECT_EQ(dpi, row.expected);
        if (dpi > kSmallestFitDpi) {
            // It fits, and one DPI more would not (unless that is beyond the monitor's own).
            EXPECT_LE(scaledPixels(kClientArea.width, dpi) + row.frame.width, row.workArea.width);
            EXPECT_LE(scaledPixels(kClientArea.height, dpi) + row.frame.height, row.workArea.height);
            if (dpi < row.monitorDpi) {
                EXPECT_TRUE(scaledPixels(kClientArea.width, dpi + 1) + row.frame.width > row.workArea.width ||
                            scaledPixels(kClientArea.height, dpi + 1) + row.frame.height > row.workArea.height);
            }
        }
    }
}

TEST(Placing, AtTheTablesDpiEveryPlaceIsTheTables) {
    for (const ControlSpec& spec : kControls) {
        SCOPED_TRACE(spec.name);
        const Rect inParent = placeInParent(spec, kTableDpi);
        EXPECT_EQ(inParent.left, spec.place.left);
        EXPECT_EQ(inParent.top, spec.place.top);
        EXPECT_EQ(inParent.width, spec.place.width);
        EXPECT_EQ(inParent.height, spec.place.height);
    }
    const Rect filebut = placeInWindow(controlSpec(ControlId::filebut), kTableDpi);
    EXPECT_EQ(filebut.left, 10 + 592);
    EXPECT_EQ(filebut.top, 10 + 12);
}

// filebut lies at 602, 22, 35 × 23 in the window and GroupBox3 at 10, 10: at 150% the button's
// edges are 903, 956 (955.5), 33 and 68 (67.5), and the box's top left 15, 15.
TEST(Placing, EdgesAreScaledSoThatEveryControlStaysInsideItsParentAndTheClientArea) {
    const Rect inWindow = placeInWindow(controlSpec(ControlId::filebut), 144);
    EXPECT_EQ(inWindow.left, 903);
    EXPECT_EQ(inWindow.top, 33);
    EXPECT_EQ(inWindow.width, 956 - 903);
    EXPECT_EQ(inWindow.height, 68 - 33);
    const Rect inParent = placeInParent(controlSpec(ControlId::filebut), 144);
    EXPECT_EQ(inParent.left, 903 - 15);
    EXPECT_EQ(inParent.top, 33 - 15);
    EXPECT_EQ(inParent.width, inWindow.width);

    for (int dpi = kSmallestFitDpi; dpi <= 192; ++dpi) {
        const Size client{scaledPixels(kClientArea.width, dpi), scaledPixels(kClientArea.height, dpi)};
        for (const ControlSpec& spec : kControls) {
            const Rect r = placeInWindow(spec, dpi);
            const Rect outer = spec.parent == ControlId::Window ? Rect{0, 0, client.width, client.height}
                                                                : placeInWindow(controlSpec(spec.parent), dpi);
            EXPECT_TRUE(r.left >= outer.left && r.top >= outer.top && r.left + r.width <= outer.left + outer.width &&
                        r.top + r.height <= outer.top + outer.height)
                << spec.name << " at " << dpi << " DPI";
        }
        // The status bar spans the client area's whole width and ends at its bottom.
        const Rect bar = placeInWindow(controlSpec(ControlId::StatusBar1), dpi);
        EXPECT_EQ(bar.width, client.width) << dpi;
        EXPECT_EQ(bar.top + bar.height, client.height) << dpi;
    }
}

}  // namespace
}  // namespace talvo::form
