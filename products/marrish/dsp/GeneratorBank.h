#pragma once

#include "products/marrish/dsp/PitchTracker.h"
#include "products/marrish/dsp/SubGenerator.h"

#include <array>
#include <cstddef>

namespace marrish::dsp
{
// What the editor's chips show of one generator.
struct SlotRecord
{
    float subFrequency = 0.0f; // half the target fundamental
    float level = 0.0f;
    bool lit = false; // sounding: amplitude above 0.1
};

// Three sub generators fed from the tracker's slots (or the manual override
// frequency) and mixed in proportion to how strongly each band is present.
// A generator keeps the slot it follows while that slot stays within 10 %,
// even with its chip off; only generators with their chip on take new slots.
class GeneratorBank
{
public:
    static constexpr int numGenerators = 3;
    using ChipSwitches = std::array<bool, numGenerators>;

    void prepare (double fs) noexcept;
    void reset() noexcept;

    // After every decimated sample: hands the slots, or the override, to the generators.
    void assign (const std::array<TrackSlot, 3>& slots, bool overrideOn, float overrideFreq,
                 const ChipSwitches& chipOn) noexcept;

    // One detect sample in, one sub sample out.
    float render (float x) noexcept;

    std::array<SlotRecord, numGenerators> snapshot() const noexcept;

    // Overtone level (0 to 0.8) mixed into each sounding generator.
    void setOvertoneAmount (float amount) noexcept { overtoneAmount = amount; }
    float getOvertoneAmount() const noexcept { return overtoneAmount; }

    const SubGenerator& generator (int index) const noexcept { return generators[(std::size_t)index]; }
    bool isActive (int index) const noexcept { return active[(std::size_t)index]; }

private:
    void assignFromSlots (const std::array<TrackSlot, 3>& slots, const ChipSwitches& chipOn) noexcept;

    std::array<SubGenerator, numGenerators> generators;
    std::array<bool, numGenerators> active{};
    double sampleRate = 48000.0;
    float envelope = 0.0f;
    float attack = 0.0f, release = 0.0f;
    float overtoneAmount = 0.0f;
};
} // namespace marrish::dsp
