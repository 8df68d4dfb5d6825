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

struct NewerFunctions {
    GetDpiForWindowFunction* dpiForWindow;
    AdjustWindowRectExForDpiFunction* adjustForDpi;
    GetDpiForMonitorFunction* dpiForMonitor;
};

bool hidden = false;

const NewerFunctions& newerFunctions() {
    static const NewerFunctions found{
        systemFunction<GetDpiForWindowFunction>(L"user32.dll", "GetDpiForWindow"),
        systemFunction<AdjustWindowRectExForDpiFunction>(L"user32.dll", "AdjustWindowRectExForDpi"),
        systemFunction<GetDpiForMonitorFunction>(L"shcore.dll", "GetDpiForMonitor"),
    };
    static const NewerFunctions none{};
    return hidden ? none : found;
}

}  // namespace

UINT dpiOf(HWND hwnd) {
    const NewerFunctions& f = newerFunctions();
    if (hwnd && f.dpiForWindow) {
        if (const UINT dpi = f.dpiForWindow(hwnd)) return dpi;
    }
    if (hwnd && f.dpiForMonitor) {
        UINT x = 0, y = 0;
        if (SUCCEEDED(f.dpiForMonitor(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), kEffectiveDpi, &x, &y)) && y)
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
    if (const auto adjust = newerFunctions().adjustForDpi) return adjust(rect, style, menu, exStyle, dpi);
    return AdjustWindowRectEx(rect, style, menu, exStyle);
}

void hideNewerDpiFunctionsForTests() { hidden = true; }

}  // namespace talvo::win32
