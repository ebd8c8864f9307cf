#pragma once

#include "products/brisund/dsp/EngineParams.h"
#include "shared/dsp/core/HalfBandOversampler.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <memory>
#include <vector>

namespace brisund
{
// The engine's saturation and output steps: the input drive (into each band's
// detector, or onto each band's audio before its compressor, optionally
// oversampled and level-compensated), the output drive with its automatic
// gain, and the dry/wet mix with the output trim.
class DriveStage
{
public:
    // What the input drive does for one chunk, worked out once before the bands.
    struct Chunk
    {
        float drive = 0.0f;         // w, the ramped input drive
        float detectorDrive = 0.0f; // u handed to every band's detector
        bool audibleActive = false; // the band audio is saturated
        int oversampling = 0;       // 0 base rate, 1 2x, 2 4x (only while audible)
        int dspVersion = 2;
    };

    DriveStage();
    ~DriveStage();

    // Builds both oversamplers of every band, sizes the curves, sets the ramps' lengths.
    void prepare (double sampleRate, int maxBlockSize);

    // Clears oversamplers, DC blockers, the output low-pass and the automatic gain.
    void reset();

    // The oversamplers' latencies in samples, rounded, read at prepare.
    int getLatency2x() const noexcept { return latency2x; }
    int getLatency4x() const noexcept { return latency4x; }

    // Steps the input-drive ramps for a chunk of n samples.
    Chunk beginChunk (const EngineParams& p, int n) noexcept;

    // Saturates one band's audio in place when the chunk's audible path is active; offset: where these n
    // samples start in the chunk.
    void applyInputDrive (int band, float* const* channels, int numChannels, int n, const Chunk& chunk,
                          int offset = 0) noexcept;

    // Adds low-passed saturation products to the summed bands, level-matched.
    // Returns true when a non-finite result had to be written as 0.
    bool applyOutputDrive (float* const* channels, int numChannels, int n, float outputDrive) noexcept;

    // The same in steps: begin for a chunk of n samples, run over its samples in one or more parts, end once
    // the chunk is through (the level match found applies to the next chunk).
    void beginOutputDrive (int n, float outputDrive) noexcept;
    bool runOutputDrive (float* const* channels, int numChannels, int n) noexcept;
    void endOutputDrive() noexcept;

    // out = ((1 - min(mix, 1)) * dry + mix * wet) * trim, non-finite results as 0.
    // Returns true when a non-finite result had to be written as 0.
    bool applyMixAndTrim (float* const* wet, const float* const* dry, int numChannels, int n, float mix,
                          float trimDb) noexcept;

    // The same in steps: the targets once per chunk, then its samples in one or more parts.
    void beginMixAndTrim (float mix, float trimDb) noexcept;
    bool runMixAndTrim (float* const* wet, const float* const* dry, int numChannels, int n) noexcept;

private:
    using Oversampler = talvane::dsp::StereoHalfBandOversampler;

    double sampleRate = 44100.0;
    juce::SmoothedValue<float> inputDriveRamp, audibleRamp, compensationRamp, outputDriveRamp, mixRamp, trimRamp;
    std::vector<float> audibleCurve, compensationCurve;
    juce::AudioBuffer<float> predrive;

    std::array<Oversampler, numBands> oversampler2x, oversampler4x;
    int latency2x = 0, latency4x = 0;

    float dcX[numBands][2] = {}, dcY[numBands][2] = {};
    float dcPole = 0.995f;
    float outputLowpass[2] = {};
    float outputCompensation = 1.0f;
    float lastOutputDrive = -1.0f, outputNorm = 1.0f; // tanh (k) for the last drive seen
    bool outputDriveActive = false;
    float outputPole = 0.0f;
    double outputSumX = 0.0, outputSumY = 0.0;

    // Per chunk, from beginChunk.
    float shapeGain = 1.0f, shapeNorm = 1.0f, shapeBlend = 1.0f;
};
} // namespace brisund
