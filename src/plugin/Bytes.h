#pragma once
#include <string>

namespace talvo {

// A run of raw bytes from or for the plug-in, code page 936 where it is text. std::string
// holds any byte, zero included, and compares byte by byte.
using Bytes = std::string;

}  // namespace talvo
