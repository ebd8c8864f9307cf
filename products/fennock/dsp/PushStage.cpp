/*
 * Measures the level of both channels together and turns it into one gain that either reduces or
 * raises the signal, plus a short lift on rising levels. beginSubBlock sets the amount, the
 * detector offset and the wanted direction, and has to come before process. The detector,
 * reduction and direction carry over from run to run, so splitting the audio into runs does not
 * restart them.
 */
#include "products/fennock/dsp/PushStage.h"

#include "shared/dsp/core/FastMathLanes.h"
#include "shared/dsp/core/OnePole.h"
#include "shared/dsp/core/SmallMath.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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
    // Equal starting levels give no difference, so the lift begins at 0.
    fast = slow = -80.0f;
    // Direction spans -1 to 1, a distance of 2, so a full switch takes 120 ms.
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
    // The offset feeds the detector and not the audio. Together with the 18 added in process it
    // puts the threshold at -30 * amount dB: -15 dB at 0.5.
    driveOffset = 30.0f * amount - 18.0f;
    directionTarget = flood ? 1.0f : -1.0f;

    if (!isActive())
    {
        pushValue = 0.0f;
        // Nothing is processed while the stage rests, so the direction can jump without a click.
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

    // In runs of up to 64 samples: the detector's mean square, its level in dB four samples at a time, the
    // reduction, lift and direction one sample at a time, then tanh and gain four at a time.
    using namespace talvane::dsp::lanes;
    constexpr int run = 64;
    alignas (16) float level[run], state[run], offset[run], sign[run];
    float reduction = 0.0f;
    for (int start = 0; start < m; start += run)
    {
        const int n = std::min (run, m - start);
        // Rounds up to whole groups of four: 5 samples use 8 slots. A run of 64 is itself a
        // multiple of four, so the arrays suffice.
        const int whole = (n + 3) & ~3;
        float* l = left + start;
        float* r = right != nullptr ? right + start : l;

        for (int i = 0; i < n; ++i)
        {
            meanSquare += ((l[i] * l[i] + r[i] * r[i]) * 0.5f - meanSquare) * detector;
            level[i] = meanSquare + 1.0e-20f;
        }
        // Padding slots get a positive value, so the logarithm below has a defined input.
        for (int i = n; i < whole; ++i)
            level[i] = 1.0f;
        for (int i = 0; i < whole; i += 4)
        {
            Lanes x;
            std::memcpy (&x, level + i, sizeof (x));
            // The level is a mean square, so its decibels are halved: 0.01 is -20 dB, not -40.
            x = 0.5f * decibelsFast (x) + driveOffset;
            std::memcpy (level + i, &x, sizeof (x));
        }

        for (int i = 0; i < n; ++i)
        {
            const float over = level[i] + 18.0f;
            float target = 0.0f; // 2:1 with a 6 dB knee
            if (over >= 3.0f)
                target = over / 2.0f;
            else if (over > -3.0f)
                target = (over + 3.0f) * (over + 3.0f) / 24.0f;

            // Deeper reduction attacks faster; a long memory of it releases slower.
            const float t = std::min (target / 6.0f, 1.0f);
            const float attack = lightAttack + (heavyAttack - lightAttack) * t;
            memory += (reductionState - memory) * memoryCoef;
            // Full weight on the slow release comes once the remembered reduction reaches 2 dB; at
            // 1 dB the two coefficients mix equally.
            const float u = memory > 2.0f ? 1.0f : memory / 2.0f;
            const float release = lightRelease + (heavyRelease - lightRelease) * u;
            reductionState += (target - reductionState) * (target > reductionState ? attack : release);
            state[i] = reductionState / 3.0f;

            fast += (level[i] - fast) * fastCoef;
            slow += (level[i] - slow) * slowCoef;
            const float d = std::clamp (fast - slow, 0.0f, 12.0f);
            // A rise of 12 dB or more at full amount asks for 1.2 dB of lift; 6 dB at half amount
            // asks for 0.3 dB.
            const float liftTarget = amount * 1.2f * d / 12.0f;
            lift += (liftTarget - lift) * (liftTarget > lift ? liftAttack : liftRelease);
            offset[i] = lift;

            direction = talvane::dsp::stepToward (direction, directionTarget, directionStep);
            sign[i] = direction;
        }
        for (int i = n; i < whole; ++i)
            state[i] = offset[i] = sign[i] = 0.0f;

        for (int i = 0; i < whole; i += 4)
        {
            Lanes x, o, d;
            std::memcpy (&x, state + i, sizeof (x));
            std::memcpy (&o, offset + i, sizeof (o));
            std::memcpy (&d, sign + i, sizeof (d));
            const Lanes cut = 3.0f * tanhFast (x);
            // cut stays within 3 dB. Direction -1 subtracts it, +1 adds it, and the lift is added
            // either way.
            const Lanes gain = gainFromDecibelsFast (cut * d + o);
            // The arrays are reused: from here state holds the cut in dB and offset the linear
            // gain.
            std::memcpy (state + i, &cut, sizeof (cut));
            std::memcpy (offset + i, &gain, sizeof (gain));
        }
        reduction = state[n - 1];
        for (int i = 0; i < n; ++i)
            l[i] *= offset[i];
        // In mono r points at l, so without this test the gain would be applied twice.
        if (right != nullptr)
            for (int i = 0; i < n; ++i)
                r[i] *= offset[i];
    }

    // Positive when the stage reduces and negative when it raises, taken from the last sample and
    // without the lift.
    pushValue = -direction * reduction;
}
} // namespace fennock::dsp
