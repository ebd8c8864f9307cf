/*
 * Turns a frequency with a q, a gain or both into coefficients for the filter sections. Low-pass
 * and high-pass share designPass and differ only in the numerator, while the other shapes have
 * their own formulas. The sample rate and, where it is taken, q are divisors and must not be zero.
 */
#include "shared/dsp/core/Biquad.h"

#include <algorithm>
#include <cmath>

namespace talvane::dsp
{

namespace
{
constexpr double twoPi = 6.283185307179586;

template <typename Sample>
void designPass (BasicBiquad<Sample>& target, double sampleRate, double freq, double q, bool highPass)
{
    // The cap keeps w below pi: at 48000 Hz it is 23520 Hz. Past half the sample rate the sine,
    // and with it alpha, would turn negative, which puts a2 above 1 and makes the filter unstable.
    const double w = std::min (freq, 0.49 * sampleRate) * twoPi / sampleRate;
    const double alpha = std::sin (w) / (2.0 * q);
    const double a0 = 1.0 + alpha;
    const double cosW = std::cos (w);

    if (highPass)
    {
        // b0 + b1 + b2 comes to zero, so a constant input is removed completely.
        target.b0 = target.b2 = (Sample)((1.0 + cosW) / 2.0 / a0);
        target.b1 = (Sample)(-(1.0 + cosW) / a0);
    }
    else
    {
        // The numerator sums to 2(1 - cosW)/a0, the same as 1 + a1 + a2, so a constant input
        // passes at gain 1.
        target.b0 = target.b2 = (Sample)((1.0 - cosW) / 2.0 / a0);
        target.b1 = (Sample)((1.0 - cosW) / a0);
    }

    target.a1 = (Sample)(-2.0 * cosW / a0);
    target.a2 = (Sample)((1.0 - alpha) / a0);
}
} // namespace

template <typename Sample> void designHighPass (BasicBiquad<Sample>& target, double sampleRate, double freq, double q)
{
    designPass (target, sampleRate, freq, q, true);
}

template <typename Sample> void designLowPass (BasicBiquad<Sample>& target, double sampleRate, double freq, double q)
{
    designPass (target, sampleRate, freq, q, false);
}

template <typename Sample> void designBandPass (BasicBiquad<Sample>& target, double sampleRate, double freq, double q)
{
    const double w = std::min (freq, 0.49 * sampleRate) * twoPi / sampleRate;
    const double alpha = std::sin (w) / (2.0 * q);
    const double a0 = 1.0 + alpha;

    // Opposite outer terms with a zero middle one cancel both a constant input and one at half the
    // sample rate.
    target.b0 = (Sample)(alpha / a0);
    target.b1 = (Sample)0;
    target.b2 = (Sample)(-alpha / a0);
    target.a1 = (Sample)(-2.0 * std::cos (w) / a0);
    target.a2 = (Sample)((1.0 - alpha) / a0);
}

// The template bodies are visible only in this source file, so these lines provide the float and
// double versions that other files link to.
template void designHighPass (Biquad&, double, double, double);
template void designHighPass (BiquadDouble&, double, double, double);
template void designLowPass (Biquad&, double, double, double);
template void designLowPass (BiquadDouble&, double, double, double);
template void designBandPass (Biquad&, double, double, double);
template void designBandPass (BiquadDouble&, double, double, double);

template <typename Sample>
void designPeak (BasicBiquad<Sample>& target, double sampleRate, double freq, double q, double gainDb)
{
    // Dividing by 40 gives the square root of the linear gain, because A multiplies alpha above
    // and divides it below, making A squared at the centre. For 12 dB, A is about 1.995 and the
    // centre gain about 3.98.
    const double A = std::pow (10.0, gainDb / 40.0);
    const double w = std::min (freq, 0.49 * sampleRate) * twoPi / sampleRate;
    const double alpha = std::sin (w) / (2.0 * q);
    const double a0 = 1.0 + alpha / A;

    target.b0 = (Sample)((1.0 + alpha * A) / a0);
    target.b1 = target.a1 = (Sample)(-2.0 * std::cos (w) / a0);
    target.b2 = (Sample)((1.0 - alpha * A) / a0);
    target.a2 = (Sample)((1.0 - alpha / A) / a0);
}

template void designPeak (Biquad&, double, double, double, double);
template void designPeak (BiquadDouble&, double, double, double, double);

void designShelf (Biquad& target, double sampleRate, float freq, float gainDb, bool lowShelf)
{
    // Leaves the state alone, so what remains in s1 and s2 still comes out over the next two
    // samples.
    if (std::abs (gainDb) < 1.0e-4f)
    {
        target.setIdentity();
        return;
    }

    const double A = std::pow (10.0, (double)gainDb / 40.0);
    const double w = std::min ((double)freq, 0.45 * sampleRate) * twoPi / sampleRate;
    // This is 2 * sqrt(A) * alpha, where a slope of 1 reduces alpha to sin(w) / sqrt(2).
    const double k = 2.0 * std::sqrt (A) * std::sin (w) * 0.70710677;
    // The sign mirrors the cosine terms so that one set of formulas serves both shelves. With t =
    // 1 the gain at zero frequency is A squared, with t = -1 the same gain sits at half the sample
    // rate; for 6 dB it is about 1.995.
    const double t = lowShelf ? 1.0 : -1.0;
    const double c = std::cos (w);

    const double a0 = (A + 1.0) + t * (A - 1.0) * c + k;
    target.b0 = (float)(A * ((A + 1.0) - t * (A - 1.0) * c + k) / a0);
    target.b1 = (float)(2.0 * t * A * ((A - 1.0) - t * (A + 1.0) * c) / a0);
    target.b2 = (float)(A * ((A + 1.0) - t * (A - 1.0) * c - k) / a0);
    target.a1 = (float)(-2.0 * t * ((A - 1.0) + t * (A + 1.0) * c) / a0);
    target.a2 = (float)(((A + 1.0) + t * (A - 1.0) * c - k) / a0);
}

} // namespace talvane::dsp
