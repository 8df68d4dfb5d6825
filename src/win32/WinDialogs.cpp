#include "WinDialogs.h"

#include <commdlg.h>

#include <system_error>

#include "Messages.h"
#include "SystemFunction.h"
#include "WinText.h"

namespace talvo::win32 {

form::ChosenFile chosenFile(const std::wstring& path) {
    return {form::toUtf8(formText(path)), formText(path)};
}

void WinDialogs::information(form::TextView message) {
    MessageBoxW(owner_, wide(message).c_str(), wide(form::kApplicationTitle).c_str(), MB_OK);
}

void WinDialogs::error(form::TextView message) {
    MessageBoxW(owner_, wide(message).c_str(), wide(form::kApplicationTitle).c_str(), MB_OK | MB_ICONSTOP);
}

std::optional<form::ChosenFile> WinDialogs::chooseFile(const std::vector<form::FileFilter>& filters) {
    // Caption and patterns of each choice, each ended by a zero, and a zero after the last.
    std::wstring filter;
    for (const form::FileFilter& f : filters) {
        filter += wide(f.caption);
        filter += L'\0';
        filter += wide(f.patterns);
        filter += L'\0';
    }
    std::wstring path(32768, L'\0');
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner_;
    dialog.lpstrFilter = filter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = path.data();
    dialog.nMaxFile = static_cast<DWORD>(path.size());
    dialog.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    static const auto openDialog = systemFunction<decltype(GetOpenFileNameW)>(L"comdlg32.dll", "GetOpenFileNameW");
    if (!openDialog) throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), "comdlg32.dll");
    if (!openDialog(&dialog)) return std::nullopt;
    path.resize(wcslen(path.c_str()));
    return chosenFile(path);
}

}  // namespace talvo::win32
