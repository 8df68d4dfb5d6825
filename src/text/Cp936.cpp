#include "Cp936.h"

#include <array>
#include <cstdint>

#include "Cp936Table.h"

namespace talvo::cp936 {
namespace {

constexpr char16_t kEuroSign = u'\u20AC';       // the code page's single byte 0x80
constexpr char16_t kControlPictures = u'\u2400';  // U+2400 + control byte; DEL is U+2421
constexpr char16_t kDeletePicture = u'\u2421';
constexpr char16_t kByteEscapes = u'\u2800';      // U+2800 + byte, for bytes 0x81..0xFF

// From a character to its bytes: 0 for none, a byte below 0x100, or lead << 8 | trail.
using EncodeTable = std::array<std::uint16_t, 0x10000>;

const EncodeTable& encodeTable() {
    static const EncodeTable table = [] {
        EncodeTable t{};
        for (int lead = 0; lead < kLeadCount; ++lead)
            for (int trail = 0; trail < kTrailCount; ++trail)
                if (const char16_t c = kDoubleByteTable[lead * kTrailCount + trail])
                    t[c] = static_cast<std::uint16_t>((kFirstLead + lead) << 8 | (kFirstTrail + trail));
        for (int b = 0x01; b < 0x80; ++b) t[static_cast<std::size_t>(b)] = static_cast<std::uint16_t>(b);
        for (int b = 0x01; b < 0x20; ++b) t[kControlPictures + b] = static_cast<std::uint16_t>(b);
        t[kDeletePicture] = 0x7F;
        t[kEuroSign] = 0x80;
        for (int b = 0x81; b <= 0xFF; ++b) t[kByteEscapes + b] = static_cast<std::uint16_t>(b);
        return t;
    }();
    return table;
}

char16_t pairCharacter(unsigned char lead, unsigned char trail) {
    if (lead < kFirstLead || lead >= kFirstLead + kLeadCount) return 0;
    if (trail < kFirstTrail || trail >= kFirstTrail + kTrailCount) return 0;
    return kDoubleByteTable[(lead - kFirstLead) * kTrailCount + (trail - kFirstTrail)];
}

char16_t singleByteCharacter(unsigned char b) {
    if (b == 0x7F) return kDeletePicture;
    if (b < 0x20) return static_cast<char16_t>(kControlPictures + b);
    if (b < 0x80) return b;
    if (b == 0x80) return kEuroSign;
    return static_cast<char16_t>(kByteEscapes + b);
}

}  // namespace

std::u16string decode(std::string_view bytes) {
    std::u16string text;
    text.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b > 0x80 && i + 1 < bytes.size()) {
            if (const char16_t c = pairCharacter(b, static_cast<unsigned char>(bytes[i + 1]))) {
                text.push_back(c);
                ++i;
                continue;
            }
        }
        text.push_back(singleByteCharacter(b));
    }
    return text;
}

int encodedLength(char16_t c) {
    const std::uint16_t code = encodeTable()[c];
    return code == 0 ? 0 : code < 0x100 ? 1 : 2;
}

std::optional<std::string> encode(std::u16string_view text) {
    std::string bytes;
    bytes.reserve(text.size() * 2);
    for (const char16_t c : text) {
        const std::uint16_t code = encodeTable()[c];
        if (code == 0) return std::nullopt;
        if (code >= 0x100) bytes.push_back(static_cast<char>(code >> 8));
        bytes.push_back(static_cast<char>(code & 0xFF));
    }
    return bytes;
}

std::ptrdiff_t firstUnencodable(std::u16string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i)
        if (encodedLength(text[i]) == 0) return static_cast<std::ptrdiff_t>(i);
    return -1;
}

int byteLength(std::u16string_view text) {
    int length = 0;
    for (const char16_t c : text) length += encodedLength(c);
    return length;
}

}  // namespace talvo::cp936
