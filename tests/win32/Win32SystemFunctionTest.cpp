// Windows' own DLLs, loaded from the system folder: by the search flag, or by their full path
// where Windows 7 lacks it.
#include <gtest/gtest.h>

#include <windows.h>
#include <shellapi.h>

#include <cwctype>
#include <string>
#include <utility>

#include "SystemFunction.h"

namespace talvo::win32test {
namespace {

std::wstring lower(std::wstring text) {
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
    return text;
}

std::wstring moduleFile(HMODULE module) {
    std::wstring name(32768, L'\0');
    name.resize(GetModuleFileNameW(module, name.data(), static_cast<DWORD>(name.size())));
    return lower(name);
}

TEST(Win32SystemFunctionTest, SystemDllsComeFromTheSystemFolder) {
    wchar_t folder[MAX_PATH] = {};
    ASSERT_GT(GetSystemDirectoryW(folder, MAX_PATH), 0u);
    for (const auto& [name, dll] : {std::pair{"comdlg32", L"comdlg32.dll"}, std::pair{"shell32", L"shell32.dll"}}) {
        SCOPED_TRACE(name);
        const HMODULE byPath = win32::loadFromSystemFolder(dll);
        ASSERT_TRUE(byPath);
        EXPECT_EQ(moduleFile(byPath), lower(std::wstring(folder) + L"\\" + dll));
        EXPECT_EQ(win32::systemDll(dll), byPath);  // the one module, however it was found
    }
    EXPECT_EQ(win32::loadFromSystemFolder(L"talvo-no-such.dll"), nullptr);
    EXPECT_EQ(win32::systemDll(L"talvo-no-such.dll"), nullptr);
    EXPECT_NE(win32::systemFunction<UINT WINAPI(HDROP, UINT, LPWSTR, UINT)>(L"shell32.dll", "DragQueryFileW"), nullptr);
    EXPECT_EQ(win32::systemFunction<void WINAPI()>(L"shell32.dll", "TalvoNoSuchFunction"), nullptr);
}

}  // namespace
}  // namespace talvo::win32test
