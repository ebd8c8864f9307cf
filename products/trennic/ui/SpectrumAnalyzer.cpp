#include "products/trennic/ui/SpectrumAnalyzer.h"

#include "products/trennic/ui/GraphGeometry.h"
#include "products/trennic/ui/Palette.h"

#include <algorithm>
#include <cmath>

namespace corla::ui
{
SpectrumAnalyzer::SpectrumAnalyzer (dsp::AnalyserFifo& post, dsp::AnalyserFifo& pre, double sampleRate)
    : postFifo (post), preFifo (pre), model (sampleRate)
{
    setOpaque (false);
    setInterceptsMouseClicks (false, false);
    startTimer (16);
}

SpectrumAnalyzer::~SpectrumAnalyzer()
{
    stopTimer();
}

void SpectrumAnalyzer::setShowPre (bool v)
{
    if (std::exchange (showPre, v) != v)
        repaint();
}

void SpectrumAnalyzer::setShowBoth (bool v)
{
    if (std::exchange (showBoth, v) != v)
        repaint();
}

void SpectrumAnalyzer::setFrozen (bool v)
{
    if (std::exchange (frozen, v) != v)
        repaint();
}

void SpectrumAnalyzer::setRange (int index)
{
    const int before = model.rangeIndex();
    model.setRange (index);
    if (model.rangeIndex() != before)
        repaint();
}

void SpectrumAnalyzer::setTilt (int index)
{
    const int before = model.tiltIndex();
    model.setTilt (index);
    if (model.tiltIndex() != before)
        repaint();
}

void SpectrumAnalyzer::setSpeed (int index)
{
    model.setSpeed (index);
}

void SpectrumAnalyzer::setResolution (int index)
{
    const bool running = isTimerRunning();
    stopTimer();
    if (model.setResolution (index))
        repaint();
    if (running)
        startTimer (16);
}

void SpectrumAnalyzer::setOpacity (float alpha)
{
    const float a = juce::jlimit (0.0f, 1.0f, alpha);
    if (std::exchange (opacity, a) != a)
        repaint();
}

bool SpectrumAnalyzer::step()
{
    if (!model.tick (postFifo, preFifo, frozen))
        return false;
    repaintBelow (std::min (paintedTop, traceTop()));
    if (onMotion)
        onMotion();
    return true;
}

void SpectrumAnalyzer::setResting (bool resting)
{
    if (resting)
        stopTimer();
    else if (!isTimerRunning())
        startTimer (16);
}

void SpectrumAnalyzer::resized()
{
    paintedTop = 0.0f; // the next step repaints everything
    const float w = getWidth() < 2 ? 1.0f : (float)getWidth();
    for (int i = 0; i < SpectrumModel::numPoints; ++i)
        xs[(size_t)i] = graph::xForFrequency (model.frequency (i), w);
}

float SpectrumAnalyzer::traceTop() const
{
    const float h = (float)getHeight();
    if (getWidth() <= 1 || h <= 0.0f || opacity <= 0.0f)
        return h;
    // Each curve segment stays within the box of its ends and control points.
    const auto highest = [this, h] (const std::array<float, SpectrumModel::numPoints>& values)
    {
        constexpr int n = SpectrumModel::numPoints;
        const auto y = [&] (int i) { return yForLevel (values[(size_t)juce::jlimit (0, n - 1, i)]); };
        float top = h;
        for (int i = 0; i < n - 1; ++i)
            top = std::min (
                { top, y (i), y (i) + (y (i + 1) - y (i - 1)) / 6.0f, y (i + 1) - (y (i + 2) - y (i)) / 6.0f });
        return std::min (top, y (n - 1));
    };
    const auto& primary = showPre ? model.pre : model.post;
    const auto& other = showPre ? model.post : model.pre;
    float top = std::min (highest (primary.smoothed), highest (primary.peak));
    if (showBoth)
        top = std::min (top, highest (other.smoothed));
    return top;
}

void SpectrumAnalyzer::repaintBelow (float top)
{
    // Room for the widest stroke, its anti-aliasing and its joints.
    constexpr int margin = 6;
    const int y = std::max (0, (int)std::floor (top) - margin);
    if (y >= getHeight())
        return;
    const juce::Rectangle<int> area (0, y, getWidth(), getHeight() - y);
    const auto covered = coveredArea ? coveredArea().getIntersection (area) : juce::Rectangle<int>();
    if (covered.isEmpty())
    {
        repaint (area);
        return;
    }
    // The parts around the hidden area: above, below, left and right of it.
    repaint (area.withBottom (covered.getY()));
    repaint (area.withTop (covered.getBottom()));
    repaint (
        juce::Rectangle<int>::leftTopRightBottom (area.getX(), covered.getY(), covered.getX(), covered.getBottom()));
    repaint (juce::Rectangle<int>::leftTopRightBottom (covered.getRight(), covered.getY(), area.getRight(),
                                                       covered.getBottom()));
}

float SpectrumAnalyzer::yForLevel (float db) const noexcept
{
    const float h = (float)getHeight();
    const float t = juce::jlimit (0.0f, 1.0f, (db - model.bottomDb()) / (model.topDb() - model.bottomDb()));
    return h + (2.0f - h) * t;
}

void SpectrumAnalyzer::flattenTrace (vantor4::glass::PolylineStroke& trace,
                                     const std::array<float, SpectrumModel::numPoints>& values)
{
    for (size_t i = 0; i < values.size(); ++i)
        tracePoints[i] = { xs[i], yForLevel (values[i]) };
    trace.setCatmullRom (tracePoints.data(), (int)tracePoints.size());
}

void SpectrumAnalyzer::paint (juce::Graphics& g)
{
    const float h = (float)getHeight();
    paintedTop = traceTop();
    if (getWidth() <= 1 || h <= 0.0f || opacity <= 0.0f)
        return;
    const auto colour = [] (juce::uint32 argb, float alpha)
    { return juce::Colour (argb).withAlpha (juce::jlimit (0.0f, 1.0f, alpha)); };
    using Ends = vantor4::glass::PolylineStroke::Ends;

    const auto& primary = showPre ? model.pre : model.post;
    const auto& other = showPre ? model.post : model.pre;
    const float a = showPre ? opacity * 0.75f : opacity;

    if (showBoth)
    {
        flattenTrace (otherTrace, other.smoothed);
        g.setColour (colour (0xff7fa8c8, 0.34f * opacity));
        otherTrace.stroke (g, 1.0f, Ends::rounded);
    }

    // The area under the trace, closed along the bottom.
    flattenTrace (mainTrace, primary.smoothed);
    juce::ColourGradient gradient (colour (0xff1b2a44, 0.06f * a), 0.0f, h, colour (0xff86d4f2, 0.32f * a), 0.0f, 2.0f,
                                   false);
    gradient.addColour (0.4, colour (0xff357098, 0.14f * a));
    gradient.addColour (0.74, colour (0xff5989aa, 0.22f * a));
    g.setGradientFill (gradient);
    mainTrace.fillDownTo (g, h);

    g.setColour (colour (0xff5ab6e6, 0.07f * a));
    mainTrace.stroke (g, 3.6f, Ends::rounded);
    g.setColour (colour (showPre ? 0xff7fa8c8 : 0xffaec6da, 0.52f * a));
    mainTrace.stroke (g, 1.3f, Ends::rounded);

    flattenTrace (peakTrace, primary.peak);
    g.setColour (colour (palette::spectrumAlt.getARGB(), 0.22f * a));
    peakTrace.stroke (g, 1.0f, Ends::rounded);
}
} // namespace corla::ui
