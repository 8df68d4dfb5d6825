#include "FullImage.h"

#include <cstdio>
#include <string>

#include "PluginImage.h"
#include "PluginLayout.h"

namespace talvo::bench {
namespace {

// Two-byte code page 936 characters (GB2312 block): 中 文 测 试.
const Bytes kChinese[] = {"\xD6\xD0", "\xCE\xC4", "\xB2\xE2", "\xCA\xD4"};

// `head` followed by Chinese characters, padded with one space to exactly `width` bytes.
Bytes mixedText(const std::string& head, int width) {
    Bytes text = head;
    for (std::size_t i = 0; text.size() + 2 <= static_cast<std::size_t>(width); ++i) text += kChinese[i % 4];
    while (text.size() < static_cast<std::size_t>(width)) text += ' ';
    return text;
}

}  // namespace

std::vector<Bytes> fullMemoLines() {
    std::vector<Bytes> lines;
    for (int i = 1; i <= kMaxMemoLines; ++i) {
        char head[16];
        std::snprintf(head, sizeof head, "%03d = L+", i);
        lines.push_back(mixedText(head, kLineWidth));
    }
    return lines;
}

Bytes fullImage() {
    imagegen::ImageContent content;
    content.suffix = "Cheat HotKey List";
    content.title = mixedText("", kMenuTitleWidth);
    content.projectCount = kProjectSlots;
    for (int p = 1; p <= kProjectSlots; ++p) {
        char head[16];
        std::snprintf(head, sizeof head, "%02d Game ", p);
        content.projects[p].name = mixedText(head, kNameWidth);
    }
    content.projects[1].lines = fullMemoLines();
    return imagegen::makeImage(content);
}

}  // namespace talvo::bench
