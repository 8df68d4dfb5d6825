// Code page 936 conversion on arbitrary bytes and arbitrary UTF-16 text.
//
// Bytes: decoding loses nothing. Without zero bytes, encode(decode(bytes)) gives the bytes back;
// each zero byte shows as U+2400, which is the one character of a decoded text that cannot be
// encoded. The same holds with GBK's table, which leaves Windows' private-use pairs unmapped, so
// that the two signs of an unmapped pair are tried too.
// Text: encode fails exactly when some character cannot be encoded, at firstUnencodable; when it
// succeeds it gives byteLength bytes, none of them zero, and decoding those bytes gives the text
// back, except that a raw control character comes back as its Control Pictures sign and a byte
// sign (U+2840..U+287E, U+2880..U+28FF) comes back as what its byte decodes to with its
// neighbours.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "Cp936.h"
#include "Cp936Table.h"
#include "FuzzCheck.h"

namespace cp936 = talvo::cp936;

namespace {

constexpr char16_t kZeroPicture = u'\u2400';

const char16_t* gbkTable() {
    static const std::vector<char16_t> table = [] {
        std::vector<char16_t> t(std::begin(cp936::kDoubleByteTable), std::end(cp936::kDoubleByteTable));
        for (char16_t& c : t)
            if (c >= 0xE000 && c <= 0xF8FF) c = 0;
        return t;
    }();
    return table.data();
}

void checkBytes(const std::string& bytes, const char16_t* table) {
    const std::u16string text = cp936::decodeWithTable(bytes, table);
    FUZZ_CHECK(text.size() <= bytes.size());

    std::string withoutZeros;
    for (const char b : bytes)
        if (b != '\0') withoutZeros.push_back(b);

    std::size_t zeroSigns = 0;
    std::ptrdiff_t firstZeroSign = -1;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == kZeroPicture) {
            if (firstZeroSign < 0) firstZeroSign = static_cast<std::ptrdiff_t>(i);
            ++zeroSigns;
        }
    FUZZ_CHECK(zeroSigns == bytes.size() - withoutZeros.size());
    FUZZ_CHECK(cp936::firstUnencodable(text) == firstZeroSign);
    FUZZ_CHECK(cp936::byteLength(text) == static_cast<int>(withoutZeros.size()));

    const auto encoded = cp936::encode(text);
    if (zeroSigns == 0) {
        FUZZ_CHECK(encoded.has_value());
        FUZZ_CHECK(*encoded == bytes);
    } else {
        FUZZ_CHECK(!encoded.has_value());
        // The same bytes without their zeros decode to the text without its zero signs, as long
        // as no zero stood between the two bytes of a pair; either way they round-trip.
        const auto again = cp936::encode(cp936::decodeWithTable(withoutZeros, table));
        FUZZ_CHECK(again.has_value() && *again == withoutZeros);
    }
}

bool isRawControl(char16_t c) { return (c >= 0x01 && c < 0x20) || c == 0x7F; }
bool isByteEscape(char16_t c) { return (c >= 0x2840 && c <= 0x287E) || (c >= 0x2880 && c <= 0x28FF); }

void checkText(const std::u16string& text) {
    const auto encoded = cp936::encode(text);
    const std::ptrdiff_t first = cp936::firstUnencodable(text);

    int lengthSum = 0;
    std::ptrdiff_t firstZeroLength = -1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int length = cp936::encodedLength(text[i]);
        FUZZ_CHECK(length >= 0 && length <= 2);
        if (length == 0 && firstZeroLength < 0) firstZeroLength = static_cast<std::ptrdiff_t>(i);
        lengthSum += length;
    }
    FUZZ_CHECK(cp936::byteLength(text) == lengthSum);
    FUZZ_CHECK(first == firstZeroLength);
    FUZZ_CHECK(encoded.has_value() == (first < 0));
    if (!encoded) return;

    FUZZ_CHECK(static_cast<int>(encoded->size()) == lengthSum);
    FUZZ_CHECK(encoded->find('\0') == std::string::npos);

    std::u16string expected;
    bool hasEscape = false;
    for (const char16_t u : text) {
        hasEscape = hasEscape || isByteEscape(u);
        if (u == 0x7F)
            expected.push_back(u'\u2421');
        else if (isRawControl(u))
            expected.push_back(static_cast<char16_t>(0x2400 + u));
        else
            expected.push_back(u);
    }
    const std::u16string decoded = cp936::decode(*encoded);
    if (!hasEscape) FUZZ_CHECK(decoded == expected);
    // Whatever the text, its bytes decode to a text that encodes to the same bytes.
    const auto again = cp936::encode(decoded);
    FUZZ_CHECK(again.has_value() && *again == *encoded);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    checkBytes(bytes, cp936::kDoubleByteTable);
    checkBytes(bytes, gbkTable());

    // The same input read as UTF-16 code units (little-endian), lone surrogates included.
    std::u16string text;
    for (std::size_t i = 0; i + 1 < size; i += 2)
        text.push_back(static_cast<char16_t>(data[i] | data[i + 1] << 8));
    checkText(text);
    return 0;
}
