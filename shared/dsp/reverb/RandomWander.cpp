#include "shared/dsp/reverb/RandomWander.h"

#include "shared/dsp/core/SmallMath.h"

#include <algorithm>
#include <cmath>

namespace cavorn::dsp
{

using talvane::dsp::xorshift32;

void RandomWander::step() noexcept
{
    state = xorshift32 (state);
    target = (float)(state & 0xFFFFFFu) / 8388607.0f - 1.0f;
}

float RandomWander::next() noexcept
{
    if (--countdown <= 0)
    {
        countdown = period;
        step();
    }

    value += (target - value) * coefficient;
    return value;
}

void RandomWander::setRate (double f) noexcept
{
    period = std::max ((int)(sampleRate / f), 1);
    coefficient = (float)(1.0 - std::exp (-4.0 * 3.141592653589793 * f / sampleRate));
}

void RandomWander::setUp (double newSampleRate, double f, uint32_t seed) noexcept
{
    sampleRate = newSampleRate;
    setRate (f);
    countdown = period;
    state = seed != 0 ? seed : 0x9E3779B9u;
    step();
    value = target;
}

} // namespace cavorn::dsp
