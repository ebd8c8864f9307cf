#pragma once

#include <array>
#include <cstddef>

namespace vorrel::dsp
{
// The drive makeup in dB at drive 0, 10, ... 100 %; the gain is 10^(-dB/20).
inline constexpr double kDriveMakeupDb[11] = { 0.0, 0.0, 0.01, 0.01, 0.0, -0.03, -0.09, -0.28, -0.56, -0.86, -1.11 };

// One record per base-rate sample: everything the shaper needs for the
// oversampled samples that belong to it.
struct ShaperCoefficients
{
    double driveGain = 0.0;
    double evenAmount = 0.0;
    double oddAmount = 0.0;
    double stageTwoBlend = 0.0;
    double stageTwoScale = 1.0;
    double biasStep = 0.0;
    double differenceLowpass = 1.0;
    double transientGain = 1.0;
    double biasScale = 1.0;
    double biasTanh = 0.0;
    double stageTwoNorm = 1.0;
};

// Three peak followers at the base rate: transient detection (fast against
// slow) and the level that scales the even part and the bias.
struct ShaperEnvelopes
{
    struct Follower
    {
        double value = 0.0;
        double attack = 0.0;
        double release = 0.0;

        void follow (double peak) noexcept
        {
            const double coefficient = peak > value ? attack : release;
            value = peak + coefficient * (value - peak);
        }
    };

    Follower fast, slow, level;
};

struct ShaperChannelState
{
    double bass = 0.0;       // the 90 Hz low-pass of the shaper input
    double evenDc = 0.0;     // the 10 Hz average of the even component
    double difference = 0.0; // the low-passed difference the shaper returns
    double bassCoefficient = 0.0;
    double dcCoefficient = 0.0;
};

// The nonlinear stage: the drive law that turns drive and recent level into
// a record per base-rate sample, and the shaper that runs on every
// oversampled sample and returns only the difference it adds.
class Waveshaper
{
public:
    static constexpr int maxChannels = 2;

    // Envelope coefficients for the base rate fs, channel coefficients for the
    // oversampled rate factor * fs; all state cleared.
    void prepare (double fs, int factor);

    void reset() noexcept;

    // The record and makeup gain of base-rate sample i of a chunk, from the
    // drive (0..1) and the largest gained input magnitude of that sample.
    void computeCoefficients (double drive, double peakGained, int i, ShaperCoefficients* records,
                              float* makeupGain) noexcept;

    // One oversampled sample of one channel through the shaper.
    float shape (int channel, double u, const ShaperCoefficients& r) noexcept;

    // The oversampled stereo frames (left, right interleaved) of n base-rate samples, 2^order frames each,
    // through the shaper in place, both channels side by side; record i serves base-rate sample i. The same
    // arithmetic as shape, channel by channel.
    void shapeFrames (float* frames, int n, int order, const ShaperCoefficients* records) noexcept;

    // The makeup gain for a drive of 0..1, from kDriveMakeupDb.
    static float makeupGainFor (double drive) noexcept;

    const ShaperEnvelopes& getEnvelopes() const noexcept { return envelopes; }
    const ShaperChannelState& getChannel (int c) const noexcept { return channels[(std::size_t)c]; }

private:
    ShaperEnvelopes envelopes;
    std::array<ShaperChannelState, maxChannels> channels{};
    double baseRate = 48000.0;
    int osFactor = 4;
    double lastDrive = -1.0;
};
} // namespace vorrel::dsp
