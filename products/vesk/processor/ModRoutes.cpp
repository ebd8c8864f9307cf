/*
 * Translates between the text keys of modulation routes and their numeric indices. Destination
 * keys are not stored as a list but computed from the index, which is divided into consecutive
 * blocks, and the reverse lookup searches that same computation, so the two directions cannot
 * disagree. Reordering a suffix table or resizing a block shifts the meaning of indices.
 */
#include "products/vesk/processor/ModRoutes.h"

#include <iterator>

namespace vesk
{
namespace
{
constexpr const char* kOscRouteSuffixes[] = { "Level",     "Pan",       "Pitch", "Fine",  "WtPos",    "WarpAmt",
                                              "UniDetune", "UniSpread", "FmAmt", "AnaPw", "AnaShape", "SmpStart" };
constexpr const char* kFilterRouteSuffixes[] = { "Cutoff",        "Reso",     "Morph",     "Drive",       "Mix",
                                                 "GlassMaterial", "GlassPos", "GlassDamp", "GlassShimmer" };
constexpr const char* kEnvRouteSuffixes[] = { "Attack", "Decay", "Sustain", "Release" };
constexpr const char* kFixedRouteKeys[] = { "subLevel", "noiseLevel", "noiseColor", "drift",
                                            "drvDrive", "drvMix",     "pEnvAmt" };
// The sum of the blocks: 3 x 12 oscillator, 2 x 9 filter, 4 x 4 envelope, 4 LFO, 7 fixed and 48
// depth keys.
constexpr int kDestinationCount = 129;
} // namespace

int modSourceIndex (const juce::String& key)
{
    for (int i = 1; i < (int)std::size (modSourceNames); ++i)
        if (key == modSourceNames[i])
            return i;
    return 0;
}

juce::String modDestinationId (int index)
{
    if (index < 0 || index >= kDestinationCount)
        return "none";
    // Index 14 gives 14 / 12 + 1 = 2 and 14 % 12 = 2, so "osc2Pitch".
    if (index < 36)
        return "osc" + juce::String (index / 12 + 1) + kOscRouteSuffixes[index % 12];
    // Index 45 is 9 into this block, so it starts the second filter: "flt2Cutoff".
    if (index < 54)
        return "flt" + juce::String ((index - 36) / 9 + 1) + kFilterRouteSuffixes[(index - 36) % 9];
    if (index < 70)
        return "env" + juce::String ((index - 54) / 4 + 1) + kEnvRouteSuffixes[(index - 54) % 4];
    if (index < 74)
        return "lfo" + juce::String (index - 69) + "Rate";
    if (index < 81)
        return kFixedRouteKeys[index - 74];
    // Runs from index 81, "mod1Depth", to 128, "mod48Depth".
    return "mod" + juce::String (index - 80) + "Depth";
}

int modDestinationIndex (const juce::String& key)
{
    for (int i = 0; i < kDestinationCount; ++i)
        if (modDestinationId (i) == key)
            return i;
    return -1;
}
} // namespace vesk
