#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>

// Second-order sections written out from their textbook forms, independent
// of the product's design code: the audio-EQ-cookbook peak, shelves (slope
// from Q) and notch in the forms of JUCE's coefficient makers, the unity-gain
// band pass and the Q 0.707 low and high passes of the detectors and the solo
// filter. Each as b0, b1, b2, a0, a1, a2.
namespace trennic::reference
{
using Section = std::array<double, 6>;

inline double omega (double hz, double rate)
{
    return 2.0 * M_PI * hz / rate;
}

inline Section peak (double hz, double gainDb, double q, double rate)
{
    const double A = std::sqrt (std::pow (10.0, gainDb / 20.0)), w = omega (hz, rate);
    const double alpha = std::sin (w) / (2.0 * q), c = -2.0 * std::cos (w);
    return { 1.0 + alpha * A, c, 1.0 - alpha * A, 1.0 + alpha / A, c, 1.0 - alpha / A };
}

inline Section lowShelf (double hz, double gainDb, double q, double rate)
{
    const double A = std::sqrt (std::pow (10.0, gainDb / 20.0)), w = omega (hz, rate);
    const double cw = std::cos (w), beta = std::sin (w) * std::sqrt (A) / q;
    return { A * ((A + 1) - (A - 1) * cw + beta), 2 * A * ((A - 1) - (A + 1) * cw), A * ((A + 1) - (A - 1) * cw - beta),
             (A + 1) + (A - 1) * cw + beta,       -2 * ((A - 1) + (A + 1) * cw),    (A + 1) + (A - 1) * cw - beta };
}

inline Section highShelf (double hz, double gainDb, double q, double rate)
{
    const double A = std::sqrt (std::pow (10.0, gainDb / 20.0)), w = omega (hz, rate);
    const double cw = std::cos (w), beta = std::sin (w) * std::sqrt (A) / q;
    return { A * ((A + 1) + (A - 1) * cw + beta), -2 * A * ((A - 1) + (A + 1) * cw),
             A * ((A + 1) + (A - 1) * cw - beta), (A + 1) - (A - 1) * cw + beta,
             2 * ((A - 1) - (A + 1) * cw),        (A + 1) - (A - 1) * cw - beta };
}

inline Section notch (double hz, double q, double rate)
{
    const double w = omega (hz, rate), alpha = std::sin (w) / (2.0 * q), c = -2.0 * std::cos (w);
    return { 1.0, c, 1.0, 1.0 + alpha, c, 1.0 - alpha };
}

// Unity gain at the centre: with n = 1 / tan(pi f / rate).
inline Section bandPass (double hz, double q, double rate)
{
    const double n = 1.0 / std::tan (M_PI * hz / rate), c = 1.0 / (1.0 + n / q + n * n);
    return { c * n / q, 0.0, -c * n / q, 1.0, 2.0 * c * (1.0 - n * n), c * (1.0 - n / q + n * n) };
}

// Q 0.707 (1 / 0.707 = 1.4144272) with K = tan(pi f / rate).
inline Section lowPass707 (double hz, double rate)
{
    const double t = 1.0 / std::tan (M_PI * hz / rate), v = 1.0 / (1.0 + 1.4144272 * t + t * t);
    return { v, 2.0 * v, v, 1.0, 2.0 * v * (1.0 - t * t), v * (1.0 - 1.4144272 * t + t * t) };
}

inline Section highPass707 (double hz, double rate)
{
    const double K = std::tan (M_PI * hz / rate), v = 1.0 / (1.0 + 1.4144272 * K + K * K);
    return { v, -2.0 * v, v, 1.0, 2.0 * v * (K * K - 1.0), v * (1.0 - 1.4144272 * K + K * K) };
}

inline std::complex<double> response (const Section& s, double hz, double rate)
{
    const auto z1 = std::polar (1.0, -omega (hz, rate));
    return (s[0] + s[1] * z1 + s[2] * z1 * z1) / (s[3] + s[4] * z1 + s[5] * z1 * z1);
}

inline double responseDb (const Section& s, double hz, double rate)
{
    return 20.0 * std::log10 (std::abs (response (s, hz, rate)));
}

// A section normalised by a0 and rounded to float, run in transposed direct form II.
struct Biquad
{
    float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, s1 = 0, s2 = 0;

    void set (const Section& s)
    {
        b0 = (float)(s[0] / s[3]);
        b1 = (float)(s[1] / s[3]);
        b2 = (float)(s[2] / s[3]);
        a1 = (float)(s[4] / s[3]);
        a2 = (float)(s[5] / s[3]);
    }

    float process (float x)
    {
        const float y = b0 * x + s1;
        s1 = b1 * x - a1 * y + s2;
        s2 = b2 * x - a2 * y;
        return y;
    }
};
} // namespace trennic::reference
