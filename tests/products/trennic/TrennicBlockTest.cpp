/*
 * Drives a whole processor the way a host does: parameters are set, the processor is prepared, and
 * buffers are then processed in place, after which the tests read the samples or the processor's
 * published values. The order matters, because a setting made before preparation is part of the
 * starting state, while one made later has to be taken up by the running processor. Noise is
 * seeded, so paths that should agree can be compared sample for sample, without a tolerance.
 */
#include "TrennicTestHelpers.h"
#include "tests/support/CountingAllocator.h"

#include <gtest/gtest.h>

// The processor's block process: quality and latency, the bypass path,
// sub-blocks, bad input and the realtime rules.

using corla::BandMember;
using corla::Param;
using namespace trennic::test;

namespace
{

// Counts the latency notices a host would get.
struct LatencyNotices : juce::AudioProcessorListener
{
    int count = 0;
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        // Other kinds of change reach this callback too; counting them would spoil the exact
        // totals the test expects.
        count += details.latencyChanged ? 1 : 0;
    }
};

// The same seed gives the same samples, from -0.5 up to just below 0.5. Channels are filled one
// after another from one generator, so they differ, and a swap of left and right would show.
juce::AudioBuffer<float> noise (int channels, int n, int seed)
{
    juce::AudioBuffer<float> b (channels, n);
    juce::Random random (seed);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < n; ++i)
            b.setSample (c, i, random.nextFloat() - 0.5f);
    return b;
}

// The buffer is overwritten with the output, so a caller who needs the input later has to keep a
// copy.
void process (CorlaAudioProcessor& p, juce::AudioBuffer<float>& b)
{
    juce::MidiBuffer midi;
    p.processBlock (b, midi);
}

// Processes a copy of `input` in blocks and returns the output.
juce::AudioBuffer<float> run (CorlaAudioProcessor& p, const juce::AudioBuffer<float>& input, int blockSize)
{
    juce::AudioBuffer<float> out (input.getNumChannels(), input.getNumSamples());
    for (int start = 0; start < input.getNumSamples(); start += blockSize)
    {
        // A remainder shorter than blockSize is passed at its own length, without padding. The
        // processor is not reset between blocks, so its state runs on.
        const int n = std::min (blockSize, input.getNumSamples() - start);
        juce::AudioBuffer<float> block (input.getNumChannels(), n);
        for (int c = 0; c < input.getNumChannels(); ++c)
            block.copyFrom (c, 0, input, c, start, n);
        process (p, block);
        for (int c = 0; c < input.getNumChannels(); ++c)
            out.copyFrom (c, start, block, c, 0, n);
    }
    return out;
}

// Parameters that should hold from the first sample are set before this call; those set after it
// go through the processor's fades and switches.
void prepared (CorlaAudioProcessor& p, int blockSize = 512)
{
    p.setRateAndBufferSizeDetails (kRate, blockSize);
    p.prepareToPlay (kRate, blockSize);
}
} // namespace

TEST (TrennicBlock, LatencyPerQualityWithOneHostNoticePerChange)
{
    CorlaAudioProcessor p;
    prepared (p);
    LatencyNotices notices;
    // Listening starts after preparation, so only the changes made by the steps below are counted.
    p.addListener (&notices);
    EXPECT_EQ (p.getLatencySamples(), 0);

    // The third step starts at latency 4, passes through 2x and ends at 4 again before a block is
    // processed, and it still has to give exactly one notice.
    struct Step
    {
        std::vector<float> qualities; // set in turn before the host hears
        int latency;
    };
    // The latencies JUCE 7.0.5's polyphase oversamplers give at 2x and 4x.
    for (const auto& step :
         { Step{ { 1.0f }, 3 }, Step{ { 2.0f }, 4 }, Step{ { 1.0f, 2.0f }, 4 }, Step{ { 0.0f }, 0 } })
    {
        // Taken before the parameters are set, so a notice is counted wherever in the step it is
        // sent: by the setting, the block or the report.
        const int before = notices.count;
        for (float q : step.qualities)
            setParam (p, Param::quality, q);
        auto block = noise (2, 256, 1);
        process (p, block);
        p.reportLatencyChange();
        EXPECT_EQ (p.getLatencySamples(), step.latency);
        // The factor is worked back from the latency, 3 for 2x, 4 for 4x and otherwise 1, which
        // works only while the three latencies differ.
        EXPECT_EQ (p.latencyForFactor (step.latency == 3 ? 2 : step.latency == 4 ? 4 : 1), step.latency);
        EXPECT_EQ (notices.count - before, 1) << "one notice per change";
        EXPECT_EQ (p.engineSampleRate.load(), kRate * (step.latency == 3 ? 2 : step.latency == 4 ? 4 : 1));
    }
    p.reportLatencyChange();
    EXPECT_EQ (notices.count, 4) << "no notice without a change";
    // The listener is declared after the processor and so is destroyed first; it has to be removed
    // before then. The checks above do not end the test when they fail, so this line is still
    // reached.
    p.removeListener (&notices);

    // A new instance prepared at 4x reports its latency from preparation.
    CorlaAudioProcessor fresh;
    setParam (fresh, Param::quality, 2.0f);
    prepared (fresh);
    EXPECT_EQ (fresh.getLatencySamples(), 4);
}

TEST (TrennicBlock, FullyBypassedOutputIsTheInputDelayedByTheLatency)
{
    for (float quality : { 0.0f, 1.0f, 2.0f })
    {
        CorlaAudioProcessor p;
        setParam (p, Param::quality, quality);
        // With 12 dB on one band, a trace of the processed signal in the bypassed output would
        // break the exact match.
        setBand (p, 2, BandMember::gain, 12.0f);
        prepared (p);
        const int latency = p.getLatencySamples();
        setParam (p, Param::bypass, 1.0f);
        // Bypass is switched on after preparation, so this noise carries the processor through the
        // crossfade before anything is compared.
        auto settle = noise (2, 4800, 2);
        process (p, settle);

        const auto input = noise (2, 3000, 3);
        const auto output = run (p, input, 300);
        // The first samples of the output are still the end of the settling noise, so the
        // comparison starts at the latency: at a latency of 3, output sample 3 must equal input
        // sample 0.
        for (int c = 0; c < 2; ++c)
            for (int i = latency; i < 3000; ++i)
                ASSERT_EQ (output.getSample (c, i), input.getSample (c, i - latency))
                    << "quality " << quality << " channel " << c << " sample " << i;
    }
}

TEST (TrennicBlock, BypassCrossfadesWithoutAStep)
{
    CorlaAudioProcessor p;
    setBand (p, 2, BandMember::gain, 12.0f);
    setBand (p, 2, BandMember::q, 0.5f);
    setParam (p, Param::quality, 1.0f);
    prepared (p, 256);

    const int n = 24000;
    juce::AudioBuffer<float> tone (2, n);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < n; ++i)
            tone.setSample (c, i, 0.2f * (float)std::sin (2.0 * M_PI * 500.0 * i / kRate));

    std::vector<float> out;
    for (int start = 0; start < n; start += 256)
    {
        // Both switch points are multiples of 256, so each of them falls exactly on the start of a
        // block.
        if (start == 8192)
            setParam (p, Param::bypass, 1.0f);
        if (start == 16384)
            setParam (p, Param::bypass, 0.0f);
        juce::AudioBuffer<float> block (2, 256);
        for (int c = 0; c < 2; ++c)
            block.copyFrom (c, 0, tone, c, start, 256);
        process (p, block);
        out.insert (out.end(), block.getReadPointer (0), block.getReadPointer (0) + 256);
    }
    // The processed tone is four times the dry one; a 12 ms linear fade
    // between them moves no sample further than the processed tone does.
    const float processed = largestStep (out, 4000, 8192);
    // Each window opens at the switch itself. The 1.1 leaves a little room above the processed
    // tone's own steepest step, while a hard switch near a peak would go far beyond it.
    EXPECT_LE (largestStep (out, 8192, 8192 + 2000), processed * 1.1f);
    EXPECT_LE (largestStep (out, 16384, 16384 + 2000), processed * 1.1f);
    // The dry tone's steps are about a quarter of the processed ones, so 0.4 leaves a margin yet
    // fails if the band is still heard. The window starts well after the fade.
    EXPECT_LT (largestStep (out, 12000, 16384), processed * 0.4f) << "bypassed: the dry tone";
}

TEST (TrennicBlock, AHostBlockLongerThanThePreparedSizeRunsInSubBlocks)
{
    // 100,000 samples in one call run as 65,536 + 34,464: the solo filter's
    // fade steps once per sub-block, so the two must match exactly.
    const auto input = noise (2, 100000, 4);
    juce::AudioBuffer<float> outputs[2];
    const std::vector<int> blockings[2] = { { 100000 }, { 65536, 34464 } };
    for (int k = 0; k < 2; ++k)
    {
        // Each blocking gets a new processor, so both start from the same state and only the way
        // the samples are cut differs.
        CorlaAudioProcessor p;
        setBand (p, 3, BandMember::gain, -6.0f);
        prepared (p, 512);
        p.soloBand.store (3);
        outputs[k] = juce::AudioBuffer<float> (2, 100000);
        int start = 0;
        for (int length : blockings[k])
        {
            juce::AudioBuffer<float> block (2, length);
            for (int c = 0; c < 2; ++c)
                block.copyFrom (c, 0, input, c, start, length);
            process (p, block);
            for (int c = 0; c < 2; ++c)
                outputs[k].copyFrom (c, start, block, c, 0, length);
            start += length;
        }
    }
    // Every seventh sample is enough, and since 7 shares no factor with a power of two, the checks
    // do not keep landing on the same place in such blocks.
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 100000; i += 7)
            ASSERT_EQ (outputs[0].getSample (c, i), outputs[1].getSample (c, i)) << c << " " << i;
}

TEST (TrennicBlock, NonFiniteInputLeavesLaterOutputFinite)
{
    CorlaAudioProcessor p;
    // The sidechain has to be enabled before preparation; it brings the inputs to the four
    // channels asserted below.
    ASSERT_TRUE (p.enableAllBuses());
    for (int b = 0; b < 6; ++b)
    {
        setBand (p, b, BandMember::gain, 6.0f);
        setBand (p, b, BandMember::dyn, 1.0f);
        setBand (p, b, BandMember::dynThresh, -60.0f);
        setBand (p, b, BandMember::dynRange, -6.0f);
        // Even bands get source 1 and odd bands 0, so dynamics with either setting meet the bad
        // samples.
        setBand (p, b, BandMember::dynSource, b % 2 == 0 ? 1.0f : 0.0f);
    }
    setParam (p, Param::quality, 2.0f);
    prepared (p);
    ASSERT_EQ (p.getTotalNumInputChannels(), 4);

    // One processor takes all three values in turn without being prepared again, so it has to
    // recover by itself each time.
    for (float bad : { NAN, INFINITY, -INFINITY })
    {
        auto poisoned = noise (4, 512, 5);
        poisoned.setSample (0, 100, bad);
        poisoned.setSample (1, 7, bad);
        poisoned.setSample (2, 30, bad); // sidechain
        poisoned.setSample (3, 31, bad);
        // The output of this block is not checked; the rule is about the blocks that follow, where
        // a bad value left in a filter or detector would show.
        process (p, poisoned);

        for (int block = 0; block < 20; ++block)
        {
            auto later = noise (4, 512, 6 + block);
            process (p, later);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 512; ++i)
                    ASSERT_TRUE (std::isfinite (later.getSample (c, i))) << bad << " block " << block;
        }
        auto last = noise (4, 512, 99);
        process (p, last);
        // Silence is finite too, so a processor that had gone quiet would pass the loop above;
        // this demands a real signal.
        EXPECT_GT (last.getMagnitude (0, 0, 512), 0.01f) << "still playing";
    }
}

TEST (TrennicBlock, BlockProcessNeverAllocatesAcrossQualitySwitches)
{
    CorlaAudioProcessor p;
    ASSERT_TRUE (p.enableAllBuses());
    setBand (p, 0, BandMember::dyn, 1.0f);
    setBand (p, 0, BandMember::dynSource, 1.0f);
    setBand (p, 1, BandMember::channel, (float)corla::side);
    setParam (p, Param::monoOn, 1.0f);
    prepared (p, 512);

    int allocations = 0;
    for (int block = 0; block < 120; ++block)
    {
        // The quality goes 0, 1, 2 and round again every ten blocks, while bypass comes on at
        // blocks 0, 50 and 100 and goes off at 25 and 75, so the changes overlap in different
        // ways.
        if (block % 10 == 0)
            setParam (p, Param::quality, (float)((block / 10) % 3));
        if (block % 25 == 0)
            setParam (p, Param::bypass, block % 50 == 0 ? 1.0f : 0.0f);
        if (block == 40)
            p.soloBand.store (0);
        // Lengths run from 1 to 512 and so stay within the prepared size: block 0 has 1 sample,
        // block 1 has 38 and block 14 has 7.
        auto buffer = noise (4, 1 + (block * 37) % 512, block);
        // The noise buffer is made outside the counted call, since creating it allocates.
        allocations += talvane::test::allocationsIn ([&] { process (p, buffer); });
    }
    EXPECT_EQ (allocations, 0);
}

TEST (TrennicBlock, MetersAndAnalyserTaps)
{
    CorlaAudioProcessor p;
    EXPECT_EQ (p.outputPeakDb.load(), -100.0f);
    prepared (p);
    juce::AudioBuffer<float> block (2, 480);
    block.clear();
    // The integer division gives 4 + 1 = 5 blocks, or 2400 samples, which is the count both
    // analyser queues must hold further down.
    for (int i = 0; i < 2000 / 480 + 1; ++i)
    {
        // The block is filled anew each time because processing writes its output over it.
        for (int c = 0; c < 2; ++c)
            for (int s = 0; s < 480; ++s)
                block.setSample (c, s, c == 0 ? 0.5f : -0.25f);
        process (p, block);
    }
    // For a constant signal peak and RMS are equal, here -6.02 dB. That is the level of the louder
    // channel; averaging the power of both would give about -8.06 dB.
    EXPECT_NEAR (p.outputPeakDb.load(), 20.0f * std::log10 (0.5f), 0.05f);
    EXPECT_NEAR (p.outputRmsDb.load(), 20.0f * std::log10 (0.5f), 0.05f);
    EXPECT_EQ (p.analyserPreFifo.available(), 5 * 480);
    EXPECT_EQ (p.analyserPostFifo.available(), 5 * 480);

    corla::dsp::AnalyserFifo::Frame frame;
    ASSERT_EQ (p.analyserPreFifo.pop (&frame, 1), 1);
    // The channels differ in size and sign, so a swap, a mono sum or a rectified value would show.
    EXPECT_EQ (frame.left, 0.5f);
    EXPECT_EQ (frame.right, -0.25f);
}
