#pragma once

#include "products/tarrow/dsp/DelayReadout.h"
#include "products/tarrow/dsp/DelayVoice.h"
#include "products/tarrow/dsp/DuckFollower.h"
#include "products/tarrow/dsp/EngineSettings.h"
#include "products/tarrow/dsp/KeptResult.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace skerrow
{
// The whole delay effect: engines A and B in one of four routings (Dual,
// Ping-Pong, Serial, Mid/Side), the ducker, the dry/wet mix with kill-dry,
// the global width, the output trim and a click-free bypass. Audio thread
// only, apart from the readout.
class DelayCore
{
public:
    DelayReadout readout;

    // Allocates the engines and scratch buffers (blocks longer than
    // max(16, blockSize) are processed in chunks), then resets.
    void prepare (double sampleRate, int blockSize);
    void reset() noexcept;

    // Once per host block before process.
    void setParameters (const EngineSettings& a, const EngineSettings& b, const GlobalSettings& global) noexcept;

    // Processes the two channels in place and publishes the readout.
    void process (float* left, float* right, int numSamples) noexcept;

    const DelayVoice& engine (int index) const noexcept { return engines[(size_t)index]; }

private:
    struct Smoothed
    {
        float target = 0.0f, current = 0.0f;
    };

    void processChunk (float* left, float* right, int offset, int n, float& inputPeak) noexcept;
    // processChunk's mix once no output gain moves.
    void mixSettled (float* left, float* right, int offset, int n, float& inputPeak) noexcept;
    void renderWet (int n) noexcept;

    std::array<DelayVoice, 2> engines;
    DuckFollower duck;
    int routing = Routing::dual;
    bool pingPong = false;
    Smoothed dry{ 1.0f, 1.0f }, wet{ 0.44f, 0.44f }, outGain{ 1.0f, 1.0f }, width{ 1.0f, 1.0f }, bypass;
    float smoothing = 1.0f;
    Smoothed sideWidth{ 1.0f, 1.0f };
    float sideWidthStep = 1.0f;
    bool snap = true;
    KeptResult keptTrim;

    juce::AudioBuffer<float> engineA, engineB, input, midSide;
    // The duck's gains for the chunk when renderWet stepped it beside the engines (duckStepped).
    juce::AudioBuffer<float> steppedGains;
    bool duckStepped = false;
    int maxBlock = 16;
    double sampleRate = 48000.0;
};
} // namespace skerrow
