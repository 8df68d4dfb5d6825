// Reading a file's bytes as text: UTF-8 (with or without a BOM), UTF-16 behind its BOM, code page 936.
#include <algorithm>

#include "Cp936.h"
#include "SettingsInternal.h"
#include "Utf8.h"

namespace talvo::settings::detail {
namespace {

using utf8::toUtf8;

// Whether the bytes are well-formed UTF-8; `bad` is the index of the first byte that is not.
bool isUtf8(std::string_view bytes, std::size_t& bad) {
    for (std::size_t i = 0; i < bytes.size();) {
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            ++i;
            continue;
        }
        const std::size_t length = characterAt(bytes, i).second;
        if (length == 0) {
            bad = i;
            return false;
        }
        i += length;
    }
    return true;
}

// The text of code page 936 bytes in UTF-8, or nothing when they are not all code page 936
// characters (a cut pair, 0x80, 0xFF, a pair the table does not map).
std::optional<std::string> fromCp936(std::string_view bytes) {
    std::u16string text;
    text.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            text += static_cast<char16_t>(b);
            ++i;
            continue;
        }
        if (i + 1 >= bytes.size()) return std::nullopt;
        const std::u16string pair = cp936::decode(bytes.substr(i, 2));
        // Bytes that are no character decode to the Braille signs (code page 936 has no Braille).
        if (pair.size() != 1 || (pair[0] >= 0x2800 && pair[0] <= 0x28FF)) return std::nullopt;
        text += pair;
        i += 2;
    }
    return toUtf8(text);
}

// UTF-16 after its BOM in UTF-8, or nothing when it is cut or holds a lone surrogate.
std::optional<std::string> fromUtf16(std::string_view bytes, bool bigEndian) {
    if (bytes.size() % 2 != 0) return std::nullopt;
    std::u16string text(bytes.size() / 2, u'\0');
    for (std::size_t k = 0; k < text.size(); ++k) {
        const auto a = static_cast<unsigned char>(bytes[2 * k]), b = static_cast<unsigned char>(bytes[2 * k + 1]);
        text[k] = static_cast<char16_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
    }
    for (std::size_t k = 0; k < text.size(); ++k) {
        const bool high = text[k] >= 0xD800 && text[k] <= 0xDBFF, low = text[k] >= 0xDC00 && text[k] <= 0xDFFF;
        if (low || (high && (k + 1 == text.size() || text[k + 1] < 0xDC00 || text[k + 1] > 0xDFFF))) return std::nullopt;
        if (high) ++k;
    }
    return toUtf8(text);
}

int lineAt(std::string_view text, std::size_t index) {
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(index), '\n'));
}

// A control byte that no text file of settings holds; tab, line feed and carriage return are text.
bool isBinaryByte(char c) {
    const auto b = static_cast<unsigned char>(c);
    return b == 0 || (b < 0x20 && b != '\t' && b != '\n' && b != '\r');
}

}  // namespace

// The file's bytes as UTF-8 text.
Decoded decoded(std::string_view bytes) {
    const auto fail = [](Problem::Kind kind, int line) { throw SettingsError(Problem{kind, line, 0, 0, {}, 0, {}}); };
    const auto notText = [&](std::string_view text) {
        if (text.find('\0') != std::string_view::npos) fail(Problem::Kind::NotSettingsFile, 0);
    };
    if (bytes.size() >= 2 && (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF")) {
        const bool big = bytes[0] == '\xFE';
        std::optional<std::string> text = fromUtf16(bytes.substr(2), big);
        if (!text) fail(Problem::Kind::UnknownEncoding, 0);
        notText(*text);
        return {std::move(*text), big ? TextEncoding::Utf16BigEndian : TextEncoding::Utf16LittleEndian};
    }
    const bool bom = bytes.substr(0, 3) == "\xEF\xBB\xBF";
    const std::string_view body = bom ? bytes.substr(3) : bytes;
    std::size_t bad = 0;
    if (isUtf8(body, bad)) {
        notText(body);
        return {std::string(body), bom ? TextEncoding::Utf8WithBom : TextEncoding::Utf8};
    }
    if (std::any_of(body.begin(), body.end(), isBinaryByte)) fail(Problem::Kind::NotSettingsFile, 0);
    if (!bom) {
        if (std::optional<std::string> text = fromCp936(body)) return {std::move(*text), TextEncoding::Cp936};
    }
    fail(Problem::Kind::UnknownEncoding, lineAt(body, bad));
    return {};
}

}  // namespace talvo::settings::detail
