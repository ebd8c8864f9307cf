/*
 * Decides the header's wording and the preset step from plain arguments, with no state kept
 * between calls.
 */
#include "products/daskel/ui/HeaderRules.h"

#include <algorithm>

namespace daskel::ui
{
juce::String latencyReadoutText (bool hasMode, float modeNormalised, double latencySamples, double sampleRate)
{
    // 480 samples at 48000 Hz read as 10.0 ms.
    const double ms = latencySamples * 1000.0 / std::max (sampleRate, 1.0);
    const juce::String prefix = hasMode && modeNormalised < 0.5f ? "TRACK  " : "MIX  ";
    return prefix + juce::String (ms, 1) + " MS";
}

juce::String shownPresetName (const juce::String& menuUserPreset, const juce::String& processorPresetName,
                              bool userPresetShown)
{
    if (menuUserPreset.isNotEmpty())
        return menuUserPreset;
    // The flag lets a user preset that is itself called "Default" show its name instead of the
    // placeholder.
    if (processorPresetName != "Default" || userPresetShown)
        return processorPresetName;
    return "PRESETS";
}

int nextChainIndex (const std::vector<juce::String>& chainNames, const juce::String& presetName, bool userPresetShown,
                    int delta)
{
    const int n = (int)chainNames.size();
    if (n == 0)
        return -1;
    if (!userPresetShown)
        for (int i = 0; i < n; ++i)
            if (chainNames[(size_t)i] == presetName)
                return (n + (i + delta) % n) % n; // % keeps the dividend's sign
    return delta <= 0 ? n - 1 : 0;
}
} // namespace daskel::ui
