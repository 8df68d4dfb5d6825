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

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
#ifdef TALVO_FLOOR_COMMON_CONTROLS
    INITCOMMONCONTROLSEX common{sizeof common, ICC_STANDARD_CLASSES | ICC_BAR_CLASSES};
    InitCommonControlsEx(&common);
#endif
    HWND hwnd = CreateWindowExW(0, talvo::bench::plainWindowClass(L"TalvoBenchEmptyWindow"), L"Empty",
                                talvo::bench::kFrameStyle, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                nullptr, nullptr, instance, nullptr);
    ShowWindow(hwnd, show);
    UpdateWindow(hwnd);
    talvo::bench::processPendingMessages();
    talvo::bench::printPeakMemory();
    ExitProcess(0);  // without closing the window, as startup_win32_ours ends
}
