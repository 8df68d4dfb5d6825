#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Cp936.h"
#include "Cp936Table.h"
#include "TextFormat.h"

namespace talvo::cp936 {
namespace {

using test::codes;
using test::hex;

// A sign for a byte that is not a character of its own must be visible: no replacement
// character, no question mark, no control character (and thus no line break), no space. The
// signs come from two blocks of printable symbols only: Control Pictures and Braille Patterns.
bool isVisibleSign(char16_t c) {
    return (c >= 0x2400 && c <= 0x243F) || (c >= 0x2800 && c <= 0x28FF) || c == 0x20AC;
}

TEST(Cp936, DecodesAndEncodesChinese) {
    const std::string bytes = "\xBD\xF0\xCA\xD6\xD6\xB8";  // 金手指
    EXPECT_EQ(decode(bytes), u"金手指");
    EXPECT_EQ(encode(u"金手指"), bytes);
}

// Texts and their bytes, as Python's "gbk" codec writes them ('...'.encode('gbk')); 0x80 is the
// euro sign of code page 936, which plain GBK lacks. The private-use characters are Windows' own
// (Perl's Encode "cp936"), which GBK leaves out.
TEST(Cp936, KnownTextsConvertBothWays) {
    struct Case {
        std::u16string text;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {u"", ""},
        {u"金手指热键列表", "\xBD\xF0\xCA\xD6\xD6\xB8\xC8\xC8\xBC\xFC\xC1\xD0\xB1\xED"},
        {u"中文测试", "\xD6\xD0\xCE\xC4\xB2\xE2\xCA\xD4"},
        {u"→←↑", "\xA1\xFA\xA1\xFB\xA1\xFC"},
        {u"€", "\x80"},
        {u"100€", "100\x80"},
        {u"Hi 中, (x)=1", "Hi \xD6\xD0, (x)=1"},
        {u"é·—", "\xA8\xA6\xA1\xA4\xA1\xAA"},         // Latin-1 letters and signs held as pairs
        {u"ü￥", "\xA8\xB9\xA3\xA4"},
        {u"，。！：", "\xA3\xAC\xA1\xA3\xA3\xA1\xA3\xBA"},
        {u"①ⅰαЯ〇", "\xA2\xD9\xA2\xA1\xA6\xC1\xA7\xC1\xA9\x96"},
        // Windows' private-use characters: the first of each user-defined area and a code GBK
        // leaves empty, each before text that must still read right.
        {u"\uE000中", "\xAA\xA1\xD6\xD0"},
        {u"\uE234中", "\xF8\xA1\xD6\xD0"},
        {u"\uE4C6中", "\xA1\x40\xD6\xD0"},
        {u"\uE4C5", "\xFE\xFE"},
        {u"\uE76C中文测试", "\xA2\xE3\xD6\xD0\xCE\xC4\xB2\xE2\xCA\xD4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(hex(c.bytes));
        EXPECT_EQ(decode(c.bytes), c.text) << codes(decode(c.bytes));
        const auto bytes = encode(c.text);
        ASSERT_TRUE(bytes.has_value());
        EXPECT_EQ(*bytes, c.bytes) << hex(*bytes);
        EXPECT_EQ(byteLength(c.text), static_cast<int>(c.bytes.size()));
        EXPECT_EQ(firstUnencodable(c.text), -1);
    }
}

TEST(Cp936, AsciiIsItself) {
    std::string bytes;
    std::u16string text;
    for (int b = 0x20; b < 0x7F; ++b) {
        bytes.push_back(static_cast<char>(b));
        text.push_back(static_cast<char16_t>(b));
    }
    EXPECT_EQ(decode(bytes), text);
    EXPECT_EQ(encode(text), bytes);
    EXPECT_EQ(byteLength(u"Talvo 1.2"), 9);
}

TEST(Cp936, ByteLengthCountsAsciiOnceAndChineseTwice) {
    EXPECT_EQ(byteLength(u"中文测试"), 8);
    EXPECT_EQ(byteLength(u"A中B"), 4);
    EXPECT_EQ(byteLength(u"€→"), 3);
    EXPECT_EQ(byteLength(u"\uE000\uE864"), 4);
    EXPECT_EQ(encodedLength(u'A'), 1);
    EXPECT_EQ(encodedLength(u'中'), 2);
    EXPECT_EQ(encodedLength(u'\u20AC'), 1);
    EXPECT_EQ(encodedLength(u'\u2401'), 1);  // the sign of control byte 0x01
    EXPECT_EQ(encodedLength(u'\u28A1'), 1);  // the sign of a lone byte 0xA1
    EXPECT_EQ(encodedLength(u'\u2841'), 1);  // the sign of trail byte 0x41 of an unmapped pair
    EXPECT_EQ(encodedLength(u'\uE76C'), 2);  // Windows' A2E3
}

// Pairs checked one by one against Windows' code page 936 (Perl's Encode "cp936"; where GBK maps
// them too, Python's "gbk" codec agrees), around the edges of the lead and trail ranges, in the
// symbol rows and in the user-defined areas; 0 marks a pair that is none (trail 0x7F).
TEST(Cp936, PairsMatchWindows) {
    struct Case {
        unsigned char lead, trail;
        char16_t code;
    };
    const std::vector<Case> cases = {
        {0x81, 0x40, 0x4E02}, {0x81, 0x7F, 0},      {0x81, 0x80, 0x4E90}, {0x81, 0xFE, 0x4FA2},
        {0xA1, 0x40, 0xE4C6}, {0xA1, 0x80, 0xE505}, {0xA1, 0xA1, 0x3000}, {0xA1, 0xA4, 0x00B7},
        {0xA1, 0xAA, 0x2014}, {0xA2, 0xA1, 0x2170}, {0xA2, 0xAB, 0xE766}, {0xA2, 0xE3, 0xE76C},
        {0xA3, 0xA4, 0xFFE5}, {0xA6, 0xC1, 0x03B1}, {0xA6, 0xD9, 0xE78D}, {0xA7, 0xA0, 0xE765},
        {0xA8, 0xA6, 0x00E9}, {0xA8, 0xBF, 0xE7C8}, {0xAA, 0xA1, 0xE000}, {0xAF, 0xFE, 0xE233},
        {0xD7, 0xFA, 0xE810}, {0xD8, 0xA3, 0x5140}, {0xF7, 0xFE, 0x9F44}, {0xF8, 0xA1, 0xE234},
        {0xFE, 0x40, 0xFA0C}, {0xFE, 0x4F, 0xFA29}, {0xFE, 0x50, 0xE815}, {0xFE, 0x7E, 0xE843},
        {0xFE, 0x7F, 0},      {0xFE, 0xA0, 0xE864}, {0xFE, 0xFE, 0xE4C5},
    };
    for (const Case& c : cases) {
        const std::string bytes{static_cast<char>(c.lead), static_cast<char>(c.trail)};
        SCOPED_TRACE(hex(bytes));
        const std::u16string text = decode(bytes);
        if (c.code) {
            ASSERT_EQ(text.size(), 1u) << codes(text);
            EXPECT_EQ(text[0], c.code) << codes(text);
            EXPECT_EQ(encodedLength(text[0]), 2);
        } else {
            // Not a pair: the lead byte shows as its sign and the trail byte stands on its own.
            ASSERT_EQ(text.size(), 2u) << codes(text);
            EXPECT_EQ(text[0], 0x2800 + c.lead);
        }
        EXPECT_EQ(encode(text), bytes);
    }
}

// Windows maps all 126 * 190 well-formed pairs, each to a different character; 2,149 of them,
// those GBK leaves empty, to the private-use characters U+E000..U+E864, each once.
TEST(Cp936, EveryWellFormedPairIsOneDistinctCharacter) {
    std::set<char16_t> seen;
    int pairs = 0;
    int privateUse = 0;
    for (int lead = 0x81; lead <= 0xFE; ++lead)
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            const std::string bytes{static_cast<char>(lead), static_cast<char>(trail)};
            const std::u16string text = decode(bytes);
            if (trail == 0x7F) {
                EXPECT_EQ(text.size(), 2u) << hex(bytes);
                continue;
            }
            ASSERT_EQ(text.size(), 1u) << hex(bytes) << ": " << codes(text);
            ++pairs;
            const char16_t c = text[0];
            EXPECT_TRUE(seen.insert(c).second) << hex(bytes);
            EXPECT_GE(c, 0x80) << hex(bytes);
            EXPECT_FALSE(isVisibleSign(c)) << hex(bytes);
            if (c >= 0xE000 && c <= 0xE864) ++privateUse;
            EXPECT_EQ(encodedLength(c), 2) << hex(bytes);
        }
    EXPECT_EQ(pairs, 23940);
    EXPECT_EQ(privateUse, 0xE864 - 0xE000 + 1);
}

// Every byte on its own, as one row per byte: it decodes to one character that encodes back to
// it; a byte that is not a character by itself shows as a visible sign of its own.
TEST(Cp936, EverySingleByteRoundTrips) {
    std::set<char16_t> signs;
    for (int b = 0x01; b <= 0xFF; ++b) {
        const std::string bytes(1, static_cast<char>(b));
        SCOPED_TRACE(hex(bytes));
        const std::u16string text = decode(bytes);
        ASSERT_EQ(text.size(), 1u);
        EXPECT_EQ(encode(text), bytes);
        EXPECT_EQ(encodedLength(text[0]), 1);
        EXPECT_TRUE(isVisibleSign(text[0]) || (b >= 0x20 && b < 0x7F)) << codes(text);
        if (b < 0x20 || b == 0x7F || b > 0x80) {
            EXPECT_TRUE(signs.insert(text[0]).second) << codes(text);
        }
    }
}

// The signs are part of what the window shows, so their exact characters matter.
TEST(Cp936, InvalidBytesShowAsTheirSigns) {
    struct Case {
        std::string bytes;
        std::u16string text;
    };
    const std::vector<Case> cases = {
        {std::string(1, '\0'), u"\u2400"},
        {"\x01", u"\u2401"},
        {"\x0A", u"\u240A"},
        {"\x0D", u"\u240D"},
        {"\x1B", u"\u241B"},
        {"\x1F", u"\u241F"},
        {"\x7F", u"\u2421"},
        {"\x80", u"\u20AC"},
        {"\x81", u"\u2881"},
        {"\xA1", u"\u28A1"},
        {"\xFF", u"\u28FF"},
        {"\xD6\xD0\xD6", u"中\u28D6"},         // a lead byte cut off at the end
        {"\xA1\xA1\xA1", u"\u3000\u28A1"},
        {"\xFF\xA1\xA1", u"\u28FF\u3000"},     // 0xFF leads nothing; the pair after it stands
        {"\x81\x7F", u"\u2881\u2421"},         // a lead byte before a byte that is no trail
        {"\x81\x30", u"\u2881" u"0"},
        {"\x81\x0A", u"\u2881\u240A"},
        {"\x81\x3F\xD6\xD0", u"\u2881?中"},
        {"\xA1\x7F\xD6\xD0", u"\u28A1\u2421中"},
        {"\x80\xA1\xA1", u"\u20AC\u3000"},     // 0x80 leads nothing
        {"\xFE\xFF", u"\u28FE\u28FF"},
        {"\xA1\xFF\x41", u"\u28A1\u28FF" u"A"},
        {"a\r\nb\tc", u"a\u240D\u240Ab\u2409c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(hex(c.bytes));
        const std::u16string text = decode(c.bytes);
        EXPECT_EQ(text, c.text) << codes(text);
        EXPECT_EQ(text.find_first_of(u"\n\r\uFFFD"), std::u16string::npos);
        if (c.bytes.find('\0') == std::string::npos) {
            EXPECT_EQ(encode(text), c.bytes);
        } else {
            EXPECT_EQ(encode(text), std::nullopt);  // a zero byte is never written back
        }
    }
}

// The table as GBK has it, without Windows' private-use characters: the pairs it leaves empty are
// well-formed but unmapped.
std::vector<char16_t> tableWithoutPrivateUse() {
    std::vector<char16_t> table(std::begin(kDoubleByteTable), std::end(kDoubleByteTable));
    for (char16_t& c : table)
        if (c >= 0xE000 && c <= 0xF8FF) c = 0;
    return table;
}

// A well-formed pair that the table does not map is one unit of two bytes, shown as two signs
// that encode back to it; the text after it decodes as it should, rather than a byte late.
TEST(Cp936, UnmappedPairsAreOneUnitOfTwoSigns) {
    const std::vector<char16_t> gbk = tableWithoutPrivateUse();
    struct Case {
        std::string bytes;
        std::u16string text;
    };
    const std::vector<Case> cases = {
        {"\xA2\xE3\xD6\xD0\xCE\xC4\xB2\xE2\xCA\xD4", u"\u28A2\u28E3中文测试"},
        {"\xAA\xA1\xAA\xA1", u"\u28AA\u28A1\u28AA\u28A1"},
        {"\xA1\x40\x41", u"\u28A1\u2840" u"A"},  // trail bytes below 0x80 show as signs too
        {"\xFE\x7E\xD6\xD0", u"\u28FE\u287E中"},
        {"\xA1\x80\xD6\xD0", u"\u28A1\u2880中"},  // and trail 0x80, not as the euro sign
        {"\xFE\xFE\xFE", u"\u28FE\u28FE\u28FE"},  // the last byte a lead cut off at the end
        {"\xFE\xFE\xA1\xA1", u"\u28FE\u28FE\u3000"},
        {"\xD6\xD0\xA2\xE3", u"中\u28A2\u28E3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(hex(c.bytes));
        const std::u16string text = decodeWithTable(c.bytes, gbk.data());
        EXPECT_EQ(text, c.text) << codes(text);
        EXPECT_EQ(encode(text), c.bytes);
        EXPECT_EQ(byteLength(text), static_cast<int>(c.bytes.size()));
        // Windows' own table maps every one of these pairs to a single character.
        EXPECT_LT(decode(c.bytes).size(), text.size()) << codes(decode(c.bytes));
        EXPECT_EQ(encode(decode(c.bytes)), c.bytes);
    }
    // The same signs typed on their own still write those bytes.
    EXPECT_EQ(encode(u"\u28A2\u28E3"), std::string("\xA2\xE3"));
    EXPECT_EQ(encode(u"\u2840\u287E\u2880"), std::string("\x40\x7E\x80"));
}

// A character that code page 936 cannot hold is reported where it stands and never written as
// "?" or as a look-alike. Each is checked alone and between encodable characters.
TEST(Cp936, UnencodableCharactersAreReported) {
    const std::vector<std::pair<std::u16string, const char*>> cases = {
        {u"\u0E01", "Thai ko kai"},
        {u"\U0001F600", "emoji, a surrogate pair"},
        {u"\u2800", "Braille blank: no byte sign below 0x40"},
        {u"\u283F", "Braille below the trail byte signs"},
        {u"\u287F", "no trail byte 0x7F"},
        {u"\u2400", "the sign of a zero byte, which must never be written"},
        {u"\u2420", "no control byte behind it"},
        {std::u16string(1, u'\0'), "a zero character"},
        {u"\u0080", "C1 control"},
        {u"\uAC00", "Hangul"},
        {u"\uE865", "private use past Windows' own"},
        {u"\uF8F5", "Windows' single byte 0xFF, which shows as a sign here"},
        {u"\u00A6", "Windows writes the broken bar as \"|\" (best fit)"},
        {u"\u00B2", "Windows writes superscript two as \"2\" (best fit)"},
        {u"\uFFFD", "replacement character"},
        {std::u16string(1, char16_t{0xD800}), "a lone surrogate"},
    };
    for (const auto& [c, what] : cases) {
        SCOPED_TRACE(what);
        ASSERT_FALSE(c.empty());
        EXPECT_EQ(encode(c), std::nullopt);
        EXPECT_EQ(firstUnencodable(c), 0);
        EXPECT_EQ(encodedLength(c[0]), 0);
        EXPECT_EQ(byteLength(c), 0);

        const std::u16string text = u"A中" + c + u"?B";
        EXPECT_EQ(encode(text), std::nullopt);
        EXPECT_EQ(firstUnencodable(text), 2);
        EXPECT_EQ(byteLength(text), 5);  // A, 中 and ?B
    }
    // Without it the same text encodes, its own "?" included.
    EXPECT_EQ(encode(u"A中?B"), std::string("A\xD6\xD0?B"));
    // Only the first one counts.
    EXPECT_EQ(firstUnencodable(u"中文\u0E01x\u0E02"), 2);
    EXPECT_EQ(firstUnencodable(u"中文测试"), -1);
    EXPECT_EQ(firstUnencodable(std::u16string_view()), -1);
}

}  // namespace
}  // namespace talvo::cp936
