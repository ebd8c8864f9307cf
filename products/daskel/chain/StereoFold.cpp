/*
 * Does the slow part of the fold: process gathers three products per sample, and decide turns them
 * into smoothed powers, chooses a mode and starts the crossfade that process plays out. prepare
 * must come first, because with the initial zero smoothing the powers would never move.
 */
#include "products/daskel/chain/StereoFold.h"

#include <algorithm>
#include <cmath>

namespace daskel::dsp
{
void StereoFold::prepare (double sampleRate) noexcept
{
    const double fs = sampleRate > 0.0 ? sampleRate : 48000.0;
    // The 32 in the exponent is there because decide runs once per 32 samples.
    midSideSmoothing = (float)(1.0 - std::exp (-32.0 / (0.2 * fs)));
    leftRightSmoothing = (float)(1.0 - std::exp (-32.0 / (0.5 * fs)));
    fadeStep = (float)(1.0 / (0.01 * fs));
    clearMeasurements();
    current = previous = mid;
    fade = 1.0f;
}

void StereoFold::clearMeasurements() noexcept
{
    sumLL = sumRR = sumLR = 0.0f;
    count = 0;
    leftPower = rightPower = midPower = sidePower = 0.0f;
}

float StereoFold::weight() const noexcept
{
    return 0.5f - 0.5f * std::cos (3.14159265358979f * fade);
}

void StereoFold::decide() noexcept
{
    constexpr float n = 32.0f;
    leftPower += (sumLL / n - leftPower) * leftRightSmoothing;
    rightPower += (sumRR / n - rightPower) * leftRightSmoothing;
    // Mid power follows from the sums alone: ((l + r) / 2)² is (ll + rr + 2lr) / 4.
    midPower += ((sumLL + sumRR + 2.0f * sumLR) / (4.0f * n) - midPower) * midSideSmoothing;
    sidePower += ((sumLL + sumRR - 2.0f * sumLR) / (4.0f * n) - sidePower) * midSideSmoothing;
    sumLL = sumRR = sumLR = 0.0f;
    count = 0;

    int wanted = -1;
    const float louder = std::max (leftPower, rightPower), quieter = std::min (leftPower, rightPower);
    const int louderMode = leftPower >= rightPower ? left : right;
    // Entering a single channel takes a power ratio of 10000 (40 dB), staying only 1000 (30 dB),
    // so borderline material does not flip.
    if (singleChannelAllowed && louder > 1.0e-7f)
    {
        const bool single = current == left || current == right;
        if (single && louder > 1000.0f * quieter)
            wanted = louderMode;
        else if (louder > 10000.0f * quieter)
            wanted = louderMode;
    }

    if (wanted < 0)
    {
        const int from = current == left || current == right ? mid : current;
        if (midPower + sidePower <= 1.0e-7f)
            wanted = from == side ? side : mid;
        else if (from == side)
            wanted = sidePower > midPower ? side : mid;
        else
            wanted = sidePower > 4.0f * midPower ? side : mid;
    }

    // A decision during a crossfade is dropped.
    if (wanted != current && fade >= 1.0f)
    {
        previous = current;
        current = wanted;
        fade = 0.0f;
    }
}
} // namespace daskel::dsp
