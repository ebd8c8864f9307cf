#pragma once

#include <cstddef>
#include <cstdint>

namespace talvane::presets
{
// Limits and constants of the ".tqpreset" text format.
inline constexpr std::size_t kMaxFileBytes = 1048576;
inline constexpr std::size_t kMaxParams = 4096;
inline constexpr std::size_t kMaxExtras = 16;
inline constexpr std::size_t kMaxParamIdBytes = 128;
inline constexpr std::size_t kMaxExtraKeyBytes = 64;
inline constexpr std::size_t kMaxExtraValueBytes = 524288;
inline constexpr std::size_t kMaxProductCodeBytes = 16;
inline constexpr std::size_t kMaxNameCodePoints = 64;
inline constexpr int kFormatVersion = 1;

// Room the writer keeps for the end line when checking the size limit.
inline constexpr std::size_t kEndLineAllowance = 32;

inline constexpr const char* kHeaderPrefix = "TALVANE-PRESET ";
inline constexpr const char* kPresetExtension = ".tqpreset";

// FNV-1a 64 over the file, started from this format's own offset basis
// ("TQLVPRE1" in ASCII) rather than the published one. Fixed forever: changing
// it makes every saved preset read as damaged and renames long file names.
inline constexpr std::uint64_t kPresetChecksumOffsetBasis = 0x54514c5650524531ull;
inline constexpr std::uint64_t kFnv64Prime = 0x100000001b3ull;
} // namespace talvane::presets
