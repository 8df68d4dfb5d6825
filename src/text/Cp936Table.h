#pragma once
// The double-byte pairs of code page 936, as a flat table indexed by lead and trail byte.

#include <string>
#include <string_view>

namespace talvo::cp936 {

constexpr int kFirstLead = 0x81;
constexpr int kLeadCount = 0xFE - kFirstLead + 1;    // lead bytes 0x81..0xFE
constexpr int kFirstTrail = 0x40;
constexpr int kTrailCount = 0xFE - kFirstTrail + 1;  // trail bytes 0x40..0xFE (0x7F is none)

// The character of pair (lead, trail) at [(lead - kFirstLead) * kTrailCount + trail - kFirstTrail],
// or 0 where the table maps nothing.
extern const char16_t kDoubleByteTable[kLeadCount * kTrailCount];

// decode() with another table of the same shape in place of kDoubleByteTable. Windows' code page
// 936 maps every well-formed pair, so only a table with gaps shows what becomes of an unmapped one
// (for the tests).
std::u16string decodeWithTable(std::string_view bytes, const char16_t* table);

}  // namespace talvo::cp936
