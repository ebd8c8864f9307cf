#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

namespace corla::ui
{
using RawValue = const std::atomic<float>*;

// One band's raw values, in the order of its parameter IDs; null when the tree lacks one.
struct BandHandles
{
    RawValue active = nullptr, on = nullptr, gain = nullptr, freq = nullptr, q = nullptr, type = nullptr,
             slope = nullptr, channel = nullptr, dyn = nullptr, dynThresh = nullptr, dynRange = nullptr,
             dynAttack = nullptr, dynRelease = nullptr, dynSource = nullptr;
};

struct GlobalHandles
{
    RawValue bypass = nullptr, output = nullptr, quality = nullptr, propQ = nullptr, autoGain = nullptr,
             monoOn = nullptr, monoFreq = nullptr;
};

// The parameters' current plain values, looked up once so the panels' timers read them without a search.
// Reads are single atomic loads; a value one tick stale is corrected on the next tick.
struct ParameterHandles
{
    explicit ParameterHandles (juce::AudioProcessorValueTreeState& state);

    std::array<BandHandles, 24> bands{};
    GlobalHandles globals{};

    const BandHandles& band (int index) const noexcept; // index clamped to 0..23
};

// Helpers over the table; each clamps the band to 0..23 and reads a missing handle as 0.
bool isBandActive (const ParameterHandles&, int band) noexcept;
bool isBandOn (const ParameterHandles&, int band) noexcept;
bool isBandDynamic (const ParameterHandles&, int band) noexcept;
int bandShape (const ParameterHandles&, int band) noexcept;     // 0..5
int bandPlacement (const ParameterHandles&, int band) noexcept; // 0..4
int countActiveBands (const ParameterHandles&, int n) noexcept; // among bands 0..n-1
int firstFreeBand (const ParameterHandles&) noexcept;           // -1 when all 24 are active

// A band is numbered and coloured by its position among the active bands, from 1, never by its index.
int bandOrdinal (const ParameterHandles&, int band) noexcept;

float readRaw (RawValue value) noexcept;
inline bool isSwitchOn (RawValue value) noexcept
{
    return readRaw (value) > 0.5f;
}

// The six band colours, taken in turn by ordinal.
juce::Colour bandColour (int ordinal) noexcept;
} // namespace corla::ui
