#pragma once
// The keyboard and the mouse as the X server brings them to Wine (xdotool on the tests' display),
// where SendInput goes past the X server straight to Wine's own queue, and a window manager
// (openbox) started and stopped on that display. Wine starts a Unix program itself when asked to
// start one, but hands back no handle to wait on: each command tells through a file that it has
// ended, with its exit status and its output.

#include <windows.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace talvo::win32test::xserver {

// True when the tests run under Wine, where the X server's own input can be used.
inline bool underWine() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

struct Result {
    bool ended = false;
    int status = -1;
    std::string output;
};

// Runs `command` with /bin/sh on the X server's machine and waits for it to end (at most
// `seconds`). The command is quoted for the shell by the caller and holds no double quote.
inline Result run(const std::string& command, int seconds = 20) {
    static int counter = 0;
    const std::string stem = "/tmp/talvo-x-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++counter);
    const std::string script = "(" + command + ") >" + stem + ".out 2>&1; echo $? >" + stem + ".tmp; mv " + stem +
                               ".tmp " + stem + ".done";
    std::wstring line = L"/bin/sh -c \"" + std::wstring(script.begin(), script.end()) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    Result result;
    if (!CreateProcessW(L"Z:\\bin\\sh", line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return result;
    if (process.hProcess) CloseHandle(process.hProcess);
    if (process.hThread) CloseHandle(process.hThread);
    const auto windowsPath = [](const std::string& unixPath) {
        std::string path = "Z:" + unixPath;
        for (char& c : path)
            if (c == '/') c = '\\';
        return path;
    };
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < until) {
        std::ifstream done(windowsPath(stem + ".done"));
        if (done >> result.status) {
            result.ended = true;
            std::ifstream out(windowsPath(stem + ".out"), std::ios::binary);
            std::ostringstream text;
            text << out.rdbuf();
            result.output = text.str();
            done.close();
            out.close();
            DeleteFileA(windowsPath(stem + ".done").c_str());
            DeleteFileA(windowsPath(stem + ".out").c_str());
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return result;
}

// xdotool with `arguments` (its commands chained), true when it ended well.
inline bool xdotool(const std::string& arguments) {
    const Result r = run("/usr/bin/xdotool " + arguments);
    return r.ended && r.status == 0;
}

// The point of the screen at the centre of `control`, as X has it (Wine's screen is the root
// window's).
inline std::string centreOf(HWND control) {
    RECT r;
    GetClientRect(control, &r);
    POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(control, &centre);
    return std::to_string(centre.x) + " " + std::to_string(centre.y);
}

// openbox on the tests' display for the life of this object; none where it does not start.
class WindowManager {
public:
    WindowManager() {
        pidFile_ = "/tmp/talvo-openbox-" + std::to_string(GetCurrentProcessId());
        run("/usr/bin/openbox --sm-disable >/dev/null 2>&1 & echo $! >" + pidFile_);
        // Up once it answers for the desktops it manages.
        for (int i = 0; i < 100 && !running_; ++i) {
            running_ = xdotool("get_num_desktops");
            if (!running_) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    ~WindowManager() {
        run("kill $(cat " + pidFile_ + "); while kill -0 $(cat " + pidFile_ + ") 2>/dev/null; do sleep 0.05; done; rm -f " +
            pidFile_);
    }
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;
    bool running() const { return running_; }

private:
    std::string pidFile_;
    bool running_ = false;
};

}  // namespace talvo::win32test::xserver
