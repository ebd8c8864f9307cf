#include "tools/editorbench/AudioFeeder.h"

#include "tools/editorbench/CpuClock.h"

namespace talvane::bench
{
AudioFeeder::AudioFeeder (juce::AudioProcessor& p, double sampleRate, int block, bool silence)
    : juce::Thread (threadName), processor (p), rate (sampleRate), blockSize (block), silent (silence)
{
}

AudioFeeder::~AudioFeeder()
{
    stop();
}

void AudioFeeder::start()
{
    cpu = 0.0;
    startThread (juce::Thread::Priority::highest);
}

void AudioFeeder::stop()
{
    stopThread (2000);
}

void AudioFeeder::run()
{
    // Noise on every input channel (a side chain included), the buffer as
    // wide as the wider side.
    const int inputs = juce::jmax (1, processor.getTotalNumInputChannels());
    juce::AudioBuffer<float> buffer (juce::jmax (inputs, processor.getTotalNumOutputChannels()), blockSize);
    juce::MidiBuffer midi;
    juce::Random random (1);

    const double cpuStart = threadCpuSeconds();
    const double wallStart = wallSeconds();
    juce::int64 blocks = 0;

    while (!threadShouldExit())
    {
        buffer.clear();
        for (int c = 0; c < (silent ? 0 : inputs); ++c)
            for (int n = 0; n < blockSize; ++n)
                buffer.setSample (c, n, 0.5f * (random.nextFloat() - 0.5f));
        processor.processBlock (buffer, midi);
        ++blocks;
        cpu = threadCpuSeconds() - cpuStart;

        // Real time: the next block is due when its audio would be.
        const double due = wallStart + (double)(blocks * blockSize) / rate;
        const double wait = due - wallSeconds();
        if (wait > 0.0)
            juce::Thread::sleep ((int)(wait * 1000.0));
    }
}
} // namespace talvane::bench
