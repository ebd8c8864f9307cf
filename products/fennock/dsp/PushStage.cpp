#include "products/fennock/dsp/PushStage.h"

#include "shared/dsp/core/FastMath.h"
#include "shared/dsp/core/OnePole.h"
#include "shared/dsp/core/SmallMath.h"

#include <algorithm>
#include <cmath>

namespace fennock::dsp
{
void PushStage::prepare (double sampleRate) noexcept
{
    using talvane::dsp::onePoleTimeCoefficient;
    detector = onePoleTimeCoefficient (0.03, sampleRate);
    lightAttack = onePoleTimeCoefficient (0.06, sampleRate);
    heavyAttack = onePoleTimeCoefficient (0.03, sampleRate);
    lightRelease = onePoleTimeCoefficient (0.08, sampleRate);
    heavyRelease = onePoleTimeCoefficient (0.35, sampleRate);
    memoryCoef = onePoleTimeCoefficient (1.5, sampleRate);
    fastCoef = onePoleTimeCoefficient (0.005, sampleRate);
    slowCoef = onePoleTimeCoefficient (0.05, sampleRate);
    liftAttack = onePoleTimeCoefficient (0.002, sampleRate);
    liftRelease = onePoleTimeCoefficient (0.06, sampleRate);

    meanSquare = 1.0e-12f;
    reductionState = memory = lift = pushValue = 0.0f;
    fast = slow = -80.0f;
    directionStep = (float)(2.0 / (0.12 * sampleRate));
    firstUse = true;
    pushAmount = -1.0f;
}

void PushStage::beginSubBlock (float push, bool flood, int m) noexcept
{
    if (pushAmount < 0.0f)
        pushAmount = push;
    pushAmount += (push - pushAmount) * std::clamp ((float)m * 0.00003f, 0.01f, 0.2f);
    if (std::abs (push - pushAmount) < 0.001f)
        pushAmount = push;

    amount = std::clamp (pushAmount, 0.0f, 1.0f);
    driveOffset = 30.0f * amount - 18.0f;
    directionTarget = flood ? 1.0f : -1.0f;

    if (!isActive())
    {
        pushValue = 0.0f;
        direction = directionTarget;
    }
}

void PushStage::process (float* left, float* right, int m) noexcept
{
    if (!isActive())
        return;

    if (firstUse)
    {
        direction = directionTarget;
        firstUse = false;
    }

    float reduction = 0.0f;
    for (int i = 0; i < m; ++i)
    {
        const float l = left[i];
        const float r = right != nullptr ? right[i] : l;
        meanSquare += ((l * l + r * r) * 0.5f - meanSquare) * detector;
        const float level = 0.5f * talvane::dsp::decibelsFast (meanSquare + 1.0e-20f) + driveOffset;
        const float over = level + 18.0f;

        float target = 0.0f; // 2:1 with a 6 dB knee
        if (over >= 3.0f)
            target = over / 2.0f;
        else if (over > -3.0f)
            target = (over + 3.0f) * (over + 3.0f) / 24.0f;

        // Deeper reduction attacks faster; a long memory of it releases slower.
        const float t = std::min (target / 6.0f, 1.0f);
        const float attack = lightAttack + (heavyAttack - lightAttack) * t;
        memory += (reductionState - memory) * memoryCoef;
        const float u = memory > 2.0f ? 1.0f : memory / 2.0f;
        const float release = lightRelease + (heavyRelease - lightRelease) * u;

        reductionState += (target - reductionState) * (target > reductionState ? attack : release);
        reduction = 3.0f * talvane::dsp::tanhFast (reductionState / 3.0f);

        fast += (level - fast) * fastCoef;
        slow += (level - slow) * slowCoef;
        const float d = std::clamp (fast - slow, 0.0f, 12.0f);
        const float liftTarget = amount * 1.2f * d / 12.0f;
        lift += (liftTarget - lift) * (liftTarget > lift ? liftAttack : liftRelease);

        direction = talvane::dsp::stepToward (direction, directionTarget, directionStep);

        const float gain = talvane::dsp::gainFromDecibelsFast (reduction * direction + lift);
        left[i] = l * gain;
        if (right != nullptr)
            right[i] = r * gain;
    }

    pushValue = -direction * reduction;
}
} // namespace fennock::dsp
