#pragma once
// Plug-in images as the window tests build and compare them: the plug-in's offsets written out
// once more here, so that a wrong constant in the code cannot hide in its tests too; texts as code
// page 936 bytes and fields padded to their width; whole files read in one piece, and where two
// images differ told in a line that a failing check can show.

#include <QFile>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <algorithm>

#include "Bytes.h"
#include "QtCp936.h"

namespace talvo::testing {

// ---- Where the plug-in keeps its settings ----

constexpr int kCountAt = 67512;          // project count byte
constexpr int kFallbackSlotAt = 1196128; // page-count byte of every index outside 1..47
constexpr int kTitleAt = 1195819;        // menu title, 26 bytes
constexpr int kTitleWindowAt = 1195818;  // the title with one byte on each side, 28 bytes
constexpr int kSuffixAt = 1195880;       // menu suffix, 28 bytes
constexpr int kSuffixWindowAt = 1195879; // the suffix with one byte on each side, 30 bytes
constexpr int kFullLength = 1196129;     // a generated plug-in ends with the fallback slot

inline int slotAt(int p) {
    static const int offsets[47] = {
        67532, 67552, 67572, 67592, 67612, 67640, 67656, 67676, 67696, 67716, 67736, 67756,
        67776, 67796, 67816, 67836, 67856, 67876, 67896, 67916, 67936, 67956, 67976, 67996,
        68016, 68044, 68068, 68088, 68116, 68136, 68164, 68184, 68212, 68240, 68268, 68296,
        68324, 68352, 68380, 68408, 68436, 68464, 68488, 68512, 68540, 68564, 68596};
    return p >= 1 && p <= 47 ? offsets[p - 1] : kFallbackSlotAt;
}
inline int nameAt(int p) { return 444802 + 39 * p; }
inline int pageAt(int p, int b) { return 430574 + 15939 * p + 161 * b; }

// ---- Fields ----

inline Bytes gbk(const QString& text) {
    const auto bytes = encodeCp936(text);
    if (!bytes) qFatal("test text not in code page 936: %s", qPrintable(text));
    return *bytes;
}

// The text's bytes padded with spaces, or cut, to exactly `width` bytes.
inline Bytes field(const Bytes& text, int width) {
    Bytes out = text.substr(0, static_cast<std::size_t>(width));
    out.append(static_cast<std::size_t>(width) - out.size(), ' ');
    return out;
}
inline Bytes field(const QString& text, int width) { return field(gbk(text), width); }

// Memo page b (from 1) of the lines: four lines padded to 40 bytes, missing lines empty.
inline Bytes page(const QStringList& lines, int b) {
    Bytes out;
    for (int i = 4 * b - 4; i < 4 * b; ++i) {
        Bytes line = gbk(lines.value(i));
        out += line.size() < 40 ? field(line, 40) : line;
    }
    return out.substr(0, 160);
}

inline void splice(Bytes& image, int offset, const Bytes& bytes) {
    image.replace(static_cast<std::size_t>(offset), bytes.size(), bytes);
}
inline void splice(Bytes& image, int offset, unsigned char byte) { splice(image, offset, Bytes(1, char(byte))); }

// A field of the image as the window shows it: the bytes before the first zero byte.
inline QString shownField(const Bytes& image, int offset, int width) {
    const Bytes raw = image.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(width));
    return decodeCp936(raw.substr(0, raw.find('\0')));
}

// ---- Whole files ----

inline Bytes readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll().toStdString();
}

// Empty when both are equal; else the lengths and the first differing bytes.
inline QString differences(const Bytes& actual, const Bytes& expected) {
    if (actual == expected) return {};
    QStringList out;
    if (actual.size() != expected.size())
        out << QStringLiteral("length %1, expected %2").arg(actual.size()).arg(expected.size());
    int count = 0;
    for (std::size_t i = 0; i < std::min(actual.size(), expected.size()); ++i) {
        if (actual[i] == expected[i]) continue;
        if (++count <= 8)
            out << QStringLiteral("byte %1 is 0x%2, expected 0x%3")
                       .arg(i)
                       .arg(quint8(actual[i]), 2, 16, QLatin1Char('0'))
                       .arg(quint8(expected[i]), 2, 16, QLatin1Char('0'));
    }
    if (count > 8) out << QStringLiteral("%1 bytes differ in all").arg(count);
    return out.join(QStringLiteral("; "));
}

}  // namespace talvo::testing
