/*
 * Runs a sample stream through overlapping spectral frames. process gathers input until a frame is
 * full, then runFrame windows and transforms it and hands the spectrum to the callback. The
 * inverse is overlap-added in the accumulator, whose finished hop enters a ring that process
 * drains one sample per input.
 */
#include "tests/products/sibbet/reference/ReferenceFrameProcessor.h"

#include <algorithm>
#include <cmath>

namespace sibbetref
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
        const double hann = 0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * i / frameLength);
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
    for (int n = 0; n < count; ++n)
    {
        // Store first, read after: the 47 waiting samples are used up by the 48th input, whose
        // frame adds 48 just before the read.
        inputBuffer[(size_t)writePosition++] = input[n];
        if (writePosition == frameLength)
            runFrame();

        // With analysisOnly set no frame refills the ring, so it runs dry and the output is
        // silence.
        if (ringCount < 1)
        {
            output[n] = 0.0f;
        }
        else
        {
            output[n] = outputRing[(size_t)ringRead];
            ringRead = (ringRead + 1) % ringSize;
            --ringCount;
        }
    }
}

void FrameProcessor::runFrame() noexcept
{
    constexpr int ringSize = 2 * hop;
    for (int j = 0; j < frameLength; ++j)
        transform[(size_t)j] = inputBuffer[(size_t)j] * windowTable[(size_t)j];
    std::fill (transform.begin() + frameLength, transform.end(), 0.0f);

    fft.performRealOnlyForwardTransform (transform.data(), false);
    if (frameCallback)
        frameCallback (transform.data());

    // Keeps the newest 144 samples, so the next frame is due after 48 more.
    std::copy (inputBuffer.begin() + hop, inputBuffer.end(), inputBuffer.begin());
    writePosition = frameLength - hop;
    if (analysisOnly)
        return;

    fft.performRealOnlyInverseTransform (transform.data());

    // The 0.5 cancels the window pair's sum of 2, so an unchanged spectrum returns the input at
    // unity gain.
    for (int j = 0; j < frameLength; ++j)
        accumulator[(size_t)j] += transform[(size_t)j] * windowTable[(size_t)j] * 0.5f;

    for (int j = 0; j < hop; ++j)
    {
        outputRing[(size_t)ringWrite] = accumulator[(size_t)j];
        ringWrite = (ringWrite + 1) % ringSize;
    }
    ringCount += hop;

    // The cleared tail is where the next frame adds its newest hop.
    std::copy (accumulator.begin() + hop, accumulator.end(), accumulator.begin());
    std::fill (accumulator.end() - hop, accumulator.end(), 0.0f);
}
} // namespace sibbetref
