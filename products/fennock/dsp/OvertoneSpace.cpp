/*
 * Splits the input into a low and a middle band, shapes each with a soft clipper and adds a small
 * part of the result to the untouched input. The seed's factors set the strength and blend of the
 * two parts. process and processPair run the same filters and share their state, and both finish
 * in colour, which also removes the offset of the even part.
 */
#include "products/fennock/dsp/OvertoneSpace.h"

#include "products/fennock/dsp/ToneModel.h"

namespace fennock::dsp
{
OvertoneSpace::Factors OvertoneSpace::factorsForSeed (std::uint64_t seed) noexcept
{
    // Zero is also a fixed point of the shifts below, so it could not produce varied draws.
    if (seed == 0)
        return {};

    std::uint64_t x = seed;
    const auto draw = [&x]
    {
        x ^= x >> 12;
        x ^= x << 25;
        x ^= x >> 27;
        const std::uint64_t out = x * 0x2545F4914F6CDD1DULL;
        // Keeps the top 53 bits, which a double holds exactly, for a result from 0 up to but not
        // including 1.
        return (double)(out >> 11) * (1.0 / 9007199254740992.0); // 2^-53
    };

    Factors f;
    // The order of the draws is part of the result: swapping two lines changes the factors of
    // nearly every seed.
    f.f0 = (float)(0.75 + 0.5 * draw());
    f.f1 = (float)(0.75 + 0.5 * draw());
    f.f2 = (float)draw();
    f.f3 = (float)draw();
    return f;
}

void OvertoneSpace::prepare (double sampleRate, int) noexcept
{
    using namespace talvane::dsp;
    const auto design = [] (Section& section, const BiquadDouble& d)
    {
        // Resets the filter memories as well, so prepare starts from silence.
        section = {};
        section.b0 = d.b0;
        section.b1 = d.b1;
        section.b2 = d.b2;
        section.a1 = d.a1;
        section.a2 = d.a2;
    };
    // Butterworth sections: alpha = sin(w)/k, which is the cookbook form at q = k/2.
    const float sixthOrder[] = { 1.0352f, 1.4142f, 3.8638f };
    const float fourthOrder[] = { 1.0824f, 2.6132f };
    for (size_t i = 0; i < 3; ++i)
    {
        BiquadDouble d;
        designLowPass (d, sampleRate, 300.0f, sixthOrder[i] / 2.0f);
        design (low[i], d);
        designHighPass (d, sampleRate, 1350.0f, sixthOrder[i] / 2.0f);
        design (high[i], d);
    }
    for (size_t i = 0; i < 2; ++i)
    {
        BiquadDouble d;
        designLowPass (d, sampleRate, 5500.0f, fourthOrder[i] / 2.0f);
        design (highTop[i], d);
    }
    for (auto& follower : dc)
    {
        follower.setCutoff (10.0, sampleRate);
        follower.reset();
    }
}

float OvertoneSpace::process (int channel, float x, float amount) noexcept
{
    // One channel: its lane of each section, the other lane's state kept.
    const auto lane = (size_t)channel;
    const auto runLane = [lane] (Section& s, double v)
    {
        const double y = s.b0 * v + s.s1[lane];
        s.s1[lane] = s.b1 * v - s.a1 * y + s.s2[lane];
        s.s2[lane] = s.b2 * v - s.a2 * y;
        return y;
    };
    double lo = x;
    // The bands are filtered even at amount 0, so their states already follow the signal when the
    // amount rises.
    for (auto& s : low)
        lo = runLane (s, lo);
    double hi = x;
    for (auto& s : high)
        hi = runLane (s, hi);
    for (auto& s : highTop)
        hi = runLane (s, hi);
    return colour (channel, x, (float)lo, (float)hi, amount);
}

void OvertoneSpace::processPair (float& left, float& right, float amount) noexcept
{
    const Pair x = { left, right };
    Pair lo = x;
    for (auto& s : low)
        lo = s.run (lo);
    Pair hi = x;
    for (auto& s : high)
        hi = s.run (hi);
    for (auto& s : highTop)
        hi = s.run (hi);
    left = colour (0, left, (float)lo[0], (float)hi[0], amount);
    right = colour (1, right, (float)lo[1], (float)hi[1], amount);
}

float OvertoneSpace::colour (int channel, float x, float lo, float hi, float amount) noexcept
{
    auto& follower = dc[(size_t)channel];
    if (amount <= 0.000001f)
    {
        follower.lowPass (0.0f); // the DC follower decays while the stage rests
        return x;
    }

    const float a = 2.2f * lo;
    // The product does not change sign with the input if softClip is odd, hence even harmonics and
    // an offset.
    const float even = a * softClip (a);
    const float k = 0.35f * factors.f2;
    const float e = k * even * even + (1.0f - k) * even;
    const float eHigh = e - follower.lowPass (e);

    const float b = 2.6f * hi;
    const float half3 = factors.f3 / 2.0f;
    // Subtracting the straight line leaves just what the clipper changed. With f3 at 0.5 the two
    // curves weigh 0.0875 and 0.75.
    const float odd = 0.35f * half3 * (softClip (1.7f * b) - 1.7f * b) + (1.0f - half3) * (softClip (b) - b);

    return x + amount * (odd * factors.f1 * 0.03f + eHigh * factors.f0 * 0.02f);
}
} // namespace fennock::dsp
