// Memo line wrapping on arbitrary text and widths.
//
// The pieces join back to the line, every piece holds at most `width` bytes of code page 936
// (for any width of 2 or more, so that a double-byte character always fits), and a line that
// fits comes back alone. Each piece but the last is cut where the rule says: after the last
// space within the longest prefix that fits, or else at the end of that prefix (at least one
// character).

#include <cstddef>
#include <cstdint>

#include <QString>
#include <QStringList>

#include "Cp936.h"
#include "FuzzCheck.h"
#include "MemoLines.h"
#include "PluginLayout.h"

namespace cp936 = talvo::cp936;

namespace {

void checkWrap(const QString& line, int width) {
    const QStringList pieces = talvo::wrapLine(line, width);
    FUZZ_CHECK(!pieces.isEmpty());
    FUZZ_CHECK(pieces.join(QString()) == line);
    if (cp936::byteLength(line) <= width) FUZZ_CHECK(pieces.size() == 1);

    QString rest = line;
    for (qsizetype n = 0; n < pieces.size(); ++n) {
        const QString& piece = pieces[n];
        FUZZ_CHECK(cp936::byteLength(piece) <= width);
        FUZZ_CHECK(rest.startsWith(piece));
        if (n + 1 < pieces.size()) {
            FUZZ_CHECK(!piece.isEmpty());
            FUZZ_CHECK(cp936::byteLength(rest) > width);
            // The longest prefix of what is left that still fits.
            qsizetype fits = 0;
            for (int bytes = 0; fits < rest.size(); ++fits) {
                bytes += cp936::encodedLength(rest[fits]);
                if (bytes > width) break;
            }
            const qsizetype lastSpace = rest.left(fits).lastIndexOf(u' ');
            const qsizetype cut = lastSpace >= 0 ? lastSpace + 1 : (fits > 0 ? fits : 1);
            FUZZ_CHECK(piece.size() == cut);
        } else {
            FUZZ_CHECK(piece == rest);
        }
        rest.remove(0, piece.size());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The first byte picks the width (its low bits) and how the rest becomes text: code page 936
    // bytes as the window decodes them from the file, or raw UTF-16 as typed or pasted.
    const int width = (data[0] & 0x7F) % 79 + 2;
    QString line;
    if (data[0] & 0x80) {
        for (std::size_t i = 1; i + 1 < size; i += 2)
            line.append(QChar(static_cast<char16_t>(data[i] | data[i + 1] << 8)));
    } else {
        line = cp936::decode(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    }
    checkWrap(line, width);
    if (width != talvo::kLineWidth) checkWrap(line, talvo::kLineWidth);
    return 0;
}
