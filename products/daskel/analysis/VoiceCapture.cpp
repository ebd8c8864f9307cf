/*
 * Collects two parallel streams from ring buffers on a low-priority thread until enough active
 * sound is in, measures them and delivers the profiles on the message thread. start resets the
 * counters and launches run, which moves ring contents into storage through drainIntoStorage.
 * state tells the stage: 1 collecting, 2 measuring, 3 or 4 finished with or without a profile, 0
 * after a cancel. startFeed and drain use the same rings without the thread.
 */
#include "products/daskel/analysis/VoiceCapture.h"

#include "products/daskel/analysis/VoiceMeasure.h"

#include <cmath>

namespace daskel::analysis
{
namespace
{
constexpr int kCaptureStopTimeoutMs = 4000;
constexpr int kPollMs = 10;
constexpr double kEnoughSeconds = 10.0;
constexpr double kTooLittleSeconds = 4.0;
constexpr double kCapacitySeconds = 45.0;
} // namespace

VoiceCapture::VoiceCapture() : juce::Thread ("Daskel Voice Capture"), alive (std::make_shared<std::atomic<bool>> (true))
{
}

VoiceCapture::~VoiceCapture()
{
    alive->store (false);
    capturing.store (false);
    signalThreadShouldExit();
    notify();
    stopThread (kCaptureStopTimeoutMs);
}

void VoiceCapture::sizeRings()
{
    if ((int)inputRing.size() != fifoSize)
    {
        inputRing.assign ((size_t)fifoSize, 0.0f);
        outputRing.assign ((size_t)fifoSize, 0.0f);
    }
}

void VoiceCapture::startFeed()
{
    sizeRings();
    fifo.reset();
    droppedSamples.store (0);
    capturing.store (true, std::memory_order_release);
}

int VoiceCapture::drain (float* input, float* output, int maxCount)
{
    // The scoped read frees the ring space only on leaving the function, after both copies. A read
    // that wraps comes in two blocks: 4 samples from place 6 of a ring of 8 are 6..7 and 0..1.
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

bool VoiceCapture::start (double fs)
{
    // Ends an earlier run first, since the counters and storage below are also used by run without
    // a lock.
    cancel();
    if (!(fs >= 8000.0 && fs <= 384000.0))
        return false;

    sampleRate = fs;
    sizeRings();
    capacity = (int)std::lround (fs * kCapacitySeconds);
    if (storage.getNumChannels() != 2 || storage.getNumSamples() != capacity)
        storage.setSize (2, capacity);
    if (!storage.hasBeenCleared())
        storage.clear();

    captured = activeBlocks = blockSamples = 0;
    blockSum = loudestBlock = 0.0;
    droppedSamples.store (0);
    // Unlike reset, this moves only the read position, so a writer still at work is not disturbed.
    fifo.finishedRead (fifo.getNumReady()); // what waits from an earlier feed is dropped

    activeSeconds.store (0.0f);
    state.store (1);
    // Set only after the counters and rings are ready; the release order makes them visible to a
    // thread that reads the flag with acquire.
    capturing.store (true, std::memory_order_release);
    if (!isThreadRunning())
        startThread (juce::Thread::Priority::low);
    notify();
    return true;
}

void VoiceCapture::cancel()
{
    capturing.store (false);
    if (isThreadRunning())
    {
        signalThreadShouldExit();
        notify();
        stopThread (kCaptureStopTimeoutMs);
    }
    // Only an unfinished capture goes back to 0; a finished 3 or 4 is kept.
    int s = state.load();
    if (s == 1 || s == 2)
        state.compare_exchange_strong (s, 0);
    releaseStorage();
}

void VoiceCapture::releaseStorage()
{
    if (storage.getNumChannels() != 1 || storage.getNumSamples() != 0)
        storage.setSize (1, 0);
}

void VoiceCapture::drainIntoStorage()
{
    const int ready = fifo.getNumReady();
    const auto scope = fifo.read (ready);
    const int blockLength = std::max (1, (int)std::lround (sampleRate * 0.1));
    const auto copy = [&] (int start, int size)
    {
        // Samples beyond the 45 s capacity are taken from the ring but not stored.
        const int n = std::min (size, capacity - captured);
        if (n <= 0)
            return;
        storage.copyFrom (0, captured, inputRing.data() + start, n);
        storage.copyFrom (1, captured, outputRing.data() + start, n);
        for (int i = 0; i < n; ++i)
        {
            const double x = inputRing[(size_t)(start + i)];
            blockSum += x * x;
            if (++blockSamples >= blockLength)
            {
                const double m = blockSum / blockSamples;
                loudestBlock = std::max (loudestBlock, m);
                // Active means a mean square above 1e-5 (-50 dB) and less than 30 dB under the
                // loudest block so far. The sum carries over between calls, so a block may span
                // two drains.
                if (m > 1.0e-5 && m > 0.001 * loudestBlock)
                    ++activeBlocks;
                blockSum = 0.0;
                blockSamples = 0;
            }
        }
        captured += n;
    };
    copy (scope.startIndex1, scope.blockSize1);
    copy (scope.startIndex2, scope.blockSize2);
    activeSeconds.store ((float)(activeBlocks * 0.1));
}

void VoiceCapture::run()
{
    for (;;)
    {
        if (threadShouldExit())
            return;
        wait (kPollMs);
        if (threadShouldExit())
            return;
        if (capturing.load())
        {
            drainIntoStorage();
            if (activeBlocks * 0.1 >= kEnoughSeconds || captured >= capacity)
                break;
        }
    }

    capturing.store (false);
    // Fetches what arrived after the last drain, now that capturing is off.
    drainIntoStorage();
    state.store (2);

    Profile take, heard;
    const StopCheck stop = [this] { return threadShouldExit(); };
    if (activeBlocks * 0.1 >= kTooLittleSeconds)
    {
        // Refers to storage without copying it, so storage must stay until both measurements are
        // done.
        juce::AudioBuffer<float> dry (storage.getArrayOfWritePointers(), 1, captured);
        take = measureVoice (dry, sampleRate, 2, stop);
        if (take.isPresent())
        {
            juce::AudioBuffer<float> output (storage.getArrayOfWritePointers() + 1, 1, captured);
            heard = measureVoice (output, sampleRate, 2, stop);
        }
    }
    // After a cancel the measurements may be cut short, so nothing is delivered and state is left
    // to cancel.
    if (threadShouldExit())
        return;

    state.store (take.isPresent() ? 3 : 4);
    releaseStorage();
    juce::MessageManager::callAsync (
        [flag = alive, callback = onCaptured, take, heard]
        {
            if (flag->load() && callback)
                callback (take, heard);
        });
}
} // namespace daskel::analysis
