// The compressor engine against a plain per-sample reference of the same
// sound (tests/products/gendle/reference): every mode and FET ratio, stereo
// link, auto release, knee, a drive past the colour's clamp, OPTO heard past
// its ceiling, the external sidechain with its high-pass, listen, mix, auto
// gain and bypass, through setting changes, on noise, sines and impulses at
// 44.1, 48 and 96 kHz, must stay within -90 dB of the reference's peak. The
// engine takes settings at every controlGrid-th sample, the reference at each
// block: both get blocks of the grid's size and the same settings at the same
// samples (GendleBlockSizeTest shows that other block sizes give the same bits).

#include "products/gendle/dsp/CompressorEngine.h"
#include "tests/products/gendle/reference/ReferenceCompressorEngine.h"
#include "tests/support/ReferenceMatch.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using talvane::test::Channels;
using Settings = CompressorEngine::Settings;

namespace
{
// moves is called at the start of each block with the time in seconds and default settings, so it
// must derive everything from t and cannot build on the previous block. sidechain decides whether
// the engine gets a key buffer or null.
struct Scenario
{
    const char* name;
    std::function<void (double t, Settings& s)> moves;
    bool sidechain = false;
};

// Returns whole settings, so assigning the result overwrites every field. A scenario has to call
// this first and set its other fields afterwards.
Settings mode (int m, float input = 12.0f)
{
    Settings s;
    s.mode = m;
    s.input = input;
    return s;
}

const Scenario kScenarios[] = {
    { "fet at every ratio",
      [] (double t, Settings& s)
      {
          s = mode (modeFet);
          // A new ratio every 80 ms; the run lasts 0.45 s, where t / 0.08 reaches 5, so the index
          // is held at 4, the last ratio.
          s.fetRatio = std::min ((int)(t / 0.08), 4);
          s.attack = 20.0f;
          s.release = 60.0f;
      } },
    { "fet all, fast times",
      [] (double, Settings& s) { s = mode (modeFet), s.fetRatio = fetRatioAll, s.attack = 0.0f; } },
    { "opto with peak reduction",
      [] (double t, Settings& s) { s = mode (modeOpto, 6.0f), s.peakReduction = (float)(20.0 + 150.0 * t); } },
    { "tube with auto gain",
      [] (double t, Settings& s)
      {
          s = mode (modeTube, 8.0f);
          s.threshold = -24.0f;
          // 12 lies above the 10 at which TUBE holds its ratio, so the second part also compares
          // that limit.
          s.ratio = t < 0.2 ? 3.0f : 12.0f;
          s.autoGain = true;
          s.attack = 10.0f;
          s.release = 80.0f;
      } },
    { "clean, knee and auto release",
      [] (double t, Settings& s)
      {
          s = mode (modeClean, 0.0f);
          s.threshold = -30.0f;
          s.ratio = 8.0f;
          // With auto release on from 0.15 s, the run covers the hard knee without it, the hard
          // knee with it, then the soft knee.
          s.knee = t < 0.25 ? 0.0f : 12.0f;
          s.autoRelease = t > 0.15;
          s.attack = 2.0f;
      } },
    { "partial link and mix",
      [] (double t, Settings& s)
      {
          s = mode (t < 0.2 ? modeFet : modeTube, 10.0f);
          s.link = 30.0f;
          s.mix = (float)(100.0 - 120.0 * t);
          s.output = -3.0f;
      } },
    { "mode changes and bypass",
      [] (double t, Settings& s)
      {
          // Steps through modes 0 to 3 and wraps to 0 at 0.4 s, so a return to an earlier mode is
          // compared too.
          s = mode ((int)(t / 0.1) % 4, 9.0f);
          s.bypass = t > 0.3 && t < 0.36;
          // Replaces the 9 dB given above with a ramp from 0 to about 8 dB, so the gain moves at
          // every block.
          s.input = (float)(18.0 * t);
      } },
    { "feedback modes driven past the colour's clamp",
      [] (double t, Settings& s)
      {
          // The modulo of 3 leaves out modeClean, which is no feedback mode.
          s = mode ((int)(t / 0.11) % 3, 30.0f);
          s.fetRatio = fetRatioAll;
          s.attack = 100.0f;
      } },
    { "opto heard past its ceiling, fast attack",
      [] (double t, Settings& s)
      {
          s = mode (modeOpto, t < 0.2 ? 30.0f : 18.0f);
          s.peakReduction = 100.0f;
          s.attack = 0.0f;
      } },
    { "external sidechain with high-pass and listen",
      [] (double t, Settings& s)
      {
          s = mode (t < 0.2 ? modeClean : modeOpto, 3.0f);
          s.extSc = true;
          s.scHpf = (float)(20.0 + 400.0 * t);
          // Listen starts while OPTO is running and the high-pass is still moving, at about 148 Hz
          // on its way to 200 Hz.
          s.scListen = t > 0.32;
          s.threshold = -36.0f;
      },
      true },
};

const int kPieces[] = { CompressorEngine::controlGrid };

// Runs one engine over a copy of the input and returns the result. It is a template because the
// two engines have separate Settings types, though the scenarios fill only the real engine's.
// Pieces are used in turn and repeat when the list runs out.
template <typename Engine>
Channels render (Engine& engine, double rate, const Scenario& scenario, const Channels& input, const Channels& side,
                 const int* pieces, int numPieces)
{
    engine.prepare (rate, 512);
    Channels out = input;
    const int total = (int)input[0].size();
    int piece = 0;
    for (int start = 0; start < total;)
    {
        // The last piece is cut to what is left, so the buffers never reach past the end of the
        // signal.
        const int n = std::min (pieces[piece++ % numPieces], total - start);
        Settings s;
        scenario.moves ((double)start / rate, s);
        // Copied field by field into the engine's own type. A setting added to the engines must be
        // added here too, or a scenario that moves it would leave both at their defaults and
        // compare nothing new.
        typename Engine::Settings e;
        e.mode = s.mode;
        e.fetRatio = s.fetRatio;
        e.input = s.input;
        e.threshold = s.threshold;
        e.ratio = s.ratio;
        e.peakReduction = s.peakReduction;
        e.attack = s.attack;
        e.release = s.release;
        e.autoRelease = s.autoRelease;
        e.knee = s.knee;
        e.mix = s.mix;
        e.output = s.output;
        e.autoGain = s.autoGain;
        e.scHpf = s.scHpf;
        e.extSc = s.extSc;
        e.scListen = s.scListen;
        e.link = s.link;
        e.bypass = s.bypass;
        e.legacyState = s.legacyState;

        float* channels[2] = { out[0].data() + start, out[1].data() + start };
        // AudioBuffer takes only non-const pointers. The key must still come back unchanged, since
        // the same side signal feeds the second render.
        float* keys[2] = { const_cast<float*> (side[0].data() + start), const_cast<float*> (side[1].data() + start) };
        // Both buffers refer to the existing samples without copying, so process writes its result
        // straight into out.
        juce::AudioBuffer<float> main (channels, 2, n), key (keys, 2, n);
        engine.process (main, scenario.sidechain ? &key : nullptr, e);
        start += n;
    }
    return out;
}

// The parameter is an index into kScenarios.
class GendleReference : public ::testing::TestWithParam<int>
{
};

TEST_P (GendleReference, StaysWithin90DbOfThePlainEngine)
{
    const auto& scenario = kScenarios[GetParam()];
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
        for (const auto signal : talvane::test::kReferenceSignals)
        {
            // 0.45 s is long enough to reach the latest change in the scenarios, the mode step at
            // 0.44 s.
            const int total = (int)(0.45 * rate);
            const auto input = talvane::test::referenceSignal (signal, rate, total);
            const auto side = talvane::test::referenceSignal (talvane::test::ReferenceSignal::noise, rate, total, 0.8f);
            // New engines for each rate and signal, so no envelope or filter state carries over
            // from the previous combination.
            auto reference = std::make_unique<gendleref::CompressorEngine>();
            auto engine = std::make_unique<CompressorEngine>();
            const auto expected = render (*reference, rate, scenario, input, side, kPieces, (int)std::size (kPieces));
            const auto actual = render (*engine, rate, scenario, input, side, kPieces, (int)std::size (kPieces));
            EXPECT_TRUE (talvane::test::within90DbOf (expected, actual))
                << scenario.name << " at " << rate << " Hz on " << talvane::test::signalName (signal);
        }
}

// Range leaves out its end, so the indices run from 0 to the last scenario and a new table entry
// becomes a test by itself. Names must stay distinct, because they become the test names.
INSTANTIATE_TEST_SUITE_P (EveryScenario, GendleReference, ::testing::Range (0, (int)std::size (kScenarios)),
                          [] (const ::testing::TestParamInfo<int>& param)
                          { return talvane::test::scenarioTestName (kScenarios[param.param].name); });
} // namespace
