/*
 * Turns the tracked frequency slots into one sub signal. prepare sets the rates and clears the
 * state; assign then gives generators their target frequencies and levels, and render runs them
 * sample by sample towards one mixed output. The active flags carry from one assign to the next
 * which generators held a slot, and snapshot reports the targets for display.
 */
#include "products/marrish/dsp/GeneratorBank.h"

#include "shared/dsp/core/OnePole.h"

#include <cmath>

namespace marrish::dsp
{
namespace
{
constexpr float kSlotTolerance = 0.1f; // a slot still belongs to a generator within 10 %
constexpr float kMixLift = 1.122f;
} // namespace

void GeneratorBank::prepare (double fs) noexcept
{
    sampleRate = fs;
    attack = talvane::dsp::onePoleTimeCoefficient (0.005, fs);
    release = talvane::dsp::onePoleTimeCoefficient (0.080, fs);
    for (auto& g : generators)
        g.prepare (fs);
    reset();
}

void GeneratorBank::reset() noexcept
{
    envelope = 0.0f;
    for (auto& g : generators)
        g.reset();
    active = {};
}

void GeneratorBank::assign (const std::array<TrackSlot, 3>& slots, bool overrideOn, float overrideFreq,
                            const ChipSwitches& chipOn) noexcept
{
    // The override ignores the tracked slots: generator 0 plays alone, or gets level 0 if its chip
    // is off, and the others fade out where they are.
    if (overrideOn)
    {
        generators[0].setTarget (overrideFreq, chipOn[0] ? 1.0f : 0.0f);
        generators[1].targetLevel = 0.0f;
        generators[2].targetLevel = 0.0f;
        active = { true, false, false };
    }
    else
    {
        assignFromSlots (slots, chipOn);
    }

    for (auto& g : generators)
    {
        g.frequency = g.targetFrequency;
        g.levelTarget = g.targetLevel;
    }
}

void GeneratorBank::assignFromSlots (const std::array<TrackSlot, 3>& slots, const ChipSwitches& chipOn) noexcept
{
    std::array<bool, numGenerators> matched{};
    std::array<bool, 3> taken{};

    // Generators keep following their slot while it stays close.
    for (int i = 0; i < numGenerators; ++i)
    {
        auto& g = generators[(size_t)i];
        // A generator whose chip was just switched off but which held a slot still follows it at
        // level 0, so its fade-out keeps tracking the pitch. One that never had a target is
        // skipped.
        if (g.targetFrequency <= 0.0f || !(chipOn[(size_t)i] || active[(size_t)i]))
            continue;

        for (size_t j = 0; j < slots.size(); ++j)
        {
            const auto& slot = slots[j];
            // A generator at 100 Hz accepts 90 to 110 Hz and takes the first such slot, not the
            // nearest. The window moves with it: after following to 108 Hz it reaches up to 118.8
            // Hz.
            if (taken[j] || slot.confidence <= 0.0f ||
                std::abs (slot.frequency - g.targetFrequency) > kSlotTolerance * g.targetFrequency)
                continue;

            g.setTarget (slot.frequency, chipOn[(size_t)i] ? slot.confidence : 0.0f);
            matched[(size_t)i] = true;
            taken[j] = true;
            break;
        }
    }

    // Slots left over go to the quietest free generator whose chip is on.
    for (size_t j = 0; j < slots.size(); ++j)
    {
        if (taken[j] || slots[j].confidence <= 0.0f)
            continue;

        int picked = -1;
        // The quietest generator is picked because its jump to a new frequency is least audible;
        // on equal amplitudes the lowest index wins.
        for (int i = 0; i < numGenerators; ++i)
            if (!matched[(size_t)i] && chipOn[(size_t)i] &&
                (picked < 0 || generators[(size_t)i].amplitude < generators[(size_t)picked].amplitude))
                picked = i;
        // If no generator is free for this slot, none is for the later ones either.
        if (picked < 0)
            break;

        generators[(size_t)picked].setTarget (slots[j].frequency, slots[j].confidence);
        matched[(size_t)picked] = true;
        taken[j] = true;
    }

    // The rest fade out at their old frequency.
    for (int i = 0; i < numGenerators; ++i)
        if (!matched[(size_t)i])
            generators[(size_t)i].targetLevel = 0.0f;

    active = matched;
}

float GeneratorBank::render (float x) noexcept
{
    const float magnitude = std::abs (x);
    // The input's level envelope uses one coefficient for rising and another for falling; it
    // scales the final mix.
    envelope += (magnitude - envelope) * (magnitude > envelope ? attack : release);

    float weights = 0.0f, mix = 0.0f;
    for (auto& g : generators)
    {
        if (g.targetFrequency <= 0.0f)
            continue;

        float out = g.tick (g.bandPass (x));
        // Adds second and third harmonics locked to the generator's phase; scaling by its
        // amplitude lets them fade along with it.
        if (overtoneAmount > 0.0f && out != 0.0f)
            out +=
                g.amplitude * overtoneAmount * (float)(0.5 * std::sin (2.0 * g.phase) + 0.3 * std::sin (3.0 * g.phase));

        weights += g.bandEnvelope;
        mix += out * g.bandEnvelope;
    }

    // The mix is an average weighted by band envelope, so more generators do not make it louder:
    // outputs 1 and -0.2 with weights 0.3 and 0.1 give 0.28 / 0.4 = 0.7. The threshold avoids
    // dividing by almost zero in silence.
    return weights > 1.0e-9f ? (mix / weights) * envelope * kMixLift : 0.0f;
}

std::array<SlotRecord, GeneratorBank::numGenerators> GeneratorBank::snapshot() const noexcept
{
    std::array<SlotRecord, numGenerators> records;
    // A target of 110 Hz is reported as 55 Hz. The level is the target, while lit follows the
    // actual amplitude, so the two differ during fades.
    for (size_t i = 0; i < records.size(); ++i)
        records[i] = { 0.5f * generators[i].targetFrequency, generators[i].targetLevel,
                       generators[i].amplitude > 0.1f };
    return records;
}
} // namespace marrish::dsp
