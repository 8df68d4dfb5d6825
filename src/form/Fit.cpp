#include "Fit.h"

#include <algorithm>

namespace talvo::form {

int scaledPixels(int pixels, int dpi) {
    const long long product = static_cast<long long>(pixels) * dpi;
    const long long half = kTableDpi / 2;
    return static_cast<int>(product >= 0 ? (product + half) / kTableDpi : (product - half) / kTableDpi);
}

int fontPixels(int pixels, int dpi) {
    if (dpi >= kTableDpi) return scaledPixels(pixels, dpi);
    return static_cast<int>(static_cast<long long>(pixels) * dpi / kTableDpi) / 2 * 2;
}

Rect placeInWindow(const ControlSpec& spec, int dpi) {
    Rect place = spec.place;
    for (ControlId parent = spec.parent; parent != ControlId::Window;) {
        const ControlSpec& outer = controlSpec(parent);
        place.left += outer.place.left;
        place.top += outer.place.top;
        parent = outer.parent;
    }
    const int left = scaledPixels(place.left, dpi), top = scaledPixels(place.top, dpi);
    return {left, top, scaledPixels(place.left + place.width, dpi) - left,
            scaledPixels(place.top + place.height, dpi) - top};
}

Rect placeInParent(const ControlSpec& spec, int dpi) {
    Rect place = placeInWindow(spec, dpi);
    if (spec.parent != ControlId::Window) {
        const Rect outer = placeInWindow(controlSpec(spec.parent), dpi);
        place.left -= outer.left;
        place.top -= outer.top;
    }
    return place;
}

int fittingDpi(int monitorDpi, Size frame, Size workArea) {
    const auto fits = [&](int dpi) {
        return scaledPixels(kClientArea.width, dpi) + frame.width <= workArea.width &&
               scaledPixels(kClientArea.height, dpi) + frame.height <= workArea.height;
    };
    int dpi = monitorDpi;
    while (dpi > kSmallestFitDpi && !fits(dpi)) --dpi;
    return std::min(dpi, monitorDpi);
}

}  // namespace talvo::form
