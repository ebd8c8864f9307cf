#pragma once

#include <cmath>

namespace sibbet::engine
{
// One channel of JUCE's Linkwitz-Riley filter (two cascaded state-variable
// sections), with the same arithmetic sample for sample, its state in plain
// members so that the band split inlines, and the coefficients recomputed only
// when the cutoff changes.
struct LinkwitzRiley
{
    enum Type
    {
        lowpass,
        highpass,
        allpass
    };

    Type type = lowpass;
    float g = 0.0f, h = 0.0f, r2 = (float)std::sqrt (2.0);
    float s1 = 0.0f, s2 = 0.0f, s3 = 0.0f, s4 = 0.0f;
    float cutoff = -1.0f;

    void reset() noexcept { s1 = s2 = s3 = s4 = 0.0f; }

    // One state-variable section on the states a and b: its high-pass, band-pass and low-pass outputs.
    struct Outputs
    {
        float high, band, low;
    };
    static Outputs section (float x, float& a, float& b, float g, float h, float r2) noexcept
    {
        const float yH = (x - (r2 + g) * a - b) * h;
        const float yB = g * yH + a;
        a = g * yH + yB;
        const float yL = g * yB + b;
        b = g * yB + yL;
        return { yH, yB, yL };
    }

    void setCutoff (float hz, double sampleRate) noexcept
    {
        if (hz == cutoff)
            return;
        cutoff = hz;
        g = (float)std::tan (3.141592653589793 * hz / sampleRate);
        h = (float)(1.0 / (1.0 + r2 * g + g * g));
    }

    float process (float x) noexcept
    {
        return type == lowpass ? processAs<lowpass> (x)
                               : (type == highpass ? processAs<highpass> (x) : processAs<allpass> (x));
    }

    // process for a filter known to be of type T.
    template <Type T> float processAs (float x) noexcept
    {
        const float yH = (x - (r2 + g) * s1 - s2) * h;
        const float yB = g * yH + s1;
        s1 = g * yH + yB;
        const float yL = g * yB + s2;
        s2 = g * yB + yL;
        if constexpr (T == allpass)
            return yL - r2 * yB + yH;

        const float yH2 = ((T == lowpass ? yL : yH) - (r2 + g) * s3 - s4) * h;
        const float yB2 = g * yH2 + s3;
        s3 = g * yH2 + yB2;
        const float yL2 = g * yB2 + s4;
        s4 = g * yB2 + yL2;
        return T == lowpass ? yL2 : yH2;
    }
};
} // namespace sibbet::engine
