/*
 * Holds the factory preset table and derives from it what the window says about the current
 * settings. No selected index is stored: matchFactoryPreset finds the preset again from the live
 * values, stepFactoryIndex moves on from that result, and presetLine turns it into text. Row order
 * therefore matters, both for stepping and because the first match wins.
 */
#include "products/marrish/ui/FactoryPresets.h"

#include <cmath>

namespace marrish::ui
{
// clang-format off
const std::array<FactoryPreset, kNumFactoryPresets> kFactoryPresets = { {
    { "First Brick",      "808",        "Hip Hop",   0.8f,  220.0f, 0.15f, 0.45f,  0.0f },
    { "Concrete Floor",   "808",        "Trap",      1.0f,  200.0f, 0.3f,  0.65f, -1.0f },
    { "Slow Pour",        "808",        "Trap",      0.65f, 260.0f, 0.55f, 0.3f,   0.0f },
    { "Basement Key",     "808",        "Drill",     0.9f,  180.0f, 0.2f,  0.55f, -0.5f },
    { "Round Weight",     "808",        "R&B",       0.55f, 240.0f, 0.4f,  0.25f,  0.0f },
    { "Iron Column",      "808",        "Hip Hop",   1.0f,  210.0f, 0.0f,  0.8f,  -1.5f },
    { "Soft Landing",     "808",        "Lo-fi",     0.45f, 280.0f, 0.6f,  0.15f,  0.0f },
    { "Deep Set",         "808",        "Trap",      0.75f, 190.0f, 0.75f, 0.5f,  -0.5f },
    { "Studio Floor",     "Bass DI",    "Pop",       0.5f,  350.0f, 0.2f,  0.2f,   0.0f },
    { "Fat String",       "Bass DI",    "Rock",      0.65f, 320.0f, 0.35f, 0.4f,  -0.5f },
    { "Quiet Anchor",     "Bass DI",    "Ballad",    0.35f, 380.0f, 0.1f,  0.1f,   0.0f },
    { "Motor City Add",   "Bass DI",    "Soul",      0.55f, 340.0f, 0.5f,  0.3f,   0.0f },
    { "P Pickup Plus",    "Bass DI",    "Indie",     0.45f, 360.0f, 0.25f, 0.25f,  0.0f },
    { "Half Step Down",   "Bass DI",    "Metal",     0.7f,  300.0f, 0.15f, 0.5f,  -1.0f },
    { "Upright Shadow",   "Bass DI",    "Jazz",      0.4f,  330.0f, 0.45f, 0.05f,  0.0f },
    { "Session Deep",     "Bass DI",    "Country",   0.48f, 350.0f, 0.3f,  0.2f,   0.0f },
    { "Analog Basement",  "Synth Bass", "House",     0.6f,  280.0f, 0.3f,  0.35f,  0.0f },
    { "Reese Under",      "Synth Bass", "DnB",       0.75f, 240.0f, 0.2f,  0.55f, -1.0f },
    { "Acid Footing",     "Synth Bass", "Techno",    0.55f, 300.0f, 0.6f,  0.4f,   0.0f },
    { "Warm Square",      "Synth Bass", "Synthwave", 0.5f,  320.0f, 0.4f,  0.25f,  0.0f },
    { "Dub Stack",        "Synth Bass", "Dub",       0.85f, 220.0f, 0.5f,  0.45f, -0.5f },
    { "Mono Pillar",      "Synth Bass", "EDM",       0.7f,  260.0f, 0.1f,  0.6f,  -1.0f },
    { "Kick Extension",   "Kick",       "House",     0.7f,  160.0f, 0.2f,  0.4f,  -0.5f },
    { "Four Floor Boost", "Kick",       "Techno",    0.85f, 150.0f, 0.3f,  0.55f, -1.0f },
    { "Punch Footer",     "Kick",       "Pop",       0.5f,  180.0f, 0.15f, 0.3f,   0.0f },
    { "Long Tail Kick",   "Kick",       "Trap",      0.9f,  170.0f, 0.45f, 0.5f,  -1.0f },
    { "Tight Thump",      "Kick",       "Rock",      0.45f, 200.0f, 0.05f, 0.35f,  0.0f },
    { "Gentle Ground",    "Mix Bus",    "Any",       0.28f, 300.0f, 0.15f, 0.1f,   0.0f },
    { "Master Footing",   "Mix Bus",    "Pop",       0.35f, 280.0f, 0.25f, 0.2f,  -0.5f },
    { "Club Check",       "Mix Bus",    "Dance",     0.42f, 260.0f, 0.35f, 0.3f,  -0.5f },
    { "Vinyl Safe",       "Mix Bus",    "Any",       0.25f, 320.0f, 0.05f, 0.15f,  0.0f },
    { "Broadcast Floor",  "Mix Bus",    "Any",       0.3f,  290.0f, 0.2f,  0.25f,  0.0f },
} };
// clang-format on

int matchFactoryPreset (const PresetValues& v)
{
    // A preset holds no chip states, so with a chip muted the sound differs from the preset even
    // when all five values agree.
    if (!v.chipsOn)
        return -1;
    for (int i = 0; i < kNumFactoryPresets; ++i)
    {
        const auto& p = kFactoryPresets[(size_t)i];
        // Each tolerance is just over half of a step: 0.0001 for blend, resonance and clip, 0.1
        // for detect and 0.01 for output. A detect of 349.96 still matches 350, while 349.9 does
        // not.
        if (std::abs (v.blend - p.blend) < 0.000051f && std::abs (v.detect - p.detect) < 0.051f &&
            std::abs (v.resonance - p.resonance) < 0.000051f && std::abs (v.clip - p.clip) < 0.000051f &&
            std::abs (v.output - p.output) < 0.0051f)
            return i;
    }
    return -1;
}

int stepFactoryIndex (int m, int direction)
{
    // Adding the count before the modulo keeps the operand from going negative: from 0, (0 + 31) %
    // 32 gives 31. The case m < 0 needs its own branch, since -1 would otherwise land on 30.
    if (direction <= 0)
        return m < 0 ? kNumFactoryPresets - 1 : (m + kNumFactoryPresets - 1) % kNumFactoryPresets;
    // Wraps from 31 to 0. Only the sign of direction counts, so a larger value still moves one
    // preset.
    return m < 0 ? 0 : (m + 1) % kNumFactoryPresets;
}

juce::String modeLine (bool power, bool overrideOn, bool subSolo)
{
    // Power off hides the override and solo states, whatever they are.
    if (!power)
        return "POWER OFF";
    juce::String text = overrideOn ? "MANUAL" : "AUTO TRACKING  /  OVERRIDE STANDBY";
    if (subSolo)
        text << "  /  SUB SOLO";
    return text;
}

juce::String presetLine (const PresetValues& v)
{
    const int i = matchFactoryPreset (v);
    // Building a juce::String first makes + join text, as two const char pointers cannot be added.
    // The first row reads "808 / First Brick".
    if (i >= 0)
        return juce::String (kFactoryPresets[(size_t)i].source) + " / " + kFactoryPresets[(size_t)i].name;
    // Reached only when no preset matched. These values differ from every row, the nearest being
    // Studio Floor with resonance and clip at 0.2. A muted chip always ends up as "Custom".
    const bool isDefault = v.chipsOn && v.blend == 0.5f && v.detect == 350.0f && v.resonance == 0.0f &&
                           v.clip == 0.0f && std::abs (v.output) < 0.0051f;
    return isDefault ? "Default" : "Custom";
}
} // namespace marrish::ui
