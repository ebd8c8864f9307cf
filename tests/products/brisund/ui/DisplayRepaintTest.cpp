#include "products/brisund/BrisundParameters.h"
#include "tests/products/brisund/ui/EditorFixture.h"
#include "tests/support/FindComponent.h"
#include "tests/support/PictureDigest.h"
#include "tests/support/RepaintCounter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
// Full transforms' worth of a sine at `hz` and `gain`, into both analyser FIFOs.
void feedSine (MultibandCompressAudioProcessor& p, float hz, float gain)
{
    std::vector<float> samples (8192);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = gain * std::sin (2.0f * 3.14159265f * hz * (float)i / 48000.0f);
    p.engine.inputFifo.push (samples.data(), (int)samples.size());
    p.engine.outputFifo.push (samples.data(), (int)samples.size());
}

// Transforms' worth of white noise into both analyser FIFOs.
void feedNoise (MultibandCompressAudioProcessor& p, juce::Random& random, int samples)
{
    std::vector<float> noise ((size_t)samples);
    for (auto& s : noise)
        s = 0.3f * (2.0f * random.nextFloat() - 1.0f);
    p.engine.inputFifo.push (noise.data(), (int)noise.size());
    p.engine.outputFifo.push (noise.data(), (int)noise.size());
}

using talvane::test::RepaintAreas;

// Pixels of two pictures more than a few levels apart in any channel.
int pixelsApart (const juce::Image& a, const juce::Image& b)
{
    int n = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            const auto apart = [] (juce::uint8 u, juce::uint8 v) { return std::abs ((int)u - (int)v) > 4; };
            n += apart (p.getRed(), q.getRed()) || apart (p.getGreen(), q.getGreen()) ||
                         apart (p.getBlue(), q.getBlue()) || apart (p.getAlpha(), q.getAlpha())
                     ? 1
                     : 0;
        }
    return n;
}

juce::Image paintedWhole (juce::Component& c)
{
    juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
    juce::Graphics g (image);
    c.paintEntireComponent (g, false);
    return image;
}

// Paints the component into the picture on screen over just the areas asked
// for, as a window's repaint does.
void paintOver (juce::Image& shown, juce::Component& c, const juce::RectangleList<int>& areas)
{
    for (const auto& r : areas)
        shown.clear (r);
    juce::Graphics g (shown);
    if (g.reduceClipRegion (areas))
        c.paintEntireComponent (g, false);
}

// The display's backdrop drawn once, as the first paint on screen does.
void paintOnce (juce::Component& c)
{
    juce::Image canvas (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
    juce::Graphics g (canvas);
    c.paintEntireComponent (g, false);
}
} // namespace

TEST_F (EditorFixture, AMovingSpectrumRepaintsOnlyTheStripsThatMoved)
{
    settle();
    paintOnce (display());
    frame (130);                        // past the idle repaint, with nothing moving
    EXPECT_TRUE (display().isOpaque()); // nothing behind it paints with it
    talvane::test::RepaintCounter counter (display());
    counter.reset(); // the counter's own hook-up repaints

    feedSine (*processor, 1000.0f, 0.1f);
    frame();
    ASSERT_GT (counter.repaints, 0);
    const auto p = display().plot();
    const float x = p.xOfFrequency (1000.0f);
    EXPECT_TRUE (counter.area.getHorizontalRange().contains ((int)x));
    // The tone's peak and its window's skirt, not the whole plot.
    EXPECT_LT (counter.pixels, (juce::int64) (0.2f * p.width * p.height));
    EXPECT_LT (counter.area.getWidth(), (int)(0.3f * p.width));

    // Frames that only carry the activity on repaint nothing more.
    counter.reset();
    frame (3);
    EXPECT_EQ (counter.pixels, 0);
}

// Noise moves the curves everywhere, yet only by a little: each strip asks
// for the band its old and new curves span, not the fill beneath them.
TEST_F (EditorFixture, ABroadbandSpectrumRepaintsTheBandsTheCurvesMovedIn)
{
    settle();
    paintOnce (display());
    juce::Random random (7);
    for (int i = 0; i < 12; ++i) // a settled noise spectrum
    {
        feedNoise (*processor, random, 2048);
        frame();
    }
    talvane::test::RepaintCounter counter (display());
    counter.reset();

    juce::int64 pixels = 0;
    juce::Rectangle<int> area;
    for (int i = 0; i < 6; ++i)
    {
        feedNoise (*processor, random, 2048);
        frame();
        pixels += counter.pixels;
        area = area.isEmpty() ? counter.area : area.getUnion (counter.area);
        counter.reset();
    }
    const auto p = display().plot();
    EXPECT_GT (area.getWidth(), (int)(0.8f * p.width)) << "the whole spectrum moves";
    EXPECT_LT ((double)pixels / 6.0, 0.4 * p.width * p.height);
}

// Rectangles that overlap are cut into more on their way to the screen: the
// strips a moving spectrum asks for share no pixel, at every size.
TEST_F (EditorFixture, TheStripsANoisySpectrumAsksForShareNoPixel)
{
    for (const auto size : { juce::Point<int> (924, 660), juce::Point<int> (1120, 800), juce::Point<int> (1680, 1200) })
    {
        SCOPED_TRACE (size.toString());
        editor->setSize (size.x, size.y);
        settle();
        paintOnce (display());
        juce::Random random (7);
        for (int i = 0; i < 12; ++i) // the noise under way: only what moves repaints
        {
            feedNoise (*processor, random, 2048);
            frame();
        }
        auto& recorded = *new talvane::test::RepaintAreas (display());
        display().setCachedComponentImage (&recorded);
        const auto& asked = recorded.asked;
        juce::Range<int> columns;
        for (int i = 0; i < 6; ++i)
        {
            recorded.asked.clear();
            feedNoise (*processor, random, 2048);
            frame();
            for (size_t a = 0; a < asked.size(); ++a)
            {
                const auto range = asked[a].getHorizontalRange();
                columns = columns.isEmpty() ? range : columns.getUnionWith (range);
                for (size_t b = a + 1; b < asked.size(); ++b)
                    EXPECT_FALSE (asked[a].intersects (asked[b]))
                        << asked[a].toString() << " and " << asked[b].toString();
            }
        }
        EXPECT_GT (columns.getLength(), (int)(0.8f * display().plot().width)) << "the whole spectrum moves";
        display().setCachedComponentImage (nullptr);
    }
}

// Each rectangle costs on its way to the screen: under noise, neighbouring
// strips of moved spectrum are asked for together where that costs fewer
// pixels than the rectangles it saves, at every size.
TEST_F (EditorFixture, ANoisySpectrumAsksForFewRectangles)
{
    for (const auto size : { juce::Point<int> (924, 660), juce::Point<int> (1680, 1200) })
    {
        SCOPED_TRACE (size.toString());
        editor->setSize (size.x, size.y);
        settle();
        paintOnce (display());
        juce::Random random (7);
        for (int i = 0; i < 12; ++i)
        {
            feedNoise (*processor, random, 2048);
            frame();
        }
        auto& recorded = *new talvane::test::RepaintAreas (display());
        display().setCachedComponentImage (&recorded);
        size_t most = 0;
        double pixels = 0.0;
        for (int i = 0; i < 6; ++i)
        {
            recorded.asked.clear();
            feedNoise (*processor, random, 2048);
            frame();
            most = std::max (most, recorded.asked.size());
            for (const auto& r : recorded.asked)
                pixels += (double)r.getWidth() * (double)r.getHeight();
        }
        display().setCachedComponentImage (nullptr);
        const auto p = display().plot();
        EXPECT_LE (most, (size_t)16) << "a third of the strips of four of the 192 bins";
        EXPECT_LT (pixels / 6.0, 0.15 * p.width * p.height) << "not joined across the curves' whole range";
    }
}

// Painting only the areas asked for, frame by frame, leaves what a whole
// paint draws: nothing that moved is missed.
TEST_F (EditorFixture, PaintingOnlyTheAreasAskedForDrawsWhatAWholePaintDraws)
{
    settle();
    frame (130);
    auto shown = paintedWhole (display());
    auto whole = shown.createCopy();
    auto& asked = *new RepaintAreas (display());
    display().setCachedComponentImage (&asked);

    juce::Random random (3);
    for (int i = 0; i < 16; ++i)
    {
        if (i < 10)
            feedNoise (*processor, random, 2048);
        processor->engine.bandGainDb[(size_t)(i % 6)].publish (-0.8f * (float)i);
        asked.areas.clear();
        frame();
        paintOver (shown, display(), asked.areas);
        if (!asked.areas.isEmpty())
            whole = paintedWhole (display());
    }
    display().setCachedComponentImage (nullptr);
    EXPECT_EQ (pixelsApart (shown, whole), 0);
}

// With noise moving the whole spectrum, at the smallest, default and largest
// sizes, painting only the areas asked for leaves every pixel within 2 levels
// of a whole paint (JUCE draws the threshold lines cut by the clip up to 2
// levels apart): nothing the spectra move is left out.
TEST_F (EditorFixture, AreasAskedForUnderNoiseLeaveAWholePaintsPixels)
{
    for (const auto size : { juce::Point<int> (924, 660), juce::Point<int> (1120, 800), juce::Point<int> (1680, 1200) })
    {
        SCOPED_TRACE (size.toString());
        editor->setSize (size.x, size.y);
        settle();
        frame (130);
        auto shown = paintedWhole (display());
        auto& asked = *new RepaintAreas (display());
        display().setCachedComponentImage (&asked);

        juce::Random random (7);
        int farApart = 0;
        for (int i = 0; i < 24; ++i)
        {
            feedNoise (*processor, random, 2048);
            asked.areas.clear();
            frame();
            juce::Graphics g (shown);
            if (g.reduceClipRegion (asked.areas))
                display().paintEntireComponent (g, false);
            const auto whole = paintedWhole (display());
            for (int y = 0; y < whole.getHeight(); ++y)
                for (int x = 0; x < whole.getWidth(); ++x)
                {
                    const auto p = shown.getPixelAt (x, y), q = whole.getPixelAt (x, y);
                    const auto apart = [] (juce::uint8 u, juce::uint8 v) { return std::abs ((int)u - (int)v) > 2; };
                    farApart += apart (p.getRed(), q.getRed()) || apart (p.getGreen(), q.getGreen()) ||
                                        apart (p.getBlue(), q.getBlue())
                                    ? 1
                                    : 0;
                }
            shown = whole;
        }
        display().setCachedComponentImage (nullptr);
        EXPECT_EQ (farApart, 0);
    }
}

TEST_F (EditorFixture, AMovingGainBarRepaintsOnlyItsBand)
{
    settle();
    paintOnce (display());
    frame (130);
    talvane::test::RepaintCounter counter (display());
    counter.reset(); // the counter's own hook-up repaints

    processor->engine.bandGainDb[2].publish (-6.0f);
    frame();
    const auto p = display().plot();
    std::array<float, 5> crossovers{};
    for (int i = 0; i < 5; ++i)
        crossovers[(size_t)i] = get (brisund::xoverParamId (i));
    const auto span = mbcui::spectrum::bandSpan (crossovers, 2);
    ASSERT_GT (counter.repaints, 0);
    EXPECT_GE (counter.area.getX(), (int)p.xOfFrequency (span.lowHz) - 45);
    EXPECT_LE (counter.area.getRight(), (int)p.xOfFrequency (span.highHz) + 45);
    EXPECT_LT (counter.area.getBottom(), (int)(0.5f * p.height));
}

// The flow diagram's glow follows the gain change; it repaints its row (with
// the knobs in it) only once the glow makes a step the eye can see.
TEST_F (EditorFixture, TheFlowGlowRepaintsOnlyForAVisibleStep)
{
    settle();
    paintOnce (display());
    frame (130);
    talvane::test::RepaintCounter counter (*editor);
    counter.reset();

    processor->engine.bandGainDb[0].publish (-1.0f); // lifts the glow by about 0.0075 in the first frame
    frame();
    EXPECT_LE (counter.area.getBottom(), display().getBottom()) << "the flow row below the display repainted";

    frame (3);
    EXPECT_GT (counter.area.getBottom(), display().getBottom()) << "the glow grew but its row never repainted";
}

// Painted into an ARGB image, as the window is, the settled display keeps its
// opaque backdrop in that format, so each frame copies it rather than
// blending it: the same pixels as into an RGB image.
TEST_F (EditorFixture, TheOpaqueBackdropIsKeptInTheFormatPaintedInto)
{
    settle();
    const auto argb = paintedWhole (display());
    const auto& kept = display().getOpaqueBackdrop();
    ASSERT_TRUE (kept.isValid());
    EXPECT_EQ (kept.getFormat(), juce::Image::ARGB);

    juce::Image rgb (juce::Image::RGB, display().getWidth(), display().getHeight(), true);
    {
        juce::Graphics g (rgb);
        display().paintEntireComponent (g, false);
    }
    EXPECT_EQ (pixelsApart (argb, rgb.convertedToFormat (juce::Image::ARGB)), 0);
}

// Playing, the spectra and gain bars step every frame and are shown at the
// display's own rate, the level meters over it with them: a second of 60 Hz
// frames asks for repaints on every other frame only.
TEST_F (EditorFixture, PlayingLevelsAreShownAtTheDisplaysOwnRate)
{
    settle();
    paintOnce (display());
    frame (130);
    juce::Random random (5);
    auto& engine = processor->engine;
    constexpr int framesPerShown = 60 / mbcui::SpectrumCrossoverDisplay::movedRate; // the meters alternate at it
    const auto play = [&] (int i)
    {
        feedNoise (*processor, random, 2048);
        engine.bandGainDb[2].publish (i % 2 == 0 ? -12.0f : -3.0f);
        for (auto* level : { &engine.inputPeakDb, &engine.inputRmsDb, &engine.outputPeakDb, &engine.outputRmsDb })
            level->publish ((i / framesPerShown) % 2 == 0 ? -6.0f : -30.0f);
        frame();
    };
    for (int i = 0; i < 12; ++i)
        play (i);

    const auto meter = [this] (const char* label)
    {
        return talvane::test::findComponent<vantor4::glass::FlatMeter> (
            *editor, [label] (const vantor4::glass::FlatMeter& m) { return m.label == label; });
    };
    auto *in = meter ("IN"), *out = meter ("OUT");
    ASSERT_TRUE (in != nullptr && out != nullptr);
    talvane::test::RepaintCounter counter (display()), inCounter (*in), outCounter (*out);
    int stepped = 0, shownFrames = 0, adjacent = 0, lastShown = -2, metersShown = 0;
    for (int i = 0; i < 60; ++i)
    {
        const auto levels = display().preSpectrum().levels;
        const float gain = display().shownGainChange (2), peak = in->displayPeakDb;
        for (auto* c : { &counter, &inCounter, &outCounter })
            c->reset();
        play (i);
        stepped += levels != display().preSpectrum().levels && gain != display().shownGainChange (2) &&
                           peak != in->displayPeakDb
                       ? 1
                       : 0;
        metersShown += inCounter.repaints > 0 && outCounter.repaints > 0 ? 1 : 0;
        if (counter.repaints + inCounter.repaints + outCounter.repaints > 0)
        {
            adjacent += lastShown == i - 1 ? 1 : 0;
            lastShown = i;
            ++shownFrames;
        }
    }
    EXPECT_EQ (stepped, 60) << "every frame steps the spectra, gain bars and meters";
    EXPECT_LE (shownFrames, mbcui::SpectrumCrossoverDisplay::movedRate + 1);
    EXPECT_GE (shownFrames, mbcui::SpectrumCrossoverDisplay::movedRate - 1);
    EXPECT_GE (metersShown, mbcui::SpectrumCrossoverDisplay::movedRate - 1);
    EXPECT_EQ (adjacent, 0) << "two frames in a row were shown";
}

// Whatever repaints part of the display between shown frames (a hover, an
// expose) draws the spectra and gain bars last shown, so it never shows new
// levels inside its area and old ones around it.
TEST_F (EditorFixture, APaintBetweenShownFramesDrawsTheLevelsLastShown)
{
    settle();
    frame (130);
    auto shown = paintedWhole (display());
    auto& asked = *new RepaintAreas (display());
    display().setCachedComponentImage (&asked);
    const auto p = display().plot();
    const auto exposed = juce::Rectangle<float> (p.x0 + 0.3f * p.width, 0.0f, 0.2f * p.width, p.height).toNearestInt();

    juce::Random random (11);
    for (int i = 0; i < 12; ++i)
    {
        feedNoise (*processor, random, 2048);
        processor->engine.bandGainDb[(size_t)(i % 6)].publish (-1.5f * (float)(i + 1));
        asked.areas.clear();
        frame();
        asked.areas.add (exposed);
        paintOver (shown, display(), asked.areas);
        EXPECT_EQ (pixelsApart (shown, paintedWhole (display())), 0) << "frame " << i;
    }
    display().setCachedComponentImage (nullptr);
}

// The overlay's words (band names, solo and mute letters, a gain label, COMP
// OFF) cut by a clip one row high show exactly the pixels a whole paint gives
// there: a word is left out only where the clip misses all of its glyphs.
TEST_F (EditorFixture, TheOverlaysWordsShowWhereverAClipCutsThem)
{
    auto& tree = processor->parameters;
    tree.getParameter (brisund::bandParamId (4, "on"))->setValueNotifyingHost (0.0f);
    for (int i = 0; i < 40; ++i)
    {
        processor->engine.bandGainDb[2].publish (-6.0f);
        frame();
    }
    ASSERT_GT (std::abs (display().shownGainChange (2)), 1.0f);
    const auto whole = paintedWhole (display());

    const auto p = display().plot();
    std::array<float, 5> xovers{};
    for (int i = 0; i < 5; ++i)
        xovers[(size_t)i] = tree.getRawParameterValue (brisund::xoverParamId (i))->load();
    // Around each band's centre, away from the crossover lines.
    juce::RectangleList<int> words;
    for (int band = 0; band < 6; ++band)
    {
        const auto span = mbcui::spectrum::bandSpan (xovers, band);
        const float xc = 0.5f * (p.xOfFrequency (span.lowHz) + p.xOfFrequency (span.highHz));
        words.add (juce::Rectangle<float> (xc - 44.0f, 0.0f, 88.0f, 64.0f).getSmallestIntegerContainer());
    }
    for (int i = 0; i < 5; ++i)
        words.subtract (juce::Rectangle<int> ((int)p.xOfFrequency (xovers[(size_t)i]) - 4, 0, 9, 64));

    std::vector<juce::Rectangle<int>> cuts;
    for (int y = 0; y < 64; ++y)
        cuts.emplace_back (0, y, display().getWidth(), 1);

    int differing = 0;
    for (const auto& cut : cuts)
    {
        juce::Image image (juce::Image::ARGB, whole.getWidth(), whole.getHeight(), true);
        {
            juce::Graphics g (image);
            g.reduceClipRegion (cut);
            display().paintEntireComponent (g, false);
        }
        for (const auto& r : words)
        {
            const auto at = r.getIntersection (cut);
            for (int y = at.getY(); y < at.getBottom(); ++y)
                for (int x = at.getX(); x < at.getRight(); ++x)
                    differing += image.getPixelAt (x, y) != whole.getPixelAt (x, y) ? 1 : 0;
        }
    }
    EXPECT_EQ (differing, 0);
}

// A reduction's bar tints every row of its band from the plot's top down to
// its free end.
TEST_F (EditorFixture, AGainBarTintsEveryRowItHangsOver)
{
    const auto shownWith = [this] (float gainDb)
    {
        for (int i = 0; i < 40; ++i)
        {
            processor->engine.bandGainDb[2].publish (gainDb);
            frame();
        }
        return paintedWhole (display());
    };
    const auto without = shownWith (0.0f);
    const auto with = shownWith (-6.0f);

    const auto p = display().plot();
    std::array<float, 5> xovers{};
    for (int i = 0; i < 5; ++i)
        xovers[(size_t)i] = processor->parameters.getRawParameterValue (brisund::xoverParamId (i))->load();
    const auto span = mbcui::spectrum::bandSpan (xovers, 2);
    // Clear of the band's words and boxes at its centre.
    const int x = juce::roundToInt (0.5f * (p.xOfFrequency (span.lowHz) + p.xOfFrequency (span.highHz))) + 30;
    const float height = mbcui::spectrum::gainBarHeight (display().shownGainChange (2), p.height);
    ASSERT_GT (height, 4.0f);
    for (int y = (int)std::ceil (p.y0); y < (int)std::floor (p.y0 + height); ++y)
        EXPECT_NE (with.getPixelAt (x, y), without.getPixelAt (x, y)) << "row " << y;
}

// Every band's gain bar and label moving under noise: the bars, labels and
// strips are asked for as rectangles that share no pixel (the bars of
// neighbouring bands overlap at their crossover), few of them, and painting
// only those leaves what a whole paint draws.
TEST_F (EditorFixture, MovingGainBarsAndSpectraAskForFewRectanglesSharingNoPixel)
{
    settle();
    frame (130);
    auto shown = paintedWhole (display());
    auto& asked = *new RepaintAreas (display());
    display().setCachedComponentImage (&asked);

    juce::Random random (9);
    size_t most = 0;
    int shownFrames = 0;
    for (int i = 0; i < 40; ++i)
    {
        feedNoise (*processor, random, 2048);
        for (int band = 0; band < 6; ++band) // reductions from 1 to 9 dB, one a lift
            processor->engine.bandGainDb[(size_t)band].publish (
                (band == 4 ? 1.0f : -1.0f) * (5.0f + 4.0f * std::sin (0.25f * (float)i + (float)band)));
        asked.areas.clear();
        asked.asked.clear();
        frame();
        shownFrames += asked.asked.empty() ? 0 : 1;
        most = std::max (most, asked.asked.size());
        for (size_t a = 0; a < asked.asked.size(); ++a)
            for (size_t b = a + 1; b < asked.asked.size(); ++b)
                EXPECT_FALSE (asked.asked[a].intersects (asked.asked[b]))
                    << asked.asked[a].toString() << " and " << asked.asked[b].toString();

        paintOver (shown, display(), asked.areas);
        EXPECT_EQ (pixelsApart (shown, paintedWhole (display())), 0) << "frame " << i;
    }
    display().setCachedComponentImage (nullptr);
    EXPECT_GE (shownFrames, 15);
    EXPECT_LE (most, (size_t)22) << "the strips' few and about one for each band's bar and label";
}

// Noise and moving gain bars played for a while, each frame painted over only
// the areas it asks for as a window does, then the display painted whole at
// pixel scales 1 and 1.5: every picture as the display has always drawn it
// (the digests are of the pictures drawn before its strips took each bin's
// heights once, its curves each bin's point once and its clip tests read the
// renderer's rectangles), at the smallest, default and largest sizes.
TEST_F (EditorFixture, PlayingFramesShowThePicturesTheyAlwaysHave)
{
    struct Case
    {
        juce::Point<int> size;
        juce::uint64 shown, whole, scaled;
    };
    const Case cases[] = {
        { { 924, 660 }, 8446596745239214431ull, 8446596745239214431ull, 12483760600881609507ull },
        { { 1120, 800 }, 15553146357195882284ull, 7717459091895074279ull, 17036807551735292685ull },
        { { 1680, 1200 }, 14452036669266890695ull, 5270280636572604296ull, 9225782530086302696ull },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.size.toString());
        editor->setSize (c.size.x, c.size.y);
        settle();
        frame (130);
        auto shown = paintedWhole (display());
        auto& asked = *new RepaintAreas (display());
        display().setCachedComponentImage (&asked);
        juce::Random random (21);
        std::vector<float> in (960), out (960);
        for (int i = 0; i < 48; ++i)
        {
            // The two spectra apart: the output quieter and of its own noise.
            for (size_t k = 0; k < in.size(); ++k)
            {
                in[k] = 0.3f * (2.0f * random.nextFloat() - 1.0f);
                out[k] = 0.1f * (2.0f * random.nextFloat() - 1.0f);
            }
            processor->engine.inputFifo.push (in.data(), (int)in.size());
            processor->engine.outputFifo.push (out.data(), (int)out.size());
            for (int band = 0; band < 6; ++band)
                processor->engine.bandGainDb[(size_t)band].publish (
                    (band == 4 ? 1.0f : -1.0f) * (4.0f + 3.0f * std::sin (0.3f * (float)i + (float)band)));
            asked.areas.clear();
            editor->tickFrame (20.0f);
            paintOver (shown, display(), asked.areas);
        }
        display().setCachedComponentImage (nullptr);
        juce::Image scaled (juce::Image::ARGB, (int)std::ceil ((float)display().getWidth() * 1.5f),
                            (int)std::ceil ((float)display().getHeight() * 1.5f), true, juce::SoftwareImageType());
        {
            juce::Graphics g (scaled);
            g.addTransform (juce::AffineTransform::scale (1.5f));
            display().paintEntireComponent (g, false);
        }
        const auto whole = paintedWhole (display());
        if (std::getenv ("BRISUND_PRINT_DIGESTS") != nullptr)
            std::printf ("{ { %d, %d }, %lluull, %lluull, %lluull },\n", c.size.x, c.size.y,
                         (unsigned long long)talvane::test::digestOf (shown),
                         (unsigned long long)talvane::test::digestOf (whole),
                         (unsigned long long)talvane::test::digestOf (scaled));
        EXPECT_EQ (talvane::test::digestOf (shown), c.shown) << "painted over the areas asked for";
        EXPECT_EQ (talvane::test::digestOf (whole), c.whole) << "painted whole";
        EXPECT_EQ (talvane::test::digestOf (scaled), c.scaled) << "painted whole at 1.5";
    }
}
