/*
 * Adds generated harmonics to a sample, one channel at a time. prepare designs the filters and
 * clears their state before process runs; process then splits the input into a low and a high
 * band, shapes each and scales the results by the current factors and the amount. The input itself
 * passes through unfiltered.
 */
#include "tests/products/fennock/reference/ReferenceOvertoneSpace.h"

#include "tests/products/fennock/reference/ReferenceToneModel.h"

namespace fennockref
{
OvertoneSpace::Factors OvertoneSpace::factorsForSeed (std::uint64_t seed) noexcept
{
    // An xorshift state of zero stays zero, so this seed could not give varied draws.
    if (seed == 0)
        return {};

    std::uint64_t x = seed;
    const auto draw = [&x]
    {
        x ^= x >> 12;
        x ^= x << 25;
        x ^= x >> 27;
        const std::uint64_t out = x * 0x2545F4914F6CDD1DULL;
        // The top 53 bits fill a double's precision and give 0 up to but not including 1. A draw
        // of 0.5 makes f0 exactly 1.
        return (double)(out >> 11) * (1.0 / 9007199254740992.0); // 2^-53
    };

    Factors f;
    f.f0 = (float)(0.75 + 0.5 * draw());
    f.f1 = (float)(0.75 + 0.5 * draw());
    f.f2 = (float)draw();
    f.f3 = (float)draw();
    return f;
}

void OvertoneSpace::prepare (double sampleRate, int) noexcept
{
    using namespace talvane::dsp;
    // Butterworth sections: alpha = sin(w)/k, which is the cookbook form at q = k/2.
    const float sixthOrder[] = { 1.0352f, 1.4142f, 3.8638f };
    // Halved below, these give Q values of 0.5412 and 1.3066.
    const float fourthOrder[] = { 1.0824f, 2.6132f };

    for (auto& f : filters)
    {
        for (size_t i = 0; i < 3; ++i)
        {
            designLowPass (f.low[i], sampleRate, 300.0f, sixthOrder[i] / 2.0f);
            designHighPass (f.high[i], sampleRate, 1350.0f, sixthOrder[i] / 2.0f);
            f.low[i].clearState();
            f.high[i].clearState();
        }
        for (size_t i = 0; i < 2; ++i)
        {
            designLowPass (f.highTop[i], sampleRate, 5500.0f, fourthOrder[i] / 2.0f);
            f.highTop[i].clearState();
        }
        f.dc.setCutoff (10.0, sampleRate);
        f.dc.reset();
    }
}

float OvertoneSpace::process (int channel, float x, float amount) noexcept
{
    auto& f = filters[(size_t)channel];
    double low = x;
    for (auto& s : f.low)
        low = s.process (low);
    double high = x;
    for (auto& s : f.high)
        high = s.process (high);
    for (auto& s : f.highTop)
        high = s.process (high);
    const auto lo = (float)low, hi = (float)high;

    if (amount <= 0.000001f)
    {
        f.dc.lowPass (0.0f); // the DC follower decays while the stage rests
        return x;
    }

    const float a = 2.2f * lo;
    // The product also carries a DC part, which the follower removes three lines down.
    const float even = a * softClip (a);
    const float k = 0.35f * factors.f2;
    const float e = k * even * even + (1.0f - k) * even;
    const float eHigh = e - f.dc.lowPass (e);

    const float b = 2.6f * hi;
    const float half3 = factors.f3 / 2.0f;
    // Subtracting the linear part leaves just what clipping changed. With f3 at 0.5, half3 is 0.25
    // and the two weights are 0.0875 and 0.75.
    const float odd = 0.35f * half3 * (softClip (1.7f * b) - 1.7f * b) + (1.0f - half3) * (softClip (b) - b);

    return x + amount * (odd * factors.f1 * 0.03f + eHigh * factors.f0 * 0.02f);
}
} // namespace fennockref
