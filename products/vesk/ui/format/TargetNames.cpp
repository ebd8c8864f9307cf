/*
 * Turns a modulation destination index into its display name by dividing the indices into
 * consecutive blocks. The tests run in rising order, so each needs only its upper bound, and
 * resizing one block shifts all those after it.
 */
#include "products/vesk/ui/format/ValueFormat.h"

namespace vesk::ui::format
{
juce::String targetName (int index)
{
    static const char* const oscillatorNames[] = { "Level",          "Pan",         "Pitch",         "Fine",
                                                   "Table Position", "Warp Amount", "Unison Detune", "Unison Spread",
                                                   "FM Amount",      "Pulse Width", "Shape",         "Sample Start" };
    static const char* const filterNames[] = { "Cutoff",         "Resonance",     "Morph",
                                               "Drive",          "Mix",           "Glass Material",
                                               "Glass Position", "Glass Damping", "Glass Shimmer" };
    static const char* const stageNames[] = { "Attack", "Decay", "Sustain", "Release" };
    static const char* const singles[] = { "Sub Level",    "Noise Level", "Noise Color",     "Drift",
                                           "Drive Amount", "Drive Mix",   "Pitch Env Amount" };

    if (index < 0 || index > 128)
        return "None";
    // Twelve names for each of three oscillators: 14 gives 14 / 12 + 1 = 2 and 14 % 12 = 2, "Osc 2
    // Pitch".
    if (index <= 35)
        return "Osc " + juce::String (index / 12 + 1) + " " + oscillatorNames[index % 12];
    // Index 47 is 11 into the block: "Filter 2 Morph".
    if (index <= 53)
        return "Filter " + juce::String ((index - 36) / 9 + 1) + " " + filterNames[(index - 36) % 9];
    if (index <= 69)
        return "Env " + juce::String ((index - 54) / 4 + 1) + " " + stageNames[(index - 54) % 4];
    // 70 to 73 become LFO 1 to 4.
    if (index <= 73)
        return "LFO " + juce::String (index - 69) + " Rate";
    if (index <= 80)
        return singles[index - 74];
    // 81 to 128 become Mod 1 to 48.
    return "Mod " + juce::String (index - 80) + " Depth";
}
} // namespace vesk::ui::format
