#include <gtest/gtest.h>

#include <QSet>
#include <string>
#include <vector>

#include "Cp936.h"

namespace talvo::cp936 {
namespace {

QString utf8(const char* s) { return QString::fromUtf8(s); }

QString hex(const std::string& bytes) {
    return QString::fromLatin1(QByteArray::fromStdString(bytes).toHex(' '));
}

QString codes(const QString& text) {
    QStringList parts;
    for (const QChar c : text) parts << QStringLiteral("U+%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
    return parts.join(u' ');
}

// A sign for a byte that is not a character of its own must be visible: no replacement
// character, no question mark, no control character (and thus no line break).
bool isVisibleSign(QChar c) {
    return c != QChar(0xFFFD) && c != u'?' && c.category() != QChar::Other_Control && !c.isSpace() &&
           c.isPrint();
}

TEST(Cp936, DecodesAndEncodesChinese) {
    const std::string bytes = "\xBD\xF0\xCA\xD6\xD6\xB8";  // 金手指
    EXPECT_EQ(decode(bytes), QString::fromUtf8("金手指"));
    EXPECT_EQ(encode(QString::fromUtf8("金手指")), bytes);
}

// Texts and their bytes, as Python's "gbk" codec writes them ('...'.encode('gbk')); 0x80 is the
// euro sign of code page 936, which plain GBK lacks.
TEST(Cp936, KnownTextsConvertBothWays) {
    struct Case {
        const char* text;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {"", ""},
        {"金手指热键列表", "\xBD\xF0\xCA\xD6\xD6\xB8\xC8\xC8\xBC\xFC\xC1\xD0\xB1\xED"},
        {"中文测试", "\xD6\xD0\xCE\xC4\xB2\xE2\xCA\xD4"},
        {"→←↑", "\xA1\xFA\xA1\xFB\xA1\xFC"},
        {"€", "\x80"},
        {"100€", "100\x80"},
        {"Hi 中, (x)=1", "Hi \xD6\xD0, (x)=1"},
        {"é·—", "\xA8\xA6\xA1\xA4\xA1\xAA"},         // Latin-1 letters and signs held as pairs
        {"ü￥", "\xA8\xB9\xA3\xA4"},
        {"，。！：", "\xA3\xAC\xA1\xA3\xA3\xA1\xA3\xBA"},
        {"①ⅰαЯ〇", "\xA2\xD9\xA2\xA1\xA6\xC1\xA7\xC1\xA9\x96"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = utf8(c.text);
        EXPECT_EQ(decode(c.bytes), text) << codes(decode(c.bytes)).toStdString();
        const auto bytes = encode(text);
        ASSERT_TRUE(bytes.has_value());
        EXPECT_EQ(*bytes, c.bytes) << hex(*bytes).toStdString();
        EXPECT_EQ(byteLength(text), static_cast<int>(c.bytes.size()));
        EXPECT_EQ(firstUnencodable(text), -1);
    }
}

TEST(Cp936, AsciiIsItself) {
    std::string bytes;
    for (int b = 0x20; b < 0x7F; ++b) bytes.push_back(static_cast<char>(b));
    EXPECT_EQ(decode(bytes), QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size())));
    EXPECT_EQ(encode(QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()))), bytes);
    EXPECT_EQ(byteLength(QStringLiteral("Talvo 1.2")), 9);
}

TEST(Cp936, ByteLengthCountsAsciiOnceAndChineseTwice) {
    EXPECT_EQ(byteLength(utf8("中文测试")), 8);
    EXPECT_EQ(byteLength(utf8("A中B")), 4);
    EXPECT_EQ(byteLength(utf8("€→")), 3);
    EXPECT_EQ(encodedLength(QChar(u'A')), 1);
    EXPECT_EQ(encodedLength(QChar(u'中')), 2);
    EXPECT_EQ(encodedLength(QChar(u'\u20AC')), 1);
    EXPECT_EQ(encodedLength(QChar(u'\u2401')), 1);  // the sign of control byte 0x01
    EXPECT_EQ(encodedLength(QChar(u'\u28A1')), 1);  // the sign of a lone byte 0xA1
}

// Pairs checked one by one against Python's "gbk" codec (bytes.decode('gbk')), around the edges of
// the lead and trail ranges and in the symbol rows; 0 marks a pair that codec rejects.
TEST(Cp936, PairsMatchPythonGbk) {
    struct Case {
        unsigned char lead, trail;
        char16_t code;
    };
    const std::vector<Case> cases = {
        {0x81, 0x40, 0x4E02}, {0x81, 0x7F, 0},      {0x81, 0x80, 0x4E90}, {0x81, 0xFE, 0x4FA2},
        {0xA1, 0x40, 0},      {0xA1, 0xA1, 0x3000}, {0xA1, 0xA4, 0x00B7}, {0xA1, 0xAA, 0x2014},
        {0xA2, 0xA1, 0x2170}, {0xA2, 0xE3, 0},      {0xA3, 0xA4, 0xFFE5}, {0xA6, 0xC1, 0x03B1},
        {0xA8, 0xA6, 0x00E9}, {0xA8, 0xBF, 0},      {0xAA, 0xA1, 0},      {0xD7, 0xFA, 0},
        {0xD8, 0xA3, 0x5140}, {0xF7, 0xFE, 0x9F44}, {0xFE, 0x40, 0xFA0C}, {0xFE, 0x4F, 0xFA29},
        {0xFE, 0x50, 0},      {0xFE, 0xA0, 0},      {0xFE, 0xFE, 0},
    };
    for (const Case& c : cases) {
        const std::string bytes{static_cast<char>(c.lead), static_cast<char>(c.trail)};
        SCOPED_TRACE(hex(bytes).toStdString());
        const QString text = decode(bytes);
        if (c.code) {
            ASSERT_EQ(text.size(), 1) << codes(text).toStdString();
            EXPECT_EQ(text[0].unicode(), c.code) << codes(text).toStdString();
            EXPECT_EQ(encodedLength(text[0]), 2);
        } else {
            // Not a pair: the lead byte shows as its sign and the trail byte stands on its own.
            ASSERT_EQ(text.size(), 2) << codes(text).toStdString();
            EXPECT_EQ(text[0].unicode(), 0x2800 + c.lead);
        }
        EXPECT_EQ(encode(text), bytes);
    }
}

// Python's "gbk" codec maps 21,791 of the 126 * 191 pairs; so must the table, all to different
// characters.
TEST(Cp936, EveryMappedPairIsOneDistinctCharacter) {
    QSet<char16_t> seen;
    int pairs = 0;
    for (int lead = 0x81; lead <= 0xFE; ++lead)
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            const std::string bytes{static_cast<char>(lead), static_cast<char>(trail)};
            const QString text = decode(bytes);
            if (text.size() != 1) continue;
            ++pairs;
            const char16_t c = text[0].unicode();
            EXPECT_FALSE(seen.contains(c)) << hex(bytes).toStdString();
            seen.insert(c);
            EXPECT_GE(c, 0x80) << hex(bytes).toStdString();
            EXPECT_EQ(encodedLength(text[0]), 2) << hex(bytes).toStdString();
        }
    EXPECT_EQ(pairs, 21791);
}

// Every byte on its own, as one row per byte: it decodes to one character that encodes back to
// it; a byte that is not a character by itself shows as a visible sign of its own.
TEST(Cp936, EverySingleByteRoundTrips) {
    QSet<char16_t> signs;
    for (int b = 0x01; b <= 0xFF; ++b) {
        const std::string bytes(1, static_cast<char>(b));
        SCOPED_TRACE(hex(bytes).toStdString());
        const QString text = decode(bytes);
        ASSERT_EQ(text.size(), 1);
        EXPECT_EQ(encode(text), bytes);
        EXPECT_EQ(encodedLength(text[0]), 1);
        EXPECT_TRUE(isVisibleSign(text[0]) || (b >= 0x20 && b < 0x7F)) << codes(text).toStdString();
        if (b < 0x20 || b == 0x7F || b > 0x80) {
            EXPECT_FALSE(signs.contains(text[0].unicode())) << codes(text).toStdString();
            signs.insert(text[0].unicode());
        }
    }
}

// The signs are part of what the window shows, so their exact characters matter.
TEST(Cp936, InvalidBytesShowAsTheirSigns) {
    struct Case {
        std::string bytes;
        const char16_t* text;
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
        {"\xA1\x80", u"\u28A1\u20AC"},         // 0x80 trails no lead in the table
        {"\x80\xA1\xA1", u"\u20AC\u3000"},     // nor leads
        {"\xFE\xFF", u"\u28FE\u28FF"},
        {"\xA1\xFF\x41", u"\u28A1\u28FF" u"A"},
        {"a\r\nb\tc", u"a\u240D\u240Ab\u2409c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(hex(c.bytes).toStdString());
        const QString expected = QString::fromUtf16(c.text);
        const QString text = decode(c.bytes);
        EXPECT_EQ(text, expected) << codes(text).toStdString();
        EXPECT_FALSE(text.contains(u'\n') || text.contains(u'\r') || text.contains(QChar(0xFFFD)));
        if (c.bytes.find('\0') == std::string::npos) {
            EXPECT_EQ(encode(text), c.bytes);
        } else {
            EXPECT_EQ(encode(text), std::nullopt);  // a zero byte is never written back
        }
    }
}

// A character that code page 936 cannot hold is reported where it stands and never written as
// "?". Each is checked alone and between encodable characters.
TEST(Cp936, UnencodableCharactersAreReported) {
    const auto one = [](char16_t c) { return QString(QChar(c)); };
    const std::vector<std::pair<QString, const char*>> cases = {
        {one(0x0E01), "Thai ko kai"},
        {QString::fromUtf16(u"\U0001F600"), "emoji, a surrogate pair"},
        {one(0x2800), "Braille blank: signs start at 0x81"},
        {one(0x2400), "the sign of a zero byte, which must never be written"},
        {one(0x2420), "no control byte behind it"},
        {one(0x0000), "a zero character"},
        {one(0x0080), "C1 control"},
        {one(0xAC00), "Hangul"},
        {one(0xE000), "private use"},
        {one(0xFFFD), "replacement character"},
        {one(0xD800), "a lone surrogate"},
    };
    for (const auto& [c, what] : cases) {
        SCOPED_TRACE(what);
        ASSERT_FALSE(c.isEmpty());
        EXPECT_EQ(encode(c), std::nullopt);
        EXPECT_EQ(firstUnencodable(c), 0);
        EXPECT_EQ(encodedLength(c[0]), 0);
        EXPECT_EQ(byteLength(c), 0);

        const QString text = utf8("A中") + c + utf8("?B");
        EXPECT_EQ(encode(text), std::nullopt);
        EXPECT_EQ(firstUnencodable(text), 2);
        EXPECT_EQ(byteLength(text), 5);  // A, 中 and ?B
    }
    // Without it the same text encodes, its own "?" included.
    EXPECT_EQ(encode(utf8("A中?B")), std::string("A\xD6\xD0?B"));
    // Only the first one counts.
    EXPECT_EQ(firstUnencodable(utf8("中文\u0E01x\u0E02")), 2);
    EXPECT_EQ(firstUnencodable(utf8("中文测试")), -1);
    EXPECT_EQ(firstUnencodable(QStringView()), -1);
}

}  // namespace
}  // namespace talvo::cp936
