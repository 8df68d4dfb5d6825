// Talvo ConfigTool on Windows: the window and its message loop.
#include <windows.h>

#include "Program.h"
#include "SystemFunction.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int show) {
    talvo::win32::loadDllsFromSystemFolderOnly();
    talvo::win32::Program program(show);
    talvo::win32::Win32Form1& window = program.window();
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (window.preTranslate(message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}
