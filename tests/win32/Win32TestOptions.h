#pragma once
// How the test program was started (Win32TestMain.cpp).

namespace talvo::win32test {

// True when the cases run as on Windows 7, without the DPI functions of later Windows.
inline bool withoutNewerDpiFunctions = false;

}  // namespace talvo::win32test
