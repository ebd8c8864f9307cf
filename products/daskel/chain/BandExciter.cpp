#include "products/daskel/chain/BandExciter.h"

#include "shared/dsp/core/RationalTanh.h"

#include <cmath>

namespace daskel::dsp
{
namespace
{
// Cookbook low- or high-pass in single precision, normalised.
void designCookbook (Biquad& b, double sampleRate, float frequency, float q, bool highPass) noexcept
{
    const float w = 2.0f * 3.14159265358979f * frequency / (float)sampleRate;
    const float cosW = std::cos (w), alpha = std::sin (w) / (2.0f * q);
    const float a0 = 1.0f + alpha;
    const float edge = highPass ? (1.0f + cosW) * 0.5f : (1.0f - cosW) * 0.5f;
    b.b0 = edge / a0;
    b.b1 = (highPass ? -2.0f * edge : 2.0f * edge) / a0;
    b.b2 = edge / a0;
    b.a1 = -2.0f * cosW / a0;
    b.a2 = (1.0f - alpha) / a0;
    b.clearState();
}

constexpr float kSixthOrderQ[3] = { 0.5176f, 0.7071f, 1.9319f };
constexpr float kFourthOrderQ[2] = { 0.5412f, 1.3066f };
} // namespace

void BandExciter::prepare (double sampleRate, int) noexcept
{
    const double fs = sampleRate > 0.0 ? sampleRate : 48000.0;
    for (auto& c : channelState)
    {
        for (int k = 0; k < 3; ++k)
        {
            designCookbook (c.low[(size_t)k], fs, 300.0f, kSixthOrderQ[k], false);
            designCookbook (c.high[(size_t)k], fs, 1350.0f, kSixthOrderQ[k], true);
        }
        for (int k = 0; k < 2; ++k)
            designCookbook (c.presence[(size_t)k], fs, 5500.0f, kFourthOrderQ[k], false);
        c.dcState = 0.0f;
    }
    const float t = (float)std::tan (3.14159265358979 * 10.0 / fs);
    dcG = t / (1.0f + t);
}

float BandExciter::process (int channel, float x, float amount) noexcept
{
    auto& c = channelState[(size_t)channel];
    float low = x;
    for (auto& s : c.low)
        low = s.process (low);
    float p = x;
    for (auto& s : c.high)
        p = s.process (p);
    for (auto& s : c.presence)
        p = s.process (p);

    if (amount <= 1.0e-6f)
    {
        c.dcState += 2.0f * dcG * (0.0f - c.dcState);
        return x;
    }

    using talvane::dsp::rationalTanh;
    const float u = 2.2f * low;
    float e = u * rationalTanh (u);
    const float k = 0.35f * evenness;
    e = k * e * e + (1.0f - k) * e;
    const float v = (e - c.dcState) * dcG;
    const float lowPassed = c.dcState + v;
    c.dcState = lowPassed + v;
    const float h = e - lowPassed;

    const float q = 2.6f * p;
    const float m = 0.5f * presenceMix;
    const float presence = (rationalTanh (1.7f * q) - 1.7f * q) * 0.35f * m + (rationalTanh (q) - q) * (1.0f - m);

    return x + amount * (presence * 0.03f * presenceWeight + h * 0.02f * lowWeight);
}
} // namespace daskel::dsp
