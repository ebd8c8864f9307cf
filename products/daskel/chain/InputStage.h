#pragma once

#include "products/daskel/chain/BreathAnalyser.h"
#include "products/daskel/chain/StagePrimitives.h"

#include <array>
#include <vector>

namespace daskel
{
// Stage 1 of the vocal chain: a 24 dB/octave high-pass, a downward gate
// with an optional 5 ms look-ahead, breath control between phrases and a
// low-level cleanup expander, in place on one or two channels.
//
// The look-ahead delays the audio by lookaheadLength samples while the gate
// and cleanup detectors read the undelayed input; it is in exactly while the
// gate is on and Track mode is off, and the processor reports it as latency.
class InputStage
{
public:
    int revision = 2;

    // Written by the processor before every block.
    struct Parameters
    {
        bool hpOn = true;
        float hpFrequency = 80.0f;
        bool gateOn = false;
        float gateThresholdDb = -55.0f;
        float gateRangeDb = 18.0f;
        float gateReleaseMs = 120.0f;
        bool breathOn = true;
        float breathAmount = 0.4f;
        float breathSensitivity = 0.5f;
        bool cleanOn = false;
        float cleanAmount = 0.3f;
    };
    Parameters params;
    bool trackMode = false;

    // Published after each block: the linear gains applied last.
    float gateGain = 1.0f;
    float breathGain = 1.0f;

    // Prepared values.
    double sampleRate = 48000.0;
    int channels = 2;
    int lookaheadLength = 240;

    InputStage();

    // Sizes the look-ahead rings and the breath analyser for the rate and
    // channel count (clamped to 1 .. 2), clears every state; the next block
    // snaps its switch fades.
    void prepare (double sampleRate, int channels);

    // A new DSP revision: the high-pass is redesigned on the next block.
    void setRevision (int newRevision);

    void updateCoefficients();

    // In place over the prepared channels.
    void process (float* const* channelData, int numSamples) noexcept;

    // The delay the stage adds now: the look-ahead while the gate is on outside Track mode.
    bool lookaheadIn() const noexcept { return params.gateOn && !trackMode; }

    const BreathAnalyser& breathAnalyser() const noexcept { return breath; }

private:
    void designHighPass() noexcept;
    void processRevision2 (float* const* channelData, int numSamples) noexcept;
    void processRevision1 (float* const* channelData, int numSamples) noexcept;
    float outputSample (int channel, float x, float lookaheadWeight, float hpWeight, float gain) noexcept;
    void advanceLookahead() noexcept;

    std::array<std::array<dsp::Biquad, 2>, 2> highPass; // [channel][section]
    float lastHpFrequency = -1.0f;

    std::array<std::vector<float>, 2> lookahead;
    int writeIndex = 0;
    dsp::SwitchFade hpRamp, lookaheadRamp;

    float gateEnvelope = 0.0f, cleanEnvelope = 0.0f, cleanGain = 1.0f;
    float gateClosing = 0.0f, gateOpening = 0.0f, cleanSmoothing = 0.0f;

    // Revision 1: breath from the share of high frequencies in quiet passages.
    std::array<float, 2> legacyLowpass{};
    float broadEnvelope = 0.0f, highEnvelope = 0.0f;

    BreathAnalyser breath;
    float breathDown = 0.0f, breathUp = 0.0f;
};
} // namespace daskel
