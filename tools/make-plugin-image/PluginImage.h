#pragma once
// Builds synthetic plug-in images from the layout alone, for tests and the demo. Every byte that
// is not a field gets a fixed pseudo-random filler, so that a stray write shows in a comparison.

#include <map>
#include <vector>

#include "Bytes.h"
#include "PluginLayout.h"

namespace talvo::imagegen {

struct ProjectContent {
    Bytes name;                 // written in the project's 38-byte name field
    std::vector<Bytes> lines;   // memo lines, four to a page; the page count is set to match
};

struct ImageContent {
    Bytes suffix;                // menu suffix field (28 bytes)
    Bytes title;                 // menu title field (26 bytes)
    int projectCount = 0;        // project count byte
    std::map<int, ProjectContent> projects;  // by project index 1..47
    int fallbackPageCount = 0;   // the page-count byte shared by indexes outside 1..47
    Offset length = kImageMinimumSize;       // file length in bytes
    unsigned seed = 1;           // filler of every byte outside the fields
};

// The filler that every byte outside the written fields keeps.
Bytes fillerBytes(Offset length, unsigned seed);

Bytes makeImage(const ImageContent& content);

// Writes the image to a file; throws std::runtime_error when it cannot.
void writeImage(const Bytes& image, const std::string& path);

// A small plug-in with Chinese and ASCII texts in a few projects.
ImageContent demoContent();

}  // namespace talvo::imagegen
