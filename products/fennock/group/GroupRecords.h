#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

namespace fennock::group
{
inline constexpr int kNumSlots = 128;
inline constexpr int kNumGroups = 8;
inline constexpr int kNumVariations = 32;
inline constexpr std::size_t kLabelBytes = 64; // with the terminating NUL

enum Mode : std::int32_t
{
    channelMode = 0,
    busMode = 1
};

// One instance's record: who it is (written under the registry lock) and what
// its audio thread did in the last block (written without it). Every field is
// its own atomic, read and written relaxed, so readers without the lock see
// whole values that are at most a block old.
struct Slot
{
    std::atomic<std::int32_t> inUse{ 0 };
    std::atomic<std::int32_t> generation{ 0 };
    std::atomic<std::int32_t> mode{ 0 };
    std::atomic<std::int32_t> group{ 0 };
    std::atomic<std::int64_t> serial{ 0 };
    std::atomic<std::int32_t> varSlot{ 0 };
    std::atomic<std::uint8_t> prepared{ 0 };
    std::atomic<std::uint8_t> bypassed{ 0 };
    std::atomic<std::uint8_t> muted{ 0 };
    std::atomic<std::uint8_t> solo{ 0 };
    std::atomic<float> peakL{ 0.0f };
    std::atomic<float> peakR{ 0.0f };
    std::atomic<float> gainReductionDb{ 0.0f };
    std::atomic<float> levelDb{ 0.0f };
    std::atomic<float> amount{ 0.0f };
    std::atomic<std::uint32_t> trackColour{ 0 };
    // Odd while the label is being written. The label bytes are atomics too,
    // so a reader racing a writer copies garbage it then throws away, without
    // a data race.
    std::atomic<std::int32_t> labelSeq{ 0 };
    std::atomic<char> label[kLabelBytes]{};
};

// A group's shared record, one cache line each so buses writing their
// saturation do not share a line with another group.
struct alignas (64) GroupState
{
    std::atomic<std::int32_t> soloCount{ 0 };
    std::atomic<float> busSaturation{ 1.0f }; // the bus's ALL SATURATION / 100, 1 without a bus
    std::atomic<std::int32_t> memberCount{ 0 };
    std::atomic<std::int32_t> busCount{ 0 };
    std::atomic<std::int64_t> changeCount{ 0 };
};

// The length of the longest prefix of the text that fits `maxBytes` without
// splitting a UTF-8 character.
std::size_t utf8PrefixLength (const char* text, std::size_t maxBytes) noexcept;

// Copies a UTF-8 text, cut at a character boundary within 63 bytes, into a
// 64-byte buffer with its NUL (null counts as empty).
void copyLabel (const char* text, char* out) noexcept;

// The label writer: sequence up, bytes, NUL, sequence up.
void writeLabel (Slot& slot, const char* utf8) noexcept;

// A consistent copy of the label, or empty text after 8 failed attempts.
std::string readLabel (const Slot& slot);

inline int clampGroup (int group) noexcept
{
    return group < 0 ? 0 : (group > kNumGroups - 1 ? kNumGroups - 1 : group);
}

inline int clampVarSlot (int row) noexcept
{
    return row < 0 ? 0 : (row > kNumVariations - 1 ? kNumVariations - 1 : row);
}
} // namespace fennock::group
