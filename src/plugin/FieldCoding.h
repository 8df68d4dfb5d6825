#pragma once
// How texts, counts and memo pages become the bytes of the plug-in's fixed fields and back.
// Everything here works on code page 936 bytes; the window converts them to and from its text.

#include <cstdint>
#include <vector>

#include "Bytes.h"

namespace talvo {

// The text followed by as many spaces as make it `width` bytes. Never shortens a longer text.
Bytes padToWidth(const Bytes& text, int width);

// Exactly `width` bytes: the padded text, cut at byte `width` (even inside a double-byte character).
Bytes encodeField(const Bytes& text, int width);

// The bytes of a field before its first zero byte; trailing spaces are part of the text.
Bytes decodeField(const Bytes& field);

// True when nothing is left once leading and trailing bytes of 32 or less are removed.
bool isBlank(const Bytes& text);

// A count is stored as the low 8 bits of the number (300 -> 44, -1 -> 255).
std::uint8_t encodeCount(std::int32_t count);
int decodeCount(std::uint8_t stored);

struct PackedMemo {
    int pageCount = 0;            // pages needed for the lines: a started page counts whole
    std::vector<Bytes> pages;     // pageCount pages of exactly kPageWidth bytes
};

// Packs memo lines four to a page, each line padded to a line's width. A line longer than a
// line's width is not cut: it pushes the rest of its page along, and what passes the page's end
// is lost.
PackedMemo packMemo(const std::vector<Bytes>& lines);

// Packs the four lines starting at `first` (missing lines are empty) into one page.
Bytes packPage(const std::vector<Bytes>& lines, std::size_t first);

// The four lines of a page, each decoded as a field of a line's width, blank ones included.
std::vector<Bytes> unpackPage(const Bytes& page);

}  // namespace talvo
