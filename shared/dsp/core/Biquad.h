#pragma once

namespace talvane::dsp
{

/** Transposed-direct-form-II biquad, coefficients normalised so that a0 = 1. Float for most filters;
    double for filters inside feedback loops, where float rounding would accumulate over the repeats. */
template <typename Sample> struct BasicBiquad
{
    Sample b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    Sample s1 = 0, s2 = 0;

    Sample process (Sample x) noexcept
    {
        const Sample y = b0 * x + s1;
        s1 = b1 * x - a1 * y + s2;
        s2 = b2 * x - a2 * y;
        return y;
    }

    void setIdentity() noexcept
    {
        b0 = 1;
        b1 = b2 = a1 = a2 = 0;
    }

    void clearState() noexcept { s1 = s2 = 0; }
};

using Biquad = BasicBiquad<float>;
using BiquadDouble = BasicBiquad<double>;

/** Cookbook high-pass, computed in double for either section; writes the coefficients only. */
template <typename Sample> void designHighPass (BasicBiquad<Sample>& target, double sampleRate, double freq, double q);

/** Cookbook low-pass, computed in double for either section; writes the coefficients only. */
template <typename Sample> void designLowPass (BasicBiquad<Sample>& target, double sampleRate, double freq, double q);

/** Cookbook band-pass with 0 dB gain at the centre (b1 = 0), computed in double for either section;
    writes the coefficients only. */
template <typename Sample> void designBandPass (BasicBiquad<Sample>& target, double sampleRate, double freq, double q);

/** Cookbook peaking filter, gainDb at the centre (b1 equals a1; alpha = sin(w0)/(2q), A = 10^(gain/40)),
    computed in double for either section. Writes the coefficients only. */
template <typename Sample>
void designPeak (BasicBiquad<Sample>& target, double sampleRate, double freq, double q, double gainDb);

/** Cookbook shelf with slope 1; a gain below 1e-4 dB gives the identity. Writes the coefficients only. */
void designShelf (Biquad& target, double sampleRate, float freq, float gainDb, bool lowShelf);

} // namespace talvane::dsp
