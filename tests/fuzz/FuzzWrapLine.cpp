// Memo line wrapping and the tidying of an edited line, on arbitrary text and widths.
//
// wrapLine: the pieces join back to the line, every piece holds at most `width` bytes of code
// page 936 (for any width of 2 or more, so that a double-byte character always fits), and a line
// that fits comes back alone. Each piece but the last is cut where the rule says: after the last
// space within the longest prefix that fits, or else at the end of that prefix (at least one
// character).
//
// tidyLine: the amendments are in ascending order and do not overlap; they take out only
// characters code page 936 cannot hold and spaces at the end, and put in only line breaks. The
// amended line is the line without its unencodable characters and without as few end spaces as
// bring it within `width` bytes, broken into exactly the pieces wrapLine gives for it; so when it
// breaks at all, its last piece is never spaces only. A line that holds line breaks (CR LF, CR or
// LF, which a box may hold without breaking there) comes out as its parts between them, each
// tidied on its own: the breaks become the memo's line breaks and nothing else.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Cp936.h"
#include "FuzzCheck.h"
#include "MemoLines.h"
#include "PluginLayout.h"

namespace cp936 = talvo::cp936;
using talvo::form::Text;
using talvo::form::TextView;

namespace {

void checkWrap(const Text& line, int width) {
    const std::vector<Text> pieces = talvo::form::wrapLine(line, width);
    FUZZ_CHECK(!pieces.empty());
    Text joined;
    for (const Text& piece : pieces) joined += piece;
    FUZZ_CHECK(joined == line);
    if (cp936::byteLength(line) <= width) FUZZ_CHECK(pieces.size() == 1);

    TextView rest = line;
    for (std::size_t n = 0; n < pieces.size(); ++n) {
        const Text& piece = pieces[n];
        FUZZ_CHECK(cp936::byteLength(piece) <= width);
        FUZZ_CHECK(rest.substr(0, piece.size()) == piece);
        if (n + 1 < pieces.size()) {
            FUZZ_CHECK(!piece.empty());
            FUZZ_CHECK(cp936::byteLength(rest) > width);
            // The longest prefix of what is left that still fits.
            std::size_t fits = 0;
            for (int bytes = 0; fits < rest.size(); ++fits) {
                bytes += cp936::encodedLength(rest[fits]);
                if (bytes > width) break;
            }
            const std::size_t lastSpace = rest.substr(0, fits).rfind(u' ');
            const std::size_t cut = lastSpace != TextView::npos ? lastSpace + 1 : (fits > 0 ? fits : 1);
            FUZZ_CHECK(piece.size() == cut);
        } else {
            FUZZ_CHECK(piece == rest);
        }
        rest.remove_prefix(piece.size());
    }
}

bool isLineBreak(TextView text) { return text == u"\r\n" || text == u"\r" || text == u"\n"; }

// The parts of a line between its line breaks.
std::vector<Text> partsOf(TextView line) {
    std::vector<Text> parts(1);
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == u'\r' || line[i] == u'\n') {
            if (line[i] == u'\r' && i + 1 < line.size() && line[i + 1] == u'\n') ++i;
            parts.emplace_back();
        } else {
            parts.back() += line[i];
        }
    }
    return parts;
}

// The line with its amendments made, from the last one back, as the lines it becomes.
std::vector<Text> amendedPieces(const Text& line, const std::vector<talvo::form::LineAmendment>& amendments) {
    Text amended = line;
    for (auto a = amendments.rbegin(); a != amendments.rend(); ++a) amended.replace(a->column, a->removed, a->inserted);
    std::vector<Text> pieces(1);
    for (const char16_t c : amended) {
        if (c == u'\n') pieces.emplace_back();
        else pieces.back() += c;
    }
    return pieces;
}

void checkTidy(const Text& line, int width) {
    const std::vector<talvo::form::LineAmendment> amendments = talvo::form::tidyLine(line, width);
    std::size_t from = 0;  // where the next amendment may start
    for (const talvo::form::LineAmendment& a : amendments) {
        FUZZ_CHECK(a.column >= from && a.column + a.removed <= line.size());
        const TextView removed = TextView(line).substr(a.column, a.removed);
        FUZZ_CHECK(a.removed > 0 ? a.inserted.empty() || (a.inserted == u"\n" && isLineBreak(removed))
                                 : a.inserted == u"\n");
        from = a.column + a.removed + (a.removed == 0 ? 1 : 0);
    }
    const std::vector<Text> pieces = amendedPieces(line, amendments);
    for (const Text& piece : pieces) FUZZ_CHECK(piece.find(u'\r') == Text::npos);

    if (const std::vector<Text> parts = partsOf(line); parts.size() > 1) {
        std::vector<Text> expected;
        for (const Text& part : parts) {
            checkTidy(part, width);
            for (Text& piece : amendedPieces(part, talvo::form::tidyLine(part, width))) expected.push_back(std::move(piece));
        }
        FUZZ_CHECK(pieces == expected);
        return;
    }

    Text kept;
    for (const Text& piece : pieces) kept += piece;

    Text encodable;
    for (const char16_t c : line)
        if (cp936::encodedLength(c) != 0) encodable += c;
    // What was dropped of the encodable text is end spaces, and no more than needed.
    FUZZ_CHECK(encodable.substr(0, kept.size()) == kept);
    const std::size_t dropped = encodable.size() - kept.size();
    FUZZ_CHECK(encodable.find_first_not_of(u' ', kept.size()) == Text::npos);
    if (dropped > 0) FUZZ_CHECK(cp936::byteLength(kept) + 1 > width);
    if (!kept.empty() && kept.back() == u' ') FUZZ_CHECK(cp936::byteLength(kept) <= width);

    FUZZ_CHECK(pieces == talvo::form::wrapLine(kept, width));
    if (pieces.size() > 1) FUZZ_CHECK(pieces.back().find_first_not_of(u' ') != Text::npos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The first byte picks the width (its low bits) and how the rest becomes text: code page 936
    // bytes as the window decodes them from the file, or raw UTF-16 as typed or pasted.
    const int width = (data[0] & 0x7F) % 79 + 2;
    Text line;
    if (data[0] & 0x80) {
        // Line breaks included: a box may hold a CR or an LF that it does not break the line at.
        for (std::size_t i = 1; i + 1 < size; i += 2) line.push_back(static_cast<char16_t>(data[i] | data[i + 1] << 8));
    } else {
        line = cp936::decode(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    }
    checkWrap(line, width);
    checkTidy(line, width);
    if (width != talvo::kLineWidth) {
        checkWrap(line, talvo::kLineWidth);
        checkTidy(line, talvo::kLineWidth);
    }
    return 0;
}
