#include "FieldCoding.h"

#include <algorithm>
#include <stdexcept>

#include "PluginLayout.h"

namespace talvo {

Bytes padToWidth(const Bytes& text, int width) {
    Bytes padded = text;
    if (static_cast<int>(padded.size()) < width)
        padded.append(static_cast<std::size_t>(width) - padded.size(), ' ');
    return padded;
}

Bytes encodeField(const Bytes& text, int width) {
    return padToWidth(text, width).substr(0, static_cast<std::size_t>(width));
}

Bytes decodeField(const Bytes& field) {
    return field.substr(0, field.find('\0'));
}

bool isBlank(const Bytes& text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) <= ' '; });
}

std::uint8_t encodeCount(std::int32_t count) {
    return static_cast<std::uint8_t>(static_cast<std::uint32_t>(count) & 0xFFu);
}

int decodeCount(std::uint8_t stored) { return stored; }

Bytes packPage(const std::vector<Bytes>& lines, std::size_t first) {
    Bytes joined;
    for (std::size_t i = first; i < first + kLinesPerPage; ++i)
        joined += padToWidth(i < lines.size() ? lines[i] : Bytes(), kLineWidth);
    return joined.substr(0, kPageWidth);
}

PackedMemo packMemo(const std::vector<Bytes>& lines) {
    PackedMemo memo;
    memo.pageCount = static_cast<int>((lines.size() + kLinesPerPage - 1) / kLinesPerPage);
    for (int b = 0; b < memo.pageCount; ++b)
        memo.pages.push_back(packPage(lines, static_cast<std::size_t>(b) * kLinesPerPage));
    return memo;
}

std::vector<Bytes> unpackPage(const Bytes& page) {
    if (page.size() != static_cast<std::size_t>(kPageWidth))
        throw std::invalid_argument("a memo page is 160 bytes");
    std::vector<Bytes> lines;
    for (int k = 0; k < kLinesPerPage; ++k)
        lines.push_back(decodeField(page.substr(static_cast<std::size_t>(k) * kLineWidth, kLineWidth)));
    return lines;
}

}  // namespace talvo
