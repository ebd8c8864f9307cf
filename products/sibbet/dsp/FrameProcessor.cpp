#include "products/sibbet/dsp/FrameProcessor.h"

#include <algorithm>
#include <cmath>

namespace sibbet::engine
{
FrameProcessor::FrameProcessor()
{
    reset();
}

void FrameProcessor::setFrameCallback (FrameCallback callback)
{
    frameCallback = std::move (callback);
    for (int i = 0; i < frameLength; ++i)
    {
        // Periodic Hann, square-rooted: analysis and synthesis windows together
        // make a Hann pair that sums to 2 at hop 48.
        const double hann = 0.5 - 0.5 * std::cos (6.283185307179586 * i / frameLength);
        windowTable[(size_t)i] = (float)std::sqrt (std::max (0.0, hann));
    }
    reset();
}

void FrameProcessor::reset() noexcept
{
    inputBuffer.fill (0.0f);
    accumulator.fill (0.0f);
    outputRing.fill (0.0f);
    // 47 zeros wait in the ring and 144 in the frame: 191 samples of delay.
    writePosition = frameLength - hop;
    ringRead = 0;
    ringWrite = hop - 1;
    ringCount = hop - 1;
}

void FrameProcessor::process (const float* input, float* output, int count) noexcept
{
    constexpr int ringSize = 2 * hop;
    // In runs up to the next frame: each sample goes in, then the oldest waiting one comes out.
    for (int n = 0; n < count;)
    {
        const int run = std::min (count - n, frameLength - writePosition);
        // The run's last input may complete a frame, which adds to the ring before that sample's output; the
        // input is taken before any output is written (they may be one buffer).
        const float last = input[n + run - 1];
        std::copy (input + n, input + n + run - 1, inputBuffer.begin() + writePosition);
        const int readable = std::min (run - 1, ringCount);
        // Out of the ring in at most two stretches: up to its end, then from its start.
        const int beforeEnd = std::min (readable, ringSize - ringRead);
        std::copy (outputRing.begin() + ringRead, outputRing.begin() + ringRead + beforeEnd, output + n);
        std::copy (outputRing.begin(), outputRing.begin() + (readable - beforeEnd), output + n + beforeEnd);
        ringRead += readable;
        if (ringRead >= ringSize)
            ringRead -= ringSize;
        ringCount -= readable;
        for (int k = readable; k < run - 1; ++k)
            output[n + k] = 0.0f;

        writePosition += run - 1;
        inputBuffer[(size_t)writePosition++] = last;
        if (writePosition == frameLength)
            runFrame();
        if (ringCount < 1)
        {
            output[n + run - 1] = 0.0f;
        }
        else
        {
            output[n + run - 1] = outputRing[(size_t)ringRead];
            ringRead = ringRead + 1 == ringSize ? 0 : ringRead + 1;
            --ringCount;
        }
        n += run;
    }
}

void FrameProcessor::runFrame() noexcept
{
    constexpr int ringSize = 2 * hop;
    for (int j = 0; j < frameLength; ++j)
        transform[(size_t)j] = inputBuffer[(size_t)j] * windowTable[(size_t)j];
    std::fill (transform.begin() + frameLength, transform.end(), 0.0f);

    fft.forward (transform.data());
    if (frameCallback)
        frameCallback (transform.data());

    std::copy (inputBuffer.begin() + hop, inputBuffer.end(), inputBuffer.begin());
    writePosition = frameLength - hop;
    if (analysisOnly)
        return;

    fft.inverse (transform.data());

    for (int j = 0; j < frameLength; ++j)
        accumulator[(size_t)j] += transform[(size_t)j] * windowTable[(size_t)j] * 0.5f;

    // Into the ring in at most two stretches.
    const int beforeEnd = std::min (hop, ringSize - ringWrite);
    std::copy (accumulator.begin(), accumulator.begin() + beforeEnd, outputRing.begin() + ringWrite);
    std::copy (accumulator.begin() + beforeEnd, accumulator.begin() + hop, outputRing.begin());
    ringWrite += hop;
    if (ringWrite >= ringSize)
        ringWrite -= ringSize;
    ringCount += hop;

    std::copy (accumulator.begin() + hop, accumulator.end(), accumulator.begin());
    std::fill (accumulator.end() - hop, accumulator.end(), 0.0f);
}
} // namespace sibbet::engine
