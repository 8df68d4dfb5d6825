// Memo pages and fixed fields on arbitrary bytes.
//
// The input is split at '\n' into memo lines (any bytes, zero bytes and long lines included).
// packMemo gives ceil(n / 4) pages of exactly 160 bytes, each the four lines padded to 40 bytes
// and joined, cut at 160. Lines of at most 40 bytes come back from unpackPage as the line padded
// to 40 bytes (cut at a zero byte), four per page, missing lines as 40 spaces. unpackPage takes
// any 160 bytes and refuses any other length with std::invalid_argument.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "FieldCoding.h"
#include "FuzzCheck.h"
#include "PluginLayout.h"

using talvo::Bytes;

namespace {

Bytes untilZero(const Bytes& b) { return b.substr(0, b.find('\0')); }

// A line as a memo page holds it: padded with spaces to a line's width, never cut.
Bytes paddedLine(const Bytes& line) {
    Bytes padded = line;
    while (padded.size() < static_cast<std::size_t>(talvo::kLineWidth)) padded.push_back(' ');
    return padded;
}

void checkPacking(const std::vector<Bytes>& lines) {
    const talvo::PackedMemo memo = talvo::packMemo(lines);
    const std::size_t pages = (lines.size() + 3) / 4;
    FUZZ_CHECK(memo.pageCount == static_cast<int>(pages));
    FUZZ_CHECK(memo.pages.size() == pages);

    for (std::size_t b = 0; b < pages; ++b) {
        const Bytes& page = memo.pages[b];
        FUZZ_CHECK(page.size() == static_cast<std::size_t>(talvo::kPageWidth));

        Bytes joined;
        for (std::size_t k = 4 * b; k < 4 * b + 4; ++k) joined += paddedLine(k < lines.size() ? lines[k] : Bytes());
        FUZZ_CHECK(page == joined.substr(0, 160));
        FUZZ_CHECK(talvo::packPage(lines, 4 * b) == page);

        const std::vector<Bytes> unpacked = talvo::unpackPage(page);
        FUZZ_CHECK(unpacked.size() == 4);
        bool allFit = true;
        for (std::size_t k = 4 * b; k < 4 * b + 4 && k < lines.size(); ++k)
            allFit = allFit && lines[k].size() <= static_cast<std::size_t>(talvo::kLineWidth);
        if (!allFit) continue;
        for (std::size_t k = 0; k < 4; ++k) {
            const std::size_t index = 4 * b + k;
            const Bytes line = index < lines.size() ? lines[index] : Bytes();
            FUZZ_CHECK(unpacked[k] == untilZero(paddedLine(line)));
        }
    }
}

void checkUnpacking(const Bytes& page) {
    if (page.size() != 160) {
        bool refused = false;
        try {
            talvo::unpackPage(page);
        } catch (const std::invalid_argument&) {
            refused = true;
        }
        FUZZ_CHECK(refused);
        return;
    }
    const std::vector<Bytes> lines = talvo::unpackPage(page);
    FUZZ_CHECK(lines.size() == 4);
    Bytes joined;
    for (std::size_t k = 0; k < 4; ++k) {
        FUZZ_CHECK(lines[k] == untilZero(page.substr(40 * k, 40)));
        joined += lines[k];
    }
    if (page.find('\0') == Bytes::npos) FUZZ_CHECK(joined == page);
    // A page made of its own lines packs back to itself when no line was cut at a zero byte.
    if (page.find('\0') == Bytes::npos) FUZZ_CHECK(talvo::packPage(lines, 0) == page);
}

void checkField(const Bytes& text, int width) {
    const Bytes padded = talvo::padToWidth(text, width);
    FUZZ_CHECK(padded.size() == std::max(text.size(), static_cast<std::size_t>(width)));
    FUZZ_CHECK(padded.compare(0, text.size(), text) == 0);
    FUZZ_CHECK(padded.find_first_not_of(' ', text.size()) == Bytes::npos);

    const Bytes field = talvo::encodeField(text, width);
    FUZZ_CHECK(field.size() == static_cast<std::size_t>(width));
    FUZZ_CHECK(field == padded.substr(0, static_cast<std::size_t>(width)));
    FUZZ_CHECK(talvo::decodeField(field) == untilZero(field));

    bool blank = true;
    for (const char c : text) blank = blank && static_cast<unsigned char>(c) <= ' ';
    FUZZ_CHECK(talvo::isBlank(text) == blank);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Bytes input(reinterpret_cast<const char*>(data), size);

    std::vector<Bytes> lines;
    for (std::size_t start = 0;;) {
        const std::size_t end = input.find('\n', start);
        lines.push_back(input.substr(start, end == Bytes::npos ? Bytes::npos : end - start));
        if (end == Bytes::npos) break;
        start = end + 1;
    }
    if (size == 0) lines.clear();  // an empty input is a memo without lines
    checkPacking(lines);

    checkUnpacking(input);
    checkUnpacking(input.substr(0, 160) + Bytes(160 - std::min<std::size_t>(size, 160), '\0'));

    const int width = size > 0 ? data[0] % 64 : 0;
    checkField(input.substr(std::min<std::size_t>(size, 1)), width);
    return 0;
}
