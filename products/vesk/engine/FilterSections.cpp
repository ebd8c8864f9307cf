/*
 * Computes the per-sample recursions and coefficients of a state-variable filter, a driven ladder,
 * a feedback comb and a vowel formant bank. The setup methods turn cutoff and resonance into
 * coefficients, and tick then advances the stored state by one sample, so setup comes first and
 * samples must arrive in order. The formant bank reuses the state-variable section, fixed at its
 * band-pass position.
 */
#include "products/vesk/engine/FilterSections.h"

#include "shared/dsp/core/SmallMath.h"

#include <algorithm>
#include <cmath>

namespace vesk
{
namespace
{
using talvane::dsp::kPi;

// F1, F2, F3 in Hz for five vowels.
constexpr float kVowels[5][3] = {
    { 800.0f, 1150.0f, 2900.0f }, { 400.0f, 1600.0f, 2700.0f }, { 350.0f, 1700.0f, 2700.0f },
    { 450.0f, 800.0f, 2830.0f },  { 325.0f, 700.0f, 2700.0f },
};

// Equals ln(cosh(v)) without computing cosh, which would overflow for large v. At 0 the terms are
// 0 + ln 2 − ln 2 = 0.
double logCosh (double v) noexcept
{
    const double a = std::abs (v);
    return a + std::log1p (std::exp (-2.0 * a)) - 0.69314718055994530942;
}
} // namespace

void SvfCore::setup (float cutoff, float resonance, double sampleRate) noexcept
{
    const float f = std::clamp (cutoff, 20.0f, (float)(0.49 * sampleRate));
    g = (float)std::tan (kPi * f / sampleRate);
    // Damping falls from 2 at resonance 0 to about 0.05 at resonance 1.
    k = 2.0f / std::pow (2.0f, 5.3f * resonance);
    a1 = 1.0f / (1.0f + g * (g + k));
}

float SvfCore::tick (float x, float& z1, float& z2) const noexcept
{
    const float bp = (z1 + g * (x - z2)) * a1;
    z1 = 2.0f * bp - z1;
    const float lp = z2 + g * bp;
    z2 = 2.0f * lp - z2;
    const float hp = x - k * bp - lp;
    return morph <= 0.5f ? lp + (bp - lp) * 2.0f * morph : bp + (hp - bp) * 2.0f * (morph - 0.5f);
}

// Averages tanh(gain · x) / gain over the step between two inputs, using the difference of its
// antiderivative. When the inputs nearly coincide that quotient would lose its precision, so the
// midpoint is used instead. gain must not be zero.
float tanhAntialiased (float& previous, float x, float gain) noexcept
{
    const double x0 = previous, x1 = x, d = gain;
    previous = x;
    if (std::abs (x1 - x0) > 1.0e-5)
        return (float)((logCosh (d * x1) - logCosh (d * x0)) / (d * d * (x1 - x0)));
    return (float)(std::tanh (d * (x1 + x0) * 0.5) / d);
}

void LadderCore::setup (float cutoff, float resonance, float driveDb, double sampleRate) noexcept
{
    const float f = std::clamp (cutoff, 20.0f, (float)(0.45 * sampleRate));
    g = (float)std::tan (kPi * f / sampleRate);
    G = g / (1.0f + g);
    G4 = G * G * G * G;
    k = std::clamp (resonance, 0.0f, 1.0f) * 4.3f;
    driveGain = driveDb > -100.0f ? std::pow (10.0f, driveDb / 20.0f) : 0.0f;
}

float LadderCore::tick (float x) noexcept
{
    // The undriven branch still records previous, so that the first driven sample is not averaged
    // against an outdated input.
    if (antialiased)
    {
        if (driveGain > 1.001f)
            x = tanhAntialiased (previous, x, driveGain);
        else
            previous = x;
    }
    else if (driveGain > 1.001f)
    {
        x = std::tanh (driveGain * x) / driveGain;
    }

    // This is what the four stored states add to the last stage's output. With it the loop can be
    // solved for the current sample: dividing by 1 + k · G4 replaces a one-sample delay in the
    // feedback.
    const float feedback = (1.0f - G) * (G * G * G * s[0] + G * G * s[1] + G * s[2] + s[3]);
    float in = std::tanh ((x - k * feedback) / (1.0f + k * G4));
    for (auto& state : s)
    {
        const float v = (in - state) * G;
        const float y = v + state;
        state = y + v;
        in = y;
    }
    return in;
}

void CombLine::clear() noexcept
{
    std::fill (buffer.begin(), buffer.end(), 0.0f);
    writeIndex = 0;
}

float CombLine::tick (float x) noexcept
{
    if (buffer.empty())
        return x;
    // r may be negative, and the power-of-two mask wraps it: index 0 with a delay of 2.5 gives
    // −2.5, floored to −3, so cells 8189 and 8190 are blended half and half. A delay below one
    // sample would reach the cell not yet written.
    const float r = (float)writeIndex - delay;
    const float floored = std::floor (r);
    const int i0 = (int)floored & (size - 1);
    const int i1 = (i0 + 1) & (size - 1);
    const float y = buffer[(size_t)i0] + (buffer[(size_t)i1] - buffer[(size_t)i0]) * (r - floored);
    const float w = y * feedback + x;
    buffer[(size_t)writeIndex] = w;
    writeIndex = (writeIndex + 1) & (size - 1);
    return w * 0.5f;
}

void FormantBank::setup (float cutoff, float resonance, float vowel, double sampleRate) noexcept
{
    const float v = vowel < 0.0f ? 0.0f : std::min (vowel, 1.0f) * 4.0f;
    // Stopping at 3 keeps row e + 1 inside the table; vowel 1 becomes row 3 with x = 1, the last
    // row. Vowel 0.3 gives v = 1.2, so F1 is 400 − 50 · 0.2 = 390 Hz before scaling.
    const int e = std::clamp ((int)std::floor (v), 0, 3);
    const float x = v - (float)e;
    const float scale = std::clamp (cutoff / 1000.0f, 0.25f, 4.0f);
    const float k = 2.0f / std::pow (2.0f, 5.3f * (0.4f * resonance + 0.55f));
    for (int i = 0; i < 3; ++i)
    {
        const float f = std::clamp ((kVowels[e][i] + (kVowels[e + 1][i] - kVowels[e][i]) * x) * scale, 20.0f,
                                    (float)(0.49 * sampleRate));
        auto& s = sections[i];
        s.g = (float)std::tan (kPi * f / sampleRate);
        s.k = k;
        s.a1 = 1.0f / (1.0f + s.g * (s.g + s.k));
        s.morph = 0.5f;
        s.secondStage = false;
    }
}

float FormantBank::tick (float x) noexcept
{
    const float y1 = sections[0].process (x);
    const float y2 = sections[1].process (x);
    const float y3 = sections[2].process (x);
    return (y1 + 0.7f * y2 + 0.4f * y3) * 1.2f;
}

void FormantBank::clear() noexcept
{
    for (auto& s : sections)
        s.clear();
}
} // namespace vesk
