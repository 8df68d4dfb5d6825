// The plug-in core's operations on a full image, each next to its floor: plain positioned reads
// and writes (pread/pwrite) of the same bytes from the same file, page cache warm. The number of
// file calls each makes is printed as the counter "calls": ours through the FileApi seam (counted
// by a wrapper around the system's calls), the floor's as it makes them.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "BenchImage.h"
#include "CollectingReporter.h"
#include "FieldCoding.h"
#include "PluginFile.h"
#include "PluginLayout.h"

using namespace talvo;
using namespace talvo::bench;

namespace {

std::string& imagePath() {
    static std::string path = writeFullImage("talvo-bench-core.plg");
    return path;
}

int openFile(long& calls) {
    ++calls;
    const int fd = ::open(imagePath().c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) throw std::runtime_error("cannot open the image");
    return fd;
}

Bytes preadField(int fd, Offset offset, int width, long& calls) {
    ++calls;
    Bytes data(static_cast<std::size_t>(width), '\0');
    if (::pread(fd, data.data(), data.size(), offset) != width) throw std::runtime_error("short read");
    return data;
}

void pwriteField(int fd, Offset offset, const Bytes& data, long& calls) {
    ++calls;
    if (::pwrite(fd, data.data(), data.size(), offset) != static_cast<ssize_t>(data.size()))
        throw std::runtime_error("short write");
}

void closeFile(int fd, long& calls) {
    ++calls;
    ::close(fd);
}

// ---- readConfiguration: suffix, title, count and 47 names ----

void Core_ReadConfiguration(benchmark::State& state) {
    CountingFileApi counting;
    const PluginFile plugin(imagePath(), counting);
    if (plugin.readConfiguration().names.size() != kProjectSlots) state.SkipWithError("not 47 names");
    const long callsPerRun = counting.calls;
    for (auto _ : state) benchmark::DoNotOptimize(PluginFile(imagePath()).readConfiguration());
    state.counters["calls"] = static_cast<double>(callsPerRun);
}

struct RawConfiguration {
    Bytes suffix, title, count;
    std::vector<Bytes> names;
};

RawConfiguration floorReadConfiguration(long& calls) {
    RawConfiguration config;
    const int fd = openFile(calls);
    config.suffix = preadField(fd, kMenuSuffixOffset, kMenuSuffixWidth, calls);
    config.title = preadField(fd, kMenuTitleOffset, kMenuTitleWidth, calls);
    config.count = preadField(fd, kProjectCountOffset, 1, calls);
    const int n = static_cast<unsigned char>(config.count[0]);
    for (int p = 1; p <= n; ++p) config.names.push_back(preadField(fd, nameOffset(p), kNameWidth, calls));
    closeFile(fd, calls);
    return config;
}

void Floor_ReadConfiguration(benchmark::State& state) {
    long calls = 0;
    floorReadConfiguration(calls);
    const long callsPerRun = calls;
    for (auto _ : state) benchmark::DoNotOptimize(floorReadConfiguration(calls));
    state.counters["calls"] = static_cast<double>(callsPerRun);
}

// ---- readProject(1): page count, name and 99 pages ----

void Core_ReadProject(benchmark::State& state) {
    CountingFileApi counting;
    const PluginFile plugin(imagePath(), counting);
    if (plugin.readProject(1).lines.size() != kMaxMemoLines) state.SkipWithError("not 396 lines");
    const long callsPerRun = counting.calls;
    for (auto _ : state) benchmark::DoNotOptimize(PluginFile(imagePath()).readProject(1));
    state.counters["calls"] = static_cast<double>(callsPerRun);
}

struct RawProject {
    Bytes count, name;
    std::vector<Bytes> pages;
};

RawProject floorReadProject(long& calls) {
    RawProject project;
    const int fd = openFile(calls);
    project.count = preadField(fd, pageCountSlotOffset(1), 1, calls);
    project.name = preadField(fd, nameOffset(1), kNameWidth, calls);
    const int n = static_cast<unsigned char>(project.count[0]);
    for (int b = 1; b <= n && b <= kPagesPerProject; ++b)
        project.pages.push_back(preadField(fd, pageOffset(1, b), kPageWidth, calls));
    closeFile(fd, calls);
    return project;
}

void Floor_ReadProject(benchmark::State& state) {
    long calls = 0;
    floorReadProject(calls);
    const long callsPerRun = calls;
    for (auto _ : state) benchmark::DoNotOptimize(floorReadProject(calls));
    state.counters["calls"] = static_cast<double>(callsPerRun);
}

// ---- writeMemo of 99 pages into project 1 ----
// The floor also asks the file's length once (fstat) before writing, as the promise never to
// make a file longer needs it.

const PackedMemo& fullMemo() {
    static const PackedMemo memo = packMemo(fullMemoLines());
    return memo;
}

void Core_WriteMemo(benchmark::State& state) {
    CountingFileApi counting;
    PluginFile(imagePath(), counting).writeMemo([] { return 1; }, fullMemo());
    const long callsPerRun = counting.calls;
    for (auto _ : state) PluginFile(imagePath()).writeMemo([] { return 1; }, fullMemo());
    state.counters["calls"] = static_cast<double>(callsPerRun);
}

void floorWriteMemo(long& calls) {
    const PackedMemo& memo = fullMemo();
    const int fd = openFile(calls);
    ++calls;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || info.st_size < pageOffset(1, memo.pageCount) + kPageWidth)
        throw std::runtime_error("file too short");
    pwriteField(fd, pageCountSlotOffset(1), Bytes(1, static_cast<char>(memo.pageCount)), calls);
    for (int b = 1; b <= memo.pageCount; ++b)
        pwriteField(fd, pageOffset(1, b), memo.pages[static_cast<std::size_t>(b - 1)], calls);
    closeFile(fd, calls);
}

void Floor_WriteMemo(benchmark::State& state) {
    long calls = 0;
    floorWriteMemo(calls);
    const long callsPerRun = calls;
    for (auto _ : state) floorWriteMemo(calls);
    state.counters["calls"] = static_cast<double>(callsPerRun);
}

}  // namespace

BENCHMARK(Core_ReadConfiguration)->Unit(benchmark::kMicrosecond);
BENCHMARK(Floor_ReadConfiguration)->Unit(benchmark::kMicrosecond);
BENCHMARK(Core_ReadProject)->Unit(benchmark::kMicrosecond);
BENCHMARK(Floor_ReadProject)->Unit(benchmark::kMicrosecond);
BENCHMARK(Core_WriteMemo)->Unit(benchmark::kMicrosecond);
BENCHMARK(Floor_WriteMemo)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    printTable({{"readConfiguration (47 names)", "Core_ReadConfiguration", "Floor_ReadConfiguration", 1.5},
                {"readProject (99 pages)", "Core_ReadProject", "Floor_ReadProject", 1.5},
                {"writeMemo (99 pages)", "Core_WriteMemo", "Floor_WriteMemo", 1.5}},
               reporter.microseconds, reporter.counters);
    std::remove(imagePath().c_str());
    return 0;
}
