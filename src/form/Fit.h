#pragma once
// The scale a window lays the table out at. Places and font heights in the table are pixels at
// 96 DPI; a window shows them at its monitor's DPI unless the window would then not fit the part
// of the monitor it may take (the work area: the screen without the taskbar). Then the whole
// table, places and fonts together, is laid out at the largest smaller DPI at which it fits, so
// that no button ends up under the taskbar of a small or strongly scaled screen.

#include "FormLayout.h"

namespace talvo::form {

inline constexpr int kTableDpi = 96;
// Five eighths of the table's size: the 12-pixel captions are 8 pixels high, and a memo's longest
// line still fits its box beside the scroll bar (whose width does not shrink with the table).
// A work area that would need less gets the window at this scale, placed at its top left.
inline constexpr int kSmallestFitDpi = 60;

struct Size {
    int width, height;
};

// `pixels` at 96 DPI as pixels at `dpi`, rounded to the nearest, halves away from zero (as
// Windows' MulDiv rounds).
int scaledPixels(int pixels, int dpi);

// A font's character height of `pixels` at 96 DPI as pixels at `dpi`: to the nearest at 96 DPI
// and above, as ever; below, rounded down to an even number, so that a box's text shrinks at
// least as much as the box. (A CJK font's half-width characters are half as wide as it is high,
// rounded up: at an odd height, or a height rounded up, a memo's 40-byte line no longer fits the
// memo at some scales.)
int fontPixels(int pixels, int dpi);

// The control's place in the window's client area at `dpi`: its edges, each scaled from its
// place at 96 DPI, so that controls that touch at 96 DPI touch at every scale and a control
// inside its group box stays inside.
Rect placeInWindow(const ControlSpec& spec, int dpi);
// The control's place within its parent at `dpi` (for toolkits whose controls lie in their group
// boxes): the place in the window less the parent's top left there.
Rect placeInParent(const ControlSpec& spec, int dpi);

// The DPI to lay the table out at on a monitor of `monitorDpi`: that DPI when the client area
// there plus `frame` (what the window adds around it at the monitor's DPI: borders, caption and
// menu bar) fits into `workArea`, else the largest smaller DPI at which it fits, but not below
// kSmallestFitDpi (nor above `monitorDpi` when that is smaller).
int fittingDpi(int monitorDpi, Size frame, Size workArea);

}  // namespace talvo::form
