#pragma once
// The monitor's scale on every Windows from 7 SP1 on. The functions that tell a window's own DPI
// came later (GetDpiForMonitor with 8.1, GetDpiForWindow and AdjustWindowRectExForDpi with 10
// 1607), so they are looked up when first needed; where they are missing the system's DPI
// stands in, which is what Windows 7 scales every window to anyway.

#include <windows.h>

#include "Fit.h"

namespace talvo::win32 {

// Places and pixel sizes are given at this DPI and scaled by the form's rule (form/Fit.h).
inline constexpr UINT kBaseDpi = form::kTableDpi;

inline int scaled(int pixels, UINT dpi) { return form::scaledPixels(pixels, static_cast<int>(dpi)); }

// The DPI the window is shown at: its own where Windows has per-monitor DPI, else the system's.
UINT dpiOf(HWND hwnd);

// The DPI of the primary screen as the system scales to it (LOGPIXELSY); 96 when it cannot tell.
UINT systemDpi();

// AdjustWindowRectEx at `dpi`; where Windows cannot reckon frames at another DPI, at the system's.
BOOL adjustWindowRectForDpi(RECT* rect, DWORD style, BOOL menu, DWORD exStyle, UINT dpi);

// For the tests only: from now on behave as on a Windows without the newer DPI functions, as if
// none had been found. The program itself never calls it.
void hideNewerDpiFunctionsForTests();

}  // namespace talvo::win32
