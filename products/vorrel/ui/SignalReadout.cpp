/*
 * Draws the level and state line from plain fields that its owner sets, with formatTenths turning
 * whole tenths of a dB into text. The width is shared out as 27 % for the input, 40 % for the
 * output and the last 32 % for the state, so the texts keep their places as the numbers change.
 */
#include "products/vorrel/ui/SignalReadout.h"

#include "products/vorrel/ui/VorrelPalette.h"
#include "shared/ui/GlassFonts.h"

#include <algorithm>

namespace vorrel::ui
{
juce::String formatTenths (int tenths)
{
    // -949 still reads "-94.9"; -950 and below, the initial -1000 included, read "--".
    if (tenths < -949)
        return "--";
    return juce::String ((double)tenths * 0.1, 1);
}

SignalReadout::~SignalReadout() = default;

void SignalReadout::paint (juce::Graphics& g)
{
    const float w = (float)getWidth(), h = (float)getHeight();
    g.setFont (vantor4::glass::makeFont (std::max (0.45f * h, 10.0f), false));
    const auto left = juce::Justification::centredLeft;

    g.setColour (palette::cream.withAlpha ((juce::uint8)0xcc));
    g.drawText ("IN " + formatTenths (inTenths), juce::Rectangle<float> (0.0f, 0.0f, 0.27f * w, h), left, true);

    g.setColour (outTenths < 0 ? palette::cream.withAlpha ((juce::uint8)0xcc) : palette::red);
    g.drawText ("OUT " + formatTenths (outTenths) + " dBFS", juce::Rectangle<float> (0.27f * w, 0.0f, 0.4f * w, h),
                left, true);

    const juce::Rectangle<float> state (0.68f * w, 0.0f, 0.32f * w, h);
    // With the power off, the AUTO state is not shown at all.
    if (!powerOn)
    {
        g.setColour (palette::cream);
        g.drawText ("POWER OFF", state, juce::Justification::centredRight, true);
    }
    else
    {
        g.setColour (palette::cream.withAlpha ((juce::uint8)0xb2));
        g.drawText (autoOn ? "AUTO ON" : "AUTO OFF", state, juce::Justification::centredRight, true);
    }
}
} // namespace vorrel::ui
