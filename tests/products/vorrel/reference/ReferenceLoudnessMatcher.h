#pragma once

#include <array>

namespace vorrelref
{
// Measures the K-weighted loudness of the input and moves a gain that would
// bring it to -18 LUFS, within ±15 dB: 4 dB/s while more than 6 dB away, then
// 1.25 dB/s. Below -50 LUFS the gate closes and the gain holds. The engine
// drives the shaper with this gain and divides it out of what the shaper adds.
class LoudnessMatcher
{
public:
    struct Biquad
    {
        double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
        double s1 = 0.0, s2 = 0.0;

        double process (double v) noexcept
        {
            const double y = b0 * v + s1;
            s1 = b1 * v - a1 * y + s2;
            s2 = b2 * v - a2 * y;
            return y;
        }
    };

    struct Channel
    {
        Biquad shelf, highPass;
    };

    static constexpr double targetLufs = -18.0;
    static constexpr double gateLufs = -50.0;
    static constexpr double maxGainDb = 15.0;
    static constexpr int evaluationInterval = 32;

    void prepare (double fs, int channels);
    void reset() noexcept;

    // One frame of the cleaned input, frame[c] for the first min(count, 2) channels.
    void process (const float* frame, int count) noexcept;

    double getLinearGain() const noexcept { return linearGain; }
    double getGainDb() const noexcept { return gainDb; }
    double getTargetDb() const noexcept { return targetDb; }
    double getMeanSquare() const noexcept { return meanSquare; }
    bool isGateOpen() const noexcept { return gateOpen; }
    int getNumChannels() const noexcept { return numChannels; }

    // The loudness of the running mean square as the gate sees it.
    double loudness() const noexcept;

    // The K-weighting stages designed for fs, states cleared.
    static Channel design (double fs);

private:
    double sampleRate = 48000.0;
    int numChannels = 2;
    std::array<Channel, 2> channels{};
    double meanSquare = 0.0;
    double alpha = 0.0, slowStep = 0.0, fastStep = 0.0;
    double gainDb = 0.0, linearGain = 1.0, appliedDb = 0.0;
    double targetDb = 0.0;
    bool gateOpen = false;
    int countdown = 0;
};
} // namespace vorrelref
