#include "products/trennic/ui/SpectrumAnalyzer.h"
#include "products/trennic/ui/GraphGeometry.h"
#include "shared/ui/TraceStroke.h"
#include "tests/support/PixelCount.h"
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

// Fills the buffer with noise of the given level and pushes it into the FIFO
// on both channels.
void pushNoise (corla::dsp::AnalyserFifo& fifo, juce::Random& random, std::vector<float>& noise, float level)
{
    for (auto& v : noise)
        v = level * (random.nextFloat() * 2.0f - 1.0f);
    const float* channels[] = { noise.data(), noise.data() };
    fifo.push (channels, 2, (int)noise.size());
}

// Paints the analyser into the kept picture over the areas its last step asked
// for, as a window does, and counts the pixels where that picture and a whole
// paint over the same backdrop differ.
int pixelsOffAWholePaint (corla::ui::SpectrumAnalyzer& analyser, const std::vector<juce::Rectangle<int>>& areas,
                          juce::Image& kept, juce::Colour backdrop)
{
    juce::RectangleList<int> asked;
    for (const auto& r : areas)
        asked.add (r);
    {
        juce::Graphics g (kept);
        g.reduceClipRegion (asked);
        g.fillAll (backdrop);
        analyser.paint (g);
    }
    juce::Image whole (juce::Image::ARGB, kept.getWidth(), kept.getHeight(), true);
    {
        juce::Graphics g (whole);
        g.fillAll (backdrop);
        analyser.paint (g);
    }
    return talvane::test::differingPixels (kept, whole);
}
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
    EXPECT_LT (farBelow.getRight(), atPeak.getX()) << "the floor's rows are not joined up to the peak";
}

// The area under the trace is filled straight into the pixels: below the
// trace's strokes every pixel is as JUCE fills the closed trace with the
// fill's gradient, 6 % of the deep blue at the floor through 14 % and 22 %
// to 32 % of the light blue at the top.
TEST (TrennicSpectrumAnalyzer, TheAreaUnderTheTraceIsFilledAsJuceFillsIt)
{
    corla::dsp::AnalyserFifo post, pre;
    corla::ui::SpectrumAnalyzer analyser (post, pre, 48000.0);
    constexpr int w = 1200, h = 500;
    analyser.setBounds (0, 0, w, h);
    juce::Random random (3);
    std::vector<float> noise (768);
    for (int tick = 0; tick < 40; ++tick)
    {
        for (auto& s : noise)
            s = 0.5f * (random.nextFloat() * 2.0f - 1.0f);
        const float* channels[] = { noise.data(), noise.data() };
        post.push (channels, 2, (int)noise.size());
        analyser.step();
    }

    juce::Image painted (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
    {
        juce::Graphics g (painted);
        analyser.paint (g);
    }

    // The reference: the same trace as a path, filled by JUCE.
    std::vector<juce::Point<float>> points;
    for (int i = 0; i < corla::ui::SpectrumModel::numPoints; ++i)
        points.push_back (
            { analyser.xForPoint (i), analyser.yForLevel (analyser.getModel().post.smoothed[(size_t)i]) });
    vantor4::glass::PolylineStroke trace;
    trace.setCatmullRom (points.data(), (int)points.size());
    const auto& line = trace.line();
    juce::Path area;
    area.startNewSubPath (line.front());
    for (const auto& p : line)
        area.lineTo (p);
    area.lineTo (line.back().x, (float)h);
    area.lineTo (line.front().x, (float)h);
    area.closeSubPath();
    juce::ColourGradient gradient (juce::Colour (0xff1b2a44).withAlpha (0.06f), 0.0f, (float)h,
                                   juce::Colour (0xff86d4f2).withAlpha (0.32f), 0.0f, 2.0f, false);
    gradient.addColour (0.4, juce::Colour (0xff357098).withAlpha (0.14f));
    gradient.addColour (0.74, juce::Colour (0xff5989aa).withAlpha (0.22f));
    juce::Image reference (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
    {
        juce::Graphics g (reference);
        g.setGradientFill (gradient);
        g.fillPath (area);
    }

    // Column by column, the rows more than 4 px below the trace and the
    // peak line near it.
    std::vector<float> lowest ((size_t)w, 0.0f);
    const auto reach = [&lowest, w] (const std::vector<juce::Point<float>>& l)
    {
        for (const auto& p : l)
            for (int x = (int)std::floor (p.x) - 3; x <= (int)std::ceil (p.x) + 3; ++x)
                if (x >= 0 && x < w)
                    lowest[(size_t)x] = std::max (lowest[(size_t)x], p.y);
    };
    reach (line);
    for (int i = 0; i < corla::ui::SpectrumModel::numPoints; ++i)
        points[(size_t)i].y = analyser.yForLevel (analyser.getModel().post.peak[(size_t)i]);
    vantor4::glass::PolylineStroke peak;
    peak.setCatmullRom (points.data(), (int)points.size());
    reach (peak.line());
    const juce::Image::BitmapData a (painted, juce::Image::BitmapData::readOnly),
        b (reference, juce::Image::BitmapData::readOnly);
    int compared = 0, worst = 0;
    for (int x = 0; x < w; ++x)
        for (int y = (int)std::ceil (lowest[(size_t)x]) + 4; y < h; ++y, ++compared)
        {
            const auto* p = a.getPixelPointer (x, y);
            const auto* q = b.getPixelPointer (x, y);
            for (int c = 0; c < 4; ++c)
                worst = std::max (worst, std::abs ((int)p[c] - (int)q[c]));
        }
    EXPECT_GT (compared, w * h / 4);
    EXPECT_LE (worst, 1);
}

// Each trace repaints its own rows: once loud noise turns quiet, the peak
// line falls slowly while the trace falls fast, and the backdrop between them
// is left alone.
TEST (TrennicSpectrumAnalyzer, TheRowsBetweenThePeakLineAndTheTraceAreNotRepainted)
{
    corla::dsp::AnalyserFifo post, pre;
    corla::ui::SpectrumAnalyzer analyser (post, pre, 48000.0);
    analyser.setBounds (0, 0, 1280, 300);
    analyser.setVisible (true);
    auto* recorder = new RepaintAreas();
    analyser.setCachedComponentImage (recorder);
    juce::Image canvas (juce::Image::ARGB, 1280, 300, true);
    juce::Random random (5);
    std::vector<float> noise (768);
    const auto stepAndPaint = [&] (float amplitude, int)
    {
        for (auto& v : noise)
            v = amplitude * (random.nextFloat() * 2.0f - 1.0f);
        const float* channels[] = { noise.data(), noise.data() };
        post.push (channels, 2, (int)noise.size());
        analyser.step();
        juce::Graphics g (canvas);
        analyser.paint (g);
    };
    int tick = 0;
    for (; tick < 60; ++tick)
        stepAndPaint (0.5f, tick);
    for (; tick < 90; ++tick)
        stepAndPaint (0.005f, tick);
    recorder->areas.clear();
    stepAndPaint (0.005f, tick);
    ASSERT_FALSE (recorder->areas.empty());

    const auto peak = (int)std::lround (24.0 * std::log2 (1000.0 / 10.0));
    const auto& model = analyser.getModel();
    const float peakY = analyser.yForLevel (model.post.peak[(size_t)peak]);
    const float traceY = analyser.yForLevel (model.post.smoothed[(size_t)peak]);
    ASSERT_GT (traceY - peakY, 60.0f) << "the peak line stays well above the trace";
    const juce::Point<int> between ((int)analyser.xForPoint (peak), (int)(0.5f * (peakY + traceY)));
    for (const auto& r : recorder->areas)
        EXPECT_FALSE (r.contains (between)) << r.toString();
}

// Within a strip the rows of the three traces (the trace, its peak line and
// the other tap's) overlap or lie close: a step asks for them as one area
// where they meet, so no two areas it asks for in a strip overlap or nearly
// touch.
TEST (TrennicSpectrumAnalyzer, AStepAsksForOneAreaWhereTheTracesRowsMeet)
{
    corla::dsp::AnalyserFifo post, pre;
    corla::ui::SpectrumAnalyzer analyser (post, pre, 48000.0);
    analyser.setBounds (0, 0, 1280, 300);
    analyser.setVisible (true);
    analyser.setShowBoth (true);
    auto* recorder = new RepaintAreas();
    analyser.setCachedComponentImage (recorder);
    juce::Image canvas (juce::Image::ARGB, 1280, 300, true);
    juce::Random random (11);
    std::vector<float> noise (768);
    int asked = 0;
    for (int tick = 0; tick < 60; ++tick)
    {
        for (auto* fifo : { &post, &pre })
            pushNoise (*fifo, random, noise, 0.3f);
        recorder->areas.clear();
        analyser.step();
        const auto& areas = recorder->areas;
        asked += (int)areas.size();
        for (size_t i = 0; i < areas.size(); ++i)
            for (size_t j = i + 1; j < areas.size(); ++j)
                if (areas[i].getX() == areas[j].getX())
                    EXPECT_FALSE (areas[i].expanded (0, 4).intersects (areas[j].expanded (0, 4)))
                        << tick << ": " << areas[i].toString() << " and " << areas[j].toString();
        juce::Graphics g (canvas);
        analyser.paint (g);
    }
    EXPECT_GT (asked, 0);
}

// Each rectangle costs on its way to the screen: under noise, neighbouring
// strips are asked for together where that costs fewer pixels than the
// rectangles it saves, at every width.
TEST (TrennicSpectrumAnalyzer, ANoisySpectrumAsksForFewRectangles)
{
    struct Case
    {
        juce::Point<int> size;
        size_t fewest; // about one rectangle per 80 px of width
    };
    for (const auto [size, fewest] : { Case{ { 880, 260 }, 12 }, Case{ { 1600, 480 }, 20 } })
    {
        SCOPED_TRACE (size.toString());
        corla::dsp::AnalyserFifo post, pre;
        corla::ui::SpectrumAnalyzer analyser (post, pre, 48000.0);
        analyser.setBounds (0, 0, size.x, size.y);
        analyser.setVisible (true);
        auto* recorder = new RepaintAreas();
        analyser.setCachedComponentImage (recorder);
        juce::Image canvas (juce::Image::ARGB, size.x, size.y, true);
        juce::Random random (7);
        std::vector<float> noise (768);
        size_t most = 0;
        double pixels = 0.0;
        int shown = 0;
        for (int tick = 0; tick < 60; ++tick)
        {
            pushNoise (post, random, noise, 0.3f);
            recorder->areas.clear();
            if (analyser.step() && tick >= 40)
            {
                ++shown;
                most = std::max (most, recorder->areas.size());
                for (const auto& r : recorder->areas)
                    pixels += (double)r.getWidth() * (double)r.getHeight();
            }
            juce::Graphics g (canvas);
            analyser.paint (g);
        }
        ASSERT_GT (shown, 0);
        EXPECT_LE (most, fewest) << "a few rectangles, not one or more per strip";
        EXPECT_LT (pixels / shown, 0.3 * size.x * size.y) << "not joined across the traces' whole range";
    }
}

// A paint that draws the traces somewhere the last step did not work out
// (here the opacity came back between them) takes their rows anew: until the
// next paint every step repaints where it drew them.
TEST (TrennicSpectrumAnalyzer, AStepRepaintsWhereTheLastPaintDrewTheTraces)
{
    corla::dsp::AnalyserFifo post, pre;
    corla::ui::SpectrumAnalyzer analyser (post, pre, 48000.0);
    analyser.setBounds (0, 0, 1280, 300);
    analyser.setVisible (true);
    analyser.setShowBoth (true);
    auto* recorder = new RepaintAreas();
    analyser.setCachedComponentImage (recorder);
    juce::Image canvas (juce::Image::ARGB, 1280, 300, true);
    int tick = 0;
    for (; tick < 30; ++tick)
    {
        pushAnalyserSine (pre, 0.9f, tick);
        analyser.step();
        juce::Graphics g (canvas);
        analyser.paint (g);
    }
    analyser.setOpacity (0.0f);
    pushAnalyserSine (pre, 0.9f, tick++);
    analyser.step();
    analyser.setOpacity (1.0f);
    {
        juce::Graphics g (canvas);
        analyser.paint (g);
    }
    const auto peak = (int)std::lround (24.0 * std::log2 (1000.0 / 10.0));
    const juce::Point<int> drawn ((int)analyser.xForPoint (peak),
                                  (int)analyser.yForLevel (analyser.getModel().pre.smoothed[(size_t)peak]));
    ASSERT_LT (drawn.y, 150);
    for (int quiet = 0; quiet < 30; ++quiet)
    {
        recorder->areas.clear();
        pushAnalyserSine (pre, 0.0f, tick++);
        analyser.step();
    }
    ASSERT_GT (analyser.yForLevel (analyser.getModel().pre.smoothed[(size_t)peak]), (float)drawn.y + 60.0f);
    bool asked = false;
    for (const auto& r : recorder->areas)
        asked = asked || r.contains (drawn);
    EXPECT_TRUE (asked) << "the rows the paint drew the trace in";
}

// Shown every second step: the levels step each time, but a step between two
// shown ones asks for no repaint, and a paint then shows the levels as they
// were at the last shown step.
TEST (TrennicSpectrumAnalyzer, ShownEverySecondStepWhileTheLevelsStepEachTime)
{
    corla::dsp::AnalyserFifo post, pre;
    corla::ui::SpectrumAnalyzer analyser (post, pre, 48000.0);
    analyser.setBounds (0, 0, 640, 300);
    analyser.setVisible (true);
    analyser.setDisplayEvery (2);
    auto* recorder = new RepaintAreas();
    analyser.setCachedComponentImage (recorder);
    juce::Random random (3);
    std::vector<float> noise (768);
    const auto picture = [&analyser]
    {
        juce::Image canvas (juce::Image::ARGB, 640, 300, true);
        juce::Graphics g (canvas);
        analyser.paint (g);
        return canvas;
    };
    const auto same = [] (const juce::Image& a, const juce::Image& b)
    {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;
        return true;
    };
    juce::Image shown;
    for (int step = 0; step < 40; ++step)
    {
        pushNoise (post, random, noise, 0.3f);
        recorder->areas.clear();
        const auto levels = analyser.getModel().post.smoothed;
        const bool repainted = analyser.step();
        EXPECT_NE (levels, analyser.getModel().post.smoothed) << "the levels step at step " << step;
        EXPECT_EQ (repainted, step % 2 == 1) << step;
        EXPECT_EQ (recorder->areas.empty(), !repainted) << step;
        const auto now = picture();
        if (step >= 2)
            EXPECT_EQ (same (now, shown), !repainted) << step;
        if (repainted)
            shown = now;
    }
}

// Painting only the areas the steps ask for, over what was painted before,
// gives the picture a whole paint gives: loud and quiet noise into both taps,
// both traces shown, the traces jumping up and down the rows.
TEST (TrennicSpectrumAnalyzer, PaintingOnlyTheAskedAreasKeepsThePictureWhole)
{
    constexpr int w = 1200, h = 512;
    corla::dsp::AnalyserFifo post, pre;
    corla::ui::SpectrumAnalyzer analyser (post, pre, 48000.0);
    analyser.setBounds (0, 0, w, h);
    analyser.setVisible (true);
    analyser.setShowBoth (true);
    auto* recorder = new RepaintAreas();
    analyser.setCachedComponentImage (recorder);
    const juce::Colour backdrop (0xff101418);
    juce::Image kept (juce::Image::ARGB, w, h, true);
    juce::Graphics (kept).fillAll (backdrop);
    juce::Random random (11);
    std::vector<float> noise (768), other (768);
    int differing = 0, worstStep = -1;
    for (int step = 0; step < 48; ++step)
    {
        const float level = step % 8 < 4 ? 0.6f : 0.004f;
        for (size_t i = 0; i < noise.size(); ++i)
        {
            noise[i] = level * (random.nextFloat() * 2.0f - 1.0f);
            other[i] = 0.5f * level * (random.nextFloat() * 2.0f - 1.0f);
        }
        const float* postChannels[] = { noise.data(), noise.data() };
        const float* preChannels[] = { other.data(), other.data() };
        post.push (postChannels, 2, (int)noise.size());
        pre.push (preChannels, 2, (int)other.size());
        recorder->areas.clear();
        if (!analyser.step())
            continue;
        const int here = pixelsOffAWholePaint (analyser, recorder->areas, kept, backdrop);
        if (here > 0 && worstStep < 0)
            worstStep = step;
        differing += here;
    }
    EXPECT_EQ (differing, 0) << "first at step " << worstStep;
}

// A tone whose peak lies in the last strip, coming and going: the areas the
// steps ask for there reach as high as its peak, as in the strips before.
TEST (TrennicSpectrumAnalyzer, TheLastStripRepaintsTheRowsItsTraceReaches)
{
    constexpr int w = 600, h = 300;
    corla::dsp::AnalyserFifo post, pre;
    corla::ui::SpectrumAnalyzer analyser (post, pre, 48000.0);
    analyser.setBounds (0, 0, w, h);
    analyser.setVisible (true);
    auto* recorder = new RepaintAreas();
    analyser.setCachedComponentImage (recorder);
    juce::Image kept (juce::Image::ARGB, w, h, true);
    const double hz = corla::ui::graph::frequencyAtX ((float)w - 6.0f, (float)w);
    std::vector<float> tone (768);
    int differing = 0;
    for (int step = 0; step < 24; ++step)
    {
        const float level = step % 12 < 6 ? 0.5f : 0.0f;
        for (size_t i = 0; i < tone.size(); ++i)
            tone[i] = level * (float)std::sin (juce::MathConstants<double>::twoPi * hz *
                                               (double)(step * (int)tone.size() + (int)i) / 48000.0);
        const float* channels[] = { tone.data(), tone.data() };
        post.push (channels, 2, (int)tone.size());
        recorder->areas.clear();
        if (!analyser.step())
            continue;
        differing += pixelsOffAWholePaint (analyser, recorder->areas, kept, juce::Colours::black);
    }
    EXPECT_EQ (differing, 0);
}

// A setting turned and turned back between two steps paints the picture it
// painted before: the traces drawn follow what is shown at each paint.
TEST (TrennicSpectrumAnalyzer, ASettingTurnedBackPaintsThePictureAsBefore)
{
    constexpr int w = 600, h = 300;
    corla::dsp::AnalyserFifo post, pre;
    corla::ui::SpectrumAnalyzer analyser (post, pre, 48000.0);
    analyser.setBounds (0, 0, w, h);
    juce::Random random (4);
    std::vector<float> loud (768), quiet (768);
    for (int tick = 0; tick < 30; ++tick)
    {
        for (size_t i = 0; i < loud.size(); ++i)
        {
            loud[i] = 0.6f * (random.nextFloat() * 2.0f - 1.0f);
            quiet[i] = 0.01f * (random.nextFloat() * 2.0f - 1.0f);
        }
        const float* postChannels[] = { loud.data(), loud.data() };
        const float* preChannels[] = { quiet.data(), quiet.data() };
        post.push (postChannels, 2, (int)loud.size());
        pre.push (preChannels, 2, (int)quiet.size());
        analyser.step();
    }
    const auto painted = [&]
    {
        juce::Image image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        analyser.paint (g);
        return image;
    };
    const auto before = painted();

    const struct
    {
        const char* name;
        std::function<void (bool)> turn;
    } cases[] = {
        { "pre tap", [&] (bool on) { analyser.setShowPre (on); } },
        { "both taps", [&] (bool on) { analyser.setShowBoth (on); } },
        { "range", [&] (bool on) { analyser.setRange (on ? 2 : 1); } },
        { "opacity", [&] (bool on) { analyser.setOpacity (on ? 0.0f : 1.0f); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        c.turn (true);
        const auto turned = painted();
        c.turn (false);
        EXPECT_EQ (talvane::test::differingPixels (painted(), before), 0);
        EXPECT_GT (talvane::test::differingPixels (turned, before), 100) << "the setting shows";
    }
}

// The fill, glow and lines draw the same bytes with the kit's eight-pixel
// paths as with its four-pixel ones, over a backdrop and over nothing.
TEST (TrennicSpectrumAnalyzer, DrawsTheSameBytesEightPixelsAtATimeAsFour)
{
    if (!__builtin_cpu_supports ("avx2"))
        GTEST_SKIP() << "no AVX2";
    const struct
    {
        int w, h;
        bool both, pre;
        float opacity;
        juce::uint32 backdrop;
    } cases[] = {
        { 1200, 676, false, false, 1.0f, 0xff101418 },
        { 1200, 676, true, false, 1.0f, 0x00000000 },
        { 861, 433, true, true, 0.6f, 0xff2a2218 },
        { 2400, 1352, false, false, 1.0f, 0xff101418 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.w << " x " << c.h << (c.both ? ", both taps" : ""));
        corla::dsp::AnalyserFifo post, pre;
        corla::ui::SpectrumAnalyzer analyser (post, pre, 48000.0);
        analyser.setBounds (0, 0, c.w, c.h);
        analyser.setShowBoth (c.both);
        analyser.setShowPre (c.pre);
        analyser.setOpacity (c.opacity);
        juce::Random random (c.w);
        std::vector<float> loud (768), quiet (768);
        for (int tick = 0; tick < 30; ++tick)
        {
            for (size_t i = 0; i < loud.size(); ++i)
            {
                loud[i] = 0.5f * (random.nextFloat() * 2.0f - 1.0f);
                quiet[i] = 0.02f * (random.nextFloat() * 2.0f - 1.0f);
            }
            const float* postChannels[] = { loud.data(), loud.data() };
            const float* preChannels[] = { quiet.data(), quiet.data() };
            post.push (postChannels, 2, (int)loud.size());
            pre.push (preChannels, 2, (int)quiet.size());
            analyser.step();
        }
        const auto painted = [&] (bool wide)
        {
            vantor4::glass::setTraceStrokeWideRows (wide);
            vantor4::glass::setColumnTraceWideRows (wide);
            juce::Image image (juce::Image::ARGB, c.w, c.h, true, juce::SoftwareImageType());
            juce::Graphics g (image);
            g.fillAll (juce::Colour (c.backdrop));
            analyser.paint (g);
            vantor4::glass::setTraceStrokeWideRows (true);
            vantor4::glass::setColumnTraceWideRows (true);
            return image;
        };
        const auto four = painted (false);
        EXPECT_TRUE (talvane::test::sameBytes (painted (true), four));
        juce::Image blank (juce::Image::ARGB, c.w, c.h, true, juce::SoftwareImageType());
        juce::Graphics (blank).fillAll (juce::Colour (c.backdrop));
        EXPECT_GT (talvane::test::differingPixels (four, blank), c.w * c.h / 8);
    }
}
