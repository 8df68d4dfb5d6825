// Start-up until the window is shown, then exit: the program's own start (as in
// src/win32/main.cpp), with the message loop run only until nothing is pending (every control has
// painted once), then exit. Prints the peak working set; timed by bench/run-windows-benchmarks.sh.
#include <windows.h>

#include "Win32Form1.h"
#include "WinBench.h"
#include "WinDialogs.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int show) {
    talvo::win32::WinDialogs dialogs;
    talvo::win32::Win32Form1 window(dialogs);
    dialogs.setOwner(window.hwnd());
    window.quitOnClose();
    ShowWindow(window.hwnd(), show);
    UpdateWindow(window.hwnd());
    talvo::bench::processPendingMessages([&](MSG& message) { return window.preTranslate(message); });
    talvo::bench::printPeakMemory();
    // Ends without closing the window: on a display without a window manager, Wine waits up to
    // two seconds for one to withdraw a destroyed window, which would swamp the figure.
    ExitProcess(0);
}
