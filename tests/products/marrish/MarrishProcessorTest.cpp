/*
 * Drives the processor block by block and checks what it publishes for the editor: the sub level,
 * the slots' states and frequencies, and a mono copy of the input in a FIFO. Processing a block
 * fills the FIFO, readScreen empties it, and preparing again resizes and clears it. The tests
 * follow that path with silence, with no samples, with a full FIFO, with an overlong block and
 * with a reader on another thread.
 */
#include "products/marrish/MarrishAudioProcessor.h"
#include "tests/products/marrish/MarrishSignals.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
constexpr double kProcessorRate = 48000.0;

// Takes the value in the parameter's own units, such as 60 for 60 Hz, since the notifying setter
// expects it normalised to 0..1.
void setValue (MarrishAudioProcessor& p, const char* id, float realValue)
{
    auto* parameter = p.apvts.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (realValue));
}

void process (MarrishAudioProcessor& p, juce::AudioBuffer<float>& buffer)
{
    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);
}
} // namespace

TEST (MarrishProcessor, PublishesTheSubAndTheGeneratorSlots)
{
    MarrishAudioProcessor p;
    setValue (p, "overrideOn", 1.0f);
    setValue (p, "overrideFreq", 60.0f);
    p.prepareToPlay (kProcessorRate, 512);

    // Silent input: generator 0 sounds at half the override frequency, but
    // the mix follows the detect band, so nothing is added.
    juce::AudioBuffer<float> silence (2, 512);
    for (int block = 0; block < 20; ++block)
    {
        silence.clear();
        process (p, silence);
    }
    EXPECT_EQ (p.slotState[0].load(), 2);
    // The published frequency is that of the sub, 60 / 2 = 30 Hz, not the override's.
    EXPECT_EQ (p.slotFrequencyHz[0].load(), 30.0f);
    EXPECT_EQ (p.subLevel.load(), 0.0f);

    // Each buffer starts again at phase 0, and 512 samples are only 0.64 of a 60 Hz period, so the
    // tone jumps between blocks. The level is therefore checked against a floor and not an exact
    // value.
    for (int block = 0; block < 100; ++block)
    {
        auto buffer = marrish::test::toneBuffer (60.0, kProcessorRate, 512);
        process (p, buffer);
    }

    EXPECT_GT (p.subLevel.load(), 0.05f);
    EXPECT_EQ (p.slotFrequencyHz[0].load(), 30.0f);
    EXPECT_EQ (p.slotState[0].load(), 2);
    EXPECT_EQ (p.slotState[1].load(), 0);

    // A block of no samples publishes no sub, refreshes the slots and leaves the FIFO alone.
    float drain[1024];
    // The blocks so far have left samples behind. Once these are drained, the counts below show
    // exactly what the next two blocks add.
    while (p.readScreen (drain, 1024) > 0)
    {
    }
    // Switching chip 1 off gives the generators a change to react to, so the unchanged state after
    // the empty block shows that they did not run.
    setValue (p, "chip1On", 0.0f);
    juce::AudioBuffer<float> empty (2, 0);
    process (p, empty);
    EXPECT_EQ (p.subLevel.load(), 0.0f);
    EXPECT_EQ (p.slotState[0].load(), 2); // the generators did not run: the same slots again
    EXPECT_EQ (p.screenFifo.available(), 0);
    auto buffer = marrish::test::toneBuffer (60.0, kProcessorRate, 512);
    process (p, buffer);
    EXPECT_EQ (p.screenFifo.available(), 512);
}

TEST (MarrishProcessor, AFullScreenFifoDropsSamplesNeverAudio)
{
    MarrishAudioProcessor drained, full;
    for (auto* p : { &drained, &full })
        p->prepareToPlay (kProcessorRate, 1024);
    // The FIFO has at least 16384 places, more than 4 x 1024, and one of them stays unused.
    EXPECT_EQ (full.screenFifo.capacity(), 16383);

    float scratch[1024];
    // Both processors get the same 40960 samples, but only one is read. The other has room for
    // just 1023 samples of the 16th block and drops what follows, and its audio must still match
    // bit for bit.
    for (int block = 0; block < 40; ++block)
    {
        auto a = marrish::test::toneBuffer (70.0, kProcessorRate, 1024);
        auto b = a;
        process (drained, a);
        process (full, b);
        while (drained.readScreen (scratch, 1024) > 0)
        {
        }
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 1024; ++i)
                ASSERT_EQ (a.getSample (c, i), b.getSample (c, i));
    }
    EXPECT_EQ (full.screenFifo.available(), full.screenFifo.capacity());

    // The screen still gets the oldest samples: the input as it was, in mono.
    ASSERT_EQ (full.readScreen (scratch, 1024), 1024);
    for (int i = 0; i < 1024; ++i)
        ASSERT_EQ (scratch[i], marrish::test::sineAt (70.0, kProcessorRate, i, 0.5f));
}

TEST (MarrishProcessor, ABlockLongerThanPreparedFeedsTheScreenItsFirstSamples)
{
    MarrishAudioProcessor p;
    p.prepareToPlay (kProcessorRate, 256);
    auto buffer = marrish::test::toneBuffer (70.0, kProcessorRate, 2000);
    process (p, buffer);
    // 512 samples arrive: fewer than the 2000 in the block, yet more than the 256 that were
    // prepared.
    EXPECT_EQ (p.screenFifo.available(), 512);
    EXPECT_GT (p.screenFifo.capacity(), 0);
}

// A host may prepare again (new rate or block size) while the editor's screen
// drains the FIFO: the reader never sees storage that is being replaced.
TEST (MarrishProcessor, RePrepareWhileTheScreenDrains)
{
    MarrishAudioProcessor p;
    setValue (p, "power", 0.0f);
    std::atomic<bool> done{ false };
    std::atomic<int> wrong{ 0 }, read{ 0 };

    std::thread screen (
        [&]
        {
            float samples[1024];
            while (!done.load())
            {
                const int n = p.readScreen (samples, 1024);
                // The input is a constant 0.25, so any other value read here would come from
                // storage that was not properly written.
                for (int i = 0; i < n; ++i)
                    if (samples[i] != 0.25f)
                        wrong.fetch_add (1);
                read.fetch_add (n);
            }
        });

    juce::AudioBuffer<float> buffer;
    for (int round = 0; round < 300; ++round)
    {
        // Every third round asks for 4 x 8192 = 32768 places and the others for the minimum of
        // 16384, so the storage keeps growing and shrinking under the reader.
        const int blockSize = (round % 3 == 0) ? 8192 : 64 + round;
        p.prepareToPlay (round % 2 == 0 ? 44100.0 : 96000.0, blockSize);
        EXPECT_EQ (p.screenFifo.capacity(), std::max (16384, 4 * blockSize) - 1);
        // The reader can only lower this count, so the check holds although the other thread is
        // running.
        EXPECT_EQ (p.screenFifo.available(), 0);
        buffer.setSize (2, blockSize);
        for (int block = 0; block < 4; ++block)
        {
            for (int c = 0; c < 2; ++c)
                juce::FloatVectorOperations::fill (buffer.getWritePointer (c), 0.25f, blockSize);
            process (p, buffer);
        }
    }
    // The flag must be set before the join, or the reading loop would never end.
    done.store (true);
    screen.join();

    EXPECT_EQ (wrong.load(), 0);
    // Guards against a pass in which the thread never received a sample.
    EXPECT_GT (read.load(), 0);
}
