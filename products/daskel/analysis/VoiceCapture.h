#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <vector>

namespace daskel::analysis
{
// The LEARN capture's feed: while capturing, the audio thread writes each
// sample's dry input (before the chain) and output (after the last stage)
// into two rings behind a single-producer single-consumer FIFO of 2^20
// slots; the capture side drains them. Samples that do not fit are counted,
// not waited for.
class VoiceCapture
{
public:
    static constexpr int fifoSize = 1 << 20;

    // Capture side, while no feed runs: sizes the rings once (8 MiB, kept
    // until the processor goes), empties the FIFO and lets the audio thread write.
    void startFeed()
    {
        if ((int)inputRing.size() != fifoSize)
        {
            inputRing.assign ((size_t)fifoSize, 0.0f);
            outputRing.assign ((size_t)fifoSize, 0.0f);
        }
        fifo.reset();
        droppedSamples.store (0);
        capturing.store (true, std::memory_order_release);
    }

    void stopFeed() { capturing.store (false, std::memory_order_release); }

    bool isCapturing() const noexcept { return capturing.load (std::memory_order_acquire); }

    // Capture side: up to maxCount sample pairs, oldest first; how many.
    int drain (float* input, float* output, int maxCount)
    {
        const auto scope = fifo.read (std::min (maxCount, fifo.getNumReady()));
        int n = 0;
        const auto copy = [&] (int start, int size)
        {
            for (int i = 0; i < size; ++i, ++n)
            {
                input[n] = inputRing[(size_t)(start + i)];
                output[n] = outputRing[(size_t)(start + i)];
            }
        };
        copy (scope.startIndex1, scope.blockSize1);
        copy (scope.startIndex2, scope.blockSize2);
        return n;
    }

    // Audio thread. Read by the block only while capturing is set.
    std::atomic<bool> capturing{ false };
    juce::AbstractFifo fifo{ fifoSize };
    std::vector<float> inputRing, outputRing;
    std::atomic<juce::int64> droppedSamples{ 0 };
};
} // namespace daskel::analysis
