// The monitor's scale with and without the DPI functions of Windows 8.1 and 10: the program runs
// these cases twice, once as on Windows 7 (Win32TestMain.cpp).
#include <gtest/gtest.h>

#include <windows.h>

#include "Dpi.h"
#include "Win32TestOptions.h"

namespace talvo::win32test {
namespace {

using win32::adjustWindowRectForDpi;

// user32's own function, where Windows has it.
template <typename Function>
Function* user32Function(const char* name) {
    const FARPROC found = GetProcAddress(GetModuleHandleW(L"user32.dll"), name);
    return reinterpret_cast<Function*>(reinterpret_cast<void (*)()>(found));
}

TEST(Win32DpiTest, TheSystemDpiIsTheScreensAndStandsInForAWindowsOwn) {
    HDC screen = GetDC(nullptr);
    const UINT logPixels = static_cast<UINT>(GetDeviceCaps(screen, LOGPIXELSY));
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(win32::systemDpi(), logPixels);

    HWND window = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(window);
    const auto windowDpi = user32Function<UINT WINAPI(HWND)>("GetDpiForWindow");
    if (withoutNewerDpiFunctions || !windowDpi)
        EXPECT_EQ(win32::dpiOf(window), logPixels);
    else
        EXPECT_EQ(win32::dpiOf(window), windowDpi(window));
    EXPECT_EQ(win32::dpiOf(nullptr), logPixels);
    DestroyWindow(window);
}

// The frame around a client area, for the window's own style with and without a menu: at the
// system's metrics without the newer functions (whatever DPI is asked for), at the asked DPI's
// with them.
TEST(Win32DpiTest, FramesAreReckonedAtTheDpiWindowsCanTell) {
    const auto forDpi = user32Function<BOOL WINAPI(RECT*, DWORD, BOOL, DWORD, UINT)>("AdjustWindowRectExForDpi");
    constexpr DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    for (const BOOL menu : {FALSE, TRUE}) {
        for (const UINT dpi : {96u, 120u, 144u, 192u}) {
            SCOPED_TRACE(testing::Message() << "menu " << menu << ", dpi " << dpi);
            RECT ours{0, 0, 689, 700};
            ASSERT_TRUE(adjustWindowRectForDpi(&ours, style, menu, WS_EX_ACCEPTFILES, dpi));
            RECT expected{0, 0, 689, 700};
            if (withoutNewerDpiFunctions || !forDpi)
                AdjustWindowRectEx(&expected, style, menu, WS_EX_ACCEPTFILES);
            else
                forDpi(&expected, style, menu, WS_EX_ACCEPTFILES, dpi);
            EXPECT_EQ(ours.left, expected.left);
            EXPECT_EQ(ours.top, expected.top);
            EXPECT_EQ(ours.right, expected.right);
            EXPECT_EQ(ours.bottom, expected.bottom);
            EXPECT_LT(ours.top, 0);  // a caption, at any rate
        }
    }
}

}  // namespace
}  // namespace talvo::win32test
