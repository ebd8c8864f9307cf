/*
 * Supplies the shaping curves and evaluates them from tables. Each curve is sampled once together
 * with its integral; antialiased then takes the difference of two integrals over the step between
 * two inputs, which averages the curve across that step and softens aliasing.
 */
#include "products/vesk/engine/DriveCurves.h"

#include <cmath>

namespace vesk
{
float hardClipCurve (float x) noexcept
{
    float p = std::abs (x);
    p *= p;
    p *= p;
    p *= p;
    float d = 1.0f + p;
    d = std::sqrt (std::sqrt (std::sqrt (d)));
    return x / d;
}

void DriveCurve::buildHardClip()
{
    build ([] (double x) { return (double)hardClipCurve ((float)x); });
}

void DriveCurve::buildFold()
{
    // The inner division keeps the sine's argument below 12 in magnitude, so the folds slow down
    // and stop short of two full periods.
    build ([] (double x) { return std::sin (x / (1.0 + std::abs (x) / 12.0)); });
}

void DriveCurve::buildWideTanh()
{
    build ([] (double x) { return std::tanh (0.1 * x); });
}

void DriveCurve::buildEven()
{
    build (
        [] (double x)
        {
            const double t = std::tanh (0.5 * x);
            return t * t;
        });
}

double DriveCurve::integral (double x) const noexcept
{
    const int n = (int)values.size();
    if (x <= -range)
        return integrals[0] + values[0] * (x + range);
    if (x >= range)
        return integrals[(size_t)n - 1] + values[(size_t)n - 1] * (x - range);
    const double t = (x + range) / step;
    int i = (int)std::floor (t);
    // Rounding just below the end could select the last point, which has no right neighbour.
    i = i > n - 2 ? n - 2 : i;
    const double d = (t - i) * step;
    const double f0 = values[(size_t)i], f1 = values[(size_t)i + 1];
    return integrals[(size_t)i] + f0 * d + (f1 - f0) / step * 0.5 * d * d;
}

double DriveCurve::antialiased (double a, double b) const noexcept
{
    // For nearly equal inputs the quotient would be mostly rounding error.
    if (std::abs (a - b) > 1.0e-6)
        return (integral (a) - integral (b)) / (a - b);
    double m = (a + b) * 0.5;
    m = m < -range ? -range : (m > range ? range : m);
    const int n = (int)values.size();
    const double t = (m + range) / step;
    int i = (int)t;
    i = i > n - 2 ? n - 2 : i;
    return values[(size_t)i] + (values[(size_t)i + 1] - values[(size_t)i]) * (t - i);
}

const DriveCurveSet& driveCurves()
{
    // The first call allocates and fills all the tables, so it belongs outside time-critical code.
    static const DriveCurveSet set = []
    {
        DriveCurveSet s;
        s.curves[0].build ([] (double x) { return std::tanh (x); });
        s.curves[1].buildHardClip();
        s.curves[2].buildFold();
        s.curves[3].buildWideTanh();
        s.curves[4].buildEven();
        return s;
    }();
    return set;
}
} // namespace vesk
