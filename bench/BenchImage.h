#pragma once
// What the benchmarks share: the full image they run on and a table of figures against floors
// printed at the end of a run.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Bytes.h"

namespace talvo::bench {

// 47 projects, all named with 38 bytes, count 47; project 1 holds 99 full pages (396 lines).
// Texts mix ASCII and two-byte code page 936 characters.
Bytes fullImage();
// The 396 memo lines of project 1 as they are stored (each 40 bytes).
std::vector<Bytes> fullMemoLines();
// Writes the full image to a fresh file under $TMPDIR (or /tmp) and returns its path.
std::string writeFullImage(const std::string& name);

// Pairs of benchmark names (figure, floor) and their target ratio; printTable prints the
// figures collected by a run next to each other.
struct Pair {
    std::string label;
    std::string figure;
    std::string floor;
    double target;
};
void printTable(const std::vector<Pair>& pairs, const std::map<std::string, double>& microseconds);

}  // namespace talvo::bench
