#pragma once
// Where the Talvo plug-in keeps its settings. The plug-in is treated as a fixed image: every
// setting is a fixed-width byte field at an absolute offset that is the same in every plug-in,
// so nothing here parses the file. Offsets are bytes from the start of the file.

#include <array>
#include <cstdint>

namespace talvo {

using Offset = std::int32_t;

// Project slots and memo pages, both 1-based.
constexpr int kProjectSlots = 47;         // projects the plug-in can hold (1..47)
constexpr int kPagesPerProject = 99;      // memo pages a project can hold (1..99)
constexpr int kLinesPerPage = 4;          // memo lines in one page
constexpr int kLineWidth = 40;            // bytes in one memo line
constexpr int kPageWidth = kLinesPerPage * kLineWidth;               // bytes in one page: 160
constexpr int kMaxMemoLines = kPagesPerProject * kLinesPerPage;      // lines in a full memo: 396

// Project count: one byte, the number of projects the plug-in's main menu lists.
constexpr Offset kProjectCountOffset = 67512;  // 0x107B8

// Project names: one 39-byte record per project, of which the first 38 bytes are the name.
constexpr Offset kNameBase = 444802;   // nameOffset(0); project 1's name is one stride further
constexpr int kNameWidth = 38;         // bytes of a name
constexpr int kNameStride = 39;        // bytes between two names; the 39th is never touched

// Memo pages: one 161-byte record per page, of which the first 160 bytes are the page.
constexpr Offset kPageBase = 430574;                                // pageOffset(0, 0)
constexpr int kPageStride = 161;                                    // bytes between two pages
constexpr int kProjectPagesStride = kPagesPerProject * kPageStride; // bytes between projects: 15939

// Menu title: the title bar of the plug-in's own main menu.
constexpr Offset kMenuTitleOffset = 1195819;  // 0x123F2B
constexpr int kMenuTitleWidth = 26;           // bytes
// Menu suffix: what the firmware's plug-in menu shows after the plug-in's name, "(xxxx)".
constexpr Offset kMenuSuffixOffset = 1195880;  // 0x123F68
constexpr int kMenuSuffixWidth = 28;           // bytes

// An empty title or suffix is written as a run one byte wider on each side of its field.
constexpr Offset kMenuTitleBlankingOffset = kMenuTitleOffset - 1;     // 1195818
constexpr int kMenuTitleBlankingWidth = kMenuTitleWidth + 2;          // 28 bytes
constexpr Offset kMenuSuffixBlankingOffset = kMenuSuffixOffset - 1;   // 1195879
constexpr int kMenuSuffixBlankingWidth = kMenuSuffixWidth + 2;        // 30 bytes

// Page-count byte used for every project index outside 1..kProjectSlots.
constexpr Offset kFallbackSlotOffset = 1196128;  // 0x124060

// The smallest file that holds every field: it ends with the fallback slot.
constexpr Offset kImageMinimumSize = kFallbackSlotOffset + 1;

// Page-count byte of each project 1..47. Their spacing is irregular (16 to 32 bytes), so they
// are listed rather than computed.
constexpr std::array<Offset, kProjectSlots> kPageCountSlots = {
    67532, 67552, 67572, 67592, 67612, 67640, 67656, 67676, 67696, 67716, 67736, 67756,
    67776, 67796, 67816, 67836, 67856, 67876, 67896, 67916, 67936, 67956, 67976, 67996,
    68016, 68044, 68068, 68088, 68116, 68136, 68164, 68184, 68212, 68240, 68268, 68296,
    68324, 68352, 68380, 68408, 68436, 68464, 68488, 68512, 68540, 68564, 68596,
};

constexpr bool isProjectSlot(int p) { return p >= 1 && p <= kProjectSlots; }

// Offset of project p's page-count byte; every p outside 1..47 shares the fallback slot.
constexpr Offset pageCountSlotOffset(int p) {
    return isProjectSlot(p) ? kPageCountSlots[static_cast<std::size_t>(p - 1)] : kFallbackSlotOffset;
}

// Offsets are 32-bit. For an index so far out that its offset does not fit, the arithmetic wraps
// around (two's complement) rather than overflow; the result is then some offset, often a
// negative one that no seek accepts.
constexpr Offset wrapOffset(std::int64_t offset) {
    return static_cast<Offset>(static_cast<std::uint32_t>(offset));
}

// Offset of project p's name. Plain arithmetic for any p, so callers decide which p they pass.
constexpr Offset nameOffset(int p) { return wrapOffset(kNameBase + std::int64_t{kNameStride} * p); }

// Offset of page b of project p. Plain arithmetic for any p and b.
constexpr Offset pageOffset(int p, int b) {
    return wrapOffset(kPageBase + std::int64_t{kProjectPagesStride} * p + std::int64_t{kPageStride} * b);
}

// The layout's own promises: fields that must not overlap or run past each other.
static_assert(nameOffset(1) == 444841);
static_assert(nameOffset(kProjectSlots + 1) == pageOffset(1, 1),
              "the name table ends where project 1's first page begins");
static_assert(pageOffset(1, 1) == 446674);
static_assert(pageOffset(kProjectSlots, kPagesPerProject) + kPageWidth <= kMenuTitleBlankingOffset,
              "the last page ends before the menu title's blanking run");
static_assert(kMenuTitleBlankingOffset + kMenuTitleBlankingWidth <= kMenuSuffixBlankingOffset);
static_assert(kMenuSuffixBlankingOffset + kMenuSuffixBlankingWidth <= kFallbackSlotOffset);
static_assert(kNameWidth < kNameStride && kPageWidth < kPageStride);
static_assert(kPageCountSlots.back() < kNameBase && kProjectCountOffset < kPageCountSlots.front());

}  // namespace talvo
