#include "PluginImage.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

#include "FieldCoding.h"

namespace talvo::imagegen {
namespace {

// Writes a field's bytes; the part of a field that lies past the end of a short image is left out,
// so the image keeps the length asked for.
void put(Bytes& image, Offset offset, const Bytes& bytes) {
    const auto at = static_cast<std::size_t>(offset);
    if (at >= image.size()) return;
    const std::size_t n = std::min(bytes.size(), image.size() - at);
    image.replace(at, n, bytes, 0, n);
}

}  // namespace

Bytes fillerBytes(Offset length, unsigned seed) {
    Bytes bytes(static_cast<std::size_t>(length), '\0');
    std::uint32_t state = seed * 2654435761u + 1;
    for (char& b : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        b = static_cast<char>(state >> 24);
    }
    return bytes;
}

Bytes makeImage(const ImageContent& content) {
    Bytes image = fillerBytes(content.length, content.seed);
    put(image, kMenuSuffixOffset, encodeField(content.suffix, kMenuSuffixWidth));
    put(image, kMenuTitleOffset, encodeField(content.title, kMenuTitleWidth));
    put(image, kProjectCountOffset, Bytes(1, static_cast<char>(encodeCount(content.projectCount))));
    put(image, kFallbackSlotOffset, Bytes(1, static_cast<char>(encodeCount(content.fallbackPageCount))));
    for (int p = 1; p <= kProjectSlots; ++p) {
        const auto found = content.projects.find(p);
        const ProjectContent empty;
        const ProjectContent& project = found == content.projects.end() ? empty : found->second;
        const PackedMemo memo = packMemo(project.lines);
        put(image, nameOffset(p), encodeField(project.name, kNameWidth));
        put(image, pageCountSlotOffset(p), Bytes(1, static_cast<char>(encodeCount(memo.pageCount))));
        for (int b = 1; b <= memo.pageCount; ++b)
            put(image, pageOffset(p, b), memo.pages[static_cast<std::size_t>(b - 1)]);
    }
    return image;
}

void writeImage(const Bytes& image, const std::string& path) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(image.data(), static_cast<std::streamsize>(image.size()));
    out.close();
    if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace talvo::imagegen
