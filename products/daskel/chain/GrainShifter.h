#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace daskel::dsp
{
// The tune stage's Natural path: a pitch-synchronous overlap-add shifter.
// Grains one period long either side of their marks are read from the input
// L samples back (L: one period of 80 Hz) and laid down at the new spacing;
// each grain's own read rate moves the formants. Without a period it fades
// to the input delayed by L.
class GrainShifter
{
public:
    // Per sample: the period (samples, 0 when unvoiced), ratio (0.5..2), formant ratio (0.66..1.5).
    double period = 0.0;
    double ratio = 1.0;
    double formantRatio = 1.0;

    void prepare (double sampleRate, int channels);
    void reset() noexcept;

    // One sample per channel in, one out, in place.
    void process (float* io) noexcept;

    // Input written and the counter advanced, no output: the path is not needed.
    void feed (const float* in) noexcept;

    // Drops grains, marks and the wet level.
    void clearGrains() noexcept;
    bool holdsAnything() const noexcept;

    int latency() const noexcept { return delay; }

private:
    struct Grain
    {
        bool active = false;
        double outputMark = 0.0, sourceMark = 0.0, halfLength = 16.0, rate = 1.0;
    };

    float read (int channel, double position, int64_t newest) const noexcept;

    double sampleRate = 48000.0;
    int channels = 2, delay = 600, ringSize = 4096, mask = 4095;
    std::array<std::vector<float>, 2> rings;
    int64_t counter = 0;
    double nextOutputMark = 0.0, sourceMark = -1.0, sourceStep = 0.0;
    std::array<Grain, 8> grains;
    float wet = 0.0f, wetStep = 1.0f / 240.0f;
};
} // namespace daskel::dsp
