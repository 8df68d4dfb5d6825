#pragma once
// The program as it starts: the window, with its boxes and dialog owned by it, shown and drawn.
// main.cpp then runs its message loop; the start-up benchmark starts exactly this.

#include <windows.h>

#include "Win32Form1.h"
#include "WinDialogs.h"

namespace talvo::win32 {

class Program {
public:
    explicit Program(int show) : window_(dialogs_) {
        dialogs_.setOwner(window_.hwnd());
        window_.quitOnClose();
        ShowWindow(window_.hwnd(), show);
        UpdateWindow(window_.hwnd());
    }

    Win32Form1& window() { return window_; }

private:
    WinDialogs dialogs_;  // before the window, which holds on to it
    Win32Form1 window_;
};

}  // namespace talvo::win32
