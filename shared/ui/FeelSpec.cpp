/*
 * Turns wheel movement into whole step counts, moves a value along one of three kinds of grid, and
 * pulls dragged values to a detent or a nearby grid line. Each grid mode converts the value to a
 * fractional grid position, lets nextGridIndex pick the line to land on, and converts back. Only
 * the wheel accumulator carries state from call to call.
 */
#include "shared/ui/FeelSpec.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>

namespace vantor4::ui
{
namespace
{
double roundHalfAwayFromZero (double x)
{
    return std::round (x);
}
} // namespace

double FeelSpec::snapToDetent (double value) const
{
    return ui::snapToDetent (value, snapGrid, snapWindow, detentValue, detentWindow);
}

int WheelAccumulator::stepsFor (const juce::MouseWheelDetails& wheel, juce::int64 nowMs)
{
    float d = std::abs (wheel.deltaX) > std::abs (wheel.deltaY) ? -wheel.deltaX : wheel.deltaY;
    if (wheel.isReversed)
        d = -d;

    if (d == 0.0f)
        return 0;

    // After a pause of more than 500 ms the carried fraction is dropped, so a new scroll doesn't
    // inherit part of an old one.
    if (nowMs - lastTimeMs > 500)
        remainder = 0.0f;
    lastTimeMs = nowMs;

    if (wheel.isSmooth)
    {
        constexpr float smoothStep = 0.06f;
        float carried = remainder;
        // A change of direction drops the carry, which would otherwise eat into the first movement
        // the other way.
        if (carried != 0.0f && ((carried > 0.0f) != (d > 0.0f)))
            carried = 0.0f;
        const float t = d + carried;
        // The cast truncates toward zero, so the rest keeps its sign: 0.10 with 0.04 carried is
        // 0.14, giving 2 steps and leaving 0.02.
        const int n = static_cast<int> (t / smoothStep);
        remainder = t - static_cast<float> (n) * smoothStep;
        return n;
    }

    constexpr float notchStep = 0.42f;
    remainder = 0.0f;
    const int n = juce::jmax (1, static_cast<int> (std::round (std::abs (d) / notchStep)));
    return d < 0.0f ? -n : n;
}

FeelModifiers feelModifiers()
{
    static const FeelModifiers mods = []
    {
        if (juce::PluginHostType().type == juce::PluginHostType::AvidProTools)
            return FeelModifiers{ juce::ModifierKeys::ctrlModifier, juce::ModifierKeys::altModifier };
        return FeelModifiers{ juce::ModifierKeys::shiftModifier, juce::ModifierKeys::ctrlModifier };
    }();
    return mods;
}

bool isFineGesture (const juce::ModifierKeys& mods)
{
    return (mods.getRawFlags() & feelModifiers().fine) != 0;
}

bool isResetClick (const juce::ModifierKeys& mods)
{
    return mods.withoutMouseButtons().getRawFlags() == feelModifiers().reset;
}

double nextGridIndex (double position, int steps)
{
    const double nearest = roundHalfAwayFromZero (position);
    // The tolerance absorbs rounding error from the callers' divisions and logarithms. Off the
    // grid only the sign of steps counts: 2.3 goes to 3 for 1 or 3 steps, and to 2 for -1.
    if (std::abs (position - nearest) <= 0.001)
        return nearest + steps;
    return steps > 0 ? std::ceil (position) : std::floor (position);
}

double stepOnGrid (double value, int steps, const FeelSpec& spec, bool fine, double rangeStart, double rangeEnd)
{
    const double lo = juce::jmin (rangeStart, rangeEnd);
    const double hi = juce::jmax (rangeStart, rangeEnd);
    const double s = fine ? spec.fineStep : spec.step;

    switch (spec.mode)
    {
    case FeelSpec::rangeLinear:
        if (s > 0.0 && hi > lo)
        {
            // In a range of 0 to 10 with step 0.05, 3.2 is position 6.4; one step up gives 7, so
            // 3.5.
            const double p = (value - lo) / (hi - lo) / s;
            const double q = juce::jlimit (0.0, 1.0, nextGridIndex (p, steps) * s);
            value = lo + q * (hi - lo);
        }
        break;

    case FeelSpec::offset:
        if (s > 0.0)
            value = spec.reference + s * nextGridIndex ((value - spec.reference) / s, steps);
        break;

    case FeelSpec::logRatio:
    {
        const double r = spec.reference > 0.0 ? spec.reference : 1.0;
        if (s > 1.0)
        {
            // The floor of 1e-6 keeps the logarithm finite for zero or negative values. With r 100
            // and s 2, 300 is position 1.58 and steps up to 2, so 400.
            const double k = nextGridIndex (std::log (juce::jmax (value, 1e-6) / r) / std::log (s), steps);
            value = r * std::pow (s, k);
        }
        break;
    }

    default:
        break;
    }

    return juce::jlimit (lo, hi, value);
}

double snapToDetent (double value, double interval, double window, double detentValue, double detentWindow)
{
    if (interval <= 0.0)
        return value;

    // The detent is tested before the grid, so it wins where both windows overlap.
    if (detentWindow > 0.0 && std::abs (value - detentValue) <= detentWindow)
        return detentValue;

    const double g = roundHalfAwayFromZero (value / interval) * interval;
    if (std::abs (value - g) <= window)
        return g;

    return value;
}
} // namespace vantor4::ui
