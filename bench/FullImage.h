#pragma once
// The full image every benchmark runs on, in standard C++ alone: the Windows benchmarks build it
// too.

#include <vector>

#include "Bytes.h"

namespace talvo::bench {

// 47 projects, all named with 38 bytes, count 47; project 1 holds 99 full pages (396 lines).
// Texts mix ASCII and two-byte code page 936 characters.
Bytes fullImage();
// The 396 memo lines of project 1 as they are stored (each 40 bytes).
std::vector<Bytes> fullMemoLines();

}  // namespace talvo::bench
