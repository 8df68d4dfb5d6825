#include "BenchImage.h"

#include <cstdio>
#include <cstdlib>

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

std::string writeFullImage(const std::string& name) {
    const char* dir = std::getenv("TMPDIR");
    const std::string path = std::string(dir && *dir ? dir : "/tmp") + "/" + name;
    imagegen::writeImage(fullImage(), path);
    return path;
}

void printTable(const std::vector<Pair>& pairs, const std::map<std::string, double>& us) {
    std::printf("\n%-44s %14s %14s %8s %7s %s\n", "figure (median wall time)", "ours", "floor", "ratio",
                "target", "");
    for (const Pair& pair : pairs) {
        const auto f = us.find(pair.figure);
        const auto g = us.find(pair.floor);
        if (f == us.end() || g == us.end()) continue;
        const double ratio = f->second / g->second;
        std::printf("%-44s %11.1f us %11.1f us %7.2fx %6.1fx %s\n", pair.label.c_str(), f->second, g->second,
                    ratio, pair.target, ratio <= pair.target ? "met" : "MISSED");
    }
    std::fflush(stdout);
}

}  // namespace talvo::bench
