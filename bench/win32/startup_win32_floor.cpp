// The floor of start-up: an empty top-level window of the same style, shown, its messages run
// until nothing is pending, then exit. Prints the peak working set like startup_win32_ours.
// Built a second time with TALVO_FLOOR_COMMON_CONTROLS: the same empty window with the common
// controls loaded, which the window's status bar and its manifest's controls need, to show how
// much of the floor's distance that part alone takes.
#include <windows.h>
#ifdef TALVO_FLOOR_COMMON_CONTROLS
#include <commctrl.h>
#endif

#include "WinBench.h"

namespace {

LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
#ifdef TALVO_FLOOR_COMMON_CONTROLS
    INITCOMMONCONTROLSEX common{sizeof common, ICC_STANDARD_CLASSES | ICC_BAR_CLASSES};
    InitCommonControlsEx(&common);
#endif
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = L"TalvoBenchEmptyWindow";
    RegisterClassExW(&windowClass);
    HWND hwnd = CreateWindowExW(0, windowClass.lpszClassName, L"Empty",
                                WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, nullptr);
    ShowWindow(hwnd, show);
    UpdateWindow(hwnd);
    talvo::bench::processPendingMessages();
    talvo::bench::printPeakMemory();
    ExitProcess(0);  // without closing the window, as startup_win32_ours ends
}
