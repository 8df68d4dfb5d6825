/*
 * Checks the image generator against an image built up by hand, with filler laid down first and
 * the fields spliced over it. The full-length image is then the reference for shorter ones, which
 * must equal its prefix. Writing to disk is checked by reading the file back.
 */
#include <gtest/gtest.h>

#include "PluginFileFixture.h"
#include "PluginImage.h"

namespace talvo::test {
namespace {

// The generator puts each field at its place and nothing else: every other byte is the filler.
TEST(PluginImage, FieldsAtTheirPlacesAndFillerElsewhere) {
    const imagegen::ImageContent content = standardContent();
    const Bytes image = imagegen::makeImage(content);
    Bytes expected = imagegen::fillerBytes(1196129, 7);
    splice(expected, 1195880, "Talvo Memo" + spaces(18));
    splice(expected, 1195819, kTitleText + spaces(14));
    splice(expected, 67512, "\x03");
    splice(expected, 1196128, "\x02");
    for (int p = 1; p <= 47; ++p) {
        const auto found = content.projects.find(p);
        const Bytes name = found == content.projects.end() ? Bytes() : found->second.name;
        // A project missing from the content still gets a name of 38 spaces and a page count of 0.
        splice(expected, 444802 + 39 * p, padded(name, 38));
        const std::vector<Bytes> lines = found == content.projects.end() ? std::vector<Bytes>() : found->second.lines;
        // Rounds up to whole pages: 5 lines give (5 + 3) / 4 = 2, and no lines give 0.
        const int pages = static_cast<int>((lines.size() + 3) / 4);
        splice(expected, kPageCountSlots[p - 1], Bytes(1, static_cast<char>(pages)));
        for (int b = 1; b <= pages; ++b) {
            Bytes page;
            // Lines past the end become 40 spaces, so a page is always filled to four lines.
            for (std::size_t i = 4 * (b - 1); i < 4u * b; ++i) page += padded(i < lines.size() ? lines[i] : "", 40);
            splice(expected, 430574 + 15939 * p + 161 * b, page);
        }
    }
    EXPECT_TRUE(sameBytes(image, expected));
    EXPECT_NE(imagegen::fillerBytes(1000, 7), imagegen::fillerBytes(1000, 8));
}

// A shorter image keeps the asked length and holds what of the fields fits in it.
TEST(PluginImage, ShortImageKeepsItsLength) {
    imagegen::ImageContent content = standardContent();
    const Bytes full = imagegen::makeImage(content);
    // 444860 cuts project 1's name after 19 bytes, and 1196128 drops just the final byte.
    for (const Offset length : {0, 1000, 67520, 444860, 1195890, 1196128}) {
        content.length = length;
        EXPECT_TRUE(sameBytes(imagegen::makeImage(content), full.substr(0, static_cast<std::size_t>(length))))
            << "length " << length;
    }
}

TEST(PluginImage, WriteImageWritesEveryByte) {
    ScratchDir dir;
    const Bytes image = imagegen::makeImage(standardContent());
    imagegen::writeImage(image, dir.file("out.plg"));
    EXPECT_TRUE(fileHolds(dir.file("out.plg"), image));
    // The parent directories do not exist in the fresh scratch directory, so the write must throw.
    EXPECT_THROW(imagegen::writeImage(image, dir.file("no/such/dir.plg")), std::runtime_error);
}

}  // namespace
}  // namespace talvo::test
