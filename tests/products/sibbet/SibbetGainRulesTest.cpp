#include "tests/products/sibbet/EngineHarness.h"
#include "tests/products/sibbet/SibbetTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

using sibbet::test::EngineHarness;

namespace
{
constexpr double kGainRate = 48000.0;

// A dense ess: sines every 20 Hz from `fromHz` to 10 kHz with scattered
// phases. It fills the ess band evenly (flat, bright, no voice), so the
// detector asks for its whole range and the depth holds still.
std::vector<float> denseEss (double fromHz = 4520.0)
{
    std::vector<float> x (48000 * 2, 0.0f);
    juce::Random random (5);
    for (double hz = fromHz; hz <= 10000.0; hz += 20.0)
    {
        const double phase = random.nextDouble() * 2.0 * M_PI, step = 2.0 * M_PI * hz / kGainRate;
        for (size_t i = 0; i < x.size(); ++i)
            x[i] += 0.006f * (float)std::sin (phase + step * (double)i);
    }
    return x;
}

// The Hann-windowed magnitude of one frequency over the last half second.
double magnitudeAt (const std::vector<float>& x, double hz)
{
    const size_t n = 24000, from = x.size() - n;
    std::complex<double> sum;
    for (size_t i = 0; i < n; ++i)
    {
        const double w = 0.5 - 0.5 * std::cos (2.0 * M_PI * (double)i / (double)n);
        sum += w * (double)x[from + i] * std::polar (1.0, -2.0 * M_PI * hz * (double)(from + i) / kGainRate);
    }
    return std::abs (sum);
}

double gainDb (const std::vector<float>& in, const std::vector<float>& out, double hz)
{
    return 20.0 * std::log10 (magnitudeAt (out, hz) / magnitudeAt (in, hz));
}
} // namespace

// Unlinked channels in Split: in every frame a channel's band is cut by
// min(range, (1 - link) x clamp(its band level - the detector's, -12, 12) + depth)
// dB, and not at all when that is below 0. The dense ess holds the depth at
// the whole range; the frame-to-frame band levels come from the detector's
// spectrum of the mix, of which each channel is a scaled copy.
TEST (SibbetChannelLink, EachChannelIsCutByItsOwnBandLevel)
{
    struct Case
    {
        float link, right, range; // right: its level against the left's
    };
    const Case cases[] = {
        { 0.0f, 0.5f, 12.0f }, { 50.0f, 0.5f, 12.0f }, { 80.0f, 0.25f, 12.0f }, { 0.0f, 0.02f, 6.0f }
    };
    const auto ess = denseEss();
    const int n = (int)ess.size(), measured = n - 24000;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "link " << c.link << ", right x" << c.right << ", range " << c.range);
        EngineHarness h;
        h.params = EngineHarness::reducing();
        h.params.style = 1;
        h.params.channelLink = c.link;
        h.params.rangeDb = c.range;
        std::vector<float> right (ess.size());
        for (size_t i = 0; i < ess.size(); ++i)
            right[i] = c.right * ess[i];
        std::vector<std::vector<float>> io{ ess, right };

        const double scale[2] = { 2.0 / (1.0 + c.right), 2.0 * c.right / (1.0 + c.right) };
        double expectedGain[2] = {}, frames = 0.0;
        float* channels[2] = { io[0].data(), io[1].data() };
        for (int start = 0; start < n; start += 48)
        {
            if (start % 480 == 0)
            {
                h.engine.setParameters (h.params);
                h.engine.beginBlock (false);
            }
            h.engine.process (channels, 2, start, 48, nullptr);
            if (start < measured - 96 || start >= n - 96)
                continue;
            ASSERT_FLOAT_EQ (h.engine.depthDb(), c.range);
            const auto& detector = h.engine.detector();
            double band = 0.0;
            for (int b = detector.essLowBin(); b <= detector.essHighBin(); ++b)
                band += detector.powerSpectrum()[(size_t)b];
            for (int ch = 0; ch < 2; ++ch)
            {
                const double level = 10.0 * std::log10 (std::max (band * scale[ch] * scale[ch], 1.0e-24));
                const double delta = std::clamp (level - detector.bandLevelDb(), -12.0, 12.0);
                const double g = (1.0 - c.link * 0.01) * delta + c.range;
                expectedGain[ch] += std::pow (10.0, -(g < 0.0 ? 0.0 : std::min ((double)c.range, g)) / 20.0);
            }
            frames += 1.0;
        }
        for (int ch = 0; ch < 2; ++ch)
        {
            // The lines of the ess inside the band, on average: a frame's gain
            // follows its own level, so single lines scatter a little.
            double measuredDb = 0.0;
            int lines = 0;
            for (double hz = 5500.0; hz <= 8500.0; hz += 500.0, ++lines)
                measuredDb += gainDb (ch == 0 ? ess : right, io[(size_t)ch], hz);
            EXPECT_NEAR (measuredDb / lines, 20.0 * std::log10 (expectedGain[ch] / frames), 0.3) << "channel " << ch;
        }
        if (c.right < 0.1f)
            for (int i = 191; i < n; ++i) // cut by nothing: the input, 191 samples late
                ASSERT_NEAR (io[1][(size_t)i], right[(size_t)(i - 191)], 1.0e-6f) << i;
    }
}

// Live Smooth is a high shelf at the band's low edge (Q 0.707) whose high
// gain is the smoothed depth: quiet probes below, at and above the edge come
// out at that shelf's response.
TEST (SibbetLiveSmooth, ShelfStartsAtTheBandsLowEdge)
{
    for (float bandLo : { 3000.0f, 6000.0f })
    {
        SCOPED_TRACE (bandLo);
        EngineHarness h;
        h.live = true;
        h.params = EngineHarness::reducing();
        h.params.style = 0;
        h.params.bandLoHz = bandLo;
        auto input = denseEss (bandLo - 80.0);
        for (size_t i = 0; i < input.size(); ++i)
            for (double hz : { 1000.0, 2000.0, 0.7 * bandLo, 12000.0 })
                input[i] += 0.002f * (float)std::sin (2.0 * M_PI * hz * (double)i / kGainRate);
        std::vector<std::vector<float>> io{ input, input };
        h.run (io);
        const float depth = h.engine.depthDb();
        ASSERT_FLOAT_EQ (depth, h.params.rangeDb);

        const auto shelf =
            juce::IIRCoefficients::makeHighShelf (kGainRate, bandLo, 0.707, std::pow (10.0f, -depth / 20.0f));
        const auto response = [&shelf] (double hz)
        {
            const auto z1 = std::polar (1.0, -2.0 * M_PI * hz / kGainRate);
            const auto* k = shelf.coefficients;
            return 20.0 * std::log10 (std::abs (((double)k[0] + (double)k[1] * z1 + (double)k[2] * z1 * z1) /
                                                (1.0 + (double)k[3] * z1 + (double)k[4] * z1 * z1)));
        };
        for (double hz : { 1000.0, 2000.0, 0.7 * bandLo, (double)bandLo, 1.5 * bandLo, 12000.0 })
            EXPECT_NEAR (gainDb (input, io[0], hz), response (hz), 0.05) << hz << " Hz";
    }
}

// Bypassed, the aligned dry plays at sqrt(wet power / dry power), held
// within 0.7 .. 1.4: with nothing de-essed the wet is the dry times the
// output gain.
TEST (SibbetLevelMatch, BypassFollowsTheOutputGainWithinItsClamp)
{
    struct Case
    {
        float outputDb;
        double gain;
    };
    const Case cases[] = {
        { 2.0f, std::pow (10.0, 2.0 / 20.0) }, { -2.0f, std::pow (10.0, -2.0 / 20.0) }, { 4.0f, 1.4 }, { -12.0f, 0.7 }
    };
    const int n = 48000 * 3;
    const auto input = sibbet::test::Signals::esses (n, sibbet::test::Signals::every (9600, 2400, 14), 0.3f, 0.2f);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.outputDb);
        SibbetAudioProcessor p;
        sibbet::test::setValue (p, "amount", 0.0f);
        sibbet::test::setValue (p, "output", c.outputDb);
        sibbet::test::setValue (p, "bypass", 1.0f);
        p.prepareToPlay (kGainRate, 480);
        const auto out = sibbet::test::run (p, { input, input }, 480);
        for (size_t i = (size_t)n - 4800; i < (size_t)n; ++i)
            ASSERT_NEAR (out[0][i], c.gain * input[i - 191], 2.0e-3 * std::abs (input[i - 191]) + 1.0e-6) << i;
    }
}
