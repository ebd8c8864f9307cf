// The multiband engine against a plain per-sample reference of the same sound
// (tests/products/brisund/reference): both drive modes at every oversampling
// factor, RMS and peak detectors, upward and downward bands, knees, detector
// high-passes, makeup, lookahead, solo, mute, output drive, mix and trim,
// crossovers and settings moving, on noise, sines and impulses at 44.1, 48 and
// 96 kHz, must stay within -90 dB of the reference's peak. The engine takes
// settings and steps its ramps on a fixed grid of samples, so the reference
// runs in blocks of that grid's size, and the engine gets uneven blocks, cut
// at the grid points, with the same settings at the same points.

#include "products/brisund/dsp/MultibandEngine.h"
#include "tests/products/brisund/reference/ReferenceMultibandEngine.h"
#include "tests/support/ReferenceMatch.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using brisund::EngineParams;
using brisund::InputDriveMode;
using talvane::test::Channels;

namespace
{
struct Scenario
{
    const char* name;
    std::function<void (double t, EngineParams& p)> moves;
};

// Every band reducing: thresholds low enough for the test signals, detectors and times varied.
void working (EngineParams& p)
{
    for (int b = 0; b < brisund::numBands; ++b)
    {
        auto& band = p.bands[b];
        band.threshold = -30.0f - 3.0f * (float)b;
        band.ratio = 2.0f + (float)b;
        band.attack = 0.5f + 4.0f * (float)b;
        band.release = 40.0f + 30.0f * (float)b;
        band.knee = b % 2 == 0 ? 6.0f : 0.0f;
        band.detector = b % 2;
        band.makeup = 1.5f * (float)(b % 3);
    }
}

const Scenario kScenarios[] = {
    { "defaults", [] (double, EngineParams&) {} },
    { "every band working", [] (double, EngineParams& p) { working (p); } },
    { "detector drive",
      [] (double t, EngineParams& p)
      {
          working (p);
          p.inputDrive = (float)std::min (1.0, 2.5 * t);
      } },
    { "audible drive at every factor",
      [] (double t, EngineParams& p)
      {
          working (p);
          p.inputDrive = 0.5f;
          p.inputDriveMode = InputDriveMode::audiblePreSat;
          p.oversampling = std::min ((int)(t / 0.12), 2);
          p.driveCompensation = t < 0.3;
      } },
    { "audible drive, 4x",
      [] (double, EngineParams& p)
      {
          working (p);
          p.inputDrive = 0.7f;
          p.inputDriveMode = InputDriveMode::audiblePreSat;
          p.oversampling = 2;
      } },
    { "upward bands, ranges and detector high-pass",
      [] (double t, EngineParams& p)
      {
          working (p);
          for (int b = 0; b < brisund::numBands; ++b)
          {
              p.bands[b].upward = b % 3 == 1;
              p.bands[b].range = 6.0f + 8.0f * (float)b;
              p.bands[b].detectorHighPassHz = b < 3 ? (float)(30.0 + 200.0 * t) : 0.0f;
          }
      } },
    { "lookahead, solo, mute and bands off",
      [] (double t, EngineParams& p)
      {
          working (p);
          p.lookaheadMs = t < 0.2 ? 4.3f : 10.0f;
          p.bands[1].solo = t > 0.1 && t < 0.3;
          p.bands[3].solo = t > 0.2;
          p.bands[2].mute = t > 0.15;
          p.bands[4].on = t < 0.25;
      } },
    { "crossovers moving",
      [] (double t, EngineParams& p)
      {
          working (p);
          for (int k = 0; k < brisund::numCrossovers; ++k)
              p.crossoverHz[k] = (float)(brisund::kCrossoverDefaults[k] * (t < 0.2 ? 0.6 : 1.7));
      } },
    { "output drive, mix and trim",
      [] (double t, EngineParams& p)
      {
          working (p);
          p.outputDrive = (float)std::min (1.0, 3.0 * t);
          p.mix = t < 0.25 ? 0.6f : 1.8f;
          p.outputTrimDb = t < 0.3 ? -6.0f : 4.0f;
      } },
    { "first generation drive, low latency",
      [] (double, EngineParams& p)
      {
          working (p);
          p.dspVersion = 1;
          p.inputDrive = 0.4f;
          p.inputDriveMode = InputDriveMode::audiblePreSat;
          p.oversampling = 2;
          p.lowLatency = true;
      } },
};

const int kPieces[] = { 1, 17, 64, 256, 3, 512, 100, 48, 200 };
const int kGridPieces[] = { brisund::controlGrid };

template <typename Engine>
Channels render (Engine& engine, double rate, const Scenario& scenario, const Channels& input, const int* pieces,
                 int numPieces)
{
    engine.prepare (rate, 512);
    Channels out = input;
    const int total = (int)input[0].size();
    int piece = 0;
    for (int start = 0; start < total;)
    {
        const int gridStart = start / brisund::controlGrid * brisund::controlGrid;
        const int n =
            std::min ({ pieces[piece++ % numPieces], total - start, gridStart + brisund::controlGrid - start });
        EngineParams p;
        scenario.moves ((double)gridStart / rate, p);
        float* channels[2] = { out[0].data() + start, out[1].data() + start };
        juce::AudioBuffer<float> buffer (channels, 2, n);
        engine.process (buffer, p);
        start += n;
    }
    return out;
}

class BrisundReference : public ::testing::TestWithParam<int>
{
};

TEST_P (BrisundReference, StaysWithin90DbOfThePlainEngine)
{
    const auto& scenario = kScenarios[GetParam()];
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
        for (const auto signal : talvane::test::kReferenceSignals)
        {
            const int total = (int)(0.45 * rate);
            const auto input = talvane::test::referenceSignal (signal, rate, total);
            auto reference = std::make_unique<brisundref::MultibandEngine>();
            auto engine = std::make_unique<brisund::MultibandEngine>();
            const auto expected = render (*reference, rate, scenario, input, kGridPieces, 1);
            const auto actual = render (*engine, rate, scenario, input, kPieces, (int)std::size (kPieces));
            EXPECT_TRUE (talvane::test::within90DbOf (expected, actual))
                << scenario.name << " at " << rate << " Hz on " << talvane::test::signalName (signal);
        }
}

INSTANTIATE_TEST_SUITE_P (EveryScenario, BrisundReference, ::testing::Range (0, (int)std::size (kScenarios)),
                          [] (const ::testing::TestParamInfo<int>& param)
                          { return talvane::test::scenarioTestName (kScenarios[param.param].name); });
} // namespace
