/*
 * Holds the ID strings by which the parameter layout creates each parameter and the preset loader
 * finds it again. The entry table in CavornParameters.h spells the same strings out itself, so an
 * ID has to agree in both places. A mismatch does not stop the build: the preset loader skips an
 * ID that the tree does not know.
 */
#pragma once

#include <juce_core/juce_core.h>

// Parameter IDs of the reverb. They are stable: hosts store automation and
// sessions under them.
namespace cavorn::ids
{
inline const juce::String space{ "space" };
inline const juce::String decay{ "decay" };
inline const juce::String size{ "size" };
inline const juce::String predelay{ "predelay" };
inline const juce::String predelaySync{ "predelaySync" };
inline const juce::String bloom{ "bloom" };
inline const juce::String diffusion{ "diffusion" };
inline const juce::String modRate{ "modRate" };
inline const juce::String modDepth{ "modDepth" };
inline const juce::String earlyLate{ "earlyLate" };
inline const juce::String era{ "era" };
inline const juce::String freeze{ "freeze" };
inline const juce::String lowCut{ "lowCut" };
inline const juce::String highCut{ "highCut" };
inline const juce::String loTone{ "loTone" };
inline const juce::String hiTone{ "hiTone" };
inline const juce::String duckAmount{ "duckAmount" };
inline const juce::String duckAttack{ "duckAttack" };
inline const juce::String duckRelease{ "duckRelease" };
inline const juce::String cavornBloom{ "cavornBloom" };
inline const juce::String cavornInterval{ "cavornInterval" };
inline const juce::String cavornDecay{ "cavornDecay" };
inline const juce::String cavornTone{ "cavornTone" };
inline const juce::String width{ "width" };
inline const juce::String mix{ "mix" };
inline const juce::String outTrim{ "outTrim" };
inline const juce::String bypass{ "bypass" };

// "decayBand0" .. "decayBand5".
inline juce::String decayBand (int band)
{
    // Bands count from 0 and the number is not checked, so callers keep it below numDecayBands;
    // band 2 gives "decayBand2".
    return "decayBand" + juce::String (band);
}
} // namespace cavorn::ids
