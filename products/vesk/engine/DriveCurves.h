#pragma once

#include <cstddef>
#include <vector>

namespace vesk
{
// One shaping curve as a table over [-256, 256] in steps of 1/16, with its
// running trapezoidal integral, looked up with first-order antiderivative
// anti-aliasing. Beyond the table the curve continues at its end values.
struct DriveCurve
{
    double range = 256.0;
    double step = 1.0 / 16.0;
    std::vector<double> values;    // f(i × step − range), 8193 of them
    std::vector<double> integrals; // F_0 = 0, F_i = F_{i−1} + (f_{i−1} + f_i) × step / 2

    // Tabulates f and its integral.
    template <typename Function> void build (Function&& f)
    {
        const int count = 1 - (int)(range * -32.0);
        values.resize ((size_t)count);
        integrals.assign ((size_t)count, 0.0);
        for (int i = 0; i < count; ++i)
            values[(size_t)i] = f (i * step - range);
        for (int i = 1; i < count; ++i)
            integrals[(size_t)i] = integrals[(size_t)i - 1] + (values[(size_t)i - 1] + values[(size_t)i]) * step * 0.5;
    }

    void buildHardClip();
    void buildFold();
    void buildWideTanh();
    void buildEven();

    // F(x): exact for the linearly interpolated curve inside the table,
    // extended linearly outside it.
    double integral (double x) const noexcept;

    // The mean of f over [b, a]: (F(a) − F(b)) / (a − b), or the curve at
    // the midpoint when the two are within 1e-6.
    double antialiased (double a, double b) const noexcept;
};

// The five shared curves: tanh, the smooth hard clip, fold, tanh(0.1x) and tanh(0.5x)².
struct DriveCurveSet
{
    DriveCurve curves[5];
};

// Built on first use (thread-safe), read-only afterwards, freed at exit.
const DriveCurveSet& driveCurves();

// x / (1 + x^8)^(1/8) in single precision: |x|^8 by three squarings, three
// square roots. Pure: the Drive page draws it.
float hardClipCurve (float x) noexcept;
} // namespace vesk
