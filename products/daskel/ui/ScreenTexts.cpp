/*
 * Turns measured values and settings into the short texts, time labels and ink colour that the
 * screen paints. Each function depends on its arguments alone, and missing or non-finite readings
 * are replaced before they are formatted or rounded.
 */
#include "products/daskel/ui/ScreenTexts.h"

#include "products/daskel/ui/ParameterReadouts.h"

#include <algorithm>
#include <cmath>

namespace daskel::hw
{
namespace
{
const char* const noteNames[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };

juce::String oneDecimal (float value)
{
    return withoutNegativeZero (juce::String (value, 1));
}
} // namespace

juce::String noteNameText (int midiNote)
{
    // C++'s remainder can be negative, so it is shifted into 0 to 11 before indexing. Note -1
    // gives 11 and octave -2, "B-2"; note 60 gives "C4".
    const int name = ((midiNote % 12) + 12) % 12;
    const int octave = (int)std::floor ((double)midiNote / 12.0) - 1;
    return juce::String (noteNames[name]) + juce::String (octave);
}

juce::String pitchNoteText (bool voiced, float pitchHz)
{
    // The negated comparison also catches NaN, and zero must not reach the logarithm.
    if (!voiced || !(pitchHz > 0.0f) || !std::isfinite (pitchHz))
        return "--";
    const double note = 12.0 * std::log2 ((double)pitchHz / 440.0) + 69.0;
    return noteNameText ((int)std::lround (note));
}

juce::String centsText (bool voiced, float correctionCents)
{
    if (!voiced || !std::isfinite (correctionCents))
        return "-- CT";
    return withoutNegativeZero (juce::String ((int)std::lround (correctionCents))) + " CT";
}

juce::String compressionText (float compressionDb)
{
    return "GR " + oneDecimal (std::isfinite (compressionDb) ? compressionDb : 0.0f) + " DB";
}

juce::String loudnessText (float loudnessLufs)
{
    if (!(loudnessLufs > -99.0f) || !std::isfinite (loudnessLufs))
        return "-- LUFS S";
    return oneDecimal (loudnessLufs) + " LUFS S";
}

juce::String referenceTitleText (bool presetTarget, const analysis::Profile* profile)
{
    juce::String title = presetTarget ? "PRESET TARGET" : "REFERENCE";
    if (profile == nullptr)
        return title;
    title << (profile->source == 1 ? "  MIX ISOLATED" : "  ACAPELLA") << "  CONFIDENCE "
          << juce::String ((int)std::round (profile->confidence * 100.0f)) << " PERCENT";
    return title;
}

float traceSeconds (float pointsPerSecond)
{
    // At 20 points per second the span is 32 s; at 10 or less it is 64 s.
    const float rate = std::isfinite (pointsPerSecond) ? pointsPerSecond : 10.0f;
    return 640.0f / std::max (10.0f, rate);
}

juce::StringArray axisLabels (float pointsPerSecond, float plotWidth)
{
    juce::StringArray labels;
    const float seconds = traceSeconds (pointsPerSecond);
    // A fractional span is cut: 30 points per second gives 21.3 s and labels 0 to 21.
    for (int j = 0; j <= (int)seconds; ++j)
    {
        if (j * plotWidth / seconds > plotWidth)
            break;
        labels.add ("-" + juce::String (j) + "s");
    }
    return labels;
}

juce::Colour traceColourFor (juce::Colour ink)
{
    const float hue = ink.getHue() * 360.0f;
    const float s = ink.getSaturation();
    float w = 0.0f;
    if (hue <= 70.0f)
        w = 1.0f;
    else if (hue < 100.0f)
        w = (100.0f - hue) / 30.0f;
    else if (hue >= 320.0f)
        w = (hue - 320.0f) / 40.0f;
    // Fades the effect out for near-greys. Hue 85 with saturation 0.4 has w = 0.5 and k = 0.5, so
    // the saturation rises to 0.47.
    const float k = std::min (1.0f, 4.0f * s) * w;
    if (k <= 0.0f)
        return ink;
    return ink.withSaturation (s + (std::min (1.0f, 1.35f * s) - s) * k);
}

juce::String autoTimeText (bool attack, const float* speed)
{
    // The exponent runs against the speed: full speed gives a 50 ms release, zero speed 1100 ms.
    // Without a speed, 0.3 stands for a speed of 0.7.
    const float b = speed != nullptr ? juce::jlimit (0.0f, 1.0f, 1.0f - *speed) : 0.3f;
    const double ms =
        attack ? 1000.0 * 0.00002 * std::pow (40.0, (double)b) : 1000.0 * 0.05 * std::pow (22.0, (double)b);
    const auto number = ms < 10.0 ? juce::String (ms, 1) : juce::String ((int)std::lround (ms));
    return "AUTO  " + number + " MS";
}

bool isBeingWorked (const juce::Component& control)
{
    // The true extends the focus test to child components.
    return control.isMouseButtonDown() || control.isMouseOver() || control.hasKeyboardFocus (true);
}
} // namespace daskel::hw
