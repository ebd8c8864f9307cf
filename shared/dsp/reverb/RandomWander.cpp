/*
 * Derives the step period and glide coefficient from a rate in hertz, and starts the wander
 * settled on its first random target.
 */
#include "shared/dsp/reverb/RandomWander.h"

#include <algorithm>
#include <cmath>

namespace cavorn::dsp
{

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
    // A xorshift state of 0 would stay 0 for ever.
    state = seed != 0 ? seed : 0x9E3779B9u;
    step();
    value = target;
}

} // namespace cavorn::dsp
