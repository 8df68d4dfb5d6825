// Talvo ConfigTool on Windows: the window and its message loop.
#include <windows.h>

#include "Win32Form1.h"
#include "WinDialogs.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int show) {
    talvo::win32::WinDialogs dialogs;
    talvo::win32::Win32Form1 window(dialogs);
    dialogs.setOwner(window.hwnd());
    window.quitOnClose();
    ShowWindow(window.hwnd(), show);
    UpdateWindow(window.hwnd());
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (window.preTranslate(message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}
