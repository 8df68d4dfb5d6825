#pragma once
// The double-byte pairs of code page 936, as a flat table indexed by lead and trail byte.

namespace talvo::cp936 {

constexpr int kFirstLead = 0x81;
constexpr int kLeadCount = 0xFE - kFirstLead + 1;    // lead bytes 0x81..0xFE
constexpr int kFirstTrail = 0x40;
constexpr int kTrailCount = 0xFE - kFirstTrail + 1;  // trail bytes 0x40..0xFE

// The character of pair (lead, trail) at [(lead - kFirstLead) * kTrailCount + trail - kFirstTrail],
// or 0 where the code page maps nothing.
extern const char16_t kDoubleByteTable[kLeadCount * kTrailCount];

}  // namespace talvo::cp936
