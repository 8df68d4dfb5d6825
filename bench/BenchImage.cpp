#include "BenchImage.h"

#include <fcntl.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "CollectingReporter.h"
#include "PluginImage.h"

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

int openImage(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) throw std::runtime_error("cannot open the image");
    return fd;
}

Bytes preadField(int fd, Offset offset, int width) {
    Bytes data(static_cast<std::size_t>(width), '\0');
    if (::pread(fd, data.data(), data.size(), offset) != width) throw std::runtime_error("short read");
    return data;
}

RawConfiguration floorReadConfiguration(const std::string& path) {
    RawConfiguration config;
    const int fd = openImage(path);
    config.suffix = preadField(fd, kMenuSuffixOffset, kMenuSuffixWidth);
    config.title = preadField(fd, kMenuTitleOffset, kMenuTitleWidth);
    config.count = preadField(fd, kProjectCountOffset, 1);
    const int n = static_cast<unsigned char>(config.count[0]);
    for (int p = 1; p <= n; ++p) config.names.push_back(preadField(fd, nameOffset(p), kNameWidth));
    ::close(fd);
    return config;
}

int runBenchmarks(int argc, char** argv, const std::vector<Pair>& pairs) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const std::map<std::string, double>& us = reporter.microseconds;
    std::printf("\n%-44s %14s %14s %8s %7s %s\n", "figure (median wall time)", "ours", "floor", "ratio",
                "target", "");
    for (const Pair& pair : pairs) {
        const auto f = us.find(pair.figure);
        const auto g = us.find(pair.floor);
        if (f == us.end() || g == us.end()) continue;
        const double ratio = f->second / g->second;
        if (pair.target <= 0)
            std::printf("%-44s %11.1f us %11.1f us %7.2fx %7s (%+.1f us)\n", pair.label.c_str(), f->second,
                        g->second, ratio, "-", f->second - g->second);
        else
            std::printf("%-44s %11.1f us %11.1f us %7.2fx %6.1fx %s\n", pair.label.c_str(), f->second, g->second,
                        ratio, pair.target, ratio <= pair.target ? "met" : "MISSED");
    }
    std::fflush(stdout);
    return 0;
}

}  // namespace talvo::bench
