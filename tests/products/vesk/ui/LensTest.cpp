/*
 * Checks a pipeline that turns held voices and recent audio into a chord label, a glow and a
 * spectrum. The helpers stand in for the audio thread by publishing a voice snapshot or filling
 * the analysis ring and moving its two positions, after which a test calls advance with a time
 * step in milliseconds and reads the view's state. Naming, band levels, label timing and the
 * frequency axis are also tested as free or static functions. The paint tests compare whole
 * pictures, because kept glass must match freshly drawn glass byte for byte.
 */
#include "products/vesk/processor/VeskAudioProcessor.h"
#include "products/vesk/ui/glass/LensView.h"
#include "tests/support/PaintUnderClip.h"
#include "tests/support/PictureDigest.h"
#include "tests/support/PixelCount.h"

#include <gtest/gtest.h>

#include <cmath>

// The lens: its pure steps, then the view fed by hand as the audio thread
// would feed it.

namespace vesk::ui::glass
{
namespace lens_test
{
std::vector<int> notes (std::initializer_list<int> n)
{
    return n;
}

// Publishes one snapshot in which just the given voices sound. An empty list therefore releases
// everything. The list must not be longer than the frame's entries, since the index is not
// checked.
void holdNotes (VeskAudioProcessor& p, std::initializer_list<std::pair<int, float>> voices)
{
    auto& frame = p.engine.voiceSnapshot.writeFrame();
    // Entries left from an earlier frame would otherwise still count as sounding.
    for (auto& e : frame.entries)
        e = {};
    int i = 0;
    for (const auto& [note, level] : voices)
    {
        auto& e = frame.entries[i++];
        e.sounding = true;
        e.note = (std::uint8_t)note;
        e.shownPitch = (float)note;
        e.level = level;
    }
    ++frame.sequence;
    p.engine.voiceSnapshot.publish();
}

// Writes a whole ring of a sine (amplitude a) as one finished block.
void writeSine (VeskAudioProcessor& p, double hz, float a)
{
    const auto start = p.analysisWritePos.load();
    // The phase runs on the absolute sample position, so a second call continues the sine where
    // the first one stopped.
    for (int i = 0; i < VeskAudioProcessor::analysisRingSize; ++i)
        p.analysisRing[(size_t)((start + (std::uint64_t)i) % 4096)].store (
            a * (float)std::sin (2.0 * juce::MathConstants<double>::pi * hz * (double)(start + (std::uint64_t)i) /
                                 48000.0));
    // Equal claim and write positions mark the block as finished. A claim ahead of the write
    // position means that a block is still being written, which a later test sets up on purpose.
    p.analysisClaimPos.store (start + 4096);
    p.analysisWritePos.store (start + 4096);
}

// Amplitude 0 makes the frequency irrelevant. Both positions still advance by 4096, so the whole
// old signal is overwritten.
void writeSilence (VeskAudioProcessor& p)
{
    writeSine (p, 100.0, 0.0f);
}

// Takes a 2048-point transform (order 11) of a Hann-windowed full-scale sine at 48 kHz and reduces
// it to band levels. The buffer has twice the transform's length because JUCE's frequency-only
// transform needs that much working space.
std::array<float, lens::kBands> levelsOfSine (double hz)
{
    juce::dsp::FFT fft (11);
    std::array<float, 4096> buffer{};
    for (int j = 0; j < 2048; ++j)
        buffer[(size_t)j] = (float)std::sin (2.0 * juce::MathConstants<double>::pi * hz * j / 48000.0) *
                            (0.5f - 0.5f * std::cos (juce::MathConstants<float>::twoPi * (float)j / 2047.0f));
    fft.performFrequencyOnlyForwardTransform (buffer.data(), true);
    std::array<float, lens::kBands> levels{};
    lens::bandLevels (buffer.data(), 48000.0, levels.data());
    return levels;
}
} // namespace lens_test

// Notes are MIDI numbers with 60 shown as C4. Octaves don't matter to the shape: 64, 67, 72 are E,
// G and C, a C major chord whose lowest note is E, hence "C/E". Sevenths are also recognised
// without their fifth, as in 60, 64, 71.
TEST (VeskLensChords, Names)
{
    using lens_test::notes;
    const juce::String dot (juce::CharPointer_UTF8 ("  \xc2\xb7  "));
    struct Case
    {
        std::vector<int> held;
        juce::String expected;
    };
    const Case cases[] = {
        { {}, "" },
        { notes ({ 60 }), "C4" },
        { notes ({ 60, 67 }), "C4" + dot + "G4" },
        { notes ({ 60, 64, 67 }), "C" },
        { notes ({ 64, 67, 72 }), "C/E" },
        { notes ({ 57, 60, 64 }), "Am" },
        { notes ({ 60, 64, 67, 71 }), "Cmaj7" },
        { notes ({ 60, 64, 71 }), "Cmaj7" },
        { notes ({ 60, 64, 67, 70 }), "C7" },
        { notes ({ 60, 64, 70 }), "C7" },
        { notes ({ 60, 63, 70 }), "Cm7" },
        { notes ({ 62, 64, 67, 72 }), "Cadd9/D" }, // another root, then the bass
        { notes ({ 60, 61, 62 }), "C4" },          // no shape: the lowest note
    };
    for (const auto& c : cases)
        EXPECT_EQ (lens::chordText (c.held), c.expected) << c.expected;
}

TEST (VeskLensVoices, QuietVoicesCountForNothing)
{
    VeskAudioProcessor p;
    // The threshold lies between 0.019 and 0.02, and the latter counts. Note 48 is thus left out
    // of the lowest pitch too, and the two voices on 64 give one entry in the ascending list.
    lens_test::holdNotes (p, { { 64, 0.5f }, { 48, 0.019f }, { 60, 0.02f }, { 64, 0.3f } });
    const auto v = lens::summarise (p.engine.voiceSnapshot.read());
    EXPECT_TRUE (v.sounding);
    EXPECT_EQ (v.lowestPitch, 60.0f);
    EXPECT_EQ (v.notes, (std::vector<int>{ 60, 64 }));
}

TEST (VeskLensSpectrum, FullScaleSineAndTilt)
{
    const auto& f = lens::bandCentres();
    EXPECT_NEAR (f[0], 30.0, 1.0e-4);
    EXPECT_NEAR (f[131], 18000.0, 1.0e-2);
    // Sines on a bin: 0 dB at their band before the tilt, then +-3 dB per octave about 1 kHz.
    for (const double hz : { 43.0 * 48000.0 / 2048.0, 85.0 * 48000.0 / 2048.0, 21.0 * 48000.0 / 2048.0 })
    {
        const auto levels = lens_test::levelsOfSine (hz);
        // Nearest is judged by the ratio of the frequencies, not their difference in hertz,
        // because the tilt is counted in octaves.
        int k = 0;
        for (int i = 1; i < lens::kBands; ++i)
            if (std::abs (std::log (f[(size_t)i] / hz)) < std::abs (std::log (f[(size_t)k] / hz)))
                k = i;
        // About 0 dB near 1 kHz, +3 dB near 2 kHz and -3 dB near 500 Hz. Taking it off must leave
        // the sine at 0 dB.
        const float tilt = 3.0f * (float)std::log2 (f[(size_t)k] / 1000.0);
        EXPECT_NEAR (levels[(size_t)k] - tilt, 0.0f, 0.1f) << hz;
        // At 3 dB per octave, 0.15 dB allows the nearest centre to be at most 0.05 octave from the
        // sine.
        EXPECT_NEAR (tilt, 3.0f * (float)std::log2 (hz / 1000.0), 0.15f) << hz;
    }
}

TEST (VeskLensLabel, HoldsThenFades)
{
    // A sounding chord aims at 1. After release the target is the current opacity until 500 ms, so
    // a label caught at 0.7 stays at 0.7, and from 500 ms on it is 0.
    EXPECT_EQ (lens::labelTarget (true, 0.0f, 0.2f), 1.0f);
    EXPECT_EQ (lens::labelTarget (false, 499.0f, 0.7f), 0.7f);
    EXPECT_EQ (lens::labelTarget (false, 500.0f, 0.7f), 0.0f);

    VeskAudioProcessor p;
    LensView view (p);
    lens_test::holdNotes (p, { { 60, 0.5f }, { 64, 0.5f }, { 67, 0.5f } });
    for (int i = 0; i < 60; ++i)
        view.advance (16.7f);
    EXPECT_EQ (view.getLabel(), "C");
    const float full = view.getLabelOpacity();
    EXPECT_GT (full, 0.99f);

    lens_test::holdNotes (p, {});
    for (int i = 0; i < 29; ++i) // 484 ms
        view.advance (16.7f);
    // Exact equality holds because the label's target during the hold is its own opacity, even if
    // that had stopped just short of 1.
    EXPECT_EQ (view.getLabelOpacity(), full);
    view.advance (16.7f); // 501 ms: fading with 90 ms
    EXPECT_NEAR (view.getLabelOpacity(), full * std::exp (-16.7f / 90.0f), 1.0e-4f);
    // The text outlives its notes, so the fading label still has something to show.
    EXPECT_EQ (view.getLabel(), "C");
}

TEST (VeskLensView, RestsOnceClearedAndCountsAnOverlappedCopyAsSilent)
{
    VeskAudioProcessor p;
    LensView view (p);
    // Nothing written yet: the clearing step reports once, then it rests.
    EXPECT_TRUE (view.advance (16.7f));
    EXPECT_FALSE (view.isActive());
    EXPECT_FALSE (view.advance (16.7f));

    // A block was being written during the copy: silent.
    lens_test::writeSine (p, 440.0, 0.5f);
    // A claim 64 samples past the write position imitates a writer in the middle of a block.
    p.analysisClaimPos.store (p.analysisWritePos.load() + 64);
    EXPECT_FALSE (view.advance (16.7f));
    EXPECT_EQ (view.getGlow(), 0.0f);

    // The same samples now count, which shows that the positions alone caused the silence.
    p.analysisClaimPos.store (p.analysisWritePos.load());
    EXPECT_TRUE (view.advance (16.7f));
    EXPECT_GT (view.getGlow(), 0.0f);
    for (int i = 0; i < 30; ++i)
        view.advance (16.7f);
    float highest = -90.0f;
    for (const float s : view.getSpectrum())
        highest = juce::jmax (highest, s);
    EXPECT_GT (highest, -20.0f);

    lens_test::writeSilence (p);
    int trueSteps = 0, steps = 0;
    // The limit of 2000 steps stops a view that never comes to rest from hanging the test.
    while (steps < 2000 && view.advance (100.0f))
        ++steps;
    EXPECT_LT (steps, 2000);
    for (int i = 0; i < 5; ++i)
        trueSteps += view.advance (100.0f) ? 1 : 0;
    EXPECT_EQ (trueSteps, 0);
    EXPECT_EQ (view.getGlow(), 0.0f);
    // The spectrum lands exactly on its floor of -90 dB instead of creeping towards it.
    EXPECT_EQ (view.getSpectrum()[10], -90.0f);
}

// The first paint at a new window size comes under a clip of several
// rectangles; the next whole paint copies the plain glass it kept, pixel for pixel.
TEST (VeskLensView, PlainGlassKeptUnderASplitClipIsCopiedByTheNextWholePaint)
{
    VeskAudioProcessor p;
    const juce::Point<int> origin (9, 11);
    juce::Image beneath (juce::Image::RGB, 820, 810, false);
    beneath.clear (beneath.getBounds(), juce::Colour (0xff141519));
    const auto paintUnder = [&] (LensView& lens, const juce::RectangleList<int>& clip)
    { return talvane::test::paintUnderClip (lens, beneath, origin, clip); };
    // The three rectangles cover the whole picture without overlapping, and their seams at y 301
    // and x 377 run through the lens. Adding them without merging keeps the clip split.
    juce::RectangleList<int> split;
    split.addWithoutMerging ({ 0, 0, beneath.getWidth(), 301 });
    split.addWithoutMerging ({ 0, 301, 377, beneath.getHeight() - 301 });
    split.addWithoutMerging ({ 377, 301, beneath.getWidth() - 377, beneath.getHeight() - 301 });
    const juce::RectangleList<int> whole (beneath.getBounds());

    LensView view (p);
    view.setSize (792, 792);
    paintUnder (view, split);
    // This picture is not needed, just the number of draws so far. The whole paint must leave that
    // number alone and make the first copy.
    const int draws = view.keptPlainGlass().drawsMade();
    const auto copied = paintUnder (view, whole);
    EXPECT_EQ (view.keptPlainGlass().drawsMade(), draws);
    EXPECT_EQ (view.keptPlainGlass().copiesMade(), 1);

    // A view with nothing kept has to draw its glass, which gives the reference for the copied
    // picture.
    LensView fresh (p);
    fresh.setSize (792, 792);
    const auto drawn = paintUnder (fresh, whole);
    EXPECT_EQ (fresh.keptPlainGlass().copiesMade(), 0);
    EXPECT_TRUE (talvane::test::sameBytes (copied, drawn));
}

// The plain glass of a resting lens, painted at window sizes into either
// format and at a fractional pixel scale, byte for byte as JUCE's own radial
// ellipse fill drew it: digests taken from that drawing.
TEST (VeskLensView, PlainGlassHasTheRadialFillsPixels)
{
    struct Case
    {
        int size;
        juce::Image::PixelFormat format;
        float pixelScale;
        juce::uint64 digest;
    };
    const Case cases[] = { { 528, juce::Image::RGB, 1.0f, 7568453747082695631ull },
                           { 660, juce::Image::ARGB, 1.0f, 9889363205691840584ull },
                           { 611, juce::Image::RGB, 1.0f, 2905341258025715459ull },
                           { 792, juce::Image::RGB, 1.0f, 9247051567054971591ull },
                           { 528, juce::Image::ARGB, 1.5f, 9038907384384875624ull } };
    VeskAudioProcessor p;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.size) + " format " + juce::String ((int)c.format) + " at " +
                      juce::String (c.pixelScale));
        LensView view (p);
        view.setSize (c.size, c.size);
        // The extra 20 units leave room for the offset of (7, 13). At 528 and scale 1.5 the
        // picture is 548 * 1.5 = 822 pixels wide.
        const int pixels = (int)std::ceil ((float)(c.size + 20) * c.pixelScale);
        juce::Image picture (c.format, pixels, pixels, false);
        // The image is created uncleared, so without this fill undefined pixels would enter the
        // digest.
        picture.clear (picture.getBounds(), juce::Colour (0xff141519));
        {
            juce::Graphics g (picture);
            g.addTransform (juce::AffineTransform::scale (c.pixelScale));
            // Set after the scale, so the offset is scaled as well: at 1.5, 7 becomes 10.5 and the
            // lens starts between two pixels.
            g.setOrigin ({ 7, 13 });
            g.reduceClipRegion (view.getLocalBounds());
            view.paint (g);
        }
        EXPECT_EQ (talvane::test::digestOf (picture), c.digest);
    }
}

TEST (VeskLensView, FrequencyAxis)
{
    // The axis is logarithmic from 30 Hz to 18 kHz, here 100 wide from x 50. Frequencies below it
    // stop at the left edge, and 30 * sqrt(600), about 735 Hz, is the geometric middle and lands
    // halfway, at 100.
    EXPECT_FLOAT_EQ (LensView::frequencyToX (30.0, 100.0f, 50.0f), 50.0f);
    EXPECT_FLOAT_EQ (LensView::frequencyToX (18000.0, 100.0f, 50.0f), 150.0f);
    EXPECT_FLOAT_EQ (LensView::frequencyToX (5.0, 100.0f, 50.0f), 50.0f);
    EXPECT_NEAR (LensView::frequencyToX (30.0 * std::sqrt (600.0), 100.0f, 50.0f), 100.0f, 1.0e-3f);
}
} // namespace vesk::ui::glass
