#include "products/trennic/ui/SpectrumAnalyzer.h"

#include "products/trennic/ui/GraphGeometry.h"
#include "products/trennic/ui/Palette.h"
#include "shared/ui/JoinedRepaint.h"
#include "shared/ui/RisingTraceStroke.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <limits>

namespace corla::ui
{
SpectrumAnalyzer::SpectrumAnalyzer (dsp::AnalyserFifo& post, dsp::AnalyserFifo& pre, double sampleRate)
    : postFifo (post), preFifo (pre), model (sampleRate)
{
    setOpaque (false);
    setInterceptsMouseClicks (false, false);
    showTaps();
    showLevels();
    clock.start (16);
}

void SpectrumAnalyzer::showLevels()
{
    shownPost = { model.post.smoothed, model.post.peak };
    shownPre = { model.pre.smoothed, model.pre.peak };
}

void SpectrumAnalyzer::showTaps()
{
    model.setTapsShown (!showPre || showBoth, showPre || showBoth);
}

SpectrumAnalyzer::~SpectrumAnalyzer()
{
    clock.stop();
}

void SpectrumAnalyzer::setShowPre (bool v)
{
    if (std::exchange (showPre, v) != v)
    {
        showTaps();
        repaint();
    }
}

void SpectrumAnalyzer::setShowBoth (bool v)
{
    if (std::exchange (showBoth, v) != v)
    {
        showTaps();
        repaint();
    }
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
    const bool running = clock.isRunning();
    clock.stop();
    if (model.setResolution (index))
    {
        showLevels();
        repaint();
    }
    if (running)
        clock.start (16);
}

void SpectrumAnalyzer::setOpacity (float alpha)
{
    const float a = juce::jlimit (0.0f, 1.0f, alpha);
    if (std::exchange (opacity, a) != a)
        repaint();
}

bool SpectrumAnalyzer::step()
{
    const bool moved = model.tick (postFifo, preFifo, frozen);
    movedSinceShown = movedSinceShown || moved;
    if (moved && onMotion)
        onMotion();
    if (++stepsSinceShown < displayEvery)
        return false;
    stepsSinceShown = 0;
    showLevels();
    if (!std::exchange (movedSinceShown, false))
        return false;
    // Below a trace the picture is the fill, above it the backdrop: neither
    // moves, so each strip repaints only the rows its traces reach, where
    // they were and where they are now.
    traceRows (nowRows);
    nowRowsKey = rowsKey();
    const auto covered = coveredArea ? coveredArea() : juce::RectangleList<int>();
    const int w = getWidth(), h = getHeight();
    // Neighbouring strips whose traces' rows make one span are asked for as
    // JoinedRepaint joins them; a strip of several spans ends such a run.
    std::array<vantor4::glass::RepaintStrip, vantor4::glass::JoinedRepaint::most> run;
    int runLength = 0;
    const auto repaintRun = [&]
    {
        std::array<juce::Rectangle<int>, run.size()> joined;
        const int n = vantor4::glass::JoinedRepaint::join (run.data(), std::exchange (runLength, 0), joined.data());
        for (int i = 0; i < n; ++i)
            repaintAround (joined[(size_t)i], covered);
    };
    for (size_t k = 0; k < nowRows[0].size(); ++k)
    {
        // Per trace the rows it reaches, with room for the widest stroke and
        // its anti-aliasing; spans that overlap or nearly meet are asked for
        // as one.
        constexpr int margin = 4, joinGap = 8;
        std::array<std::pair<int, int>, numTraces> spans;
        int count = 0;
        for (size_t t = 0; t < (size_t)numTraces; ++t)
        {
            const auto& now = nowRows[t];
            const auto& painted = paintedRows[t];
            if (k >= now.size() || k >= painted.size())
                continue;
            const float top = std::min (now[k].first, painted[k].first);
            const float bottom = std::max (now[k].second, painted[k].second);
            if (top > bottom)
                continue;
            const int y0 = std::max (0, (int)std::floor (top) - margin);
            const int y1 = std::min (h, (int)std::ceil (bottom) + margin);
            if (y1 > y0)
                spans[(size_t)count++] = { y0, y1 };
        }
        std::sort (spans.begin(), spans.begin() + count);
        int joinedSpans = 0;
        for (int i = 0; i < count;)
        {
            auto [y0, y1] = spans[(size_t)i];
            for (++i; i < count && spans[(size_t)i].first <= y1 + joinGap; ++i)
                y1 = std::max (y1, spans[(size_t)i].second);
            spans[(size_t)joinedSpans++] = { y0, y1 };
        }
        const int x0 = (int)k * stripWidth, width = std::min (stripWidth, w - x0);
        if (joinedSpans == 1)
        {
            if (runLength == (int)run.size())
                repaintRun();
            run[(size_t)runLength++] = { (float)x0, (float)(x0 + width), (float)spans[0].first,
                                         (float)spans[0].second };
            continue;
        }
        repaintRun();
        for (int i = 0; i < joinedSpans; ++i)
            repaintAround ({ x0, spans[(size_t)i].first, width, spans[(size_t)i].second - spans[(size_t)i].first },
                           covered);
    }
    repaintRun();
    return true;
}

void SpectrumAnalyzer::setResting (bool resting)
{
    if (resting)
        clock.stop();
    else if (!clock.isRunning())
        clock.start (16);
}

void SpectrumAnalyzer::resized()
{
    // The next step repaints everything.
    for (auto& rows : paintedRows)
        rows.assign ((size_t)((getWidth() + stripWidth - 1) / stripWidth), { 0.0f, (float)getHeight() });
    const float w = getWidth() < 2 ? 1.0f : (float)getWidth();
    for (int i = 0; i < SpectrumModel::numPoints; ++i)
        xs[(size_t)i] = graph::xForFrequency (model.frequency (i), w);
}

void SpectrumAnalyzer::traceRows (Rows& traces)
{
    constexpr float none = std::numeric_limits<float>::max();
    for (auto& rows : traces)
        rows.assign ((size_t)((getWidth() + stripWidth - 1) / stripWidth), { none, -none });
    const float h = (float)getHeight();
    if (getWidth() <= 1 || h <= 0.0f || opacity <= 0.0f || traces[0].empty())
        return;
    // Each trace flattened as it is drawn: a strip takes the rows of every
    // segment the widest stroke, with its round ends, reaches from it.
    const auto add = [this] (std::vector<std::pair<float, float>>& rows, vantor4::glass::PolylineStroke& trace,
                             const std::array<float, SpectrumModel::numPoints>& values)
    {
        constexpr float reach = 4.0f;
        flattenTrace (trace, values);
        const auto& line = trace.line();
        const int last = (int)rows.size() - 1;
        const float width = (float)getWidth();
        // Neighbouring segments mostly reach the same strips: their rows are
        // gathered first and stored once per run of them.
        int from = 0, to = -1;
        float top = 0.0f, bottom = 0.0f;
        const auto store = [&]
        {
            for (int k = from; k <= to; ++k)
                rows[(size_t)k] = { std::min (rows[(size_t)k].first, top), std::max (rows[(size_t)k].second, bottom) };
        };
        for (size_t i = 0; i + 1 < line.size(); ++i)
        {
            const auto a = line[i], b = line[i + 1];
            const float left = std::min (a.x, b.x) - reach, right = std::max (a.x, b.x) + reach;
            if (right < 0.0f || left >= width)
                continue;
            // Left of 0 the strip is the first either way: truncation serves for the floor.
            const int first = std::min (last, std::max (0, (int)(left / (float)stripWidth)));
            const int end = std::min (last, (int)(right / (float)stripWidth));
            if (first != from || end != to)
            {
                store();
                from = first;
                to = end;
                top = std::min (a.y, b.y);
                bottom = std::max (a.y, b.y);
                continue;
            }
            top = std::min (top, std::min (a.y, b.y));
            bottom = std::max (bottom, std::max (a.y, b.y));
        }
        store();
    };
    const auto& primary = showPre ? shownPre : shownPost;
    const auto& other = showPre ? shownPost : shownPre;
    add (traces[0], mainTrace, primary.smoothed);
    add (traces[1], peakTrace, primary.peak);
    if (showBoth)
        add (traces[2], otherTrace, other.smoothed);
    flattenedKey = rowsKey();
}

void SpectrumAnalyzer::repaintAround (juce::Rectangle<int> area, const juce::RectangleList<int>& covered)
{
    if (!covered.intersectsRectangle (area))
    {
        repaint (area);
        return;
    }
    // The parts around the hidden area.
    juce::RectangleList<int> parts (area);
    parts.subtract (covered);
    for (const auto& part : parts)
        repaint (part);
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

void SpectrumAnalyzer::fillUnderTrace (juce::Graphics& g, float alpha)
{
    // A vertical gradient from the floor (0) to y = 2 (1) through four
    // stops, filled straight into the pixels as stretches between stops,
    // each within the rows its own colours cover.
    struct Stop
    {
        float at;
        juce::uint32 argb;
        float alpha;
    };
    static constexpr Stop stops[] = { { 0.0f, 0xff1b2a44, 0.06f },
                                      { 0.4f, 0xff357098, 0.14f },
                                      { 0.74f, 0xff5989aa, 0.22f },
                                      { 1.0f, 0xff86d4f2, 0.32f } };
    const auto& line = mainTrace.line();
    const float w = (float)getWidth(), h = (float)getHeight();
    if (line.size() < 2)
        return;
    const auto yAt = [h] (float at) { return h + (2.0f - h) * at; };
    const auto colourOf = [alpha] (const Stop& s)
    { return juce::Colour (s.argb).withAlpha (juce::jlimit (0.0f, 1.0f, s.alpha * alpha)); };
    // Row r belongs to the stretch its top edge lies in, as JUCE picks a
    // gradient row's colour; the last stretch holds its top colour above.
    constexpr size_t count = std::size (stops) - 1;
    std::array<vantor4::glass::ColumnTrace::VerticalFill, count> fills;
    std::array<float, count> tops;
    for (size_t k = 0; k < count; ++k)
    {
        tops[k] = k + 1 == count ? 0.0f : std::floor (yAt (stops[k + 1].at)) + 1.0f;
        fills[k] = { colourOf (stops[k + 1]), colourOf (stops[k]), yAt (stops[k + 1].at), yAt (stops[k].at) };
    }
    fill.fillBelow (g, w, { line.data(), (int)line.size() }, h, fills.data(), tops.data(), (int)count);
}

SpectrumAnalyzer::RowsKey SpectrumAnalyzer::rowsKey() const
{
    return {
        shownPost, shownPre, showPre, showBoth, opacity, model.bottomDb(), model.topDb(), getWidth(), getHeight()
    };
}

bool SpectrumAnalyzer::RowsKey::operator== (const RowsKey& o) const noexcept
{
    return post.smoothed == o.post.smoothed && post.peak == o.post.peak && pre.smoothed == o.pre.smoothed &&
           pre.peak == o.pre.peak && showPre == o.showPre && showBoth == o.showBoth && opacity == o.opacity &&
           bottomDb == o.bottomDb && topDb == o.topDb && width == o.width && height == o.height;
}

void SpectrumAnalyzer::paint (juce::Graphics& g)
{
    const float h = (float)getHeight();
    // The traces flattened and the rows they reach as drawn now: those the
    // last step worked out when it showed these levels.
    const auto key = rowsKey();
    if (nowRowsKey && *nowRowsKey == key && flattenedKey && *flattenedKey == key)
        paintedRows = nowRows;
    else
        traceRows (paintedRows);
    if (getWidth() <= 1 || h <= 0.0f || opacity <= 0.0f)
        return;
    const auto colour = [] (juce::uint32 argb, float alpha)
    { return juce::Colour (argb).withAlpha (juce::jlimit (0.0f, 1.0f, alpha)); };
    using vantor4::glass::strokeRisingTrace;
    constexpr auto rounded = vantor4::glass::PolylineStroke::Ends::rounded;
    const float a = showPre ? opacity * 0.75f : opacity;

    if (showBoth)
        strokeRisingTrace (g, otherTrace, { { 1.0f, colour (0xff7fa8c8, 0.34f * opacity) } }, rounded, strokeStrip);

    fillUnderTrace (g, a);

    // The glow, then the line over it.
    strokeRisingTrace (
        g, mainTrace,
        { { 3.6f, colour (0xff5ab6e6, 0.07f * a) }, { 1.3f, colour (showPre ? 0xff7fa8c8 : 0xffaec6da, 0.52f * a) } },
        rounded, strokeStrip);

    strokeRisingTrace (g, peakTrace, { { 1.0f, colour (palette::spectrumAlt.getARGB(), 0.22f * a) } }, rounded,
                       strokeStrip);
}
} // namespace corla::ui
