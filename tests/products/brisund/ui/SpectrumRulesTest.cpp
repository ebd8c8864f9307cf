/*
 * Checks the rules behind the spectrum display: where frequencies and levels fall on the plot,
 * what the mouse hits, when a tick repaints, and what levels the analyser shows. The geometry
 * tests work on plain values from a single design-size plot. The analyser tests feed samples
 * through add or pull into a Channel, which keeps both the samples not yet consumed and the
 * smoothed levels, so the order and size of the calls decide the result. One test recomputes the
 * levels in a plain way and demands bit equality.
 */
#include "products/brisund/ui/SpectrumAnalyser.h"
#include "products/brisund/ui/SpectrumCrossoverDisplay.h"
#include "products/brisund/ui/SpectrumGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

using namespace mbcui;
using namespace mbcui::spectrum;

namespace
{
// The plot at the window's design size: 1120 x 572 with margins 52, 52 and 166.
Plot designPlot()
{
    return plotFor (1120, 572, 52, 52, 166);
}

// Five crossovers part six bands, so crossover i lies between bands i and i + 1, and the
// thresholds have one more entry than the crossovers.
const std::array<float, 5> defaultCrossovers = { 120.0f, 350.0f, 1000.0f, 3500.0f, 10000.0f };
const std::array<float, 6> defaultThresholds = { -18.0f, -18.0f, -18.0f, -18.0f, -18.0f, -18.0f };
} // namespace

TEST (SpectrumGeometry, FrequencyAndLevelMappings)
{
    const auto p = designPlot();
    EXPECT_FLOAT_EQ (p.x0, 52.0f);
    EXPECT_FLOAT_EQ (p.width, 1016.0f);
    // Another 18 px go besides the 166 px margin, which leaves a height of 388 px.
    EXPECT_FLOAT_EQ (p.height, 572.0f - 166.0f - 18.0f);

    EXPECT_FLOAT_EQ (p.xOfFrequency (20.0f), 52.0f);
    EXPECT_NEAR (p.xOfFrequency (20000.0f), 1068.0f, 1e-3f);
    // The axis is logarithmic, so its middle is sqrt (20 * 20000) = 632.455 Hz, half the width of
    // 1016 px from the left edge.
    EXPECT_NEAR (p.xOfFrequency (632.455f), 52.0f + 508.0f, 1e-2f); // the geometric middle
    EXPECT_FLOAT_EQ (p.xOfFrequency (5.0f), 52.0f);                 // limited to 20 Hz
    // The tolerance grows with the frequency because a fixed error in pixels is a fixed ratio in
    // hertz on a logarithmic axis.
    for (const float hz : { 20.0f, 120.0f, 1000.0f, 7777.0f, 20000.0f })
        EXPECT_NEAR (p.frequencyAtX (p.xOfFrequency (hz)), hz, hz * 1e-5f) << hz;
    // x = 0 lies left of the plot's edge at 52 px and is limited to the lowest frequency rather
    // than extrapolated below it.
    EXPECT_FLOAT_EQ (p.frequencyAtX (0.0f), 20.0f);

    EXPECT_FLOAT_EQ (p.yOfLevel (-60.0f), p.height);
    EXPECT_FLOAT_EQ (p.yOfLevel (-90.0f), p.height);
    EXPECT_FLOAT_EQ (p.yOfLevel (6.0f), 0.0f);
    // The scale runs from +6 dB at the top to -60 dB at the bottom, 66 dB in all, so 0 dB lies
    // 6/66 of 388 px down, about 35.3 px.
    EXPECT_NEAR (p.yOfLevel (0.0f), p.height * 6.0f / 66.0f, 1e-3f);
    EXPECT_FLOAT_EQ (p.yOfLevel (12.0f), 0.0f);

    // A window smaller than its margins has an empty plot.
    const auto empty = plotFor (80, 100, 52, 52, 166);
    // The subtractions alone would give 80 - 52 - 52 = -24 and 100 - 166 - 18 = -84, so both sizes
    // must be held at zero.
    EXPECT_FLOAT_EQ (empty.width, 0.0f);
    EXPECT_FLOAT_EQ (empty.height, 0.0f);
}

TEST (SpectrumGeometry, GainBarsAndLabels)
{
    EXPECT_FLOAT_EQ (gainBarHeight (30.0f, 388.0f), 0.4f * 388.0f); // stops growing at 24 dB
    // The bar's length ignores the sign and grows by 1/60 of the plot's height per decibel: 12 /
    // 60 = 0.2 here, and the limit of 24 / 60 = 0.4 above.
    EXPECT_FLOAT_EQ (gainBarHeight (-12.0f, 388.0f), 0.2f * 388.0f);
    EXPECT_FLOAT_EQ (gainBarHeight (0.0f, 388.0f), 0.0f);

    struct Case
    {
        // Tenths of a decibel of reduction, so a positive count prints with a minus sign and a
        // negative one is a lift.
        int tenths;
        const char* text;
    };
    // 35 tenths of reduction read -3.5, while -20 tenths read +2.0 with the LIFT suffix. Zero
    // carries no sign, and one tenth either side of it already does.
    const Case cases[] = { { 35, "-3.5" },       { 300, "-30.0" }, { 0, "0.0" },
                           { -20, "+2.0 LIFT" }, { 1, "-0.1" },    { -1, "+0.1 LIFT" } };
    for (const auto& c : cases)
        EXPECT_EQ (gainLabel (c.tenths), juce::String (c.text)) << c.tenths;

    EXPECT_EQ (crossoverLabel (1000.0f), "1.00 kHz");
    // Hertz are cut to a whole number, not rounded. Rounding would show 1000 Hz here, just under
    // the point where the label changes to kHz.
    EXPECT_EQ (crossoverLabel (999.9f), "999 Hz");
    EXPECT_EQ (crossoverLabel (10000.0f), "10.00 kHz");
    EXPECT_EQ (crossoverLabel (120.0f), "120 Hz");
}

TEST (SpectrumGeometry, HitTestPriorities)
{
    const auto p = designPlot();
    const auto x = defaultCrossovers;
    const auto t = defaultThresholds;
    const auto hit = [&] (float px, float py) { return hitTest (p, px, py, x, t); };
    // The middle is taken in pixels after mapping both edges, because the mean of the two
    // frequencies would lie off centre on the logarithmic axis.
    const auto centre = [&] (int band)
    {
        const auto span = bandSpan (x, band);
        return 0.5f * (p.xOfFrequency (span.lowHz) + p.xOfFrequency (span.highHz));
    };

    EXPECT_EQ (hit (10.0f, 100.0f), HitResult{}) << "left of the plot";
    EXPECT_EQ (hit (300.0f, p.height + 2.0f), HitResult{}) << "below the plot";

    // Solo and mute boxes, grown by 2 px, come first.
    const float c3 = centre (3);
    // This point and the mute point below are both 21 px from the band's centre, solo to the left
    // and mute to the right, so each is hit only through the grown edge.
    EXPECT_EQ (hit (c3 - 19.5f - 1.5f, 24.0f), (HitResult{ Hit::solo, 3 }));
    EXPECT_EQ (hit (c3 + 1.5f + 19.5f, 42.5f), (HitResult{ Hit::mute, 3 }));
    EXPECT_EQ (hit (c3, 23.5f).kind, Hit::band);

    // Crossover lines within 6 px, before thresholds.
    const float x2 = p.xOfFrequency (350.0f);
    // -18 dB is 24 dB below the top, so the line lies at 388 * 24 / 66, about 141 px. The next two
    // points sit right on it, so only their distance from the crossover decides between them.
    const float yThreshold = p.yOfLevel (-18.0f);
    EXPECT_EQ (hit (x2 + 5.5f, yThreshold), (HitResult{ Hit::crossover, 1 }));
    // Half a pixel past the crossover's reach, the threshold wins. The point is right of crossover
    // 1, hence band 2.
    EXPECT_EQ (hit (x2 + 6.5f, yThreshold), (HitResult{ Hit::threshold, 2 }));

    // Threshold lines within 7 px, else the band area.
    EXPECT_EQ (hit (centre (0), yThreshold - 6.5f), (HitResult{ Hit::threshold, 0 }));
    EXPECT_EQ (hit (centre (0), yThreshold + 7.5f), (HitResult{ Hit::band, 0 }));
    EXPECT_EQ (hit (centre (5), 300.0f), (HitResult{ Hit::band, 5 }));
}

// The policy carries its state through the three stages below, so they must run in this order on
// the same object.
TEST (SpectrumGeometry, RefreshFollowsActivityThenIdlesAtOneRepaintPer120Ticks)
{
    RefreshPolicy policy;
    int repaints = 0;
    for (int i = 0; i < 6; ++i)
        repaints += policy.tick (false) ? 1 : 0;
    EXPECT_EQ (repaints, 6) << "the first ticks count as recent activity";

    repaints = 0;
    // 360 ticks are three whole idle periods, so the count is three wherever in a period the stage
    // begins.
    for (int i = 0; i < 360; ++i)
        repaints += policy.tick (false) ? 1 : 0;
    EXPECT_EQ (repaints, 3);

    repaints = 0;
    // The active tick repaints and is itself the first of the six, which leaves five for the quiet
    // ticks that follow.
    EXPECT_TRUE (policy.tick (true));
    for (int i = 0; i < 10; ++i)
        repaints += policy.tick (false) ? 1 : 0;
    EXPECT_EQ (repaints, 5) << "six ticks from the activity, then idle";
}

//==============================================================================
namespace
{
std::vector<float> sine (float hz, double rate, int count, float amplitude = 1.0f)
{
    // The phase is worked out in double from the index for each sample, so no error builds up
    // along a long tone.
    std::vector<float> s ((size_t)count);
    for (int i = 0; i < count; ++i)
        s[(size_t)i] = amplitude * (float)std::sin (2.0 * juce::MathConstants<double>::pi * hz * i / rate);
    return s;
}

// Bins are half open, so a frequency right on an edge belongs to the upper bin alone. A frequency
// outside the bins gives -1.
int binHolding (float hz)
{
    for (int i = 0; i < SpectrumAnalyser::numBins; ++i)
        if (hz >= SpectrumAnalyser::binEdgeHz (i) && hz < SpectrumAnalyser::binEdgeHz (i + 1))
            return i;
    return -1;
}
} // namespace

TEST (SpectrumAnalyser, FullScaleSineReadsSixDecibelsBeforeTilt)
{
    // At 40960 Hz the transform's bins are 10 Hz apart, so 1 kHz sits on one.
    const double rate = 40960.0;
    SpectrumAnalyser analyser;
    SpectrumAnalyser::Channel channel;
    // Forty hops give 39 transforms, since the first needs two hops. Each closes 70 % of the
    // remaining distance, so the smoothed level has settled on the tone's own level.
    const auto samples = sine (1000.0f, rate, 40 * SpectrumAnalyser::hop);
    analyser.add (samples.data(), (int)samples.size(), channel, rate);

    const int bin = binHolding (1000.0f);
    ASSERT_GE (bin, 0);
    // The tilt is taken at the geometric mean of the bin's edges, so it must be removed at that
    // same frequency and not at 1 kHz.
    const float centre = std::sqrt (SpectrumAnalyser::binEdgeHz (bin) * SpectrumAnalyser::binEdgeHz (bin + 1));
    const float tiltDb = 20.0f * std::log10 (SpectrumAnalyser::tiltGain (centre));
    // The window is normalised to a mean of 1, so a unit sine peaks at 4096 / 2 = 2048. Divided by
    // 1024 that is 2, or 6.02 dB.
    EXPECT_NEAR (channel.levels[(size_t)bin] - tiltDb, 20.0f * std::log10 (2.0f), 0.05f);

    // The tilt is +4.5 dB per octave about 1 kHz.
    EXPECT_NEAR (20.0f * std::log10 (SpectrumAnalyser::tiltGain (2000.0f)), 4.5f, 1e-4f);
    EXPECT_NEAR (20.0f * std::log10 (SpectrumAnalyser::tiltGain (250.0f)), -9.0f, 1e-4f);

    // Far from the tone the spectrum stays near the floor.
    EXPECT_LT (channel.levels[(size_t)binHolding (100.0f)], -40.0f);
}

TEST (SpectrumAnalyser, OneTransformPerHopAndSilenceAtTheFloor)
{
    SpectrumAnalyser analyser;
    SpectrumAnalyser::Channel channel;
    const std::vector<float> silence (10000, 0.0f);

    // A transform needs 4096 samples, so 4095 only wait in the channel until one more completes
    // them.
    analyser.add (silence.data(), 4095, channel, 48000.0);
    EXPECT_EQ (analyser.transformCount(), 0);
    analyser.add (silence.data(), 1, channel, 48000.0);
    EXPECT_EQ (analyser.transformCount(), 1);
    // A transform consumes one hop of 2048 and leaves the newer half as the start of the next, so
    // neighbouring transforms overlap by half.
    EXPECT_EQ ((int)channel.samples.size(), 2048);
    analyser.add (silence.data(), 2047, channel, 48000.0);
    EXPECT_EQ (analyser.transformCount(), 1);
    // The first sample completes the waiting 2047 for the second transform, and three whole hops
    // then bring the total to five.
    analyser.add (silence.data(), 1 + 3 * 2048, channel, 48000.0);
    EXPECT_EQ (analyser.transformCount(), 5);
    for (const float level : channel.levels)
        EXPECT_FLOAT_EQ (level, -60.0f);

    // Samples come through the FIFO in the same way.
    talvane::dsp::SpscFifo<float> fifo;
    fifo.prepare (16384);
    const auto tone = sine (1000.0f, 48000.0, 6000);
    fifo.push (tone.data(), (int)tone.size());
    const float motion = analyser.pull (fifo, channel, 0.0);
    EXPECT_EQ (fifo.available(), 0);
    EXPECT_GT (motion, 10.0f);
}

TEST (SpectrumAnalyser, LevelsRiseSeventyPercentAndFallFifteenPercentPerTransform)
{
    SpectrumAnalyser analyser;
    SpectrumAnalyser::Channel channel;
    // 4096 + 2048 samples make exactly two transforms and leave no partial hop to shift the later
    // ones.
    const auto tone = sine (1000.0f, 48000.0, 6144);
    const std::vector<float> silence (2048, 0.0f);
    const auto level = [&channel, bin = binHolding (1000.0f)] { return channel.levels[(size_t)bin]; };

    // A steady tone L: the first transform gives -60 + 0.7 (L + 60), the
    // second closes 70 % of the rest, 0.21 (L + 60) = 0.3 (first + 60).
    analyser.add (tone.data(), 4096, channel, 48000.0);
    // With L = 6 dB, for example, the first level is -60 + 0.7 * 66 = -13.8, and the second rises
    // by 0.3 * 46.2 = 13.86.
    const float first = level();
    analyser.add (tone.data() + 4096, 2048, channel, 48000.0);
    const float second = level();
    EXPECT_GT (first, -20.0f);
    EXPECT_NEAR (second - first, 0.3f * (first + 60.0f), 0.05f);

    // A silent transform moves 15 % of the way back to the floor.
    analyser.add (silence.data(), 2048, channel, 48000.0);
    // Read only after one silent hop, because that transform still held 2048 samples of the tone
    // in its older half. The next is the first made of silence alone.
    const float before = level();
    analyser.add (silence.data(), 2048, channel, 48000.0);
    EXPECT_NEAR (level(), before - 0.15f * (before + 60.0f), 1e-3f);
}

namespace
{
// The display's levels worked out plainly: every transform bin's magnitude by
// std::abs, and each display bin's edges and tilt for each transform.
void plainLevels (const std::vector<float>& input, double rate, std::array<float, SpectrumAnalyser::numBins>& levels)
{
    constexpr int size = SpectrumAnalyser::fftSize;
    talvane::dsp::RealFft fft{ SpectrumAnalyser::fftOrder };
    juce::dsp::WindowingFunction<float> window{ (size_t)size, juce::dsp::WindowingFunction<float>::hann, true };
    // The transform works in place and gives size / 2 + 1 complex values, which take two floats
    // more than the input.
    std::vector<float> buffer ((size_t)size + 2);
    levels.fill (SpectrumAnalyser::floorDb);
    // Only whole frames are transformed, as in the analyser: 12 hops of input make 11 transforms.
    for (size_t start = 0; start + size <= input.size(); start += SpectrumAnalyser::hop)
    {
        std::fill (buffer.begin(), buffer.end(), 0.0f);
        std::copy (input.begin() + (std::ptrdiff_t)start, input.begin() + (std::ptrdiff_t)start + size, buffer.begin());
        window.multiplyWithWindowingTable (buffer.data(), (size_t)size);
        fft.forward (buffer.data());
        std::vector<float> magnitude ((size_t)size / 2 + 1);
        for (size_t j = 0; j < magnitude.size(); ++j)
            magnitude[j] = std::abs (std::complex<float> (buffer[2 * j], buffer[2 * j + 1]));
        const double binWidth = rate / size;
        for (int i = 0; i < SpectrumAnalyser::numBins; ++i)
        {
            const float low = SpectrumAnalyser::binEdgeHz (i), high = SpectrumAnalyser::binEdgeHz (i + 1);
            // The limits leave out the transform's bin 0 and its last bin at half the sample rate.
            const int j0 = juce::jlimit (1, size / 2 - 1, (int)(low / binWidth));
            // Display bins at low frequencies can be narrower than a transform bin. At 48 kHz, 30
            // and 33 Hz both fall in bin 2, and holding j1 at j0 or above makes sure one magnitude
            // is read.
            const int j1 = std::max (j0, std::min ((int)(high / binWidth), size / 2 - 1));
            float largest = 0.0f;
            for (int j = j0; j <= j1; ++j)
                largest = std::max (largest, magnitude[(size_t)j]);
            const float product = largest / 1024.0f * SpectrumAnalyser::tiltGain (std::sqrt (low * high));
            const float level = product > 0.0f ? std::max (20.0f * std::log10 (product), SpectrumAnalyser::floorDb)
                                               : SpectrumAnalyser::floorDb;
            auto& shown = levels[(size_t)i];
            // Rising is fast and falling slow: from -60 toward -10 the level moves to -25, then a
            // target of -60 brings it only to -30.25.
            shown += (level - shown) * (level > shown ? 0.7f : 0.15f);
        }
    }
}
} // namespace

TEST (SpectrumAnalyser, LevelsAreThoseOfThePlainMagnitudesToTheBit)
{
    struct Case
    {
        double rate;
        float amplitude;
    };
    // At 1.0e-3 the noise lies mostly under the floor. At 3.0e18 the magnitudes reach about 7e19,
    // whose squares exceed the float range although the magnitudes themselves fit.
    const Case cases[] = { { 44100.0, 0.5f }, { 48000.0, 1.0e-3f }, { 96000.0, 3.0e18f }, { 40960.0, 0.25f } };
    SpectrumAnalyser analyser; // one for every rate
    for (const auto& c : cases)
    {
        juce::Random random (7);
        std::vector<float> input (12 * SpectrumAnalyser::hop);
        for (auto& x : input)
            x = c.amplitude * (random.nextFloat() - 0.5f);

        // A new channel starts at the floor, as plainLevels does. Levels left from the previous
        // rate would break the equality.
        SpectrumAnalyser::Channel channel;
        analyser.add (input.data(), (int)input.size(), channel, c.rate);
        std::array<float, SpectrumAnalyser::numBins> expected{};
        plainLevels (input, c.rate, expected);
        for (int i = 0; i < SpectrumAnalyser::numBins; ++i)
            ASSERT_EQ (channel.levels[(size_t)i], expected[(size_t)i]) << c.rate << " Hz, bin " << i;
    }
}

TEST (SpectrumCrossoverDisplay, FillRetintsTowardThePostLine)
{
    const auto top = SpectrumCrossoverDisplay::retintedFillTop();
    float h0, s0, b0, h1, s1, b1, h, s, b;
    juce::Colour (0xff32475f).getHSB (h0, s0, b0);
    juce::Colour (0xff86d4f2).getHSB (h1, s1, b1);
    top.getHSB (h, s, b);
    // The top colour moves 28 % of the way in hue and brightness. Brightness, for instance, goes
    // from 0.373 toward 0.949 and ends near 0.534.
    EXPECT_NEAR (h, h0 + 0.28f * (h1 - h0), 0.01f);
    EXPECT_NEAR (b, b0 + 0.28f * (b1 - b0), 0.01f);
    EXPECT_EQ (top.getAlpha(), 0xff);
}
