#include "products/brisund/BrisundParameters.h"
#include "tests/products/brisund/ui/EditorFixture.h"
#include "tests/support/RepaintCounter.h"

#include <array>
#include <cmath>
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
