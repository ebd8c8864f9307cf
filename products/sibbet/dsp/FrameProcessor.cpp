#include "products/sibbet/dsp/FrameProcessor.h"

#include "shared/dsp/core/SimdClones.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace sibbet::engine
{
namespace
{
// count (a multiple of 4) zeros from data on, as vector stores: the compiler would make the plain loop a memset,
// which for these sizes becomes a slow string store.
void zeroFill (float* data, int count) noexcept
{
#if defined(__SSE2__) && defined(__GNUC__)
    for (int i = 0; i < count; i += 4)
    {
        _mm_storeu_ps (data + i, _mm_setzero_ps());
        __asm__ volatile(""); // keeps the loop a loop
    }
#else
    std::fill (data, data + count, 0.0f);
#endif
}

// count samples (at most a hop) copied between buffers that do not overlap, four at a time, kept a loop for the
// same reason: a library call costs more than copies this short.
void copySamples (const float* from, float* to, int count) noexcept
{
    int i = 0;
#if defined(__SSE2__) && defined(__GNUC__)
    for (; i + 4 <= count; i += 4)
    {
        _mm_storeu_ps (to + i, _mm_loadu_ps (from + i));
        __asm__ volatile("");
    }
#endif
    for (; i < count; ++i)
        to[i] = from[i];
}
} // namespace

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
    frameStart = accumulatorStart = 0;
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
        float* frameEnd = inputBuffer.data() + inputSlot (writePosition);
        copySamples (input + n, frameEnd, run - 1);
        const int readable = std::min (run - 1, ringCount);
        // Out of the ring in at most two stretches: up to its end, then from its start.
        const int beforeEnd = std::min (readable, ringSize - ringRead);
        copySamples (outputRing.data() + ringRead, output + n, beforeEnd);
        copySamples (outputRing.data(), output + n + beforeEnd, readable - beforeEnd);
        ringRead += readable;
        if (ringRead >= ringSize)
            ringRead -= ringSize;
        ringCount -= readable;
        for (int k = readable; k < run - 1; ++k)
            output[n + k] = 0.0f;

        writePosition += run;
        frameEnd[run - 1] = last;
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

TALVANE_SIMD_CLONES void FrameProcessor::runFrame() noexcept
{
    constexpr int ringSize = 2 * hop;
    // The frame starts at frameStart in the circular input buffer.
    const int firstRun = frameLength - frameStart;
    for (int j = 0; j < firstRun; ++j)
        transform[(size_t)j] = inputBuffer[(size_t)(frameStart + j)] * windowTable[(size_t)j];
    for (int j = firstRun; j < frameLength; ++j)
        transform[(size_t)j] = inputBuffer[(size_t)(j - firstRun)] * windowTable[(size_t)j];
    zeroFill (transform.data() + frameLength, fftLength - frameLength);

    fft.forward (transform.data());
    if (frameCallback)
        frameCallback (transform.data());

    // The oldest hop of the frame makes room for the next one.
    frameStart = frameStart + hop == frameLength ? 0 : frameStart + hop;
    writePosition = frameLength - hop;
    if (analysisOnly)
        return;

    fft.inverse (transform.data());

    // Overlap-add into the circular accumulator, whose oldest hop (at accumulatorStart) is then complete.
    const int firstSum = frameLength - accumulatorStart;
    for (int j = 0; j < firstSum; ++j)
        accumulator[(size_t)(accumulatorStart + j)] += transform[(size_t)j] * windowTable[(size_t)j] * 0.5f;
    for (int j = firstSum; j < frameLength; ++j)
        accumulator[(size_t)(j - firstSum)] += transform[(size_t)j] * windowTable[(size_t)j] * 0.5f;

    // Into the ring in at most two stretches.
    const float* done = accumulator.data() + accumulatorStart;
    const int beforeEnd = std::min (hop, ringSize - ringWrite);
    copySamples (done, outputRing.data() + ringWrite, beforeEnd);
    copySamples (done + beforeEnd, outputRing.data(), hop - beforeEnd);
    ringWrite += hop;
    if (ringWrite >= ringSize)
        ringWrite -= ringSize;
    ringCount += hop;

    zeroFill (accumulator.data() + accumulatorStart, hop);
    accumulatorStart = accumulatorStart + hop == frameLength ? 0 : accumulatorStart + hop;
}
} // namespace sibbet::engine
