#pragma once

#include "products/brisund/dsp/EngineParams.h"

#include <vector>

namespace brisund
{
// The soft-knee gain change in dB (0 or below) for an overshoot x over the
// threshold, ratio r and knee width w in dB.
float gainComputerDb (float x, float ratio, float knee) noexcept;

// One band's compressor: a sidechain detector (optional high-pass, RMS/peak
// blend, optional drive), an attack/release envelope, the gain computer
// (downward or upward within a range), makeup, a smoothed gain and a
// lookahead delay of the band audio. Works on frames of up to two channels.
class BandCompressor
{
public:
    struct Chunk
    {
        float detectorBlend = 1.0f; // 0 pure RMS, 1 pure peak
        float detectorDrive = 0.0f; // 0..5, 0 = none
        int lookaheadSamples = 0;   // wanted; limited to the ring
        int dspVersion = 2;
    };

    // Sizes the lookahead ring for 10 ms at this rate and resets.
    void prepare (double sampleRate);

    void reset() noexcept;

    // Takes a band's settings and the chunk's values, once per chunk.
    void setParameters (const BandParams& band, const Chunk& chunk) noexcept;

    // Sets only the lookahead, for a band that is off but must stay aligned.
    void setLookahead (int wantedSamples) noexcept;

    // Compresses one frame in place; returns the gain change in dB before makeup.
    float processFrame (float* frame, int numChannels) noexcept;

    // Compresses n frames of up to two channels in place; returns the chunk's largest boost (upward) or
    // deepest cut (downward) in dB, 0 at most or least.
    float processBlock (float* const* samples, int numChannels, int n) noexcept;

    // Passes one frame through the lookahead ring only (a band that is off).
    void delayFrame (float* frame, int numChannels) noexcept;

    int getLookahead() const noexcept { return lookahead; }

private:
    template <int Channels, bool HighPass> float runBlock (float* const* samples, int n) noexcept;

    float sampleRate = 44100.0f;
    BandParams settings;
    float detectorBlend = 1.0f;
    float detectorHighPassHz = 0.0f;
    float detectorDrive = 0.0f;
    int lookahead = 0;
    int dspVersion = 2;

    float attackCoeff = 0.0f, releaseCoeff = 0.0f, rmsCoeff = 0.0f, gainCoeff = 0.0f;
    float meanSquare = 0.0f, envelope = 0.0f, gain = 1.0f;
    bool highPassOn = false;
    float highPassCoeff = 0.0f;
    float highPassX1[2] = {}, highPassY1[2] = {};
    float driveNorm = 1.0f, driveWeight = 0.0f;

    std::vector<float> ring; // interleaved stereo frames
    int ringLength = 0;
    int writeIndex = 0;
};
} // namespace brisund
