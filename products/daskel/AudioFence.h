#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <thread>

namespace daskel
{
// The handshake by which a load on the message thread changes a group of
// parameters without the audio thread hearing it half done: the message
// thread bumps the fence (waiting at most about 20 ms for the audio thread to
// leave its parameter read), writes the parameters and settles it; the audio
// thread meanwhile glides to the gain-matched dry signal and reads the
// parameters only once the change is settled.
struct AudioFence
{
    // Message thread side.
    std::atomic<int32_t> changeCount{ 0 };
    std::atomic<int32_t> settledCount{ 0 };
    std::atomic<uint32_t> stampMs{ 0 };
    std::atomic<bool> inParameterRead{ false };

    // Audio thread side.
    int32_t seenCount = 0;
    int32_t glideState = 0; // 0 idle, 1 fading to dry, 2 holding, 3 fading back
    float glideAmount = 0.0f;
    float glideStep = 1.0f / 480.0f;
    int32_t glideStartLatency = 0;
    int32_t holdSamples = 0; // -1: to be computed
    int32_t extraHoldSamples = 96;
    int32_t blocksSeen = 0;

    // Message thread: stamps and counts a change, then yields while the audio
    // thread reads parameters, for at most about 20 ms.
    void bumpAndWait()
    {
        stampMs.store (juce::Time::getMillisecondCounter());
        changeCount.fetch_add (1);
        const auto start = juce::Time::getMillisecondCounter();
        while (inParameterRead.load() && juce::Time::getMillisecondCounter() - start <= 19)
            std::this_thread::yield();
    }

    // Message thread: every parameter of the change is written.
    void settle() { settledCount.store (changeCount.load()); }
};
} // namespace daskel
