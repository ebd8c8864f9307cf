/*
 * Maps frequencies and levels to plot pixels and back, sizes the gain bars and labels, finds what
 * is under the pointer and paces repaints. plotFor builds the Plot that the mappings and hitTest
 * work on; its y0 stays 0, which yOfLevel and contains rely on. bandSpan turns the five crossovers
 * into six bands, and hitTest puts those through xOfFrequency, so hits and drawing share one
 * geometry. Only RefreshPolicy keeps state between calls.
 */
#include "products/brisund/ui/SpectrumGeometry.h"

#include <cmath>

namespace mbcui::spectrum
{
float Plot::xOfFrequency (float hz) const
{
    const float f = juce::jlimit (minHz, maxHz, hz);
    // 1000 is maxHz / minHz, so the two limits land on the plot's edges: 200 Hz gives log 10 / log
    // 1000, a third of the width. frequencyAtX uses the same ratio and must change with it.
    return x0 + width * std::log (f / minHz) / std::log (1000.0f);
}

float Plot::frequencyAtX (float x) const
{
    const float t = juce::jlimit (0.0f, 1.0f, (x - x0) / std::max (width, 1.0f));
    return minHz * std::pow (1000.0f, t);
}

float Plot::yOfLevel (float db) const
{
    const float level = std::min (std::max (db, floorDb), ceilingDb);
    return height - (level - floorDb) / (ceilingDb - floorDb) * height;
}

bool Plot::contains (float px, float py) const
{
    return !(px < x0 || py < 0.0f || px >= x0 + width || py >= height);
}

Plot plotFor (int componentWidth, int componentHeight, int leftMargin, int rightMargin, int bottomMargin)
{
    Plot p;
    p.x0 = (float)leftMargin;
    p.width = (float)std::max (0, std::max (0, componentWidth - leftMargin) - rightMargin);
    p.height = (float)std::max (0, componentHeight - (bottomMargin + labelRowHeight));
    return p;
}

BandSpan bandSpan (const std::array<float, 5>& crossovers, int band)
{
    const auto limited = [] (float hz) { return juce::jlimit (minHz, maxHz, hz); };
    return { band <= 0 ? minHz : limited (crossovers[(size_t)band - 1]),
             band >= 5 ? maxHz : limited (crossovers[(size_t)band]) };
}

float gainBarHeight (float gainChangeDb, float plotHeight)
{
    // The bar stops growing at 24 dB: on a 300 px plot, 6 dB gives 30 px and anything from 24 dB
    // up gives 120 px.
    return std::min (std::abs (gainChangeDb), 24.0f) * 0.4f * plotHeight / 24.0f;
}

juce::String gainLabel (int tenths)
{
    if (tenths == 0)
        return "0.0";
    const juce::String magnitude ((double)std::abs (tenths) / 10.0, 1);
    return tenths > 0 ? "-" + magnitude : "+" + magnitude + " LIFT";
}

juce::String crossoverLabel (float hz)
{
    if (hz >= 1000.0f)
        return juce::String (hz / 1000.0f, 2) + " kHz";
    // The cast truncates, so 999.9 Hz still reads "999 Hz" and never "1000 Hz".
    return juce::String ((int)hz) + " Hz";
}

juce::Rectangle<float> soloBox (float bandCentreX)
{
    return { bandCentreX - 19.5f, 26.0f, 18.0f, 15.0f };
}

juce::Rectangle<float> muteBox (float bandCentreX)
{
    return soloBox (bandCentreX).translated (21.0f, 0.0f);
}

HitResult hitTest (const Plot& plot, float px, float py, const std::array<float, 5>& crossovers,
                   const std::array<float, 6>& thresholds)
{
    if (!plot.contains (px, py))
        return {};

    const auto xSpan = [&] (int band)
    {
        const auto span = bandSpan (crossovers, band);
        return std::pair<float, float> (plot.xOfFrequency (span.lowHz), plot.xOfFrequency (span.highHz));
    };
    // Box x plus 20 is the 18 px width and 2 px of margin. The grown solo and mute boxes overlap
    // by 1 px around the band's centre, where solo wins because it is tested first.
    const auto inBox = [px, py] (juce::Rectangle<float> box)
    { return px >= box.getX() - 2.0f && px < box.getX() + 20.0f && py >= 24.0f && py < 43.0f; };

    for (int band = 0; band < 6; ++band)
    {
        const auto [x1, x2] = xSpan (band);
        const float centre = 0.5f * (x1 + x2);
        if (inBox (soloBox (centre)))
            return { Hit::solo, band };
        if (inBox (muteBox (centre)))
            return { Hit::mute, band };
    }

    for (int i = 0; i < 5; ++i)
        if (std::abs (plot.xOfFrequency (crossovers[(size_t)i]) - px) < 6.0f)
            return { Hit::crossover, i };

    for (int band = 0; band < 6; ++band)
    {
        const auto [x1, x2] = xSpan (band);
        if (px >= x1 && px <= x2 && std::abs (plot.yOfLevel (thresholds[(size_t)band]) - py) < 7.0f)
            return { Hit::threshold, band };
    }

    for (int band = 0; band < 6; ++band)
    {
        const auto [x1, x2] = xSpan (band);
        if (px >= x1 && px <= x2)
            return { Hit::band, band };
    }
    return {};
}

bool RefreshPolicy::tick (bool activity)
{
    if (activity)
        activityTicks = 0;
    // Counts the active tick itself as 1 and stops at activityWindow + 1, so the counter cannot
    // overflow and a value above the window means at rest. With a window of 6, the active tick and
    // the five after it repaint.
    activityTicks = std::min (activityTicks, activityWindow) + 1;
    if (activityTicks <= activityWindow)
        return true;

    if (++idleTicks >= idleRepaintTicks)
    {
        idleTicks = 0;
        return true;
    }
    return false;
}
} // namespace mbcui::spectrum
