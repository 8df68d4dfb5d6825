#include "WinDialogs.h"

#include <commdlg.h>

#include <algorithm>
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

namespace {

// Caption and patterns of each choice, each ended by a zero, and a zero after the last.
std::wstring filterOf(const std::vector<form::FileFilter>& filters) {
    std::wstring filter;
    for (const form::FileFilter& f : filters) {
        filter += wide(f.caption);
        filter += L'\0';
        filter += wide(f.patterns);
        filter += L'\0';
    }
    return filter;
}

// Runs a common file dialog (GetOpenFileNameW or GetSaveFileNameW, loaded on first use) over a
// path buffer that starts with `proposed`.
std::optional<form::ChosenFile> runFileDialog(decltype(GetOpenFileNameW)* dialogFunction, const char* name,
                                              OPENFILENAMEW& dialog, const std::wstring& filter,
                                              const std::wstring& proposed) {
    if (!dialogFunction) throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), name);
    std::wstring path(32768, L'\0');
    std::copy_n(proposed.c_str(), std::min(proposed.size(), path.size() - 1), path.begin());
    dialog.lStructSize = sizeof dialog;
    dialog.lpstrFilter = filter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = path.data();
    dialog.nMaxFile = static_cast<DWORD>(path.size());
    if (!dialogFunction(&dialog)) return std::nullopt;
    path.resize(wcslen(path.c_str()));
    return chosenFile(path);
}

}  // namespace

std::optional<form::ChosenFile> WinDialogs::chooseFile(const std::vector<form::FileFilter>& filters) {
    OPENFILENAMEW dialog{};
    dialog.hwndOwner = owner_;
    dialog.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    static const auto openDialog = systemFunction<decltype(GetOpenFileNameW)>(L"comdlg32.dll", "GetOpenFileNameW");
    return runFileDialog(openDialog, "comdlg32.dll", dialog, filterOf(filters), {});
}

bool WinDialogs::question(form::TextView message) {
    return MessageBoxW(owner_, wide(message).c_str(), wide(form::kApplicationTitle).c_str(),
                       MB_YESNO | MB_DEFBUTTON1) == IDYES;
}

std::optional<form::ChosenFile> WinDialogs::chooseSaveFile(const std::vector<form::FileFilter>& filters,
                                                           form::TextView proposed) {
    OPENFILENAMEW dialog{};
    dialog.hwndOwner = owner_;
    dialog.lpstrDefExt = L"toml";
    dialog.Flags = OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOREADONLYRETURN;
    static const auto saveDialog = systemFunction<decltype(GetSaveFileNameW)>(L"comdlg32.dll", "GetSaveFileNameW");
    return runFileDialog(saveDialog, "comdlg32.dll", dialog, filterOf(filters), wide(proposed));
}

}  // namespace talvo::win32
