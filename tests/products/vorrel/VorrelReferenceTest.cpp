// The saturation engine against a plain per-sample reference of the same
// sound (tests/products/vorrel/reference): drive across its range (the second
// stage from 55 %), tone, mix, output, input calibration, auto and power, held
// and moving, on noise, sines and impulses at 44.1, 48 and 96 kHz (4x, 2x and
// 2x oversampled), must stay within -90 dB of the reference's peak. The
// engine takes settings and moves its tone on a fixed grid of samples, so the
// reference runs in blocks of that grid's size, and the engine gets uneven
// blocks, cut at the grid points, with the same settings at the same points.

#include "products/vorrel/dsp/SaturationEngine.h"
#include "tests/products/vorrel/reference/ReferenceSaturationEngine.h"
#include "tests/support/ReferenceMatch.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using talvane::test::Channels;
using vorrel::dsp::EngineSettings;

namespace
{
struct Scenario
{
    const char* name;
    std::function<void (double t, EngineSettings& s)> moves;
    int channels = 2;
};

const Scenario kScenarios[] = {
    { "defaults", [] (double, EngineSettings&) {} },
    { "drive 100 %", [] (double, EngineSettings& s) { s.drive = 100.0f; } },
    { "drive sweep", [] (double t, EngineSettings& s) { s.drive = (float)std::min (100.0, 250.0 * t); } },
    { "tone, mix and output",
      [] (double t, EngineSettings& s)
      {
          s.drive = 70.0f;
          s.tone = t < 0.2 ? -6.0f : 4.5f;
          s.mix = t < 0.3 ? 35.0f : 100.0f;
          s.output = t < 0.25 ? 6.0f : -9.0f;
      } },
    { "input calibration, auto off",
      [] (double t, EngineSettings& s)
      {
          s.drive = 40.0f;
          s.inputCal = t < 0.2 ? 12.0f : -8.0f;
          s.autoOn = t < 0.3;
      } },
    { "power switching", [] (double t, EngineSettings& s) { s.drive = 60.0f, s.powerOn = t < 0.15 || t > 0.3; } },
    { "drive 0", [] (double, EngineSettings& s) { s.drive = 0.0f; } },
    { "mono", [] (double, EngineSettings& s) { s.drive = 85.0f; }, 1 },
};

const int kPieces[] = { 1, 17, 64, 256, 3, 512, 100, 48, 200 };

const int kGridPieces[] = { vorrel::dsp::SaturationEngine::controlGrid };
constexpr int kGrid = vorrel::dsp::SaturationEngine::controlGrid;

template <typename Engine>
Channels render (Engine& engine, double rate, const Scenario& scenario, const Channels& input, const int* pieces,
                 int numPieces)
{
    engine.prepare (rate, 512, scenario.channels);
    Channels out = input;
    if (scenario.channels == 1)
        out.resize (1);
    const int total = (int)input[0].size();
    int piece = 0;
    for (int start = 0; start < total;)
    {
        const int gridStart = start / kGrid * kGrid;
        const int n = std::min ({ pieces[piece++ % numPieces], total - start, gridStart + kGrid - start });
        EngineSettings s;
        scenario.moves ((double)gridStart / rate, s);
        engine.setSettings (s);
        float* channels[2] = { out[0].data() + start, out.size() > 1 ? out[1].data() + start : nullptr };
        juce::AudioBuffer<float> buffer (channels, (int)out.size(), n);
        engine.process (buffer);
        start += n;
    }
    return out;
}

class VorrelReference : public ::testing::TestWithParam<int>
{
};

TEST_P (VorrelReference, StaysWithin90DbOfThePlainEngine)
{
    const auto& scenario = kScenarios[GetParam()];
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
        for (const auto signal : talvane::test::kReferenceSignals)
        {
            const int total = (int)(0.45 * rate);
            const auto input = talvane::test::referenceSignal (signal, rate, total);
            auto reference = std::make_unique<vorrelref::SaturationEngine>();
            auto engine = std::make_unique<vorrel::dsp::SaturationEngine>();
            const auto expected = render (*reference, rate, scenario, input, kGridPieces, 1);
            const auto actual = render (*engine, rate, scenario, input, kPieces, (int)std::size (kPieces));
            EXPECT_TRUE (talvane::test::within90DbOf (expected, actual))
                << scenario.name << " at " << rate << " Hz on " << talvane::test::signalName (signal);
        }
}

INSTANTIATE_TEST_SUITE_P (EveryScenario, VorrelReference, ::testing::Range (0, (int)std::size (kScenarios)),
                          [] (const ::testing::TestParamInfo<int>& param)
                          { return talvane::test::scenarioTestName (kScenarios[param.param].name); });
} // namespace
