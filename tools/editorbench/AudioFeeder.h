#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

namespace talvane::bench
{
// The host's rate and block size in every measurement.
constexpr double kFeedRate = 48000.0;
constexpr int kFeedBlock = 256;

// A host's audio thread: noise through the processor in blocks, paced
// to real time, while the message thread runs the window. Counts its own CPU
// time so the window's share of the process can be told apart.
class AudioFeeder : private juce::Thread
{
public:
    // Silent: zeros instead of noise, as a host feeds a track with nothing on it.
    AudioFeeder (juce::AudioProcessor& processor, double sampleRate, int blockSize, bool silent = false);
    ~AudioFeeder() override;

    // The thread's name, to tell its CPU apart from the window's.
    static constexpr const char* threadName = "Audio feeder";

    void start();
    void stop();

    // CPU seconds the audio thread used since start().
    double cpuSeconds() const noexcept { return cpu.load(); }

private:
    void run() override;

    juce::AudioProcessor& processor;
    const double rate;
    const int blockSize;
    const bool silent;
    std::atomic<double> cpu{ 0.0 };
};
} // namespace talvane::bench
