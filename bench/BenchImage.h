#pragma once
// What the benchmarks share: the full image they run on, a file seam that counts its calls, and
// a table of figures against floors printed at the end of a run.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Bytes.h"
#include "FileApi.h"

namespace talvo::bench {

// 47 projects, all named with 38 bytes, count 47; project 1 holds 99 full pages (396 lines).
// Texts mix ASCII and two-byte code page 936 characters.
Bytes fullImage();
// The 396 memo lines of project 1 as they are stored (each 40 bytes).
std::vector<Bytes> fullMemoLines();
// Writes the full image to a fresh file under $TMPDIR (or /tmp) and returns its path.
std::string writeFullImage(const std::string& name);

// Passes every call on to the system's file calls and counts them.
class CountingFileApi final : public FileApi {
public:
    int open(const std::string& path, Handle& handle) override { ++calls; return inner_.open(path, handle); }
    int size(Handle handle, std::int64_t& length) override { ++calls; return inner_.size(handle, length); }
    int seek(Handle handle, std::int64_t offset) override { ++calls; return inner_.seek(handle, offset); }
    int read(Handle handle, char* buffer, std::size_t n, std::size_t& got) override {
        ++calls;
        return inner_.read(handle, buffer, n, got);
    }
    int write(Handle handle, const char* buffer, std::size_t n, std::size_t& put) override {
        ++calls;
        return inner_.write(handle, buffer, n, put);
    }
    int close(Handle handle) override { ++calls; return inner_.close(handle); }

    long calls = 0;

private:
    FileApi& inner_ = systemFileApi();
};

// Pairs of benchmark names (figure, floor) and their target ratio; printTable prints the
// figures collected by a run next to each other.
struct Pair {
    std::string label;
    std::string figure;
    std::string floor;
    double target;
};
void printTable(const std::vector<Pair>& pairs, const std::map<std::string, double>& nsPerIteration,
                const std::map<std::string, std::map<std::string, double>>& counters);

}  // namespace talvo::bench
