/*
 * Checks the 256-point wave the glass caches for oscillator 1 against formulas and against frames
 * made directly by the wavetable recipes. A parameter change marks the cache stale and waveCache
 * brings it up to date, while a new table is picked up through refreshTable. The static helpers
 * for silent frames, sample outlines and the drop hint are tested without the processor's state.
 * Painting is judged by the brightest alpha on a transparent image.
 */
#include "products/vesk/ui/glass/GlassWave.h"
#include "tests/products/vesk/ui/sourcemotion/PageFixture.h"

#include <cmath>

// The wave glass: the analog lane and wavetable frames it draws, the sample
// outline and drop hint, and the dimmed trace of an oscillator that is off.

namespace vesk::ui::glass
{
using pages_test::PageFixture;

namespace glass_wave_test
{
struct GlassWaveTest : PageFixture
{
    GlassWave glass{ *processor };
    GlassWaveTest() { glass.setOsc (1); }

    // The largest alpha painted by the glass on a transparent image.
    int brightestAlpha()
    {
        // The image starts out cleared, so any alpha found comes from the glass. The result is on
        // a scale of 0 to 255.
        juce::Image image (juce::Image::ARGB, 528, 528, true);
        glass.setBounds (0, 0, 528, 528);
        juce::Graphics g (image);
        glass.paintEntireComponent (g, false);
        int best = 0;
        for (int y = 0; y < 528; ++y)
            for (int x = 0; x < 528; ++x)
                best = std::max (best, (int)image.getPixelAt (x, y).getAlpha());
        return best;
    }
};
} // namespace glass_wave_test
using glass_wave_test::GlassWaveTest;

TEST_F (GlassWaveTest, AnalogLaneShapes)
{
    set ("osc1Engine", 1.0f);
    const auto pi2 = 2.0 * 3.14159265358979323846;
    struct Case
    {
        float shape;
        std::function<double (double)> expected;
    };
    // The four stops are sine, triangle, rising saw and square, each over one cycle with u from 0
    // to 1. The triangle starts at -1 and peaks at u = 0.5.
    const Case cases[] = { { 0.0f, [pi2] (double u) { return std::sin (pi2 * u); } },
                           { 0.333f, [] (double u) { return 1.0 - 4.0 * std::abs (u - 0.5); } },
                           { 0.666f, [] (double u) { return 2.0 * u - 1.0; } },
                           { 1.0f, [] (double u) { return u < 0.5 ? 1.0 : -1.0; } } };
    for (const auto& c : cases)
    {
        set ("osc1AnaShape", c.shape);
        EXPECT_TRUE (glass.isStale());
        const auto& wave = glass.waveCache();
        // Steps of 5 pass over j = 128, where the square jumps: 125 still expects 1 and 130
        // expects -1.
        for (int j = 0; j < 256; j += 5)
            EXPECT_NEAR (wave[(size_t)j], c.expected (j / 256.0), 2e-3) << c.shape << " " << j;
    }
}

TEST_F (GlassWaveTest, PositionPicksTheEndFrames)
{
    const vesk::WavetableFactory::Recipe* table = nullptr;
    for (const auto& recipe : vesk::WavetableFactory::tables())
        if (recipe.frames > 2)
        {
            table = &recipe;
            break;
        }
    ASSERT_NE (table, nullptr);
    processor->setOscillatorTable (1, table->name);
    set ("osc1Engine", 0.0f);
    glass.refreshTable();
    for (const float position : { 0.0f, 1.0f })
    {
        set ("osc1WtPos", position);
        std::vector<float> frame (2048, 0.0f);
        table->generate (frame.data(), position > 0.5f ? table->frames - 1 : 0, table->frames);
        // The peak is taken over all 2048 samples, not just the 256 compared. Its small floor
        // keeps the division below defined for a silent frame.
        float peak = 0.000001f;
        for (auto v : frame)
            peak = std::max (peak, std::abs (v));
        const auto& wave = glass.waveCache();
        // The wave keeps every eighth sample, from 0 up to 255 x 8 = 2040.
        for (int j = 0; j < 256; ++j)
            ASSERT_NEAR (wave[(size_t)j], frame[(size_t)j * 8] / peak, 1e-5f) << position << " " << j;
    }
    EXPECT_FALSE (glass.isStale());
    glass.refreshTable(); // nothing changed: the wave stays
    EXPECT_FALSE (glass.isStale());

    // An unknown table draws a flat line.
    processor->setOscillatorTable (1, "No such table");
    glass.refreshTable();
    for (auto v : glass.waveCache())
        ASSERT_EQ (v, 0.0f);
}

TEST_F (GlassWaveTest, SilentFrameStaysFlat)
{
    vesk::WavetableFactory::Recipe silent;
    silent.frames = 4;
    silent.generate = [] (float* data, int, int) { std::fill (data, data + 2048, 0.0f); };
    GlassWave::Wave wave;
    // Filled with ones first, so the zeros must really be written; dividing by a zero peak would
    // give NaN instead.
    wave.fill (1.0f);
    GlassWave::frameWave (silent, 3, wave);
    for (auto v : wave)
        ASSERT_EQ (v, 0.0f);
}

TEST_F (GlassWaveTest, SampleOutlineAndDropHint)
{
    vesk::SampleSlotInfo info;
    EXPECT_TRUE (GlassWave::showsDropHint (info));
    info.name = "kept.wav";
    info.frames = 1000;
    EXPECT_FALSE (GlassWave::showsDropHint (info));
    info.missing = true; // a linked file not found: the hint even with a name
    EXPECT_TRUE (GlassWave::showsDropHint (info));

    // One column sits at the left edge; the peak scales to the height.
    const auto one = GlassWave::sampleOutline ({ -0.25f }, { 0.5f }, 10.0f, 100.0f, 50.0f, 40.0f);
    const auto bounds = one.getBounds();
    EXPECT_FLOAT_EQ (bounds.getX(), 10.0f);
    EXPECT_FLOAT_EQ (bounds.getRight(), 10.0f);
    EXPECT_FLOAT_EQ (bounds.getY(), 10.0f);
    EXPECT_FLOAT_EQ (bounds.getBottom(), 70.0f);
    const auto many =
        GlassWave::sampleOutline ({ -1.0f, 0.0f, -0.5f }, { 1.0f, 0.5f, 0.0f }, 10.0f, 100.0f, 50.0f, 40.0f);
    // Several columns spread over the full width, so the last lands at 10 + 100 = 110.
    EXPECT_FLOAT_EQ (many.getBounds().getRight(), 110.0f);
}

TEST_F (GlassWaveTest, OffDimsTheTraceOnly)
{
    set ("osc1Engine", 1.0f);
    set ("osc1AnaShape", 0.5f);
    set ("osc1On", 1.0f);
    const auto lit = brightestAlpha();
    // Kept as a copy, because waveCache returns a reference that would show later changes too.
    // Switching the oscillator off may change the paint but not the wave.
    const auto wave = glass.waveCache();
    set ("osc1On", 0.0f);
    const auto dim = brightestAlpha();
    EXPECT_GT (lit, 235);
    EXPECT_LT (dim, lit - 25);
    EXPECT_EQ (glass.waveCache(), wave);
}
} // namespace vesk::ui::glass
