#pragma once

namespace talvane::dsp
{

/** Transposed-direct-form-II biquad, coefficients normalised so that a0 = 1. */
struct Biquad
{
    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
    float s1 = 0.0f, s2 = 0.0f;

    float process (float x) noexcept
    {
        const float y = b0 * x + s1;
        s1 = b1 * x - a1 * y + s2;
        s2 = b2 * x - a2 * y;
        return y;
    }

    void setIdentity() noexcept
    {
        b0 = 1.0f;
        b1 = b2 = a1 = a2 = 0.0f;
    }

    void clearState() noexcept { s1 = s2 = 0.0f; }
};

/** The same section in double precision, for filters inside feedback loops where float rounding would
    accumulate over the repeats. */
struct BiquadDouble
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    double s1 = 0.0, s2 = 0.0;

    double process (double x) noexcept
    {
        const double y = b0 * x + s1;
        s1 = b1 * x - a1 * y + s2;
        s2 = b2 * x - a2 * y;
        return y;
    }

    void setIdentity() noexcept
    {
        b0 = 1.0;
        b1 = b2 = a1 = a2 = 0.0;
    }

    void clearState() noexcept { s1 = s2 = 0.0; }
};

/** Cookbook peaking equaliser: alpha = sin(w0)/(2q), A = 10^(gain/40). Writes the coefficients only. */
void designPeak (BiquadDouble& target, double sampleRate, double freq, double q, double gainDb);

/** Cookbook high-pass; writes the coefficients only. */
void designHighPass (Biquad& target, double sampleRate, float freq, float q);

/** Cookbook low-pass; writes the coefficients only. */
void designLowPass (Biquad& target, double sampleRate, float freq, float q);

/** Cookbook shelf with slope 1; a gain below 1e-4 dB gives the identity. Writes the coefficients only. */
void designShelf (Biquad& target, double sampleRate, float freq, float gainDb, bool lowShelf);

} // namespace talvane::dsp
