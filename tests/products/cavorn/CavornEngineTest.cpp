/*
 * Runs the whole reverb processor on made-up signals and checks what comes out: bypass, channel
 * layouts, predelay sync, filters, ducking, fades, space changes and state restore. Most tests
 * prepare a processor, set parameters, render blocks through run and compare two renders bit for
 * bit, so the inputs must be repeatable. Other checks read values that the engine publishes, such
 * as the duck reduction, the reset request and the display ring's fill.
 */
#include "tests/products/cavorn/CavornTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

using namespace cavorn::test;

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 256;

// The value depends only on channel and index, not on earlier calls, so two renders get the same
// input whatever their block sizes. Index 3 on channel 1 seeds with 8, and index 4 on channel 0
// with 9, so no two samples of a stereo signal share a seed.
float noise (int channel, int index)
{
    juce::Random r ((juce::int64)index * 2 + channel + 1);
    return r.nextFloat() - 0.5f;
}

float impulse (int, int index)
{
    return index == 0 ? 1.0f : 0.0f;
}

// The layout is set before prepareToPlay so that the engine is prepared for the channels it will
// run with. Any count other than 1 means stereo. The check is an EXPECT because an ASSERT cannot
// be used in a function that returns a value.
std::unique_ptr<CavornReverbAudioProcessor> prepared (int inputs = 2, int outputs = 2)
{
    auto p = std::make_unique<CavornReverbAudioProcessor>();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (inputs == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo());
    layout.outputBuses.add (outputs == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo());
    EXPECT_TRUE (p->setBusesLayout (layout));
    p->prepareToPlay (kRate, kBlock);
    return p;
}

// Sums the squares over all channels for the samples from `from` up to but not including `to`,
// which must not exceed the buffer's length.
double energy (const juce::AudioBuffer<float>& b, int from, int to)
{
    double e = 0.0;
    for (int c = 0; c < b.getNumChannels(); ++c)
        for (int i = from; i < to; ++i)
            e += (double)b.getSample (c, i) * b.getSample (c, i);
    return e;
}

// Compares bytes rather than values, so 0.0 and -0.0 count as different while NaNs of the same
// bits count as equal.
bool identical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;
    for (int c = 0; c < a.getNumChannels(); ++c)
        if (std::memcmp (a.getReadPointer (c), b.getReadPointer (c), sizeof (float) * (size_t)a.getNumSamples()) != 0)
            return false;
    return true;
}
} // namespace

TEST (CavornEngine, PrepareRecordsTheRate)
{
    auto p = prepared();
    EXPECT_DOUBLE_EQ (p->currentSampleRate.load(), kRate);
    p->prepareToPlay (96000.0, 64);
    EXPECT_DOUBLE_EQ (p->currentSampleRate.load(), 96000.0);
}

TEST (CavornEngine, FullBypassReturnsTheInputExactlyWithoutTrim)
{
    auto p = prepared();
    setValue (*p, "bypass", 1.0f);
    // A trim of +12 dB is a gain of nearly 4, so any of it reaching the bypassed output would show
    // at once.
    setValue (*p, "outTrim", 12.0f);
    run (*p, 2, 4096, kBlock, noise); // past the bypass ramp

    juce::AudioBuffer<float> block (2, kBlock);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < kBlock; ++i)
            block.setSample (c, i, noise (c, i));
    // Copied before the bad samples go in, so that the expected block differs from the clean input
    // only at the two places set to zero below.
    auto expected = block;
    block.setSample (0, 10, std::numeric_limits<float>::quiet_NaN());
    block.setSample (1, 20, std::numeric_limits<float>::infinity());
    expected.setSample (0, 10, 0.0f);
    expected.setSample (1, 20, 0.0f);

    juce::MidiBuffer midi;
    p->processBlock (block, midi);
    EXPECT_TRUE (identical (block, expected));
}

TEST (CavornEngine, MonoInputOnStereoOutputReverberatesChannelZeroTwice)
{
    auto mono = prepared (1, 2);
    auto stereo = prepared (2, 2);

    // A host leaves anything in the second channel of a mono-in bus.
    const auto monoOut = run (*mono, 2, 8192, kBlock, [] (int c, int i) { return c == 0 ? noise (0, i) : 0.7f; });
    // The stereo processor gets channel 0's noise on both sides. Equality therefore shows that the
    // constant 0.7 in the mono processor's second channel was never used.
    const auto stereoOut = run (*stereo, 2, 8192, kBlock, [] (int, int i) { return noise (0, i); });
    EXPECT_TRUE (identical (monoOut, stereoOut));
}

TEST (CavornEngine, MonoOutputSumsTheWetPair)
{
    auto mono = prepared (1, 1);
    auto stereo = prepared (2, 2);
    // Fully wet, the output holds no dry signal, so the comparison concerns the wet pair alone.
    // Its sum is scaled by 1 / sqrt (2): two equal samples of 0.5 give about 0.707.
    for (auto* p : { mono.get(), stereo.get() })
        setValue (*p, "mix", 100.0f);

    const auto monoOut = run (*mono, 1, 8192, kBlock, [] (int, int i) { return noise (0, i); });
    const auto stereoOut = run (*stereo, 2, 8192, kBlock, [] (int, int i) { return noise (0, i); });

    // Past the 30 ms fade-in, where the mix is fully wet.
    for (int i = (int)(0.03 * kRate); i < 8192; ++i)
        ASSERT_NEAR (monoOut.getSample (0, i), (stereoOut.getSample (0, i) + stereoOut.getSample (1, i)) * 0.70710677f,
                     1.0e-5f)
            << i;
}

TEST (CavornEngine, PredelaySyncFollowsTheHostTempo)
{
    // The predelay glides 0.08 samples per sample, so each processor first
    // runs long enough in silence to reach its target, then gets an impulse.
    const int settle = (int)(7.0 * kRate);
    // The longest predelay is 500 ms, or 24000 samples, and gliding there takes 24000 / 0.08 =
    // 300000 samples, 6.25 s of the 7 s. The 0.8 s after the impulse then hold the longest
    // predelay and 0.3 s of reverb.
    const int length = settle + (int)(0.8 * kRate);
    const auto render = [&] (std::optional<double> bpm, int sync, float predelayMs)
    {
        auto p = prepared();
        TempoPlayHead head;
        head.bpm = bpm;
        p->setPlayHead (&head);
        setValue (*p, "mix", 100.0f);
        setValue (*p, "predelaySync", (float)sync);
        setValue (*p, "predelay", predelayMs);
        auto out = run (*p, 2, length, 512, [settle] (int, int i) { return i == settle ? 1.0f : 0.0f; });
        // The processor records 0 when the host gives no tempo.
        EXPECT_DOUBLE_EQ (p->lastHostBpm.load(), bpm.value_or (0.0));
        // The play head is a local that is destroyed before the processor, so it is detached first
        // to leave no dangling pointer.
        p->setPlayHead (nullptr);
        return out;
    };

    const auto synced = render (120.0, 8, 20.0f); // 1/4 at 120 BPM
    // Sync 0 is off, so the 500 ms come straight from the parameter. A quarter note at 120 BPM
    // lasts just as long.
    const auto free500 = render (120.0, 0, 500.0f);
    EXPECT_TRUE (identical (synced, free500));

    // Without a tempo the sync choice cannot be turned into a time, and the predelay parameter's
    // 20 ms apply.
    const auto noTempo = render (std::nullopt, 8, 20.0f);
    const auto free20 = render (std::nullopt, 0, 20.0f);
    EXPECT_TRUE (identical (noTempo, free20));
    // Shows that the predelay does change the output, without which the equalities above would
    // prove nothing.
    EXPECT_FALSE (identical (noTempo, synced));

    // 60 BPM at 1/4 would be a second: limited to 500 ms.
    EXPECT_TRUE (identical (render (60.0, 8, 20.0f), free500));
}

TEST (CavornEngine, CutsAtTheirEndsAreExactIdentities)
{
    const auto render = [] (float lowCut, float highCut)
    {
        auto p = prepared();
        setValue (*p, "lowCut", lowCut);
        setValue (*p, "highCut", highCut);
        return run (*p, 2, 8192, kBlock, noise);
    };

    // The range where a cut leaves the signal untouched reaches a little inside its end: 21 Hz and
    // 19900 Hz still match to the bit, while 22 Hz and 19800 Hz do not.
    const auto open = render (20.0f, 20000.0f);
    EXPECT_TRUE (identical (render (21.0f, 20000.0f), open));
    EXPECT_TRUE (identical (render (20.0f, 19900.0f), open));
    EXPECT_FALSE (identical (render (22.0f, 20000.0f), open));
    EXPECT_FALSE (identical (render (20.0f, 19800.0f), open));
}

TEST (CavornEngine, FullDuckLowersTheWetBy24Decibels)
{
    const auto render = [] (float duck)
    {
        auto p = prepared();
        setValue (*p, "mix", 100.0f);
        setValue (*p, "duckAmount", duck);
        // A square wave keeps its magnitude at 0.5 throughout, so the ducking sees a steady level
        // and can settle at its full depth.
        auto out = run (*p, 2, 16384, kBlock, [] (int, int i) { return (i % 100 < 50) ? 0.5f : -0.5f; });
        return std::make_pair (out, p->engine.duckReductionDb.load());
    };

    const auto [ducked, reduction] = render (100.0f);
    const auto [open, none] = render (0.0f);
    EXPECT_FLOAT_EQ (reduction, 24.0f);
    EXPECT_FLOAT_EQ (none, 0.0f);

    const float gain = std::pow (10.0f, -24.0f / 20.0f);
    // Sample 8192 is about 171 ms in, well past the 30 ms fade-in and the default duck attack of
    // 10 ms. From there the two renders differ only by the gain of about 0.063.
    for (int c = 0; c < 2; ++c)
        for (int i = 8192; i < 16384; ++i)
            ASSERT_NEAR (ducked.getSample (c, i), open.getSample (c, i) * gain, 1.0e-5f) << i;
}

TEST (CavornEngine, NonFiniteInputIsProcessedAsSilence)
{
    const auto render = [] (float bad)
    {
        auto p = prepared();
        setValue (*p, "mix", 60.0f);
        // 97 shares no factor with the block size of 256, so the bad samples fall at different
        // places from block to block. The mix of 60 % keeps both the dry and the wet path in the
        // output.
        return run (*p, 2, 8192, kBlock, [bad] (int c, int i) { return i % 97 == 3 ? bad : noise (c, i); });
    };

    const auto zeroed = render (0.0f);
    EXPECT_TRUE (identical (render (std::numeric_limits<float>::quiet_NaN()), zeroed));
    EXPECT_TRUE (identical (render (-std::numeric_limits<float>::infinity()), zeroed));
}

// Two renders get the same impulse and differ only in a one-block visit to another space, so the
// late energy shows whether the first tail survived it.
TEST (CavornEngine, SwitchingAwayAndBackInsideTheFadeRestartsTheSpaceEmpty)
{
    const auto render = [] (bool switchBack)
    {
        auto p = prepared();
        setValue (*p, "mix", 100.0f);
        // A long decay keeps the tail of the render that stays well above the limit checked below,
        // even after the half second that is skipped.
        setValue (*p, "decay", 10.0f);
        auto first = run (*p, 2, (int)(0.2 * kRate), kBlock, impulse);
        if (switchBack)
        {
            setValue (*p, "space", 3.0f); // Room, one block
            // One block is 256 / 48000 s, about 5.3 ms, so the switch back comes early in the 120
            // ms fade.
            run (*p, 2, kBlock, kBlock, silence);
            setValue (*p, "space", 0.0f); // back to Hall inside the 120 ms fade
        }
        return run (*p, 2, (int)kRate, kBlock, silence);
    };

    const auto stayed = render (false);
    const auto switched = render (true);
    // Half a second is well past the fades, so what is left can only be a tail that was kept.
    const int from = (int)(0.5 * kRate);
    EXPECT_GT (energy (stayed, from, stayed.getNumSamples()), 1.0e-4);
    // The Hall instance that was fading out is reconfigured (cleared) and
    // rises again empty; the Room instance that was fading in fades out.
    EXPECT_LT (energy (switched, from, switched.getNumSamples()), 1.0e-12);
}

TEST (CavornEngine, FirstBlockFadesIn)
{
    auto p = prepared();
    // With the mix at 0 and a constant input, the output traces the shape of the fade itself.
    setValue (*p, "mix", 0.0f);
    const auto out = run (*p, 2, 4096, kBlock, [] (int, int) { return 0.5f; });

    const int ramp = (int)(0.03 * kRate);
    EXPECT_LT (out.getSample (0, 0), 0.01f);
    // The ramp of 1440 samples may hold its value but must not dip, since a step back would be
    // heard as a click.
    for (int i = 1; i < ramp; ++i)
        ASSERT_GE (out.getSample (0, i), out.getSample (0, i - 1)) << i;
    for (int i = ramp; i < 4096; ++i)
        ASSERT_NEAR (out.getSample (0, i), 0.5f, 1.0e-5f) << i;
}

TEST (CavornEngine, EverySpaceRingsAndStaysFinite)
{
    for (int space = 0; space < 8; ++space)
    {
        auto p = prepared();
        setValue (*p, "space", (float)space);
        setValue (*p, "mix", 100.0f);
        const auto out = run (*p, 2, (int)(0.3 * kRate), kBlock, impulse);
        SCOPED_TRACE (space);
        // The first 50 ms are left out so that the energy must come from a ringing tail and not
        // only from the first response to the impulse.
        EXPECT_GT (energy (out, (int)(0.05 * kRate), (int)(0.3 * kRate)), 1.0e-6);
        EXPECT_EQ (p->engine.nonFiniteCount.load(), 0u);
        EXPECT_GT (p->engine.outputPeakDb.load(), -100.0f);
    }
}

TEST (CavornEngine, WetSignalReachesTheDisplayRing)
{
    auto p = prepared();
    run (*p, 2, 1024, kBlock, noise);
    // 1024 stereo samples give 1024 entries, so the ring takes one value per sample frame, not one
    // per channel.
    EXPECT_EQ (p->engine.wetFifo.available(), 1024);

    std::vector<float> drained (2048);
    // Asking for more than there is returns only what was there, and the rest of the buffer is not
    // filled by it.
    EXPECT_EQ (p->engine.wetFifo.pop (drained.data(), 2048), 1024);
    EXPECT_EQ (p->engine.wetFifo.available(), 0);

    // An undrained ring keeps one slot free and drops the rest.
    run (*p, 2, 20000, kBlock, noise);
    EXPECT_EQ (p->engine.wetFifo.available(), cavorn::dsp::ReverbEngine::WetFifo::capacity - 1);
}

TEST (CavornEngine, RestoreRestartsTanksButLetsThePlateRingOn)
{
    const auto tailAfterRestore = [] (float space)
    {
        auto p = prepared();
        setValue (*p, "space", space);
        setValue (*p, "mix", 100.0f);
        setValue (*p, "decay", 8.0f);
        run (*p, 2, (int)(0.3 * kRate), kBlock, impulse);

        restoreState (*p, saveState (*p)); // same parameters, engine reset requested
        // Restoring only raises the request. The reset itself happens while the next blocks are
        // processed, which is why the flag is 0 after the run.
        EXPECT_EQ (p->engine.resetRequested.load(), 1);
        const auto out = run (*p, 2, (int)(0.2 * kRate), kBlock, silence);
        EXPECT_EQ (p->engine.resetRequested.load(), 0);
        return energy (out, 0, out.getNumSamples());
    };

    // The comparison with zero is exact: with silence going in, a single leftover sample in any of
    // the cleared delays would show.
    EXPECT_EQ (tailAfterRestore (0.0f), 0.0);    // Hall: tanks, reflections and predelay start empty
    EXPECT_GT (tailAfterRestore (2.0f), 1.0e-4); // Plate keeps its tail
}
