#pragma once

#include "shared/dsp/core/Biquad.h"

namespace marrish::dsp
{
// Fourth-order Butterworth low-pass (two biquads) that isolates the low end
// the tracker and the generators listen to.
class DetectFilter
{
public:
    void setSampleRate (double newRate) noexcept { sampleRate = newRate; }

    // Redesigns both sections unless forced or the cutoff moved by 0.01 Hz or
    // more; the states are left as they are.
    void design (float cutoffHz, bool force) noexcept;

    void clearState() noexcept
    {
        first.clearState();
        second.clearState();
    }

    float process (float x) noexcept { return second.process (first.process (x)); }

    float getLastCutoff() const noexcept { return lastCutoff; }
    const talvane::dsp::Biquad& section (int index) const noexcept { return index == 0 ? first : second; }

private:
    talvane::dsp::Biquad first, second;
    double sampleRate = 48000.0;
    float lastCutoff = 350.0f;
};
} // namespace marrish::dsp
