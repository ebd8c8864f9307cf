#include "products/trennic/ui/EqCurve.h"
#include "products/trennic/CorlaAudioProcessor.h"
#include "products/trennic/TrennicParameters.h"
#include "products/trennic/ui/GraphGeometry.h"
#include "products/trennic/ui/SpectrumAnalyzer.h"
#include "tests/host/WindowCapture.h"
#include "tests/support/MouseEvents.h"

#include <gtest/gtest.h>

#include <complex>
#include <optional>

using namespace corla::ui;

namespace
{
struct Graph
{
    juce::ScopedJuceInitialiser_GUI gui;
    CorlaAudioProcessor processor;
    ParameterHandles handles{ processor.apvts };
    EqCurve curve{ processor.apvts, handles, &processor.undoManager, 48000.0 };

    Graph() { curve.setSize (1200, 676); }

    void set (int band, const char* suffix, float plain)
    {
        auto* p = processor.apvts.getParameter (corla::bandParamId (band, suffix));
        p->setValueNotifyingHost (p->convertTo0to1 (plain));
    }

    juce::Image paint() { return curve.createComponentSnapshot (curve.getLocalBounds(), true, 1.0f); }
};

// The graph drawn over the window colour, as the editor shows it.
juce::Image onBackground (EqCurve& curve, juce::Image overlay)
{
    juce::Image image (juce::Image::ARGB, overlay.getWidth(), overlay.getHeight(), true);
    juce::Graphics g (image);
    g.fillAll (juce::Colour (0xff0b0d11));
    curve.drawGrid (g, image.getBounds().toFloat());
    g.setOpacity (1.0f); // images are drawn at the context's current opacity
    g.drawImageAt (overlay, 0, 0);
    return image;
}
} // namespace

TEST (TrennicGraph, NodesSitOnTheirBandsAndTheSelectedOnePicksWider)
{
    Graph t;
    t.set (2, "gain", 6.0f); // band 3 at 500 Hz, +6 dB
    const auto node = t.curve.clampedNodePosition (2);
    EXPECT_NEAR (node.x, graph::xForFrequency (500.0, 1200.0f), 1e-3);
    EXPECT_NEAR (node.y, 676.0f * (0.5f - 6.0f / 18.0f * 0.5f), 1e-3);

    // 16 s = 20 px pick radius at this width: 19 px off picks, 21 px does not, unless the node is selected.
    const float s = t.curve.scale();
    EXPECT_FLOAT_EQ (s, 1.25f);
    EXPECT_EQ (t.curve.hitTestBand (node.translated (0.0f, 19.0f)), 2);
    EXPECT_EQ (t.curve.hitTestBand (node.translated (0.0f, 21.0f)), -1);
    t.curve.setSelectedBand (2);
    EXPECT_EQ (t.curve.hitTestBand (node.translated (0.0f, 21.0f)), 2);
    EXPECT_EQ (t.curve.hitTestBand (node.translated (0.0f, 26.0f)), -1);

    // Nodes at the edges are kept inside: the 30 Hz shelf at 0 dB, pushed to the top at +30 dB.
    t.set (0, "gain", 30.0f);
    EXPECT_FLOAT_EQ (t.curve.clampedNodePosition (0).y, 5.5f * s + 3.0f * s);
}

TEST (TrennicGraph, RefreshSeesParameterChangesOnce)
{
    Graph t;
    EXPECT_TRUE (t.curve.refreshFromParameters()); // first tick always differs
    EXPECT_FALSE (t.curve.refreshFromParameters());
    t.set (4, "q", 2.0f);
    EXPECT_TRUE (t.curve.refreshFromParameters());
    EXPECT_FALSE (t.curve.refreshFromParameters());
    t.curve.setSelectedBand (4);
    EXPECT_TRUE (t.curve.refreshFromParameters());

    int reported = -5;
    t.curve.onBandSelected = [&] (int b) { reported = b; };
    t.curve.setSelectedBand (1);
    EXPECT_EQ (reported, -5); // the editor's own choice reports nothing
    t.curve.selectBand (3);
    EXPECT_EQ (reported, 3);
}

TEST (TrennicGraph, DynamicGainMovesTheShownNodeInSteps)
{
    Graph t;
    t.set (1, "dyn", 1.0f);
    float published = -3.02f;
    t.curve.dynamicGainDb = [&] (int) { return published; };
    EXPECT_FLOAT_EQ (t.curve.bandView (1).dynamicGain, -3.0f);
    EXPECT_FLOAT_EQ (t.curve.bandView (2).dynamicGain, 0.0f); // not dynamic
    EXPECT_GT (t.curve.displayNodePosition (1).y, t.curve.nodePosition (1).y);
}

TEST (TrennicGraph, PaintsCurvesNodesAndTheEmptyHint)
{
    Graph t;
    t.set (0, "gain", 4.0f);
    t.set (2, "gain", -6.0f);
    t.set (2, "q", 2.0f);
    t.set (3, "channel", 3.0f);
    t.set (3, "dyn", 1.0f);
    t.set (3, "gain", 5.0f);
    t.set (5, "on", 0.0f);
    t.set (6, "active", 1.0f);
    t.set (6, "type", 4.0f);
    t.set (6, "freq", 40.0f);
    t.set (6, "slope", 3.0f);
    t.curve.setSelectedBand (2);
    t.curve.resized();

    const auto folder = talvane::test::snapshotFolder ("TRENNIC_SNAPSHOTS");
    const auto withBands = onBackground (t.curve, t.paint());
    ASSERT_TRUE (talvane::test::writePng (withBands, folder.getChildFile ("trennic-graph.png")));
    const auto stats = talvane::test::measure (withBands);
    EXPECT_GT (stats.distinctColours, 200);

    // The summed line passes through the accent where the bell cuts: the pixel at the cut is reddish.
    const int x = juce::roundToInt (graph::xForFrequency (500.0, 1200.0f));
    bool accentFound = false;
    for (int y = 300; y < 676 && !accentFound; ++y)
    {
        const auto c = withBands.getPixelAt (x, y);
        accentFound = c.getRed() > 200 && c.getGreen() < 140 && c.getBlue() < 110;
    }
    EXPECT_TRUE (accentFound);

    for (int b = 0; b < 24; ++b)
        t.set (b, "active", 0.0f);
    const auto empty = onBackground (t.curve, t.paint());
    ASSERT_TRUE (talvane::test::writePng (empty, folder.getChildFile ("trennic-graph-empty.png")));
    EXPECT_LT (talvane::test::measure (empty).distinctColours, stats.distinctColours);
}

TEST (TrennicGraph, AnalyserUnderTheGraph)
{
    Graph t;
    corla::ui::SpectrumAnalyzer analyser (t.processor.analyserPostFifo, t.processor.analyserPreFifo, 48000.0);
    analyser.setBounds (t.curve.getBounds());
    analyser.setShowBoth (true);

    t.processor.prepareToPlay (48000.0, 512);
    t.set (2, "gain", -9.0f);
    juce::Random random (7);
    juce::AudioBuffer<float> block (2, 512);
    juce::MidiBuffer midi;
    for (int tick = 0; tick < 40; ++tick)
    {
        for (int b = 0; b < 2; ++b)
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 512; ++i)
                    block.setSample (c, i, 0.2f * (random.nextFloat() * 2.0f - 1.0f));
            t.processor.processBlock (block, midi);
        }
        analyser.step();
    }

    // The post trace dips where band 3 cuts at 500 Hz, against the pre trace.
    const auto& model = analyser.getModel();
    const auto p500 = (size_t)std::lround (24.0 * std::log2 (500.0 / 10.0));
    EXPECT_LT (model.post.smoothed[p500], model.pre.smoothed[p500] - 5.0f);

    juce::Image image (juce::Image::ARGB, 1200, 676, true);
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colour (0xff0b0d11));
        t.curve.drawGrid (g, image.getBounds().toFloat());
        g.setOpacity (1.0f);
        g.drawImageAt (analyser.createComponentSnapshot (analyser.getLocalBounds(), true, 1.0f), 0, 0);
        g.drawImageAt (t.paint(), 0, 0);
    }
    const auto folder = talvane::test::snapshotFolder ("TRENNIC_SNAPSHOTS");
    ASSERT_TRUE (talvane::test::writePng (image, folder.getChildFile ("trennic-graph-analyser.png")));
}

// Proportional Q shows in the graph as in the engine: the +12 dB Bell with
// Q 1 is drawn with Q 1.4 (3.33 % per dB), so an octave off its centre the
// curve sits lower by the difference of the two Bells' gains there.
TEST (TrennicGraph, ProportionalQNarrowsTheDrawnBell)
{
    Graph t;
    for (int b = 0; b < 24; ++b)
        t.set (b, "active", b == 2 ? 1.0f : 0.0f);
    t.set (2, "freq", 1000.0f);
    t.set (2, "gain", 12.0f);
    t.set (2, "q", 1.0f);
    t.curve.resized();

    const double probe = 2000.0;
    const int x = juce::roundToInt (graph::xForFrequency (probe, 1200.0f));
    const auto topOfTheCurve = [&t, x]
    {
        const auto image = t.paint();
        for (int y = 0; y < image.getHeight(); ++y)
            if (image.getPixelAt (x, y).getAlpha() > 128)
                return y;
        return -1;
    };
    const auto bellDb = [probe] (double q)
    {
        const double A = std::pow (10.0, 12.0 / 40.0), w = 2.0 * M_PI * 1000.0 / 48000.0;
        const double alpha = std::sin (w) / (2.0 * q), c = -2.0 * std::cos (w);
        const auto z1 = std::polar (1.0, -2.0 * M_PI * probe / 48000.0);
        const auto h = (1.0 + alpha * A + c * z1 + (1.0 - alpha * A) * z1 * z1) /
                       (1.0 + alpha / A + c * z1 + (1.0 - alpha / A) * z1 * z1);
        return (float)(20.0 * std::log10 (std::abs (h)));
    };
    const float range = t.curve.getRangeDb();
    const float expected = graph::yForGain (bellDb (1.0 + 0.0333 * 12.0), 0.0f, 676.0f, range) -
                           graph::yForGain (bellDb (1.0), 0.0f, 676.0f, range);
    ASSERT_GT (expected, 10.0f);

    auto* propQ = t.processor.apvts.getParameter ("propQ");
    propQ->setValueNotifyingHost (0.0f);
    const int wide = topOfTheCurve();
    propQ->setValueNotifyingHost (1.0f);
    const int narrow = topOfTheCurve();
    ASSERT_GT (wide, 0);
    EXPECT_NEAR ((float)(narrow - wide), expected, 2.0f);
}

// The curves are outlined once and kept: every change the graph shows (a
// band's value, the selection, the hovered node, the range, bypass) draws it
// anew, the same as a graph that never drew before.
TEST (TrennicGraph, KeptCurvesFollowEveryChangeTheyShow)
{
    Graph t;
    t.set (0, "gain", 4.0f);
    t.paint();
    float opacity = 1.0f;
    std::optional<juce::Point<float>> pointer;

    const auto sameAsFresh = [&t, &opacity, &pointer] (const char* what)
    {
        EqCurve fresh{ t.processor.apvts, t.handles, nullptr, 48000.0 };
        fresh.setSize (t.curve.getWidth(), t.curve.getHeight());
        fresh.setSelectedBand (t.curve.getSelectedBand());
        fresh.setRangeDb (t.curve.getRangeDb());
        fresh.setOpacity (opacity);
        if (pointer)
            fresh.mouseMove (talvane::test::mouseEvent (fresh, *pointer, {}));
        // Both settled: the second paint draws the curves from their layer.
        t.paint();
        const auto kept = t.paint();
        fresh.createComponentSnapshot (fresh.getLocalBounds(), true, 1.0f);
        const auto drawn = fresh.createComponentSnapshot (fresh.getLocalBounds(), true, 1.0f);
        int differing = 0;
        for (int y = 0; y < kept.getHeight(); ++y)
            for (int x = 0; x < kept.getWidth(); ++x)
                differing += kept.getPixelAt (x, y) != drawn.getPixelAt (x, y) ? 1 : 0;
        EXPECT_EQ (differing, 0) << what;
    };

    sameAsFresh ("unchanged");
    t.set (0, "gain", -9.0f);
    sameAsFresh ("gain");
    t.set (0, "q", 3.0f);
    sameAsFresh ("q");
    t.curve.setSelectedBand (0);
    sameAsFresh ("selection");
    pointer = t.curve.clampedNodePosition (3);
    t.curve.mouseMove (talvane::test::mouseEvent (t.curve, *pointer, {}));
    sameAsFresh ("hovered node");
    pointer.reset();
    t.curve.mouseExit (talvane::test::mouseEvent (t.curve, {}, {}));
    sameAsFresh ("left");
    t.curve.setRangeDb (6.0f);
    sameAsFresh ("range");
    auto* bypass = t.processor.apvts.getParameter ("bypass");
    ASSERT_NE (bypass, nullptr);
    bypass->setValueNotifyingHost (1.0f);
    sameAsFresh ("bypass");
    bypass->setValueNotifyingHost (0.0f);
    t.curve.setSize (1000, 560);
    sameAsFresh ("size");
    opacity = 0.5f;
    t.curve.setOpacity (opacity);
    sameAsFresh ("opacity");
}

// Curves that stay as they are are drawn once into a layer and blitted from
// it: the same picture as filling them directly but for the rounding of the
// layer's blend (a level or two); while they change they are filled directly.
TEST (TrennicGraph, SettledCurvesAreDrawnOnceIntoALayer)
{
    Graph t;
    for (int b = 0; b < 6; ++b)
    {
        t.set (b, "active", 1.0f);
        t.set (b, "freq", 60.0f * std::pow (3.0f, (float)b));
        t.set (b, "gain", (float)(b % 3) * 3.0f - 4.0f);
    }
    t.curve.setSelectedBand (2);
    const auto direct = t.paint();
    EXPECT_EQ (t.curve.getCurveLayerRenders(), 0);
    const auto layered = t.paint();
    EXPECT_EQ (t.curve.getCurveLayerRenders(), 1);
    const auto again = t.paint();
    EXPECT_EQ (t.curve.getCurveLayerRenders(), 1);

    int worst = 0, same = 0;
    for (int y = 0; y < direct.getHeight(); ++y)
        for (int x = 0; x < direct.getWidth(); ++x)
        {
            const auto a = direct.getPixelAt (x, y), b = layered.getPixelAt (x, y);
            same += layered.getPixelAt (x, y) == again.getPixelAt (x, y) ? 1 : 0;
            for (const auto& [p, q] : { std::pair (a.getAlpha(), b.getAlpha()), std::pair (a.getRed(), b.getRed()),
                                        std::pair (a.getGreen(), b.getGreen()), std::pair (a.getBlue(), b.getBlue()) })
                worst = std::max (worst, std::abs ((int)p - (int)q));
        }
    EXPECT_LE (worst, 2);
    EXPECT_EQ (same, direct.getWidth() * direct.getHeight());

    t.set (1, "gain", 7.0f);
    t.paint(); // changing: filled directly
    EXPECT_EQ (t.curve.getCurveLayerRenders(), 1);
    t.paint();
    EXPECT_EQ (t.curve.getCurveLayerRenders(), 2);
}

namespace
{
// Software rendering that notes each path filled: its fill and the clip it
// was filled in.
struct ClipRecordingRenderer : juce::LowLevelGraphicsSoftwareRenderer
{
    using juce::LowLevelGraphicsSoftwareRenderer::LowLevelGraphicsSoftwareRenderer;

    void setFill (const juce::FillType& f) override
    {
        fill = f;
        juce::LowLevelGraphicsSoftwareRenderer::setFill (f);
    }
    void setOpacity (float alpha) override
    {
        fill.setOpacity (alpha);
        juce::LowLevelGraphicsSoftwareRenderer::setOpacity (alpha);
    }
    void fillPath (const juce::Path& path, const juce::AffineTransform& t) override
    {
        fills.push_back ({ path, t, fill, getClipBounds() });
        juce::LowLevelGraphicsSoftwareRenderer::fillPath (path, t);
    }

    struct Fill
    {
        juce::Path path;
        juce::AffineTransform transform;
        juce::FillType fill;
        juce::Rectangle<int> clip;
    };
    juce::FillType fill;
    std::vector<Fill> fills;
};

// The recorded fills drawn again, in their clips or in none.
juce::Image replay (const std::vector<ClipRecordingRenderer::Fill>& fills, int w, int h, bool clipped)
{
    juce::Image image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    for (const auto& f : fills)
    {
        juce::Graphics::ScopedSaveState saved (g);
        if (clipped)
            g.reduceClipRegion (f.clip);
        g.setFillType (f.fill);
        g.fillPath (f.path, f.transform);
    }
    return image;
}
} // namespace

// JUCE sizes a path's edge table by the clip: with all 24 bands the curves
// (long, nearly level lines with hundreds of edges per row) and the nodes are
// each filled clipped to their own box, which changes none of their pixels.
// Moved by a fraction of a pixel, as in the opening reveal, the graph draws
// its nodes directly rather than from their pictures.
TEST (TrennicGraph, CurvesAndNodesFillOnlyTheirOwnBox)
{
    Graph t;
    constexpr int w = 2400, h = 1323;
    t.curve.setSize (w, h);
    t.curve.setTransform (juce::AffineTransform::translation (0.0f, 0.25f));
    for (int b = 0; b < 24; ++b)
    {
        t.set (b, "active", 1.0f);
        t.set (b, "freq", 30.0f * std::pow (2.0f, (float)b * 0.4f));
        t.set (b, "gain", b % 3 == 0 ? 0.3f : (float)(b % 7) - 3.0f);
        t.set (b, "q", 0.5f + 0.2f * (float)(b % 5));
    }
    t.curve.setSelectedBand (5);
    t.curve.resized();

    juce::Image image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
    ClipRecordingRenderer renderer (image);
    {
        juce::Graphics g (renderer);
        t.curve.paintEntireComponent (g, false);
    }
    ASSERT_GT (renderer.fills.size(), 24u * 3u);
    // A node's glow and disc share the square of its widest glow.
    const int nodeSquare = (int)std::ceil (2.0f * 16.0f * t.curve.scale()) + 4;
    for (const auto& f : renderer.fills)
        EXPECT_LE (f.clip.getHeight(),
                   std::max ((int)std::ceil (f.path.getBoundsTransformed (f.transform).getHeight()) + 4, nodeSquare))
            << f.path.getBounds().toString();

    const auto inClips = replay (renderer.fills, w, h, true), whole = replay (renderer.fills, w, h, false);
    int differing = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            differing += inClips.getPixelAt (x, y) != whole.getPixelAt (x, y) ? 1 : 0;
    EXPECT_EQ (differing, 0);
}

// A band's own curves are worked out again only when something it shows
// changed: its values, its dynamic gain, its selection; the summed curve
// follows any change from the kept responses.
TEST (TrennicGraph, AChangedBandRebuildsOnlyItsOwnCurves)
{
    Graph t;
    for (int b = 0; b < 8; ++b)
    {
        t.set (b, "active", 1.0f);
        t.set (b, "freq", 50.0f * std::pow (2.0f, (float)b));
        t.set (b, "gain", (float)(b % 3) * 2.0f - 2.0f);
    }
    t.set (6, "dyn", 1.0f);
    std::array<float, 24> dynamicGain{};
    t.curve.dynamicGainDb = [&] (int b) { return dynamicGain[(size_t)b]; };
    t.curve.setSelectedBand (2);
    t.paint();

    const auto builds = [&t]
    {
        std::array<int, 24> n{};
        for (int b = 0; b < 24; ++b)
            n[(size_t)b] = t.curve.getBandCurveBuilds (b);
        return n;
    };
    const struct
    {
        const char* what;
        std::function<void()> change;
        std::vector<int> rebuilt;
    } cases[] = {
        { "nothing", [] {}, {} },
        { "gain", [&t] { t.set (5, "gain", 7.0f); }, { 5 } },
        { "frequency", [&t] { t.set (1, "freq", 130.0f); }, { 1 } },
        { "q", [&t] { t.set (7, "q", 2.5f); }, { 7 } },
        { "dynamic gain", [&] { dynamicGain[6] = -2.5f; }, { 6 } },
        { "selection", [&t] { t.curve.setSelectedBand (3); }, { 2, 3 } },
        { "range", [&t] { t.curve.setRangeDb (12.0f); }, { 0, 1, 2, 3, 4, 5, 6, 7 } },
    };
    for (const auto& c : cases)
    {
        const auto before = builds();
        const int sums = t.curve.getSumCurveBuilds();
        c.change();
        t.paint();
        const auto after = builds();
        for (int b = 0; b < 24; ++b)
        {
            const bool expected = std::find (c.rebuilt.begin(), c.rebuilt.end(), b) != c.rebuilt.end();
            EXPECT_EQ (after[(size_t)b] - before[(size_t)b], expected ? 1 : 0) << c.what << ", band " << b;
        }
        EXPECT_EQ (t.curve.getSumCurveBuilds() - sums, c.rebuilt.empty() ? 0 : 1) << c.what;
    }
}

// While a band keeps changing (a drag, a dynamic gain) the bands below and
// above it are blended from layers drawn once, and it and the summed curve
// are filled (the first change from rest fills everything): the picture is
// the one filled directly but for the rounding of the layers' blend, and once
// it stays it settles into one layer.
TEST (TrennicGraph, ABandThatKeepsChangingLeavesTheOthersInTheirLayers)
{
    Graph t;
    for (int b = 0; b < 8; ++b)
    {
        t.set (b, "active", 1.0f);
        t.set (b, "freq", 40.0f * std::pow (2.2f, (float)b));
        t.set (b, "gain", (float)(b % 3) * 3.0f - 3.0f);
    }
    t.paint();
    t.paint();
    const int settled = t.curve.getCurveLayerRenders();
    ASSERT_EQ (settled, 1);

    // Over the window's colour, as the editor shows it.
    const auto worstAgainstFresh = [&t] (const juce::Image& keptOverlay)
    {
        const auto kept = onBackground (t.curve, keptOverlay);
        EqCurve fresh{ t.processor.apvts, t.handles, nullptr, 48000.0 };
        fresh.setSize (t.curve.getWidth(), t.curve.getHeight());
        fresh.setSelectedBand (t.curve.getSelectedBand());
        const auto drawn = onBackground (fresh, fresh.createComponentSnapshot (fresh.getLocalBounds(), true, 1.0f));
        int worst = 0;
        for (int y = 0; y < kept.getHeight(); ++y)
            for (int x = 0; x < kept.getWidth(); ++x)
            {
                const auto a = kept.getPixelAt (x, y), b = drawn.getPixelAt (x, y);
                worst = std::max ({ worst, std::abs ((int)a.getAlpha() - (int)b.getAlpha()),
                                    std::abs ((int)a.getRed() - (int)b.getRed()),
                                    std::abs ((int)a.getGreen() - (int)b.getGreen()),
                                    std::abs ((int)a.getBlue() - (int)b.getBlue()) });
            }
        return worst;
    };
    for (int frame = 0; frame < 6; ++frame)
    {
        t.set (4, "gain", 2.0f + 0.7f * (float)frame);
        const auto kept = t.paint();
        // The first change fills everything; from the second on, the layers
        // hold the other bands and are drawn once.
        EXPECT_EQ (t.curve.getCurveLayerRenders(), settled + (frame == 0 ? 0 : 1)) << frame;
        EXPECT_LE (worstAgainstFresh (kept), 2) << frame;
    }
    for (int still = 0; still <= 8; ++still)
        t.paint();
    const auto rested = t.paint();
    EXPECT_EQ (t.curve.getCurveLayerRenders(), settled + 2);
    EXPECT_LE (worstAgainstFresh (rested), 2);
}

// The scale labels, kept as pictures of their glyphs, blend the pixels their
// glyphs' fills give (a graph moved by a hair draws the glyphs), over a
// backdrop of every shade, at several sizes, ranges and opacities.
TEST (TrennicGraph, ScaleLabelsBlendThePixelsTheirGlyphsFill)
{
    Graph t;
    for (int b = 0; b < 24; ++b)
        t.set (b, "active", 0.0f);
    struct Case
    {
        int width, height;
        float range, opacity;
    };
    const Case cases[] = {
        { 1200, 676, 18.0f, 1.0f }, { 2400, 1323, 6.0f, 1.0f }, { 700, 380, 30.0f, 1.0f }, { 1500, 900, 12.0f, 0.45f }
    };
    juce::Random random (7);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        t.curve.setSize (c.width, c.height);
        t.curve.setRangeDb (c.range);
        t.curve.setOpacity (c.opacity);
        juce::Image backdrop (juce::Image::ARGB, c.width, c.height, false, juce::SoftwareImageType());
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                backdrop.setPixelAt (x, y, juce::Colour ((juce::uint32)random.nextInt() | 0xff000000u));
        const auto painted = [&] (juce::AffineTransform moved)
        {
            t.curve.setTransform (moved);
            auto image = backdrop.createCopy();
            juce::Graphics g (image);
            t.curve.paint (g);
            return image;
        };
        const auto kept = painted ({}), drawn = painted (juce::AffineTransform::translation (0.0f, 1.0e-30f));
        t.curve.setTransform ({});
        const juce::Image::BitmapData a (kept, juce::Image::BitmapData::readOnly),
            b (drawn, juce::Image::BitmapData::readOnly), under (backdrop, juce::Image::BitmapData::readOnly);
        int differing = 0, labelled = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
            {
                differing += a.getPixelColour (x, y) != b.getPixelColour (x, y) ? 1 : 0;
                labelled += b.getPixelColour (x, y) != under.getPixelColour (x, y) ? 1 : 0;
            }
        EXPECT_GT (labelled, 500);
        EXPECT_EQ (differing, 0);
    }
}
