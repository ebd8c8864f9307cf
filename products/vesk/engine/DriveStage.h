#pragma once

#include "products/vesk/engine/BlockParams.h"
#include "products/vesk/engine/DriveCurves.h"

#include <juce_dsp/juce_dsp.h>

#include <memory>

namespace vesk
{
// A voice's drive: an oversampled waveshaper with six characters (2× below
// Ultra, 4× at Ultra), DC blocker, tone, a low keep that leaves the voice's
// bass dry, mix and output gain. Sub-blocks of at most 32 samples; audio
// thread only after prepare.
class DriveStage
{
public:
    static constexpr int maxBlock = 32;

    // Builds the oversamplers and crossovers for the rate (message thread).
    void prepare (double rate);

    // Oversamplers, crossovers and the per-channel state back to rest.
    void reset() noexcept;

    // Processes both buffers in place.
    void process (float* left, float* right, int n, const DriveParams& drive, int quality) noexcept;

    double sampleRate = 48000.0;

    // The oversampling factor of the last sub-block (2, or 4 at Ultra).
    int lastFactor = 0;

private:
    struct Channel
    {
        double x1 = 0.0, y1 = 0.0;  // DC blocker
        double toneLowpass = 0.0;   // high-shelf split
        double envelope = 0.0;      // bias follower
        double s1 = 0.0, s2 = 0.0;  // tone low-pass
        double previousInput = 0.0; // the shaper's last scaled input
    };

    void shape (float* x, int count, Channel& c, const DriveParams& d, double release) const noexcept;

    const DriveCurveSet* curves = nullptr;
    std::unique_ptr<juce::dsp::Oversampling<float>> oversampler2x, oversampler4x;
    juce::dsp::LinkwitzRileyFilter<float> dryCrossover, wetCrossover;
    float lowKeepHz = -1.0f;
    Channel channel[2];
};
} // namespace vesk
