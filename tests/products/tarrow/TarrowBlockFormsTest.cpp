// The block forms of the echo taps, the pitch shifter and the time base's wear
// against their own per-sample forms: the same state driven the same way must
// plan the same reads, shift the same samples and give the same offsets, bit
// for bit, for runs of every length.

#include "products/tarrow/dsp/EchoTaps.h"
#include "products/tarrow/dsp/EngineSettings.h"
#include "products/tarrow/dsp/PitchShifter.h"
#include "products/tarrow/dsp/WowFlutter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <vector>

// A namespace of its own: the unity build shares the anonymous one between test files.
namespace tarrowblockforms
{
using skerrow::EchoTaps;

constexpr double kRate = 48000.0;
constexpr int kLineSize = 1 << 17;
constexpr int kRunLengths[] = { 64, 1, 17, 64, 63, 2, 40, 64, 5, 64, 33 };

// The targets of the block starting at sample `at`.
using Moves = std::function<void (int at, EchoTaps::Targets& t)>;

struct TapsCase
{
    const char* name;
    Moves moves;
};

const TapsCase kTapsCases[] = {
    { "fade taps added faster than they fade", // pending taps, taps dropped, four at once
      [] (int at, EchoTaps::Targets& t)
      {
          t.timeMode = 1;
          t.loopLength = 3000.0 + 400.0 * (at / 700);
      } },
    { "fade taps under reverse turning on and off",
      [] (int at, EchoTaps::Targets& t)
      {
          t.timeMode = 1;
          t.loopLength = 9000.0 - 2.0 * at / 64.0;
          t.reverse = (at / 6000) % 2 == 0;
          t.swing = 0.6;
      } },
    { "repitch glides, swing and nudge moving, reverse",
      [] (int at, EchoTaps::Targets& t)
      {
          t.loopLength = at < 9000 ? 12000.0 : 2500.0;
          t.glideUpCoef = t.glideDownCoef = 0.001;
          t.swing = at < 5000 ? 0.5 : 0.7;
          t.nudge = at < 7000 ? 0.0 : -90.0;
          t.reverse = at > 3000;
      } },
    { "a latency crossfade under fade taps",
      [] (int at, EchoTaps::Targets& t)
      {
          t.timeMode = 1;
          t.loopLength = 5000.0 + 300.0 * (at / 2000);
          t.loopLatency = at < 6000 ? 0.0 : 1444.0;
          t.outputLatency = at < 10000 ? 0.0 : 37.0;
          t.reverse = at > 12000;
      } },
};

void expectSamePlan (const EchoTaps::SamplePlan& p, const EchoTaps::Run& run, int i, double nearest, double farthest,
                     int at)
{
    SCOPED_TRACE (testing::Message() << "sample " << at);
    ASSERT_EQ (run.reads[i], p.reads);
    ASSERT_EQ (run.outputs[i], p.outputs);
    ASSERT_EQ (run.reversing[i], p.reversing);
    double nearestRead = EchoTaps::idleRead, farthestRead = 0.0;
    for (int s = 0; s < p.reads; ++s)
    {
        EXPECT_EQ (run.gain[s][i], p.gain[s]);
        EXPECT_EQ (run.loopAt[s][i], p.loopAt[s]);
        nearestRead = std::min (nearestRead, p.loopAt[s]);
        if (p.outputs)
        {
            EXPECT_EQ (run.out1At[s][i], p.out1At[s]);
            EXPECT_EQ (run.out2At[s][i], p.out2At[s]);
        }
        farthestRead = std::max ({ farthestRead, p.outputs ? p.out1At[s] : EchoTaps::idleRead,
                                   p.outputs ? p.out2At[s] : EchoTaps::idleRead });
    }
    for (int s = p.reads; s < run.slots; ++s)
        EXPECT_EQ (run.gain[s][i], 0.0f);
    for (int g = 0; g < 2; ++g)
    {
        const double reverseAt = p.reversing ? p.reverseAt[g] : EchoTaps::idleRead;
        farthestRead = std::max (farthestRead, reverseAt);
        EXPECT_EQ (run.reverseAt[g][i], reverseAt);
        if (p.reversing)
        {
            EXPECT_EQ (run.reverseGain[g][i], p.reverseGain[g]);
        }
    }
    if (p.reversing)
    {
        EXPECT_EQ (run.fadeOut[i], p.fadeOut);
        EXPECT_EQ (run.fadeIn[i], p.fadeIn);
    }
    EXPECT_EQ (nearest, nearestRead);
    EXPECT_EQ (farthest, farthestRead);
}

class TarrowTapsRun : public ::testing::TestWithParam<int>
{
};

TEST_P (TarrowTapsRun, PlansWhatPlanPlansSampleBySample)
{
    const auto& c = kTapsCases[GetParam()];
    auto runs = std::make_unique<EchoTaps>(), samples = std::make_unique<EchoTaps>();
    runs->prepare (kRate, kLineSize);
    samples->prepare (kRate, kLineSize);
    auto run = std::make_unique<EchoTaps::Run>();
    EchoTaps::SamplePlan p;
    double m[EchoTaps::runLength], nearest[EchoTaps::runLength], farthest[EchoTaps::runLength];

    int at = 0, widest = 0;
    size_t piece = 0;
    while (at < 16000)
    {
        const int n = kRunLengths[piece++ % std::size (kRunLengths)];
        EchoTaps::Targets t;
        t.loopLatency = 4.0;
        c.moves (at, t);
        runs->update (t);
        samples->update (t);
        for (int i = 0; i < n; ++i)
            m[i] = 6.0 * std::sin (0.001 * (at + i));

        runs->planRun (kLineSize, m, *run, nearest, farthest, n);
        widest = std::max (widest, run->slots);
        for (int i = 0; i < n; ++i)
        {
            samples->plan (kLineSize, m[i], p);
            expectSamePlan (p, *run, i, nearest[i], farthest[i], at + i);
            if (HasFatalFailure() || HasNonfatalFailure())
                return;
        }
        EXPECT_EQ (runs->activeFadeTaps(), samples->activeFadeTaps());
        at += n;
    }
    EXPECT_GE (widest, 1);
}

// An engine's two channels planned as a pair: under the same targets (their steps taken once) until half way,
// then apart (each its own); each channel with its own wow offsets.
TEST_P (TarrowTapsRun, PairPlansWhatEachPlansSampleBySample)
{
    const auto& c = kTapsCases[GetParam()];
    std::unique_ptr<EchoTaps> runs[2], samples[2];
    std::unique_ptr<EchoTaps::Run> run[2];
    for (int ch = 0; ch < 2; ++ch)
    {
        runs[ch] = std::make_unique<EchoTaps>();
        samples[ch] = std::make_unique<EchoTaps>();
        run[ch] = std::make_unique<EchoTaps::Run>();
        runs[ch]->prepare (kRate, kLineSize);
        samples[ch]->prepare (kRate, kLineSize);
    }
    EchoTaps::SamplePlan p;
    double m[2][EchoTaps::runLength], nearest[2][EchoTaps::runLength], farthest[2][EchoTaps::runLength];

    int at = 0;
    size_t piece = 0;
    while (at < 16000)
    {
        const int n = kRunLengths[piece++ % std::size (kRunLengths)];
        for (int ch = 0; ch < 2; ++ch)
        {
            EchoTaps::Targets t;
            t.loopLatency = 4.0;
            c.moves (at, t);
            if (ch == 1 && at >= 8000)
                t.nudge += 30.0;
            runs[ch]->update (t);
            samples[ch]->update (t);
            for (int i = 0; i < n; ++i)
                m[ch][i] = (6.0 + ch) * std::sin ((0.001 + 0.0003 * ch) * (at + i));
        }

        EchoTaps::planRunPair (*runs[0], *runs[1], kLineSize, m[0], m[1], *run[0], *run[1], nearest[0], farthest[0],
                               nearest[1], farthest[1], n);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
            {
                SCOPED_TRACE (testing::Message() << "channel " << ch);
                samples[ch]->plan (kLineSize, m[ch][i], p);
                expectSamePlan (p, *run[ch], i, nearest[ch][i], farthest[ch][i], at + i);
                if (HasFatalFailure() || HasNonfatalFailure())
                    return;
            }
        at += n;
    }
}

INSTANTIATE_TEST_SUITE_P (EveryCase, TarrowTapsRun, ::testing::Range (0, (int)std::size (kTapsCases)),
                          [] (const ::testing::TestParamInfo<int>& param)
                          {
                              std::string name = kTapsCases[param.param].name;
                              for (auto& ch : name)
                                  if (!std::isalnum ((unsigned char)ch))
                                      ch = '_';
                              return name;
                          });

// Taps at rest whose wow carries them past the ends their positions are held to: the run places each sample where
// planSimple does, the held ends included.
TEST (TarrowTapsRun, PlacesAtRestWhatPlanSimplePlacesUpToTheEnds)
{
    struct Case
    {
        const char* name;
        double loopLength, outputLatency;
        int lineSize; // the line the run reads from (the taps are prepared for kLineSize)
    };
    const Case cases[] = {
        { "shortest loop, outputs behind the latencies", 1.0, 6.0, kLineSize },
        { "longest loop on the line prepared", 4.0 * kLineSize, 0.0, kLineSize },
        { "longest loop on a shorter line", 4.0 * kLineSize, 0.0, kLineSize - 20 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto runs = std::make_unique<EchoTaps>(), samples = std::make_unique<EchoTaps>();
        EchoTaps::Targets t;
        t.loopLength = c.loopLength;
        t.loopLatency = 4.0;
        t.outputLatency = c.outputLatency;
        for (auto* taps : { runs.get(), samples.get() })
        {
            taps->prepare (kRate, kLineSize);
            taps->update (t);
        }
        double m[EchoTaps::runLength], loop[EchoTaps::runLength], out1[EchoTaps::runLength], out2[EchoTaps::runLength];
        int atLowest = 0, atHighest = 0, placedAtRest = 0;
        size_t piece = 0;
        for (int at = 0; at < 4000;)
        {
            const int n = kRunLengths[piece++ % std::size (kRunLengths)];
            for (int i = 0; i < n; ++i)
                m[i] = 9.0 * std::sin (0.01 * (at + i));
            runs->planSimpleRun (c.lineSize, m, loop, out1, out2, n);
            EchoTaps::RestingPlacement resting;
            placedAtRest += runs->lastPlacedAtRest (resting) ? 1 : 0;
            for (int i = 0; i < n; ++i)
            {
                const auto p = samples->planSimple (c.lineSize, m[i]);
                ASSERT_EQ (loop[i], p.loop) << "sample " << at + i;
                ASSERT_EQ (out1[i], p.out1) << "sample " << at + i;
                ASSERT_EQ (out2[i], p.out2) << "sample " << at + i;
                for (const double x : { p.loop, p.out1, p.out2 })
                {
                    atLowest += x == 3.0 ? 1 : 0;
                    atHighest += x >= (double)(c.lineSize - 6) ? 1 : 0;
                }
            }
            at += n;
        }
        EXPECT_GT (placedAtRest, 0);
        EXPECT_GT (atLowest + atHighest, 0);
    }
}

// The pitch mix at sample i: in, fading out, just under the threshold, out, and fading back in.
float pitchMixAt (int i)
{
    const int k = i % 5000;
    return k < 3000   ? 1.0f
           : k < 3300 ? 1.0f - (float)(k - 3000) / 300.0f
           : k < 3400 ? 0.0005f
           : k < 3600 ? 0.0f
           : k < 4000 ? (float)(k - 3600) / 400.0f
                      : 1.0f;
}

// Quartz and Slide, a mode crossfade inside a run, and the mix leaving and re-entering inside runs.
TEST (TarrowPitchRun, ShiftsWhatProcessShiftsSampleBySample)
{
    skerrow::PitchShifter runs, samples;
    for (auto* s : { &runs, &samples })
    {
        s->prepare (kRate, 77u);
        s->setRatio (std::pow (2.0, 7.0 / 12.0));
    }

    std::mt19937 random (3);
    std::uniform_real_distribution<float> uniform (-0.5f, 0.5f);
    int at = 0;
    size_t piece = 0;
    while (at < 40000)
    {
        const int n = kRunLengths[piece++ % std::size (kRunLengths)];
        const bool quartz = (at / 9000) % 2 == 0;
        const double ratio = std::pow (2.0, (at < 20000 ? 7.0 : -5.0) / 12.0);
        for (auto* s : { &runs, &samples })
        {
            s->setMode (quartz);
            s->setRatio (ratio);
        }

        std::vector<float> x ((size_t)n), mix ((size_t)n);
        for (int i = 0; i < n; ++i)
        {
            x[(size_t)i] = uniform (random);
            mix[(size_t)i] = pitchMixAt (at + i);
        }
        std::vector<float> expected = x;
        for (int i = 0; i < n; ++i)
            if (mix[(size_t)i] > 0.001f)
            {
                const float shifted = samples.process (x[(size_t)i]);
                expected[(size_t)i] = x[(size_t)i] + (shifted - x[(size_t)i]) * mix[(size_t)i];
            }
        runs.processRun (x.data(), mix.data(), n);
        for (int i = 0; i < n; ++i)
            ASSERT_EQ (x[(size_t)i], expected[(size_t)i]) << "sample " << at + i;
        at += n;
    }
}

// The two channels of an engine in lanes: unequal seeds and inputs (grains re-placed at different samples),
// Quartz and Slide with mode crossfades, ratios up, down and at unison (a phase step of 0), every run length.
TEST (TarrowPitchRun, PairShiftsWhatEachShiftsAlone)
{
    skerrow::PitchShifter pair[2], alone[2];
    for (int c = 0; c < 2; ++c)
        for (auto* s : { &pair[c], &alone[c] })
            s->prepare (kRate, 77u + 14u * (uint32_t)c);

    std::mt19937 random (4);
    std::uniform_real_distribution<float> uniform (-0.5f, 0.5f);
    const double semitones[] = { 7.0, -5.0, 0.0, 12.0 };
    int at = 0;
    size_t piece = 0;
    while (at < 60000)
    {
        const int n = kRunLengths[piece++ % std::size (kRunLengths)];
        for (auto* s : { &pair[0], &pair[1], &alone[0], &alone[1] })
        {
            s->setMode ((at / 7000) % 2 == 0);
            s->setRatio (std::pow (2.0, semitones[(at / 15000) % 4] / 12.0));
        }
        std::vector<float> x[2], mix ((size_t)n);
        for (int i = 0; i < n; ++i)
            mix[(size_t)i] = pitchMixAt (at + i);
        for (auto& v : x)
        {
            v.resize ((size_t)n);
            for (auto& sample : v)
                sample = uniform (random);
        }
        std::vector<float> expected[2] = { x[0], x[1] };
        for (int c = 0; c < 2; ++c)
            alone[c].processRun (expected[c].data(), mix.data(), n);
        skerrow::PitchShifter::processRunPair (pair[0], pair[1], x[0].data(), x[1].data(), mix.data(), n);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < n; ++i)
                ASSERT_EQ (x[c][(size_t)i], expected[c][(size_t)i]) << "channel " << c << ", sample " << at + i;
        at += n;
    }
}

// Both engines' four channels in lanes: unequal seeds and inputs, one engine's mix leaving while the other's stays
// (the lanes parted and joined again), modes that disagree and crossfade, ratios up, down and at unison, runs of
// every length and one longer than the lanes take at once, through the rings' ends.
TEST (TarrowPitchRun, FourInLanesShiftWhatEachShiftsAlone)
{
    skerrow::PitchShifter lanes[4], alone[4];
    for (int c = 0; c < 4; ++c)
        for (auto* s : { &lanes[c], &alone[c] })
            s->prepare (kRate, 91u + 23u * (uint32_t)c);

    std::mt19937 random (5);
    std::uniform_real_distribution<float> uniform (-0.5f, 0.5f);
    const double semitones[] = { 7.0, -5.0, 0.0, 12.0 };
    const int lengths[] = { 64, 1, 17, 200, 63, 2, 40, 64, 5, 64, 33 };
    int at = 0;
    size_t piece = 0;
    while (at < 70000)
    {
        const int n = lengths[piece++ % std::size (lengths)];
        for (int c = 0; c < 4; ++c)
            for (auto* s : { &lanes[c], &alone[c] })
            {
                const int engine = c / 2;
                s->setMode ((at / (7000 + 2000 * engine)) % 2 == 0);
                s->setRatio (std::pow (2.0, semitones[(at / 15000 + engine) % 4] / 12.0));
            }
        std::vector<float> x[4], mix[2];
        for (int e = 0; e < 2; ++e)
            for (int i = 0; i < n; ++i)
                mix[e].push_back (pitchMixAt (at + i + 2500 * e));
        for (auto& v : x)
            for (int i = 0; i < n; ++i)
                v.push_back (uniform (random));
        std::vector<float> expected[4] = { x[0], x[1], x[2], x[3] };
        for (int c = 0; c < 4; ++c)
            alone[c].processRun (expected[c].data(), mix[c / 2].data(), n);
        skerrow::PitchShifter::processRunTwoPairs (lanes[0], lanes[1], lanes[2], lanes[3], x[0].data(), x[1].data(),
                                                   x[2].data(), x[3].data(), mix[0].data(), mix[1].data(), n);
        for (int c = 0; c < 4; ++c)
            for (int i = 0; i < n; ++i)
                ASSERT_EQ (x[c][(size_t)i], expected[c][(size_t)i]) << "channel " << c << ", sample " << at + i;
        at += n;
    }
}

struct WowCase
{
    const char* name;
    int characters[2];
    float ages[2];
    bool fast;
};

const WowCase kWowCases[] = {
    { "two tape chains, fast", { skerrow::Character::tape, skerrow::Character::tape }, { 0.3f, 0.35f }, true },
    { "two bucket chains (drift alone), fast",
      { skerrow::Character::bucket, skerrow::Character::bucket },
      { 0.35f, 0.3f },
      true },
    { "a tape chain beside a still studio one, fast",
      { skerrow::Character::tape, skerrow::Character::studio },
      { 0.3f, 0.3f },
      true },
    { "two worn tape chains (scrape), fast",
      { skerrow::Character::tape, skerrow::Character::tape },
      { 0.9f, 0.7f },
      true },
    { "two ghost chains, exact", { skerrow::Character::ghost, skerrow::Character::ghost }, { 0.5f, 0.5f }, false },
};

// Both chains of a pair against each alone through next: every offset where the form is exact; in the fast form
// (whose glides step from each segment's start) the first offset of every segment, which carries its value.
TEST (TarrowWowRun, PairGivesWhatEachGivesSampleBySample)
{
    for (const auto& c : kWowCases)
    {
        SCOPED_TRACE (c.name);
        skerrow::WowFlutter pair[2], alone[2];
        for (int w = 0; w < 2; ++w)
            for (auto* chain : { &pair[w], &alone[w] })
            {
                chain->prepare (kRate, 0x9e3779b9u * (uint32_t)(w + 1));
                chain->setFastMath (c.fast);
            }
        int at = 0;
        size_t piece = 0;
        while (at < 30000)
        {
            const int n = kRunLengths[piece++ % std::size (kRunLengths)];
            // Age and echo period move part way, so the depths glide.
            const double period = at < 12000 ? 0.5 : 1.4;
            for (int w = 0; w < 2; ++w)
            {
                const float age = at < 20000 ? c.ages[w] : 1.0f - c.ages[w];
                const auto targets = skerrow::WowFlutter::targetsFor (c.characters[w], age, period);
                pair[w].setTargets (targets);
                alone[w].setTargets (targets);
            }
            std::vector<double> offsets[2] = { std::vector<double> ((size_t)n), std::vector<double> ((size_t)n) };
            skerrow::WowFlutter::nextRunPair (pair[0], pair[1], offsets[0].data(), offsets[1].data(), n);
            for (int i = 0; i < n; ++i)
                for (int w = 0; w < 2; ++w)
                {
                    const double expected = alone[w].next();
                    if (!c.fast || (at + i) % 32 == 0)
                        ASSERT_EQ (offsets[w][(size_t)i], expected) << "chain " << w << ", sample " << at + i;
                }
            at += n;
        }
    }
}

struct TwoPairsCase
{
    const char* name;
    int characters[4];
    float ages[4];
    bool fast[2];  // each pair's form
    int headStart; // samples the second pair runs alone first, so its segments end elsewhere
};

const TwoPairsCase kTwoPairsCases[] = {
    { "a tape pair beside a bucket pair, fast",
      { skerrow::Character::tape, skerrow::Character::tape, skerrow::Character::bucket, skerrow::Character::bucket },
      { 0.3f, 0.35f, 0.35f, 0.3f },
      { true, true },
      0 },
    { "segments ending at other samples",
      { skerrow::Character::tape, skerrow::Character::tape, skerrow::Character::ghost, skerrow::Character::ghost },
      { 0.3f, 0.3f, 0.5f, 0.4f },
      { true, true },
      7 },
    { "a worn tape pair (scrape) beside a plain one",
      { skerrow::Character::tape, skerrow::Character::tape, skerrow::Character::tape, skerrow::Character::tape },
      { 0.3f, 0.35f, 0.9f, 0.7f },
      { true, true },
      0 },
    { "an exact pair beside a fast one",
      { skerrow::Character::tape, skerrow::Character::tape, skerrow::Character::ghost, skerrow::Character::ghost },
      { 0.3f, 0.35f, 0.5f, 0.5f },
      { true, false },
      0 },
};

// Both engines' pairs in one call against each pair alone, every offset, and the range it gives against the
// offsets'.
TEST (TarrowWowRun, TwoPairsGiveWhatEachPairGives)
{
    int ranged = 0;
    for (const auto& c : kTwoPairsCases)
    {
        SCOPED_TRACE (c.name);
        skerrow::WowFlutter together[4], apart[4];
        for (int w = 0; w < 4; ++w)
            for (auto* chain : { &together[w], &apart[w] })
            {
                chain->prepare (kRate, 0x9e3779b9u * (uint32_t)(w + 1));
                chain->setFastMath (c.fast[w / 2]);
            }
        const auto setTargets = [&] (int at)
        {
            // Age and echo period move part way, so the depths glide.
            const double period = at < 12000 ? 0.5 : 1.4;
            for (int w = 0; w < 4; ++w)
            {
                const float age = at < 20000 ? c.ages[w] : 1.0f - c.ages[w];
                const auto targets = skerrow::WowFlutter::targetsFor (c.characters[w], age, period);
                together[w].setTargets (targets);
                apart[w].setTargets (targets);
            }
        };
        setTargets (0);
        std::vector<double> head ((size_t)c.headStart + 1), headOther ((size_t)c.headStart + 1);
        for (auto* chains : { together, apart })
            skerrow::WowFlutter::nextRunPair (chains[2], chains[3], head.data(), headOther.data(), c.headStart);
        int at = 0;
        size_t piece = 0;
        while (at < 30000)
        {
            const int n = kRunLengths[piece++ % std::size (kRunLengths)];
            setTargets (at);
            std::vector<double> offsets[2][4];
            for (auto& run : offsets)
                for (auto& o : run)
                    o.assign ((size_t)n, 0.0);
            skerrow::WowFlutter* const chains[] = { &together[0], &together[1], &together[2], &together[3] };
            double* const into[] = { offsets[0][0].data(), offsets[0][1].data(), offsets[0][2].data(),
                                     offsets[0][3].data() };
            double low[4], high[4];
            const bool hasRange = skerrow::WowFlutter::nextRunTwoPairs (chains, into, n, low, high);
            skerrow::WowFlutter::nextRunPair (apart[0], apart[1], offsets[1][0].data(), offsets[1][1].data(), n);
            skerrow::WowFlutter::nextRunPair (apart[2], apart[3], offsets[1][2].data(), offsets[1][3].data(), n);
            for (int w = 0; w < 4; ++w)
            {
                for (int i = 0; i < n; ++i)
                    ASSERT_EQ (offsets[0][w][(size_t)i], offsets[1][w][(size_t)i])
                        << "chain " << w << ", sample " << at + i;
                if (hasRange && n > 0)
                {
                    const auto [least, most] = std::minmax_element (offsets[0][w].begin(), offsets[0][w].end());
                    ASSERT_EQ (low[w], *least) << "chain " << w << ", run from " << at;
                    ASSERT_EQ (high[w], *most) << "chain " << w << ", run from " << at;
                }
            }
            ranged += hasRange && n > 0 ? 1 : 0;
            at += n;
        }
    }
    EXPECT_GT (ranged, 0);
}
} // namespace tarrowblockforms
