#pragma once

#include <cmath>

namespace talvane::dsp
{

/** The crossfade of a switch that changes the signal path (a filter in or out, a delay in or out): a ramp r
    moves toward 1 (on) or 0 (off) by a fixed step a sample, never past its target, and the two signals mix
    by the raised cosine w = 0.5 − 0.5·cos(π·r). A switch turned back mid-ramp turns back from where the
    ramp is, without a jump. The first call after snapNext() jumps to the target instead of ramping. */
struct SwitchFade
{
    float ramp = 0.0f;
    float step = 1.0f / 480.0f;
    bool snapPending = true;

    /** A full swing in `seconds` (10 ms unless a unit says otherwise); the next advance snaps. */
    void prepare (double sampleRate, double seconds = 0.01) noexcept
    {
        step = (float)(1.0 / (seconds * sampleRate));
        snapPending = true;
    }

    void snapNext() noexcept { snapPending = true; }

    /** Jumps the ramp to its end for this switch state. */
    void snapTo (bool on) noexcept
    {
        ramp = on ? 1.0f : 0.0f;
        snapPending = false;
    }

    /** One sample's step toward the switch state; the mix weight of the "on" signal. */
    float advance (bool on) noexcept
    {
        if (snapPending)
            snapTo (on);
        else if (on)
            ramp = ramp + step < 1.0f ? ramp + step : 1.0f;
        else
            ramp = ramp - step > 0.0f ? ramp - step : 0.0f;
        return weight();
    }

    /** The weight of the "on" signal now: exactly 0 or 1 at the ends. */
    float weight() const noexcept
    {
        if (ramp <= 0.0f)
            return 0.0f;
        if (ramp >= 1.0f)
            return 1.0f;
        return 0.5f - 0.5f * std::cos (3.14159265358979f * ramp);
    }

    /** (1 − w)·off + w·on, exactly one of them at the ends. */
    static float mix (float off, float on, float w) noexcept
    {
        if (w <= 0.0f)
            return off;
        if (w >= 1.0f)
            return on;
        return (1.0f - w) * off + w * on;
    }
};

} // namespace talvane::dsp
