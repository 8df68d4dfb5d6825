#include "Dpi.h"

#include "SystemFunction.h"

namespace talvo::win32 {
namespace {

// As Windows 8.1 and 10 declare them; the SDK of Windows 7, which this program is built
// against, does not.
using GetDpiForWindowFunction = UINT WINAPI(HWND);
using AdjustWindowRectExForDpiFunction = BOOL WINAPI(RECT*, DWORD, BOOL, DWORD, UINT);
using GetDpiForMonitorFunction = HRESULT WINAPI(HMONITOR, int, UINT*, UINT*);
constexpr int kEffectiveDpi = 0;  // MDT_EFFECTIVE_DPI

bool hidden = false;

// A function of a later Windows as found, or null while the tests hide them.
template <typename Function>
Function* newer(Function* found) {
    return hidden ? nullptr : found;
}

}  // namespace

UINT dpiOf(HWND hwnd) {
    if (!hwnd) return systemDpi();
    static auto* const forWindow = systemFunction<GetDpiForWindowFunction>(L"user32.dll", "GetDpiForWindow");
    if (const auto dpiForWindow = newer(forWindow)) {
        if (const UINT dpi = dpiForWindow(hwnd)) return dpi;
    }
    // Windows 8.1 and 10 before 1607: the monitor's DPI, which a per-monitor aware window takes.
    // shcore is loaded only there.
    if (!hidden && !forWindow) {
        static auto* const forMonitor = systemFunction<GetDpiForMonitorFunction>(L"shcore.dll", "GetDpiForMonitor");
        UINT x = 0, y = 0;
        if (forMonitor && SUCCEEDED(forMonitor(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), kEffectiveDpi, &x, &y)) && y)
            return y;
    }
    return systemDpi();
}

UINT systemDpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
    if (screen) ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : kBaseDpi;
}

BOOL adjustWindowRectForDpi(RECT* rect, DWORD style, BOOL menu, DWORD exStyle, UINT dpi) {
    static auto* const forDpi = systemFunction<AdjustWindowRectExForDpiFunction>(L"user32.dll", "AdjustWindowRectExForDpi");
    if (const auto adjust = newer(forDpi)) return adjust(rect, style, menu, exStyle, dpi);
    return AdjustWindowRectEx(rect, style, menu, exStyle);
}

void hideNewerDpiFunctionsForTests() { hidden = true; }

}  // namespace talvo::win32
