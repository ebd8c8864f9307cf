// The band engine against a plain per-sample reference of the same sound
// (tests/products/trennic/reference): every shape and slope, placements, the
// mono maker, dynamics (internal and external, proportional Q, both timings)
// and automatic gain, through glides, fades, shape changes and moving dynamic
// gains, on noise, sines and impulses at 44.1, 48 and 96 kHz and at the
// oversampled qualities' rates, must stay within -90 dB of the reference's
// peak. The engine steps its chunks from preparation, the reference from each
// block: both get blocks of the chunk's size and the same settings at the same
// samples (TrennicBlockSizeTest shows that other block sizes give the same
// bits).

#include "products/trennic/dsp/BandEngine.h"
#include "tests/products/trennic/reference/ReferenceBandEngine.h"
#include "tests/support/ReferenceMatch.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using corla::dsp::BandEngine;
using corla::dsp::BandSettings;
using talvane::test::Channels;

namespace
{
using Bands = std::array<BandSettings, BandEngine::numBands>;

// Settings at a time in seconds from the start.
using Moves = std::function<void (double t, Bands& bands, BandEngine::Globals& g)>;

struct Scenario
{
    // Also turned into the test's name when the suite is instantiated, and GoogleTest needs those
    // to be unique.
    const char* name;
    // Called once per block with fresh default bands and globals, so it must write everything it
    // wants at every `t`, not just the changes. Depending on `t` alone, it gives both engines the
    // same settings.
    Moves moves;
};

// Starts from default settings and makes the band active. The on switch and the dynamics keep
// their defaults, so a scenario changes those after the call.
BandSettings band (int shape, float frequency, float gainDb, float q = 0.707f, int slope = 0, int placement = 0)
{
    BandSettings s;
    s.active = true;
    s.shape = shape;
    s.frequency = frequency;
    s.gainDb = gainDb;
    s.q = q;
    s.slope = slope;
    s.placement = placement;
    return s;
}

// Adds dynamics to a band already built. It must follow the assignment from `band`, which replaces
// the whole struct and would wipe them. The source isn't touched here; scenarios that want the
// external one set it themselves.
void dynamic (BandSettings& s, float threshold, float range, float attack = 10.0f, float release = 120.0f)
{
    s.dyn = true;
    s.dynThresh = threshold;
    s.dynRange = range;
    s.dynAttack = attack;
    s.dynRelease = release;
}

// The processor's six default bands, flat.
void defaults (Bands& b)
{
    const float hz[] = { 30.0f, 100.0f, 500.0f, 2500.0f, 8000.0f, 12000.0f };
    const int shapes[] = { corla::dsp::lowShelf, corla::dsp::bell, corla::dsp::bell,
                           corla::dsp::bell,     corla::dsp::bell, corla::dsp::highShelf };
    for (int k = 0; k < 6; ++k)
        b[(size_t)k] = band (shapes[k], hz[k], 0.0f);
}

// The position in this array is the test's parameter, and the suite's range follows the array's
// size, so a scenario added here runs without further changes.
const Scenario kScenarios[] = {
    { "default bands", [] (double, Bands& b, BandEngine::Globals&) { defaults (b); } },
    { "gain shapes",
      [] (double, Bands& b, BandEngine::Globals&)
      {
          // Goes to the far ends of the settings: centres from 20 Hz to 17 kHz, Q from 0.4 to 12
          // and gains from -15 to +12 dB, including a wide bell and a very narrow one.
          b[0] = band (corla::dsp::lowShelf, 25.0f, 6.0f, 0.9f);
          b[1] = band (corla::dsp::bell, 20.0f, 12.0f, 4.0f);
          b[2] = band (corla::dsp::bell, 180.0f, -9.0f, 0.4f);
          b[3] = band (corla::dsp::bell, 1400.0f, 4.5f, 12.0f);
          b[4] = band (corla::dsp::notch, 3300.0f, 0.0f, 6.0f);
          b[5] = band (corla::dsp::bell, 9000.0f, -15.0f, 2.0f);
          b[6] = band (corla::dsp::highShelf, 11000.0f, -6.0f, 0.5f);
          b[7] = band (corla::dsp::bell, 17000.0f, 3.0f, 0.707f);
      } },
    { "cuts at every slope",
      [] (double, Bands& b, BandEngine::Globals&)
      {
          // Each slope is used once per direction. The high passes sit at 10, 22, 34, 46 and 58 Hz
          // in bands 0 to 4, the low passes at 18, 16.5, 15, 13.5 and 12 kHz in bands 5 to 9, so
          // the middle of the spectrum still gets through.
          for (int slope = 0; slope < 5; ++slope)
          {
              b[(size_t)slope] = band (corla::dsp::highPass, 10.0f + 12.0f * (float)slope, 0.0f, 0.707f, slope);
              b[(size_t)(5 + slope)] =
                  band (corla::dsp::lowPass, 18000.0f - 1500.0f * (float)slope, 0.0f, 0.707f, slope);
          }
      } },
    { "placements and the mono maker",
      [] (double t, Bands& b, BandEngine::Globals& g)
      {
          b[0] = band (corla::dsp::bell, 300.0f, 8.0f, 1.0f, 0, corla::dsp::left);
          b[1] = band (corla::dsp::bell, 2000.0f, -7.0f, 2.0f, 0, corla::dsp::right);
          b[2] = band (corla::dsp::highShelf, 6000.0f, 5.0f, 0.7f, 0, corla::dsp::mid);
          b[3] = band (corla::dsp::lowShelf, 200.0f, -9.0f, 0.7f, 0, corla::dsp::side);
          b[4] = band (corla::dsp::highPass, 40.0f, 0.0f, 0.7f, 2, corla::dsp::side);
          b[5] = band (corla::dsp::bell, 800.0f, 3.0f, 0.7f);
          // The mono maker starts off, comes on after 0.1 s at 120 Hz and moves to 300 Hz at 0.3 s
          // while it is running, which covers both its switching and its frequency change.
          g.monoOn = t > 0.1;
          g.monoFreq = t < 0.3 ? 120.0f : 300.0f;
      } },
    { "moves, fades and structural changes",
      [] (double t, Bands& b, BandEngine::Globals&)
      {
          // All of this band's values move with every block. By the end, near 0.45 s, it has gone
          // from 100 to about 1000 Hz, from -3 to about 2.4 dB (through 0 dB at 0.25 s) and from Q
          // 0.5 to about 2.3. The shape changes at 0.2 s, in the middle of these glides.
          b[0] = band (t < 0.2 ? corla::dsp::bell : corla::dsp::lowShelf, (float)(100.0 + 2000.0 * t),
                       (float)(12.0 * t - 3.0), (float)(0.5 + 4.0 * t));
          b[1] = band (corla::dsp::highPass, 60.0f, 0.0f, 0.707f, t < 0.25 ? 1 : 4);
          b[2] = band (corla::dsp::bell, 5000.0f, 9.0f, 3.0f);
          // Leaves at 0.15 s and returns after 0.3 s, so the band both goes and comes back within
          // the run. Band 4 does the same through its on switch.
          b[2].active = t < 0.15 || t > 0.3;
          b[3] = band (corla::dsp::bell, 700.0f, -8.0f, 1.5f, 0, t < 0.22 ? corla::dsp::stereo : corla::dsp::side);
          b[4] = band (corla::dsp::highShelf, 7000.0f, 6.0f, 0.7f);
          b[4].on = t < 0.12 || t > 0.35;
          // The frequency jumps at 0.3 s, when the band has already been off since 0.18 s, so the
          // change falls on a band that is switched off.
          b[5] = band (corla::dsp::lowPass, t < 0.3 ? 9000.0f : 4000.0f, 0.0f, 0.707f, 2);
          b[5].on = t < 0.18;
      } },
    { "internal dynamics with proportional Q",
      [] (double t, Bands& b, BandEngine::Globals& g)
      {
          // The five bands cover stereo, left, side and mid placement, ranges that cut and ranges
          // that boost, and attacks from 0.5 to 20 ms.
          b[0] = band (corla::dsp::bell, 120.0f, 3.0f, 1.0f);
          dynamic (b[0], -30.0f, -9.0f, 3.0f, 60.0f);
          b[1] = band (corla::dsp::lowShelf, 90.0f, -2.0f, 0.7f, 0, corla::dsp::left);
          dynamic (b[1], -24.0f, 6.0f);
          b[2] = band (corla::dsp::highShelf, 5000.0f, 0.0f, 0.7f, 0, corla::dsp::side);
          dynamic (b[2], -40.0f, -12.0f, 0.5f, 30.0f);
          b[3] = band (corla::dsp::bell, 2500.0f, -3.0f, 4.0f, 0, corla::dsp::mid);
          dynamic (b[3], -36.0f, 8.0f, 20.0f, 400.0f);
          b[4] = band (corla::dsp::bell, 700.0f, 2.0f, 2.0f);
          // The threshold falls by 30 dB at 0.2 s while the detector is running. Proportional Q
          // comes on earlier, at 0.1 s, so the two changes can be told apart.
          dynamic (b[4], t < 0.2 ? -20.0f : -50.0f, -6.0f);
          g.propQ = t > 0.1;
      } },
    { "external dynamics and automatic gain",
      [] (double t, Bands& b, BandEngine::Globals& g)
      {
          b[0] = band (corla::dsp::bell, 400.0f, 0.0f, 1.0f);
          dynamic (b[0], -36.0f, -10.0f);
          b[0].dynSourceExternal = true;
          b[1] = band (corla::dsp::highShelf, 3000.0f, 4.0f, 0.7f, 0, corla::dsp::right);
          dynamic (b[1], -30.0f, -6.0f);
          // This band listens to its own signal first and changes to the sidechain after 0.15 s,
          // while band 0 uses the sidechain throughout. Bands 2 and 3 have fixed gains, which
          // automatic gain has to account for along with the moving ones.
          b[1].dynSourceExternal = t > 0.15;
          b[2] = band (corla::dsp::lowShelf, 150.0f, 5.0f);
          b[3] = band (corla::dsp::bell, 3000.0f, -4.0f, 0.8f);
          g.autoGain = true;
      } },
    { "legacy dynamics timing",
      [] (double t, Bands& b, BandEngine::Globals& g)
      {
          b[0] = band (corla::dsp::bell, 1000.0f, 0.0f, 1.0f);
          dynamic (b[0], -40.0f, -12.0f, 1.0f, 50.0f);
          b[1] = band (corla::dsp::lowShelf, 200.0f, 3.0f);
          dynamic (b[1], -30.0f, 6.0f);
          // Switches only the dynamics off at 0.3 s. The band itself goes on with its static 3 dB,
          // so its gain has to find its way back there.
          b[1].dyn = t < 0.3;
          g.legacyDynamicsTiming = true;
      } },
    { "every band, eight dynamic",
      [] (double, Bands& b, BandEngine::Globals&)
      {
          for (int k = 0; k < BandEngine::numBands; ++k)
          {
              // Each band lies 0.42 octave above the one before: 25 Hz, then about 33.4 and 44.7
              // Hz. Shapes repeat every three bands, the gain's sign every two and the Q every
              // five, so neighbours differ. The eight dynamic bands end at about 192 Hz.
              b[(size_t)k] = band (k % 3, 25.0f * std::pow (2.0f, (float)k * 0.42f), k % 2 == 0 ? 4.0f : -4.0f,
                                   0.5f + 0.2f * (float)(k % 5));
              if (k < 8)
                  dynamic (b[(size_t)k], -30.0f, -6.0f);
          }
      } },
};

// The block lengths that `render` goes through in turn. One entry means that every block is a
// single chunk, which the comparison relies on.
const int kPieces[] = { BandEngine::chunkSize };

// Runs one engine over the whole signal and returns its output. It is a template so that both
// engines, which share member names but not a type, go through the very same steps. `pieces` is
// repeated as often as needed, and the last block is cut to what remains.
template <typename Engine>
Channels render (Engine& engine, double rate, const Scenario& scenario, const Channels& input, const Channels& side,
                 const int* pieces, int numPieces)
{
    engine.prepare (rate, 2);
    // The engine writes over the buffers it is given, so it works on a copy and the caller's input
    // stays intact for the other engine.
    Channels out = input;
    Channels key = side;
    const int total = (int)input[0].size();
    int piece = 0;
    for (int start = 0; start < total;)
    {
        const int n = std::min (pieces[piece++ % numPieces], total - start);
        Bands bands{};
        BandEngine::Globals g;
        // The time is that of the block's first sample, so settings can change only between
        // blocks, never within one.
        scenario.moves ((double)start / rate, bands, g);
        // Copied field by field because the two engines need not share a settings type. A field
        // added to BandSettings has to be added here too, or the scenarios' values for it reach
        // neither engine. Every field is written for every block, so nothing stays over from the
        // last one.
        for (size_t k = 0; k < bands.size(); ++k)
        {
            const auto& s = bands[k];
            auto& d = engine.settings[k];
            d.active = s.active;
            d.on = s.on;
            d.shape = s.shape;
            d.frequency = s.frequency;
            d.gainDb = s.gainDb;
            d.q = s.q;
            d.slope = s.slope;
            d.placement = s.placement;
            d.dyn = s.dyn;
            d.dynThresh = s.dynThresh;
            d.dynRange = s.dynRange;
            d.dynAttack = s.dynAttack;
            d.dynRelease = s.dynRelease;
            d.dynSourceExternal = s.dynSourceExternal;
        }
        engine.globals.propQ = g.propQ;
        engine.globals.autoGain = g.autoGain;
        engine.globals.monoOn = g.monoOn;
        engine.globals.monoFreq = g.monoFreq;
        engine.globals.legacyDynamicsTiming = g.legacyDynamicsTiming;

        // Pointers to the current block within the whole signal; input and sidechain move on
        // together.
        float* channels[2] = { out[0].data() + start, out[1].data() + start };
        const float* sidechain[2] = { key[0].data() + start, key[1].data() + start };
        engine.process (channels, 2, n, sidechain, 2, n);
        start += n;
    }
    return out;
}

// Engine rates: the three host rates, and 2x and 4x of 48 and 96 kHz as the oversampled qualities run them.
const double kRates[] = { 44100.0, 48000.0, 96000.0, 192000.0, 384000.0 };

// The parameter is an index into kScenarios.
class TrennicReference : public ::testing::TestWithParam<int>
{
};

TEST_P (TrennicReference, StaysWithin90DbOfThePlainEngine)
{
    const auto& scenario = kScenarios[GetParam()];
    for (const double rate : kRates)
        for (const auto signal : talvane::test::kReferenceSignals)
        {
            // Whole chunks: the reference would run a last shorter block as a chunk of its own.
            const int total = (int)(0.45 * rate) / BandEngine::chunkSize * BandEngine::chunkSize;
            const auto input = talvane::test::referenceSignal (signal, rate, total);
            auto side = talvane::test::referenceSignal (talvane::test::ReferenceSignal::sines, rate, total, 0.3f);
            // New engines for each rate and signal, so no filter memory or detector level carries
            // over from one combination to the next.
            auto reference = std::make_unique<trennicref::BandEngine>();
            auto engine = std::make_unique<BandEngine>();
            const auto expected = render (*reference, rate, scenario, input, side, kPieces, (int)std::size (kPieces));
            const auto actual = render (*engine, rate, scenario, input, side, kPieces, (int)std::size (kPieces));
            // An expectation, not an assertion, so one failing combination doesn't hide the
            // others, and the message tells which one it was.
            EXPECT_TRUE (talvane::test::within90DbOf (expected, actual))
                << scenario.name << " at " << rate << " Hz on " << talvane::test::signalName (signal);
        }
}

INSTANTIATE_TEST_SUITE_P (EveryScenario, TrennicReference, ::testing::Range (0, (int)std::size (kScenarios)),
                          [] (const ::testing::TestParamInfo<int>& param)
                          { return talvane::test::scenarioTestName (kScenarios[param.param].name); });
} // namespace
