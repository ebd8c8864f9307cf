/*
 * Looks up the parameters' atomics once and answers questions about bands from them. The
 * constructor fills the table; afterwards the helpers go through band, which limits the index, and
 * readRaw, which tolerates a null handle. The pointers belong to the parameter tree, so it must
 * outlive this table.
 */
#include "products/trennic/ui/ParameterHandles.h"

#include "products/trennic/TrennicParameters.h"

namespace corla::ui
{
namespace
{
RawValue lookUp (juce::AudioProcessorValueTreeState& state, const juce::String& id)
{
    return state.getRawParameterValue (id);
}
} // namespace

ParameterHandles::ParameterHandles (juce::AudioProcessorValueTreeState& state)
{
    for (int b = 0; b < numBands; ++b)
    {
        auto& h = bands[(size_t)b];
        // Slots and suffixes are paired by position, so a new parameter needs an entry at the same
        // place in both; a mismatch would bind the wrong value without an error.
        RawValue* slots[] = {
            &h.active,  &h.on,  &h.gain,      &h.freq,     &h.q,         &h.type,       &h.slope,
            &h.channel, &h.dyn, &h.dynThresh, &h.dynRange, &h.dynAttack, &h.dynRelease, &h.dynSource
        };
        const char* suffixes[] = { "active",  "on",  "gain",      "freq",     "q",         "type",       "slope",
                                   "channel", "dyn", "dynThresh", "dynRange", "dynAttack", "dynRelease", "dynSource" };
        for (size_t i = 0; i < std::size (slots); ++i)
            *slots[i] = lookUp (state, bandParamId (b, suffixes[i]));
    }

    auto& g = globals;
    g.bypass = lookUp (state, "bypass");
    g.output = lookUp (state, "output");
    g.quality = lookUp (state, "quality");
    g.propQ = lookUp (state, "propQ");
    g.autoGain = lookUp (state, "autoGain");
    g.monoOn = lookUp (state, "monoOn");
    g.monoFreq = lookUp (state, "monoFreq");
}

float readRaw (RawValue value) noexcept
{
    // Relaxed order suffices for a single value, but gives no guarantee that two values read in
    // turn belong to the same change.
    return value != nullptr ? value->load (std::memory_order_relaxed) : 0.0f;
}

const BandHandles& ParameterHandles::band (int index) const noexcept
{
    return bands[(size_t)juce::jlimit (0, numBands - 1, index)];
}

bool isBandActive (const ParameterHandles& h, int b) noexcept
{
    return isSwitchOn (h.band (b).active);
}

bool isBandOn (const ParameterHandles& h, int b) noexcept
{
    return isSwitchOn (h.band (b).on);
}

bool isBandDynamic (const ParameterHandles& h, int b) noexcept
{
    return isSwitchOn (h.band (b).dyn);
}

int bandShape (const ParameterHandles& h, int b) noexcept
{
    const float v = readRaw (h.band (b).type);
    // The test comes before the cast because NaN fails it, and converting NaN to int is undefined.
    // Fractions are cut off, and 7 becomes 5.
    return v > 0.0f ? juce::jlimit (0, 5, (int)v) : 0;
}

int bandPlacement (const ParameterHandles& h, int b) noexcept
{
    const float v = readRaw (h.band (b).channel);
    return v > 0.0f ? juce::jlimit (0, 4, (int)v) : 0;
}

int countActiveBands (const ParameterHandles& h, int n) noexcept
{
    int count = 0;
    for (int b = 0; b < juce::jlimit (0, numBands, n); ++b)
        count += isBandActive (h, b) ? 1 : 0;
    return count;
}

int firstFreeBand (const ParameterHandles& h) noexcept
{
    for (int b = 0; b < numBands; ++b)
        if (!isBandActive (h, b))
            return b;
    return -1;
}

int bandOrdinal (const ParameterHandles& h, int b) noexcept
{
    // Counts the active bands below this one: with 0, 2 and 5 active, band 5 is number 3. An
    // inactive band gets the number it would have once activated.
    return countActiveBands (h, juce::jlimit (0, numBands - 1, b)) + 1;
}

juce::Colour bandColour (int ordinal) noexcept
{
    static constexpr juce::uint32 colours[] = {
        0xffe5533a, 0xfff0883c, 0xffe8c24a, 0xff5bc48e, 0xff43a6e0, 0xff9b8cff
    };
    // The second modulo keeps the index in 0..5 for ordinals below 1 too: 7 gives 0, and 0 gives
    // 5.
    const int i = ((ordinal - 1) % 6 + 6) % 6;
    return juce::Colour (colours[i]);
}
} // namespace corla::ui
