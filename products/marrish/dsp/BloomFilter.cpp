/*
 * Designs the peak filter only when its settings really change.
 */
#include "products/marrish/dsp/BloomFilter.h"

#include <algorithm>
#include <cmath>

namespace marrish::dsp
{
namespace
{
constexpr float kBloomQ = 2.0f;
constexpr float kDbPerAmount = 8.0f;
} // namespace

void BloomFilter::reset() noexcept
{
    peak.clearState();
    // -1 equals neither switch state, so the next update cannot return early.
    lastOn = -1;
    lastCentre = 0.0f;
    lastAmount = -1.0f;
}

void BloomFilter::update (bool enable, float centreHz, float amount) noexcept
{
    // Measured from the last design, so slow drift adds up: at 60 Hz a redesign needs a move of
    // 0.6 Hz.
    if ((int)enable == lastOn && std::abs (centreHz - lastCentre) < 0.01f * std::max (1.0f, lastCentre) &&
        std::abs (amount - lastAmount) < 0.001f)
        return;

    lastOn = (int)enable;
    lastCentre = centreHz;
    lastAmount = amount;

    on = enable && centreHz > 0.0f && amount > 0.0f;
    if (on)
        talvane::dsp::designPeak (peak, sampleRate, centreHz, kBloomQ, amount * kDbPerAmount);
}
} // namespace marrish::dsp
