// Start-up until the window is shown, then exit: the program's own start (Program.h, as
// src/win32/main.cpp starts), with the message loop run only until nothing is pending (every
// control has painted once), then exit. Prints the peak working set; timed by
// bench/run-windows-benchmarks.sh.
#include <windows.h>

#include "Program.h"
#include "WinBench.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int show) {
    talvo::win32::Program program(show);
    talvo::bench::processPendingMessages([&](MSG& message) { return program.window().preTranslate(message); });
    talvo::bench::printPeakMemory();
    // Ends without closing the window: on a display without a window manager, Wine waits up to
    // two seconds for one to withdraw a destroyed window, which would swamp the figure.
    ExitProcess(0);
}
