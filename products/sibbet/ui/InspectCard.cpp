/*
 * Shows the figures of one event and, where its spectrum was measured and is still in the history,
 * the input and output curves with the reduction shaded between them. show stores the event and
 * chooses the note that stands in for a missing spectrum; paint works from that stored copy alone.
 * scaleFor builds one Scale per paint, and the grid, marker and curves go through it, so they line
 * up with each other.
 */
#include "products/sibbet/ui/InspectCard.h"

#include "products/sibbet/ui/SibbetPalette.h"
#include "shared/ui/GlassFonts.h"

#include <cmath>

namespace sibbet::ui
{
namespace
{
using vantor4::glass::makeFont;
using vantor4::glass::makeKernedFont;
using Snapshot = sibbet::engine::PeakSnapshot;

// The ends of the frequency axis; the choice of bins and the marker's limits follow from them too.
constexpr float lowestHz = 375.0f, highestHz = 20000.0f;

// The curve through one 129-value array over the scale's bins.
juce::Path curveThrough (const InspectCard::Scale& s, const std::array<float, 129>& values)
{
    juce::Path path;
    // Both ends are included, so they must lie within 0 to 128. With i0 above i1 the path stays
    // empty.
    for (int i = s.i0; i <= s.i1; ++i)
    {
        const juce::Point<float> p (s.xOfBin (i), s.yOf (values[(size_t)i]));
        if (i == s.i0)
            path.startNewSubPath (p);
        else
            path.lineTo (p);
    }
    return path;
}
} // namespace

InspectCard::InspectCard() = default;
InspectCard::~InspectCard() = default;

void InspectCard::show (const Event& e, bool inHistory)
{
    event = e;
    hasSpectrum = inHistory && e.snapshot.measured != 0;
    // Expiry is tested first and so wins over the snapshot's status. A note is set even when there
    // is a spectrum, but paint then ignores it.
    if (!inHistory)
        note = "This event has expired from the capture history";
    else if (e.snapshot.status == Snapshot::statusLive)
        note = "Live spectrum was not measured";
    else if (e.snapshot.status == Snapshot::statusUnlinked)
        note = "Unlinked channel spectra were not measured";
    else
        note = "Spectrum unavailable for this event";
    setVisible (true);
    // False raises the card without giving it the keyboard focus.
    toFront (false);
    repaint();
}

juce::String InspectCard::titleText (const Event& e, bool withSpectrum)
{
    auto text = "ESS " + juce::String (e.start, 2) + " s";
    if (withSpectrum)
        text << juce::String::fromUTF8 (" \xc2\xb7 LINKED MODEL");
    return text;
}

juce::String InspectCard::figuresText (const Event& e)
{
    // The score is a fraction shown in percent: 0.87 reads as 87% conf.
    return juce::String (e.peakReductionDb, 1) + " dB commanded   " +
           juce::String (juce::roundToInt (e.peakScore * 100.0f)) + "% conf   " +
           juce::String (juce::roundToInt (e.centreHz)) + " Hz";
}

float InspectCard::Scale::xOfFrequency (float hz) const
{
    // Logarithmic, so equal ratios take equal widths: 1000 Hz falls about a quarter of the way
    // across and 5000 Hz about 65%. Frequencies beyond the ends are held at the plot's edge.
    return plot.getX() + std::log (juce::jlimit (lowestHz, highestHz, hz) / lowestHz) * plot.getWidth() /
                             std::log (highestHz / lowestHz);
}

float InspectCard::Scale::yOf (float db) const
{
    const float bottom = plot.getBottom() - 2.0f, topY = plot.getY() + 2.0f;
    // Levels outside the scale are held 2 px inside the plot. top and floor must differ, which
    // scaleFor ensures by keeping them 56 dB apart.
    return bottom + (juce::jlimit (floor, top, db) - floor) * (topY - bottom) / (top - floor);
}

InspectCard::Scale InspectCard::scaleFor (const Event& e, juce::Rectangle<float> plot)
{
    Scale s;
    s.plot = plot;
    s.binWidth = e.snapshot.binWidth;
    // With a bin width of 187.5 Hz the bins run from 2 (375 Hz) to 106 (19875 Hz). The limits are
    // applied before the conversion to int, so a tiny width cannot overflow it: a width of 1 Hz
    // gives 129 and 128, an empty range.
    if (s.binWidth > 0.0f && std::isfinite (s.binWidth))
    {
        // Bins outside 0..128 are never read.
        s.i0 = (int)std::min (129.0f, std::ceil (lowestHz / s.binWidth));
        s.i1 = (int)std::min (128.0f, std::trunc (highestHz / s.binWidth));
    }
    // The scale follows the input's loudest bin: a peak of -20 gives a top of -16 and a floor of
    // -72. Starting at -85 keeps a silent input from pulling the scale further down than -81 at
    // the top.
    float peak = -85.0f;
    for (int i = std::max (0, s.i0); i <= s.i1; ++i)
        peak = std::max (peak, e.snapshot.inputDb[(size_t)i]);
    s.top = peak + 4.0f;
    s.floor = s.top - 56.0f;
    return s;
}

std::optional<float> InspectCard::markerX (const Scale& scale, float centreHz)
{
    // A centre at or beyond the ends gets no marker, where xOfFrequency would pin it to the edge
    // and suggest a false frequency. The negation also turns away a value that is not a number.
    if (!(centreHz > lowestHz && centreHz < highestHz))
        return std::nullopt;
    return scale.xOfFrequency (centreHz);
}

void InspectCard::mouseDown (const juce::MouseEvent&)
{
    // Calls a copy, so that the handler may change onClick while it runs.
    if (const auto click = onClick)
        click();
}

void InspectCard::paint (juce::Graphics& g)
{
    const float w = (float)getWidth(), h = (float)getHeight();
    colours::paintPanelBody (g, w, h, juce::Colour (0xf20d1116));

    g.setFont (makeKernedFont (9.5f, 0.18f, true));
    g.setColour (colours::caption);
    g.drawText (
        titleText (event, hasSpectrum),
        juce::Rectangle<float> (12.0f, 4.0f, std::max (0.0f, w - 24.0f), std::min (14.0f, std::max (0.0f, h - 8.0f))),
        juce::Justification::centredLeft, true);

    g.setFont (makeFont (10.0f, false));
    g.setColour (colours::hoverText);
    g.drawText (
        figuresText (event),
        juce::Rectangle<float> (12.0f, 20.0f, std::max (0.0f, w - 24.0f), std::min (24.0f, std::max (0.0f, h - 20.0f))),
        juce::Justification::centredLeft, true);

    const juce::Rectangle<float> plot (12.0f, 60.0f, std::max (0.0f, w - 24.0f), std::max (0.0f, h - 72.0f));
    g.setColour (juce::Colour (0xff080a0d));
    g.fillRoundedRectangle (plot, 4.0f);

    if (!hasSpectrum)
    {
        g.setFont (makeFont (10.0f, false));
        g.setColour (colours::dim);
        g.drawText (note, plot, juce::Justification::centred, true);
        return;
    }

    const auto s = scaleFor (event, plot);
    g.setFont (makeKernedFont (8.0f, 0.08f, true));
    for (float f : { 1000.0f, 5000.0f, 10000.0f })
    {
        const float x = s.xOfFrequency (f);
        g.setColour (juce::Colour (0x0dffffff));
        g.drawLine (x, plot.getY() + 2.0f, x, plot.getBottom() - 2.0f, 1.0f);
        g.setColour (colours::dim);
        g.drawText (f >= 10000.0f  ? "10k"
                    : f >= 5000.0f ? "5k"
                                   : "1k",
                    juce::Rectangle<float> (x + 3.0f, plot.getBottom() - 13.0f, 26.0f, 11.0f),
                    juce::Justification::left, false);
    }

    if (const auto x = markerX (s, event.centreHz))
    {
        g.setColour (juce::Colour (0x7378c9da));
        for (float y = plot.getY() + 4.0f; y < plot.getBottom() - 4.0f; y += 7.0f)
            g.drawLine (*x, y, *x, y + 3.5f, 1.0f);
    }

    // No bins fall on the axis, so the plot keeps its grid and any marker but gets no curves.
    if (s.i0 > s.i1)
        return;

    const auto& in = event.snapshot.inputDb;
    const auto& out = event.snapshot.outputDb;
    juce::Path removed = curveThrough (s, in);
    // The way back follows the lower of the two curves, so where the output rises above the input
    // the area shrinks to nothing and only reductions are shaded.
    for (int i = s.i1; i >= s.i0; --i)
        removed.lineTo (s.xOfBin (i), s.yOf (std::min (out[(size_t)i], in[(size_t)i])));
    removed.closeSubPath();
    g.setColour (juce::Colour (0x527ed4e6));
    g.fillPath (removed);

    g.setColour (juce::Colour (0x4c5a6570));
    g.strokePath (curveThrough (s, in), juce::PathStrokeType (1.0f));
    g.setColour (colours::paleAccent);
    // Drawn last and from the output as it is, so a rise above the input still shows in the line.
    g.strokePath (curveThrough (s, out), juce::PathStrokeType (1.5f));
}
} // namespace sibbet::ui
