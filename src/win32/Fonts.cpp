#include "Fonts.h"

#include <tuple>
#include <vector>

namespace talvo::win32 {
namespace {

struct FaceInfo {
    std::wstring name;
    bool fixedPitch;
};

int CALLBACK collectFace(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM found) {
    // Faces starting with '@' are the same fonts laid out for vertical text.
    if (font->lfFaceName[0] != L'@')
        reinterpret_cast<std::vector<FaceInfo>*>(found)->push_back(
            {font->lfFaceName, (font->lfPitchAndFamily & 3) == FIXED_PITCH});
    return 1;
}

// The installed faces with Chinese characters: faceName names one, or is empty for all of them.
std::vector<FaceInfo> chineseFaces(const std::wstring& faceName) {
    LOGFONTW wanted{};
    wanted.lfCharSet = GB2312_CHARSET;
    faceName.copy(wanted.lfFaceName, LF_FACESIZE - 1);
    std::vector<FaceInfo> faces;
    HDC dc = GetDC(nullptr);
    EnumFontFamiliesExW(dc, &wanted, collectFace, reinterpret_cast<LPARAM>(&faces), 0);
    ReleaseDC(nullptr, dc);
    return faces;
}

// Asking for a face by name is quick; enumerating every face takes tens of milliseconds (under
// Wine, with the large CJK collections of Linux), so it is left for when no known face is there.
std::wstring findCjkFace() {
    // Windows' Chinese fixed-pitch faces, then Linux's (for Wine), which the boxes' text lines up in.
    for (const wchar_t* preferred : {L"NSimSun", L"新宋体", L"SimSun", L"宋体", L"Noto Sans Mono CJK SC"})
        if (const auto faces = chineseFaces(preferred); !faces.empty()) return faces.front().name;
    const std::vector<FaceInfo> faces = chineseFaces({});
    for (const FaceInfo& face : faces)
        if (face.fixedPitch) return face.name;
    return faces.empty() ? std::wstring(L"SimSun") : faces.front().name;
}

}  // namespace

const std::wstring& cjkFace() {
    static const std::wstring face = findCjkFace();
    return face;
}

const std::wstring& windowFace() {
    static const std::wstring face = [] {
        NONCLIENTMETRICSW metrics{};
        metrics.cbSize = sizeof metrics;
        if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return cjkFace();
        // Captions are Chinese: a message font without Chinese characters gives way to the boxes' font.
        const std::wstring message = metrics.lfMessageFont.lfFaceName;
        return chineseFaces(message).empty() ? cjkFace() : message;
    }();
    return face;
}

HFONT FontCache::font(const std::wstring& face, int pixels, UINT dpi) {
    const auto key = std::make_tuple(face, pixels, dpi);
    if (const auto found = fonts_.find(key); found != fonts_.end()) return found->second;
    LOGFONTW wanted{};
    wanted.lfHeight = -form::fontPixels(pixels, static_cast<int>(dpi));  // negative: the character height, without leading
    wanted.lfWeight = FW_NORMAL;
    wanted.lfCharSet = DEFAULT_CHARSET;
    wanted.lfQuality = DEFAULT_QUALITY;
    face.copy(wanted.lfFaceName, LF_FACESIZE - 1);
    HFONT font = CreateFontIndirectW(&wanted);
    fonts_[key] = font;
    return font;
}

void FontCache::clear() {
    for (const auto& [key, font] : fonts_) DeleteObject(font);
    fonts_.clear();
}

}  // namespace talvo::win32
