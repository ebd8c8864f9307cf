#include "SibbetEditorFixture.h"

#include "tests/support/RecordingRenderers.h"
#include "tests/support/RepaintCounter.h"

#include <cmath>
#include <optional>

namespace analyzer = sibbet::ui::analyzer;

namespace
{
std::vector<float> sibbetTone (float hz, float gain, int samples)
{
    std::vector<float> tone ((size_t)samples);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = gain * std::sin (2.0f * 3.14159265f * hz * (float)i / 48000.0f);
    return tone;
}
} // namespace

// A tone moves the spectra near its frequency only: the analyser repaints
// that stretch, not the whole display; frames with nothing new repaint nothing.
TEST_F (SibbetEditorFixture, AnalyserRepaintsOnlyTheStretchTheSpectraMoved)
{
    auto& analyser = editor->getAnalyzer();
    const std::vector<float> silence (4800, 0.0f);
    for (int i = 0; i < 200 && (i < 10 || analyser.refresh()); ++i)
        sibbet::test::run (*processor, { silence, silence }, 512);
    ASSERT_FALSE (analyser.refresh());

    talvane::test::RepaintCounter counter (analyser);
    counter.reset(); // the counter's own hook-up repaints
    const auto tone = sibbetTone (1000.0f, 0.1f, 4800);
    sibbet::test::run (*processor, { tone, tone }, 512);
    ASSERT_TRUE (analyser.refresh());
    ASSERT_GT (counter.repaints, 0);
    const auto p = analyser.plot();
    EXPECT_TRUE (counter.area.getHorizontalRange().contains ((int)p.xOf (1000.0)));
    EXPECT_LT (counter.area.getWidth(), analyser.getWidth() / 2);
    EXPECT_LT (counter.area.getBottom(), analyser.getHeight()) << "the labels below the plot stay";
}

// A repaint of a sliver across a label draws the label's part there as a
// whole paint does, to rounding (the text is skipped only where the clip misses it).
TEST_F (SibbetEditorFixture, AnalyserPaintsTheSameThroughAnyClip)
{
    auto& analyser = editor->getAnalyzer();
    analyser.clock = [] { return 50.0; };
    const auto p = analyser.plot();
    const float xLo = p.xOf (analyzer::defaultLo);
    analyser.mouseMove (mouse (analyser, { (xLo + p.xOf (analyzer::defaultHi)) / 2.0f, p.height / 2.0f }));
    ASSERT_EQ (analyser.getHoverTarget(), analyzer::band) << "the edges' labels show";

    const auto render = [&analyser] (std::optional<juce::Rectangle<int>> clip)
    {
        juce::Image image (juce::Image::ARGB, analyser.getWidth(), analyser.getHeight(), true);
        juce::Graphics g (image);
        if (clip)
            g.reduceClipRegion (*clip);
        analyser.paintEntireComponent (g, false);
        return image;
    };
    const auto whole = render (std::nullopt);
    // A clipped blend may round a channel by a step or two.
    const auto apart = [] (juce::Colour a, juce::Colour b)
    {
        return std::abs (a.getRed() - b.getRed()) > 3 || std::abs (a.getGreen() - b.getGreen()) > 3 ||
               std::abs (a.getBlue() - b.getBlue()) > 3;
    };

    std::vector<juce::Rectangle<int>> slivers;
    for (double f : { 50.0, 100.0, 1000.0, 20000.0 })
        slivers.push_back ({ (int)p.xOf (f) - 3, (int)p.height, 4, analyser.getHeight() - (int)p.height });
    for (float level : { -24.0f, -48.0f })
        slivers.push_back ({ (int)p.width + 5, (int)p.yOf (level) - 6, 3, 12 });
    slivers.push_back ({ (int)xLo - 1, 22, 3, 14 });
    for (const auto& sliver : slivers)
    {
        const auto part = render (sliver);
        int differing = 0;
        for (int y = sliver.getY(); y < sliver.getBottom(); ++y)
            for (int x = sliver.getX(); x < sliver.getRight(); ++x)
                differing += apart (part.getPixelAt (x, y), whole.getPixelAt (x, y)) ? 1 : 0;
        EXPECT_EQ (differing, 0) << sliver.toString();
    }
}

// The band's pane is kept with the backdrop: a moved band shows its pane at
// the new place only.
TEST_F (SibbetEditorFixture, AnalyserPaneFollowsTheBand)
{
    auto& analyser = editor->getAnalyzer();
    const auto p = analyser.plot();
    const auto render = [&analyser]
    {
        juce::Image image (juce::Image::RGB, analyser.getWidth(), analyser.getHeight(), true);
        juce::Graphics g (image);
        analyser.paintEntireComponent (g, false);
        return image;
    };
    // Columns clear of the grid lines, high above the spectra's floor.
    const int y = (int)(p.height * 0.3f);
    const auto at = [&p, y] (const juce::Image& image, double hz) { return image.getPixelAt ((int)p.xOf (hz), y); };

    const auto before = render();
    const auto pane = at (before, 7000.0), clear = at (before, 70.0);
    ASSERT_NE (pane, clear);
    EXPECT_EQ (at (before, 2500.0), clear);

    set ("bandHi", 3000.0f);
    set ("bandLo", 2000.0f);
    const auto after = render();
    EXPECT_EQ (at (after, 7000.0), clear) << "the pane stayed where the band was";
    EXPECT_EQ (at (after, 2500.0), pane);
}

// The points' places are kept per plot width: after a resize the spectra
// reach across the wider plot.
TEST_F (SibbetEditorFixture, AnalyserSpectraSpanThePlotAfterAResize)
{
    auto& analyser = editor->getAnalyzer();
    const auto render = [&analyser]
    {
        juce::Image image (juce::Image::RGB, analyser.getWidth(), analyser.getHeight(), true);
        juce::Graphics g (image);
        analyser.paintEntireComponent (g, false);
        return image;
    };
    (void)render();
    editor->setSize (1760, 1088);
    const auto p = analyser.plot();
    const juce::Point<int> corner ((int)p.width - 3, (int)p.height - 3);
    const auto floorOnly = render().getPixelAt (corner.x, corner.y);

    juce::Random random (3);
    std::vector<float> noise (9600);
    for (auto& s : noise)
        s = 0.5f * (random.nextFloat() - 0.5f);
    sibbet::test::run (*processor, { noise, noise }, 512);
    ASSERT_TRUE (analyser.refresh());
    EXPECT_NE (render().getPixelAt (corner.x, corner.y), floorOnly) << "the input's shading stops short of the edge";
}

namespace
{
// Paints the analyser into `image`, within `region` when given.
void paintAnalyser (juce::Component& analyser, juce::Image& image, const juce::RectangleList<int>* region)
{
    juce::Graphics g (image);
    if (region != nullptr)
        g.reduceClipRegion (*region);
    analyser.paintEntireComponent (g, false);
}

int differingPixels (const juce::Image& a, const juce::Image& b)
{
    int differing = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            differing += std::abs (p.getRed() - q.getRed()) > 3 || std::abs (p.getGreen() - q.getGreen()) > 3 ||
                                 std::abs (p.getBlue() - q.getBlue()) > 3
                             ? 1
                             : 0;
        }
    return differing;
}
} // namespace

// Noise rising from silence, frame by frame, as a window shows it: each
// refresh's repaint painted over the last picture leaves what a whole paint
// shows; nothing the spectra moved off stays behind (the strokes along the
// floor reach below the plot). Once the noise plays on, a frame repaints the
// spectra in pieces of their own heights, well under their bounds.
TEST_F (SibbetEditorFixture, AnalyserRepaintsLeaveNothingBehind)
{
    auto& analyser = editor->getAnalyzer();
    analyser.clock = [] { return 50.0; };
    juce::Image screen (juce::Image::RGB, analyser.getWidth(), analyser.getHeight(), true, juce::SoftwareImageType());
    paintAnalyser (analyser, screen, nullptr);

    juce::Random random (1);
    std::vector<float> block (800);
    int repainted = 0;
    double asked = 0.0, bounds = 0.0;
    for (int frame = 0; frame < 30; ++frame)
    {
        for (auto& s : block)
            s = 0.5f * (random.nextFloat() - 0.5f);
        sibbet::test::run (*processor, { block, block }, 256);
        juce::RectangleList<int> region;
        {
            talvane::test::RepaintCounter counter (analyser);
            counter.reset();
            analyser.refresh();
            region = counter.region;
        }
        repainted += region.isEmpty() ? 0 : 1;
        if (frame >= 10)
        {
            for (const auto& r : region)
                asked += (double)r.getWidth() * r.getHeight();
            bounds += (double)region.getBounds().getWidth() * region.getBounds().getHeight();
        }
        paintAnalyser (analyser, screen, &region);
    }
    ASSERT_GT (repainted, 10);
    EXPECT_LT (asked, 0.8 * bounds);
    juce::Image whole (juce::Image::RGB, screen.getWidth(), screen.getHeight(), true, juce::SoftwareImageType());
    paintAnalyser (analyser, whole, nullptr);
    EXPECT_EQ (differingPixels (screen, whole), 0);
}

// The scales' labels are kept with the grid: a frame's repaint across them
// lays out no text, and they still show.
TEST_F (SibbetEditorFixture, AnalyserLabelsAreKeptWithTheGrid)
{
    auto& analyser = editor->getAnalyzer();
    const auto p = analyser.plot();
    juce::Image image (juce::Image::RGB, analyser.getWidth(), analyser.getHeight(), true, juce::SoftwareImageType());
    paintAnalyser (analyser, image, nullptr);

    // A stretch of the plot with the frequency labels below it and a level label beside it.
    const juce::Rectangle<int> across ((int)p.xOf (500.0), (int)p.yOf (-30.0f), analyser.getWidth(),
                                       analyser.getHeight());
    talvane::test::GlyphCountingRenderer renderer (image);
    {
        juce::Graphics g (renderer);
        g.reduceClipRegion (across);
        analyser.paintEntireComponent (g, false);
    }
    EXPECT_EQ (renderer.glyphs, 0);

    // The "1k" label stands out of the backdrop around it.
    const juce::Rectangle<int> label ((int)p.xOf (1000.0) - 8, (int)p.height + 3, 16, 12);
    int darkest = 255, brightest = 0;
    for (int y = label.getY(); y < label.getBottom(); ++y)
        for (int x = label.getX(); x < label.getRight(); ++x)
        {
            const int v = image.getPixelAt (x, y).getBrightness() * 255.0f;
            darkest = std::min (darkest, v);
            brightest = std::max (brightest, v);
        }
    EXPECT_GT (brightest - darkest, 40);
}

// A refresh that does not display steps the spectra on but repaints nothing,
// and paints meanwhile keep showing what was displayed; the next displaying
// refresh repaints where the spectra moved since.
TEST_F (SibbetEditorFixture, AnalyserShowsWhatMovedOnlyWhenItDisplays)
{
    auto& analyser = editor->getAnalyzer();
    const std::vector<float> silence (4800, 0.0f);
    for (int i = 0; i < 200 && (i < 10 || analyser.refresh()); ++i)
        sibbet::test::run (*processor, { silence, silence }, 512);
    ASSERT_FALSE (analyser.refresh());
    juce::Image before (juce::Image::RGB, analyser.getWidth(), analyser.getHeight(), true, juce::SoftwareImageType());
    paintAnalyser (analyser, before, nullptr);

    talvane::test::RepaintCounter counter (analyser);
    counter.reset();
    const auto levels = analyser.inputLevels();
    const auto tone = sibbetTone (1000.0f, 0.1f, 4800);
    sibbet::test::run (*processor, { tone, tone }, 512);
    EXPECT_TRUE (analyser.refresh (false)) << "moving";
    EXPECT_NE (analyser.inputLevels(), levels) << "the spectra step on";
    EXPECT_EQ (counter.repaints, 0);

    juce::Image meanwhile (juce::Image::RGB, before.getWidth(), before.getHeight(), true, juce::SoftwareImageType());
    analyser.setCachedComponentImage (nullptr); // the counter's hook paints nothing
    paintAnalyser (analyser, meanwhile, nullptr);
    EXPECT_EQ (differingPixels (before, meanwhile), 0) << "a paint shows what was displayed";

    talvane::test::RepaintCounter again (analyser);
    again.reset();
    sibbet::test::run (*processor, { silence, silence }, 512);
    ASSERT_TRUE (analyser.refresh (true));
    EXPECT_TRUE (again.area.getHorizontalRange().contains ((int)analyser.plot().xOf (1000.0)))
        << "what moved while nothing was displayed";
}

// The backdrop is kept in the format of the image it is painted into where
// it covers whole pixels (so it is copied, not blended), and either format
// shows the same picture.
TEST_F (SibbetEditorFixture, AnalyserBackdropTakesTheTargetsFormat)
{
    auto& analyser = editor->getAnalyzer();
    analyser.clock = [] { return 50.0; };
    juce::Random random (2);
    std::vector<float> noise (4800);
    for (auto& s : noise)
        s = 0.5f * (random.nextFloat() - 0.5f);
    sibbet::test::run (*processor, { noise, noise }, 512);
    analyser.refresh();

    const auto paintInto = [&analyser] (juce::Image::PixelFormat format)
    {
        juce::Image image (format, analyser.getWidth(), analyser.getHeight(), true, juce::SoftwareImageType());
        paintAnalyser (analyser, image, nullptr);
        return image;
    };
    const auto rgb = paintInto (juce::Image::RGB);
    EXPECT_EQ (analyser.getBackdropFormat(), juce::Image::RGB);
    const auto argb = paintInto (juce::Image::ARGB);
    EXPECT_EQ (analyser.getBackdropFormat(), juce::Image::ARGB);
    int differing = 0;
    for (int y = 0; y < rgb.getHeight(); ++y)
        for (int x = 0; x < rgb.getWidth(); ++x)
            differing += rgb.getPixelAt (x, y) != argb.getPixelAt (x, y) ? 1 : 0;
    EXPECT_EQ (differing, 0);
}

// The live marker alone moving repaints its own column, nothing while it
// stays hidden, and all of the strip after the range moved (the bars'
// heights); every step's repaint leaves what a whole paint shows.
TEST_F (SibbetEditorFixture, StripMarkerRepaintsOnlyWhatItChanges)
{
    auto& strip = editor->getStrip();
    playEsses (1);
    processor->essScore.store (0.1f);
    processor->commandedDepthDb.store (2.0f);
    strip.refresh();
    juce::Image screen (juce::Image::RGB, strip.getWidth(), strip.getHeight(), true, juce::SoftwareImageType());
    paintAnalyser (strip, screen, nullptr);

    enum Expect
    {
        nothing,
        column,
        whole
    };
    struct Step
    {
        float score, depth, range; // range 0: unchanged
        Expect expect;
    };
    const Step steps[] = {
        { 0.2f, 2.5f, 0.0f, nothing }, { 0.8f, 3.0f, 0.0f, column }, { 0.6f, 1.0f, 0.0f, column },
        { 0.9f, 4.0f, 12.0f, whole },  { 0.7f, 4.0f, 0.0f, column }, { 0.1f, 1.0f, 0.0f, column },
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE (testing::Message() << "score " << step.score << ", range " << step.range);
        if (step.range > 0.0f)
            set ("range", step.range);
        processor->essScore.store (step.score);
        processor->commandedDepthDb.store (step.depth);
        juce::RectangleList<int> region;
        {
            talvane::test::RepaintCounter counter (strip);
            counter.reset();
            EXPECT_TRUE (strip.refresh());
            region = counter.region;
        }
        const auto bounds = region.getBounds();
        if (step.expect == nothing)
            EXPECT_TRUE (region.isEmpty());
        else if (step.expect == column)
            EXPECT_TRUE (!region.isEmpty() && bounds.getWidth() <= 8 && bounds.getX() >= strip.getWidth() - 20);
        else
            EXPECT_EQ (bounds, strip.getLocalBounds());
        paintAnalyser (strip, screen, &region);
        juce::Image full (juce::Image::RGB, screen.getWidth(), screen.getHeight(), true, juce::SoftwareImageType());
        paintAnalyser (strip, full, nullptr);
        EXPECT_EQ (differingPixels (screen, full), 0);
    }
}

// The areas the spectra's frames ask for, frame by frame, while a tone,
// esses and bursts of noise play (the spectra rising at once and falling
// away), at the default and largest sizes: those the analyser asked for when
// each piece took its points' places one by one (their digest taken then).
TEST_F (SibbetEditorFixture, AnalyserAsksForTheAreasItAskedForPointByPoint)
{
    auto& analyser = editor->getAnalyzer();
    analyser.clock = [] { return 50.0; };
    using sibbet::test::Signals;
    const auto esses = Signals::esses (48000, Signals::every (4800, 2400, 9, 2400));
    const auto tone = sibbetTone (700.0f, 0.2f, 48000);
    juce::Random random (9);
    juce::String areas;
    int frames = 0, pieces = 0;
    for (const auto size :
         { juce::Point<int> (sibbet::ui::EditorSize::defaultWidth, sibbet::ui::EditorSize::defaultHeight),
           juce::Point<int> (sibbet::ui::EditorSize::maxWidth, sibbet::ui::EditorSize::maxHeight) })
    {
        editor->setSize (size.x, size.y);
        for (int block = 0; block < 60; ++block)
        {
            std::vector<float> played (800);
            for (size_t i = 0; i < played.size(); ++i)
            {
                const size_t at = (size_t)block * played.size() + i;
                // Noise in bursts: the spectra rise at once and fall away.
                const float burst = (block / 3) % 2 == 0 ? 0.6f : 0.02f;
                played[i] = esses[at] + tone[at] + burst * (random.nextFloat() - 0.5f);
            }
            sibbet::test::run (*processor, { played, played }, 400);
            talvane::test::RepaintCounter counter (analyser);
            counter.reset();
            analyser.refresh();
            for (const auto& r : counter.region)
                areas << r.toString() << ";";
            frames += counter.region.isEmpty() ? 0 : 1;
            pieces += counter.region.getNumRectangles();
            areas << "|";
        }
    }
    EXPECT_GT (frames, 100);
    EXPECT_GT (pieces, 4 * frames) << "pieces of the spectra, not one stretch";
    EXPECT_EQ (areas.hashCode64(), (juce::int64)5855989747242038861LL) << areas.length();
}
