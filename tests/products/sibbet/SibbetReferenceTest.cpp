// The de-esser's engine against a plain reference of the same sound
// (tests/products/sibbet/reference): every style on both paths, every stereo
// mode, unlinked channels, path switches and the removed part, on noise with
// ess bursts and on impulses at 44.1, 48 and 96 kHz, must stay within -90 dB
// of the reference's peak.

#include "products/sibbet/dsp/SibbetEngine.h"
#include "tests/products/sibbet/reference/ReferenceSibbetEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <vector>

using sibbet::engine::EngineParams;

namespace
{
// One way of moving the settings over time. moves is called at the start of each block with the
// time in seconds, and gets default parameters and live = false, so it must set everything that
// differs from them each time.
struct Scenario
{
    const char* name;
    std::function<void (double t, EngineParams& p, bool& live)> moves;
};

EngineParams reducing (int style)
{
    EngineParams p;
    p.absoluteThreshold = true;
    p.absThresholdDb = -60.0f;
    p.rangeDb = 12.0f;
    p.style = style;
    return p;
}

// The position in this list decides more than the name: entries at odd positions are also asked
// for the removed part. The render lasts 0.9 s, so a change has to come before that to have any
// effect.
const Scenario kScenarios[] = {
    { "precise smooth", [] (double, EngineParams& p, bool&) { p = reducing (0); } },
    { "precise split", [] (double, EngineParams& p, bool&) { p = reducing (1); } },
    { "precise surgical", [] (double, EngineParams& p, bool&) { p = reducing (2); } },
    { "live smooth", [] (double, EngineParams& p, bool& live) { p = reducing (0), live = true; } },
    { "live split and surgical",
      [] (double t, EngineParams& p, bool& live) { p = reducing (t < 0.4 ? 1 : 2), live = true; } },
    { "relative ride, defaults", [] (double, EngineParams& p, bool&) { p = EngineParams{}; } },
    { "unlinked channels",
      [] (double, EngineParams& p, bool&)
      {
          p = reducing (2);
          p.channelLink = 20.0f;
      } },
    { "mid and sides",
      [] (double t, EngineParams& p, bool& live)
      {
          // Mid focus until 0.3 s, then sides, with the switch to Live at 0.6 s, so the two
          // changes are met one at a time.
          p = reducing (1);
          p.stereoMode = t < 0.3 ? 1 : 2;
          live = t > 0.6;
      } },
    { "path switches and band moves", // Precise to Live and back, Smooth to Split inside Live
      [] (double t, EngineParams& p, bool& live)
      {
          p = reducing (t < 0.5 ? 0 : 1);
          // Live from 0.2 to 0.35 s and again after 0.45 s, so the style change at 0.5 s falls
          // inside the second Live stretch.
          live = (t > 0.2 && t < 0.35) || t > 0.45;
          p.bandLoHz = (float)(3000.0 + 3000.0 * t);
          p.bandHiHz = t < 0.6 ? 12000.0f : 8000.0f;
          p.speed = (float)(-50.0 + 100.0 * t);
      } },
    { "surgical over narrow and wide bands",
      [] (double t, EngineParams& p, bool&)
      {
          p = reducing (2);
          p.bandLoHz = t < 0.45 ? 5000.0f : 1000.0f;
          p.bandHiHz = t < 0.45 ? 6500.0f : 20000.0f;
      } },
};

// Noise with bursts of bright noise, as esses in a voice.
std::vector<float> essNoise (double rate, int total, unsigned seed)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> uniform (-1.0f, 1.0f);
    std::vector<float> x ((size_t)total);
    float low = 0.0f, previous = 0.0f;
    for (int i = 0; i < total; ++i)
    {
        const float white = uniform (random);
        // A simple low-pass that keeps the slow part of the noise, as the voice under the esses.
        low += (white - low) * 0.05f;
        // The first 80 ms of every 250 ms are a burst, which gives four bursts in 0.9 s.
        const bool burst = std::fmod ((double)i / rate, 0.25) < 0.08;
        // The difference between neighbouring samples favours high frequencies, which makes the
        // burst bright.
        x[(size_t)i] = 0.3f * low + (burst ? 0.4f * (white - previous) : 0.01f * white);
        previous = white;
    }
    return x;
}

struct Run
{
    std::vector<float> out[2], removed[2];
};

// Renders a scenario with either engine. Both go through this same code, so block lengths, chunk
// lengths and the moments of change are identical and only the engines can differ.
template <typename Engine>
Run render (Engine& engine, double rate, const Scenario& scenario, const std::vector<float>& inL,
            const std::vector<float>& inR, bool audition)
{
    engine.prepare (rate, 4096, 2);
    // The engine works in place, so the outputs start as copies of the input. The removed part
    // starts as zeros and stays so when no audition is asked for.
    Run run{ { inL, inR }, { std::vector<float> (inL.size()), std::vector<float> (inL.size()) } };
    float* channels[2] = { run.out[0].data(), run.out[1].data() };
    float* removed[2] = { run.removed[0].data(), run.removed[1].data() };
    const int total = (int)inL.size();
    // Uneven lengths repeat in turn, so that chunks are often cut short: 64 becomes 48 + 16, and
    // 1000 becomes twenty chunks of 48 and one of 40.
    const int blocks[] = { 480, 64, 17, 256, 1000 };
    int block = 0;
    for (int start = 0; start < total;)
    {
        const int end = std::min (total, start + blocks[block++ % std::size (blocks)]);
        EngineParams p;
        bool live = false;
        // The settings depend only on the start of the block, and hold for all its chunks.
        scenario.moves ((double)start / rate, p, live);
        engine.setParameters (p);
        engine.beginBlock (live);
        for (int offset = start; offset < end; offset += 48)
            engine.process (channels, 2, offset, std::min (48, end - offset), audition ? removed : nullptr);
        start = end;
    }
    return run;
}

class SibbetReference : public ::testing::TestWithParam<int>
{
};

// Renders each scenario with both engines at three sample rates, on noise and on impulses, then
// compares the output and the removed part separately, each against its own peak.
TEST_P (SibbetReference, StaysWithin90DbOfThePlainEngine)
{
    const auto& scenario = kScenarios[GetParam()];
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
        for (const bool noise : { true, false })
        {
            const int total = (int)(0.9 * rate);
            std::vector<float> inL ((size_t)total, 0.0f), inR ((size_t)total, 0.0f);
            if (noise)
            {
                // Different seeds make the two channels independent, so linking and the stereo
                // modes have something to work on.
                inL = essNoise (rate, total, 3);
                inR = essNoise (rate, total, 4);
            }
            else
                for (int i = 0; i < total; i += (int)(0.1 * rate))
                {
                    // The right impulse is inverted, quieter and 7 samples later, so the channels
                    // differ here too.
                    inL[(size_t)i] = 1.0f;
                    inR[(size_t)(i + 7)] = -0.7f;
                }

            const bool audition = GetParam() % 2 == 1;
            auto reference = std::make_unique<sibbetref::SibbetEngine>();
            auto engine = std::make_unique<sibbet::engine::SibbetEngine>();
            const auto expected = render (*reference, rate, scenario, inL, inR, audition);
            const auto actual = render (*engine, rate, scenario, inL, inR, audition);

            for (const bool removedPart : { false, true })
            {
                float peak = 0.0f, error = 0.0f;
                for (int c = 0; c < 2; ++c)
                {
                    const auto& e = removedPart ? expected.removed[c] : expected.out[c];
                    const auto& a = removedPart ? actual.removed[c] : actual.out[c];
                    for (int i = 0; i < total; ++i)
                    {
                        peak = std::max (peak, std::abs (e[(size_t)i]));
                        const float d = std::abs (e[(size_t)i] - a[(size_t)i]);
                        // A NaN fails d <= error and is then turned into 1.0e30, as is an
                        // infinity, so a bad sample fails the test instead of slipping through the
                        // comparison.
                        error = d <= error ? error : (std::isfinite (d) ? d : 1.0e30f);
                    }
                }
                // The reference removed nothing here, as when no audition was asked for. There is
                // no peak to measure against, so the engine must give exact silence as well.
                if (removedPart && peak == 0.0f)
                {
                    EXPECT_EQ (error, 0.0f);
                    continue;
                }
                ASSERT_GT (peak, 0.0f);
                // 3.1623e-5 is 10 to the power -90 / 20. For a peak of 0.5 the largest error
                // allowed is about 1.6e-5.
                EXPECT_LE (error, peak * 3.1623e-5f)
                    << scenario.name << (removedPart ? " (removed part)" : "") << " at " << rate << " Hz on "
                    << (noise ? "noise" : "impulses") << ": " << 20.0 * std::log10 (std::max (error, 1.0e-30f) / peak)
                    << " dB";
            }
        }
}

INSTANTIATE_TEST_SUITE_P (EveryScenario, SibbetReference, ::testing::Range (0, (int)std::size (kScenarios)),
                          [] (const ::testing::TestParamInfo<int>& param)
                          {
                              std::string name = kScenarios[param.param].name;
                              // Test names may hold only letters, digits and underscores, so
                              // "precise smooth" becomes precise_smooth. Scenario names must
                              // therefore still differ after this replacement.
                              for (auto& c : name)
                                  if (!std::isalnum ((unsigned char)c))
                                      c = '_';
                              return name;
                          });
} // namespace
