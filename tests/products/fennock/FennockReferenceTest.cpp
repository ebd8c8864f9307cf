// The summing engine against a plain per-sample reference of the same sound
// (tests/products/fennock/reference): the channel strip (tone at every
// variation, comp, trim, mute) and the bus (saturation, EQ, push and flood,
// width, space with a seed, mix, output), mono and stereo, with settings
// moving and the bypass crossfade, on noise, sines and impulses at 44.1, 48
// and 96 kHz, must stay within -90 dB of the reference's peak. The engine
// takes settings at every controlGrid-th sample, the reference at each block:
// both get blocks of the grid's size and the same settings at the same
// samples (FennockBlockSizeTest shows that other block sizes give the same
// bits); steady settings give the same output whatever the blocks.

#include "products/fennock/dsp/SummingEngine.h"
#include "tests/products/fennock/reference/ReferenceSummingEngine.h"
#include "tests/support/ReferenceMatch.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using fennock::dsp::BlockSettings;
using talvane::test::Channels;

namespace
{
struct Scenario
{
    const char* name;
    std::function<void (double t, BlockSettings& s)> moves;
    int channels = 2;
};

void everyModule (BlockSettings& s)
{
    s.busMode = true;
    s.bus.allsat = 0.6f * 2.0f;
    s.bus.eqDb = { 2.0f, 2.0f, 2.0f, 2.0f };
    s.bus.push = 0.6f;
    s.bus.space = 0.5f;
    s.bus.width = 0.5f;
    s.bus.mix = 0.8f;
}

const Scenario kScenarios[] = {
    { "channel tone and comp", [] (double, BlockSettings& s) { s.channel.tone = 1.0f, s.channel.comp = 0.5f; } },
    { "channel variations, trim and mute",
      [] (double t, BlockSettings& s)
      {
          s.channel.tone = (float)(2.0 * t);
          s.channel.busSaturation = 1.4f;
          s.channel.varSlot = (int)(t / 0.05) % 32;
          s.channel.comp = t < 0.2 ? 1.0f : 0.2f;
          s.channel.trimDb = t < 0.3 ? -6.0f : 5.0f;
          s.channel.mute = t > 0.36 && t < 0.4;
          s.channel.soloMuted = t > 0.42;
      } },
    { "bus, every module", [] (double, BlockSettings& s) { everyModule (s); } },
    { "bus moves, flood and full range",
      [] (double t, BlockSettings& s)
      {
          everyModule (s);
          s.bus.allsat = (float)(2.0 * t);
          s.bus.eqDb = { t < 0.2 ? 6.0f : -6.0f, (float)(-6.0 + 30.0 * t), 0.0f, t < 0.3 ? -4.0f : 0.0f };
          s.bus.push = t < 0.25 ? 1.0f : 0.3f;
          s.bus.flood = t > 0.15;
          s.bus.width = (float)std::min (1.0, 3.0 * t);
          s.bus.space = t < 0.1 ? 0.0f : 1.0f;
          s.bus.mix = t < 0.3 ? 1.0f : 0.4f;
          s.bus.outDb = t < 0.2 ? 0.0f : -9.0f;
      } },
    { "bus, mono", [] (double, BlockSettings& s) { everyModule (s); }, 1 },
    { "bypass crossfades",
      [] (double t, BlockSettings& s)
      {
          everyModule (s);
          s.bypass = (t > 0.1 && t < 0.2) || t > 0.4;
      } },
};

const int kPieces[] = { fennock::dsp::SummingEngine::controlGrid };

const BlockSettings& settingsFor (const fennock::dsp::SummingEngine&, const BlockSettings& s)
{
    return s;
}

fennockref::BlockSettings settingsFor (const fennockref::SummingEngine&, const BlockSettings& s)
{
    fennockref::BlockSettings r;
    r.busMode = s.busMode;
    r.bypass = s.bypass;
    r.channel.tone = s.channel.tone;
    r.channel.busSaturation = s.channel.busSaturation;
    r.channel.trimDb = s.channel.trimDb;
    r.channel.comp = s.channel.comp;
    r.channel.mute = s.channel.mute;
    r.channel.soloMuted = s.channel.soloMuted;
    r.channel.varSlot = s.channel.varSlot;
    r.bus.allsat = s.bus.allsat;
    r.bus.eqDb = s.bus.eqDb;
    r.bus.push = s.bus.push;
    r.bus.flood = s.bus.flood;
    r.bus.width = s.bus.width;
    r.bus.space = s.bus.space;
    r.bus.mix = s.bus.mix;
    r.bus.outDb = s.bus.outDb;
    return r;
}

template <typename Engine>
Channels render (Engine& engine, double rate, const Scenario& scenario, const Channels& input, const int* pieces,
                 int numPieces)
{
    engine.prepare (rate, scenario.channels, 512);
    engine.setSpaceSeed (0x5eed5eedULL);
    Channels out = input;
    const int total = (int)input[0].size();
    int piece = 0;
    for (int start = 0; start < total;)
    {
        const int n = std::min (pieces[piece++ % numPieces], total - start);
        BlockSettings s;
        scenario.moves ((double)start / rate, s);
        float* channels[2] = { out[0].data() + start, out[1].data() + start };
        typename Engine::Peaks peaks;
        engine.process (channels, scenario.channels, n, settingsFor (engine, s), peaks);
        start += n;
    }
    if (scenario.channels == 1)
        out[1] = input[1];
    return out;
}

class FennockReference : public ::testing::TestWithParam<int>
{
};

TEST_P (FennockReference, StaysWithin90DbOfThePlainEngine)
{
    const auto& scenario = kScenarios[GetParam()];
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
        for (const auto signal : talvane::test::kReferenceSignals)
        {
            // Whole grid cells: the reference glides by the length of each block, the engine by the cell's,
            // which a last shorter block would tell apart.
            constexpr int grid = fennock::dsp::SummingEngine::controlGrid;
            const int total = (int)(0.45 * rate) / grid * grid;
            const auto input = talvane::test::referenceSignal (signal, rate, total);
            auto reference = std::make_unique<fennockref::SummingEngine>();
            auto engine = std::make_unique<fennock::dsp::SummingEngine>();
            const auto expected = render (*reference, rate, scenario, input, kPieces, (int)std::size (kPieces));
            const auto actual = render (*engine, rate, scenario, input, kPieces, (int)std::size (kPieces));
            EXPECT_TRUE (talvane::test::within90DbOf (expected, actual))
                << scenario.name << " at " << rate << " Hz on " << talvane::test::signalName (signal);
        }
}

INSTANTIATE_TEST_SUITE_P (EveryScenario, FennockReference, ::testing::Range (0, (int)std::size (kScenarios)),
                          [] (const ::testing::TestParamInfo<int>& param)
                          { return talvane::test::scenarioTestName (kScenarios[param.param].name); });

// Steady settings, in a channel and in a bus whose EQ is flat (its gains glide
// by blocks): the blocks a host hands over change nothing.
TEST (FennockReferenceBlocks, SteadySettingsGiveTheSameOutputWhateverTheBlocks)
{
    const int one[] = { 1 }, uneven[] = { 1, 17, 64, 256, 3, 512, 100, 48, 200 }, large[] = { 512 };
    const Scenario steady[] = {
        kScenarios[0],
        { "bus without EQ",
          [] (double, BlockSettings& s)
          {
              everyModule (s);
              s.bus.eqDb = {};
          } },
    };
    for (const auto& s : steady)
    {
        const double rate = 48000.0;
        const int total = (int)(0.25 * rate);
        const auto input = talvane::test::referenceSignal (talvane::test::ReferenceSignal::noise, rate, total);
        auto reference = std::make_unique<fennockref::SummingEngine>();
        auto engine = std::make_unique<fennock::dsp::SummingEngine>();
        ASSERT_EQ (render (*reference, rate, s, input, one, 1), render (*reference, rate, s, input, uneven, 9))
            << s.name;
        const auto whole = render (*engine, rate, s, input, large, 1);
        EXPECT_EQ (render (*engine, rate, s, input, one, 1), whole) << s.name;
        EXPECT_EQ (render (*engine, rate, s, input, uneven, 9), whole) << s.name;
    }
}
} // namespace
