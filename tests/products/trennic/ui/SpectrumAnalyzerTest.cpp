#include "products/trennic/ui/SpectrumAnalyzer.h"
#include "tests/support/RepaintCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace
{
// Repaint requests reach a component's cached image first, window or not.
struct RepaintCounter : juce::CachedComponentImage
{
    void paint (juce::Graphics&) override {}
    bool invalidateAll() override { return ++requests, false; }
    bool invalidate (const juce::Rectangle<int>&) override { return ++requests, false; }
    void releaseResources() override {}
    int requests = 0;
};
} // namespace

// The display setters run again on every upkeep pass; only a change repaints
// (speed only steers the smoothing and never repaints).
TEST (TrennicSpectrumAnalyzer, SettersRepaintOnlyWhenTheValueChanged)
{
    corla::dsp::AnalyserFifo post, pre;
    corla::ui::SpectrumAnalyzer analyser (post, pre, 48000.0);
    analyser.setBounds (0, 0, 600, 300);
    analyser.setVisible (true);
    auto* counter = new RepaintCounter();
    analyser.setCachedComponentImage (counter);

    struct Case
    {
        const char* what;
        std::function<void()> unchanged, changed;
    };
    const Case cases[] = {
        { "tilt", [&] { analyser.setTilt (2); }, [&] { analyser.setTilt (3); } },
        { "range", [&] { analyser.setRange (1); }, [&] { analyser.setRange (0); } },
        { "show pre", [&] { analyser.setShowPre (false); }, [&] { analyser.setShowPre (true); } },
        { "show both", [&] { analyser.setShowBoth (false); }, [&] { analyser.setShowBoth (true); } },
        { "frozen", [&] { analyser.setFrozen (false); }, [&] { analyser.setFrozen (true); } },
        { "opacity", [&] { analyser.setOpacity (1.0f); }, [&] { analyser.setOpacity (0.5f); } },
        { "resolution", [&] { analyser.setResolution (1); }, [&] { analyser.setResolution (2); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        counter->requests = 0;
        for (int pass = 0; pass < 5; ++pass)
            c.unchanged();
        EXPECT_EQ (counter->requests, 0);
        c.changed();
        EXPECT_EQ (counter->requests, 1);
        c.changed();
        EXPECT_EQ (counter->requests, 1);
    }

    counter->requests = 0;
    analyser.setSpeed (0);
    analyser.setSpeed (2);
    EXPECT_EQ (counter->requests, 0);
}

namespace
{
// One tick's worth of a sine of the given amplitude into the post FIFO.
void pushAnalyserSine (corla::dsp::AnalyserFifo& fifo, float amplitude, int tick)
{
    constexpr int frames = 768;
    std::vector<float> l ((size_t)frames);
    for (int i = 0; i < frames; ++i)
        l[(size_t)i] = amplitude * (float)std::sin (juce::MathConstants<double>::twoPi * 1000.0 *
                                                    (double)(tick * frames + i) / 48000.0);
    const float* channels[] = { l.data(), l.data() };
    fifo.push (channels, 2, frames);
}
} // namespace

// A moving spectrum repaints the rows its traces reach, now or at the last
// paint: rows above them stay as they were.
TEST (TrennicSpectrumAnalyzer, AStepRepaintsOnlyTheRowsItsTracesReach)
{
    corla::dsp::AnalyserFifo post, pre;
    corla::ui::SpectrumAnalyzer analyser (post, pre, 48000.0);
    analyser.setBounds (0, 0, 600, 300);
    talvane::test::RepaintCounter counter (analyser);
    juce::Image canvas (juce::Image::ARGB, 600, 300, true);
    // The area the steps asked to repaint.
    const auto stepAndPaint = [&] (float amplitude, int ticks, int& tick)
    {
        counter.repaints = 0;
        counter.area = {};
        for (int i = 0; i < ticks; ++i, ++tick)
        {
            pushAnalyserSine (post, amplitude, tick);
            analyser.step();
            juce::Graphics g (canvas);
            analyser.paint (g);
        }
    };

    int tick = 0;
    stepAndPaint (0.001f, 60, tick); // a quiet sine: its peak stays low
    ASSERT_GT (counter.repaints, 0);
    const auto quiet = counter.area;
    EXPECT_GT (quiet.getY(), 100);
    EXPECT_EQ (quiet.getBottom(), 300);
    EXPECT_EQ (quiet.getWidth(), 600);

    stepAndPaint (0.9f, 60, tick); // a loud one reaches higher
    EXPECT_LT (counter.area.getY(), quiet.getY() - 50);
}

namespace
{
// Every area a repaint asked for, one by one.
struct RepaintAreas : juce::CachedComponentImage
{
    void paint (juce::Graphics&) override {}
    bool invalidateAll() override { return false; }
    bool invalidate (const juce::Rectangle<int>& r) override
    {
        areas.push_back (r);
        return false;
    }
    void releaseResources() override {}
    std::vector<juce::Rectangle<int>> areas;
};
} // namespace

// What an opaque plate above hides is left out of a step's repaint; the rest
// of the rows the traces reach is still asked for, to the bottom.
TEST (TrennicSpectrumAnalyzer, AStepRepaintsAroundTheCoveredArea)
{
    corla::dsp::AnalyserFifo post, pre;
    corla::ui::SpectrumAnalyzer analyser (post, pre, 48000.0);
    analyser.setBounds (0, 0, 600, 300);
    analyser.setVisible (true);
    auto* recorder = new RepaintAreas();
    analyser.setCachedComponentImage (recorder);
    const juce::Rectangle<int> covered (100, 220, 250, 60);
    analyser.coveredArea = [covered] { return covered; };

    for (int tick = 0; tick < 40; ++tick)
    {
        pushAnalyserSine (post, 0.9f, tick);
        analyser.step();
    }
    ASSERT_FALSE (recorder->areas.empty());
    juce::RectangleList<int> asked;
    for (const auto& r : recorder->areas)
    {
        EXPECT_FALSE (r.intersects (covered)) << r.toString();
        asked.add (r);
    }
    const auto bounds = asked.getBounds();
    EXPECT_EQ (bounds.getBottom(), 300);
    EXPECT_EQ (bounds.getWidth(), 600);
    juce::RectangleList<int> missing (bounds);
    missing.subtract (asked);
    EXPECT_EQ (missing.getBounds(), covered) << "only the covered area is left out";
}

// Below a trace lies the unchanging fill and above it the backdrop: a step
// repaints, strip by strip, only the rows near the traces. With a sine the
// strips far from its peak ask only for the rows near the floor.
TEST (TrennicSpectrumAnalyzer, AStepRepaintsInEachStripOnlyTheRowsNearItsTraces)
{
    corla::dsp::AnalyserFifo post, pre;
    corla::ui::SpectrumAnalyzer analyser (post, pre, 48000.0);
    analyser.setBounds (0, 0, 1280, 300);
    analyser.setVisible (true);
    auto* recorder = new RepaintAreas();
    analyser.setCachedComponentImage (recorder);
    juce::Image canvas (juce::Image::ARGB, 1280, 300, true);
    const auto stepAndPaint = [&] (int tick)
    {
        pushAnalyserSine (post, 0.9f, tick);
        analyser.step();
        juce::Graphics g (canvas);
        analyser.paint (g);
    };
    int tick = 0;
    for (; tick < 80; ++tick)
        stepAndPaint (tick);
    recorder->areas.clear();
    for (; tick < 90; ++tick)
        stepAndPaint (tick);
    ASSERT_FALSE (recorder->areas.empty());

    const auto askedIn = [&] (float x)
    {
        juce::RectangleList<int> asked;
        for (const auto& r : recorder->areas)
            if ((float)r.getX() <= x && x < (float)r.getRight())
                asked.add (r);
        return asked.getBounds();
    };
    // The 1 kHz peak, and 20 Hz far below it where only the floor moves.
    int peak = 0;
    for (int i = 1; i < corla::ui::SpectrumModel::numPoints; ++i)
        if (analyser.getModel().post.smoothed[(size_t)i] > analyser.getModel().post.smoothed[(size_t)peak])
            peak = i;
    const auto atPeak = askedIn (analyser.xForPoint (peak));
    const auto farBelow = askedIn (analyser.xForPoint (14));
    EXPECT_LT (atPeak.getY(), 100);
    EXPECT_EQ (atPeak.getBottom(), 300);
    EXPECT_GT (farBelow.getY(), 250) << "a strip far from the peak repaints only near the floor";
    EXPECT_EQ (farBelow.getBottom(), 300);
    EXPECT_LE (farBelow.getWidth(), 128);
}
