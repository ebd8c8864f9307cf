/*
 * Writes the built-in settings to the parameters and, the other way round, finds which setting a
 * group of knob values stands for. No selection is stored here: the match is worked out from the
 * values on each call, so it is lost as soon as a knob moves away.
 */
#include "products/vorrel/ui/StartingPoints.h"

#include <cmath>

namespace vorrel::ui
{
namespace
{
// The value arrives in plain units, is snapped to a legal step and then normalised, as
// setValueNotifyingHost takes 0 to 1.
void setAsGesture (juce::AudioProcessorValueTreeState& tree, const char* id, float value)
{
    if (auto* parameter = tree.getParameter (id))
    {
        const auto& range = parameter->getNormalisableRange();
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue (value)));
        parameter->endChangeGesture();
    }
}

// The tolerances sit just above half of 0.1 for percent and half of 0.01 for dB, to absorb
// rounding: drive 38.04 matches 38, 38.1 does not.
bool near (const KnobValues& v, float drive, float tone, float mix, float output)
{
    return std::abs (v[0] - drive) < 0.051f && std::abs (v[1] - tone) < 0.0051f && std::abs (v[2] - mix) < 0.051f &&
           std::abs (v[3] - output) < 0.0051f;
}
} // namespace

void applyStartingPoint (juce::AudioProcessorValueTreeState& tree, int index)
{
    // The bound is a hand-kept constant, so it must change together with the table.
    if (index < 0 || index >= kNumStartingPoints)
        return;

    const auto& point = kStartingPoints[index];
    setAsGesture (tree, "drive", point.drive);
    setAsGesture (tree, "tone", point.tone);
    setAsGesture (tree, "mix", point.mix);
    setAsGesture (tree, "output", point.output);
    setAsGesture (tree, "auto", 1.0f);
    setAsGesture (tree, "power", 1.0f);
}

int matchStartingPoint (const KnobValues& v)
{
    for (int i = 0; i < kNumStartingPoints; ++i)
    {
        const auto& p = kStartingPoints[i];
        if (near (v, p.drive, p.tone, p.mix, p.output))
            return i;
    }
    return -1;
}

bool isDefaultState (const KnobValues& v)
{
    return near (v, 20.0f, 0.0f, 100.0f, 0.0f);
}

// Wraps at both ends: from 11, ">" gives 0; from 0, "<" gives (0 + 11) % 12 = 11. Adding the count
// less one avoids a negative remainder. With no current point, ">" starts at 0 and "<" at 11.
int stepIndex (int current, int direction)
{
    if (current < 0 || current >= kNumStartingPoints)
        return direction > 0 ? 0 : kNumStartingPoints - 1;
    return direction > 0 ? (current + 1) % kNumStartingPoints : (current + kNumStartingPoints - 1) % kNumStartingPoints;
}

juce::String presetLabel (const juce::String& shownUserPreset, const KnobValues& values)
{
    if (shownUserPreset.isNotEmpty())
        return shownUserPreset;
    const int index = matchStartingPoint (values);
    if (index >= 0)
        return kStartingPoints[index].name;
    // "Default" can be reached only because no starting point has a drive of 20.
    return isDefaultState (values) ? "Default" : "Custom";
}
} // namespace vorrel::ui
