#pragma once
// Fonts and the window's scale: places and pixel sizes are given at 96 DPI and scaled to the DPI
// the window is laid out at (its monitor's, or less where the window would not fit; form/Fit.h).

#include <windows.h>

#include <map>
#include <string>
#include <tuple>

#include "Dpi.h"

namespace talvo::win32 {

// The face of the boxes' text: NSimSun, else SimSun, else (under Wine) Noto Sans Mono CJK SC, else
// an installed Chinese font, fixed pitch first.
const std::wstring& cjkFace();
// The face of the window's own text: the system's message font when it has Chinese characters,
// else the boxes' face.
const std::wstring& windowFace();

// Fonts by face, character height in pixels at 96 DPI and DPI, made once and kept until cleared.
class FontCache {
public:
    FontCache() = default;
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;
    ~FontCache() { clear(); }

    HFONT font(const std::wstring& face, int pixels, UINT dpi);
    void clear();

private:
    std::map<std::tuple<std::wstring, int, UINT>, HFONT> fonts_;
};

}  // namespace talvo::win32
