#pragma once

#include "products/daskel/analysis/Profile.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace daskel::analysis
{
// The LEARN capture. While capturing, the audio thread writes each sample's
// dry input (before the chain) and output (after the last stage) into two
// rings behind one single-producer single-consumer FIFO of 2^20 slots;
// samples that do not fit are counted, not waited for. The capture thread
// ("Daskel Voice Capture") drains the rings every 10 ms into up to 45 s of
// storage until it has heard 10 s of active voice, then measures the take
// and the heard output and posts both to `onCaptured` on the message thread.
class VoiceCapture : private juce::Thread
{
public:
    static constexpr int fifoSize = 1 << 20;

    VoiceCapture();
    ~VoiceCapture() override;

    // Message thread. Starts a capture at this rate (false outside
    // 8 .. 384 kHz, after cancelling any running one).
    bool start (double fs);

    // Message thread. Ends a running capture without a result; a finished
    // one (state 3 or 4) keeps its state.
    void cancel();

    // The take, then the heard output; default profiles when too little voice was heard.
    std::function<void (const Profile& take, const Profile& heard)> onCaptured;

    // 0 idle, 1 capturing, 2 analysing, 3 done, 4 failed (not enough voice).
    std::atomic<int> state{ 0 };
    // Seconds of active voice heard so far.
    std::atomic<float> activeSeconds{ 0.0f };

    // Feed side without a capture thread: sizes the rings once (8 MiB,
    // kept until the capture goes), empties the FIFO and lets the audio
    // thread write. `drain` then reads up to maxCount pairs, oldest first.
    void startFeed();
    int drain (float* input, float* output, int maxCount);

    bool isCapturing() const noexcept { return capturing.load (std::memory_order_acquire); }

    // Written by the audio thread while capturing is set.
    std::atomic<bool> capturing{ false };
    juce::AbstractFifo fifo{ fifoSize };
    std::vector<float> inputRing, outputRing;
    std::atomic<juce::int64> droppedSamples{ 0 };

private:
    void run() override;
    void drainIntoStorage();
    void releaseStorage();
    void sizeRings();

    std::shared_ptr<std::atomic<bool>> alive;
    double sampleRate = 48000.0;
    juce::AudioBuffer<float> storage{ 1, 0 };
    int capacity = 0, captured = 0, activeBlocks = 0, blockSamples = 0;
    double blockSum = 0.0, loudestBlock = 0.0;
};
} // namespace daskel::analysis
