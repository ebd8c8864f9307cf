#pragma once

#include <array>
#include <vector>

namespace talvane::dsp
{
/** The polyphase allpass half-band coefficients of one two-times stage, direct path first, then the delayed
    path (whose leading unit delay is implied), as the maximum-quality IIR design lists them for a transition
    width (share of the rate) and a stopband attenuation in dB. */
std::vector<float> halfBandAllpassCoefficients (float transitionWidth, float stopbandDb);

/** Two channels oversampled by 2^stages (0, 1 or 2 stages) through cascaded polyphase IIR half-band stages, as
    JUCE's maximum-quality filterHalfBandPolyphaseIIR oversampler does (same design, same arithmetic per
    channel), but with both channels and both allpass paths of a stage side by side in one vector. The
    oversampled signal is stereo frames (left, right) interleaved. Allocates in prepare only. */
class StereoHalfBandOversampler
{
public:
    static constexpr int maxStages = 2;
    static constexpr int maxSections = 8;

    void prepare (int numStages, int maximumBlock);
    void reset() noexcept;

    int getFactor() const noexcept { return 1 << numStages; }

    /** n frames of left and right (right may be null: the left channel feeds both) up to n · factor
        interleaved frames, returned for processing in place. */
    float* up (const float* left, const float* right, int n) noexcept;

    /** The n · factor interleaved frames up returned, back down to n frames of left and right (right may be
        null). */
    void down (float* left, float* right, int n) noexcept;

    struct Path
    {
        int extra = 0, common = 0; // direct-only sections first, then sections on both paths
        alignas (16) float coefficients[maxSections][4] = {};
        alignas (16) float state[maxSections][4] = {};
    };

private:
    struct Stage
    {
        Path upPath, downPath;
        float delay[2] = {};
    };

    int numStages = 0, maxBlock = 0;
    std::array<Stage, maxStages> stages;
    std::array<std::vector<float>, maxStages + 1> frames; // frames[s]: the signal at 2^s times the rate
};
} // namespace talvane::dsp
