#pragma once
// The window's text as Windows holds it: UTF-16 in wchar_t, the same units as the form's Text.

#include <windows.h>

#include <string>
#include <string_view>

#include "Text.h"

namespace talvo::win32 {

inline std::wstring wide(form::TextView text) { return std::wstring(text.begin(), text.end()); }
inline form::Text formText(std::wstring_view text) { return form::Text(text.begin(), text.end()); }

inline std::wstring windowText(HWND hwnd) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
    return text;
}

// The span where two texts differ: `before` and `after` share their first `head` and last `tail`
// units.
struct Difference {
    std::size_t head;
    std::size_t tail;
};

inline Difference difference(std::wstring_view before, std::wstring_view after) {
    std::size_t head = 0;
    while (head < before.size() && head < after.size() && before[head] == after[head]) ++head;
    std::size_t tail = 0;
    while (tail < before.size() - head && tail < after.size() - head &&
           before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    return {head, tail};
}

}  // namespace talvo::win32
