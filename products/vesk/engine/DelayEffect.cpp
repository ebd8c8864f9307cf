/*
 * Runs a stereo feedback delay: each sample is read from both lines, fed back across the channels,
 * filtered, mixed with the input, diffused, limited and written. Settings are taken once per
 * block, while the heads, the wow and the diffuser coefficient smooth them over time. prepare must
 * come before process, because it sizes the lines and sets every rate-dependent constant.
 */
#include "products/vesk/engine/DelayEffect.h"

#include "products/vesk/engine/Modulation.h"
#include "shared/dsp/core/SmallMath.h"

#include <algorithm>
#include <cmath>

namespace vesk::fx
{
namespace
{
using talvane::dsp::kTwoPi;
constexpr double kDiffuserMs[4] = { 3.1, 5.7, 8.3, 11.9 };
constexpr int kWowSeeds[2] = { 592395, 334967 };
} // namespace

void DelayHeads::prepare (double sampleRate)
{
    fadeLength = 0.08 * sampleRate;
    heads[0] = {};
    headCount = 1;
    lastTarget = -1.0;
    pending = -1.0;
}

// The first target after prepare is taken at full gain without a fade. Later changes of half a
// sample or less are ignored; while the newest head is still below half gain, a change waits in
// pending, where a newer one replaces it.
void DelayHeads::setTarget (double delay) noexcept
{
    if (lastTarget < 0.0)
    {
        heads[0] = { delay, 1.0, 0.0 };
        headCount = 1;
        lastTarget = delay;
        return;
    }
    if (std::abs (delay - lastTarget) <= 0.5)
        return;
    lastTarget = delay;
    if (heads[headCount - 1].gain < 0.5)
        pending = delay;
    else
        addHead (delay);
}

void DelayHeads::addHead (double delay) noexcept
{
    if (headCount == maxHeads)
    {
        // The newest head is left out of the search, so the time most recently asked for is never
        // dropped.
        int quietest = 0;
        for (int i = 1; i < maxHeads - 1; ++i)
            if (heads[i].gain < heads[quietest].gain)
                quietest = i;
        std::copy (heads + quietest + 1, heads + headCount, heads + quietest);
        --headCount;
    }
    for (int i = 0; i < headCount; ++i)
        heads[i].rate = -1.0 / fadeLength;
    heads[headCount++] = { delay, 0.0, 1.0 / fadeLength };
}

float DelayHeads::read (const talvane::dsp::DelayLine& line, double offset) noexcept
{
    // Takes up the waiting time once the newest head is halfway in, 40 ms after it started, so a
    // moving control adds heads at a limited pace.
    if (pending >= 0.0 && heads[headCount - 1].gain >= 0.5)
    {
        const double delay = pending;
        pending = -1.0;
        addHead (delay);
    }

    double sum = 0.0;
    lastReads = 0;
    for (int i = 0; i < headCount; ++i)
    {
        auto& h = heads[i];
        h.gain = std::clamp (h.gain + h.rate, 0.0, 1.0);
        if (h.gain <= 0.0 && h.rate <= 0.0)
            continue;
        // Gains ramp linearly and the sine makes them equal-power: at 0.5 in and 0.5 out both
        // weights are 0.707, whose squares add to 1.
        sum += line.readLagrange (offset + h.delay) * std::sin (h.gain * 1.5707963267948966);
        ++lastReads;
    }

    // Silent heads leave, the last one always stays.
    int kept = 0;
    for (int i = 0; i < headCount; ++i)
        if (!(heads[i].gain <= 0.0 && heads[i].rate <= 0.0) || (kept == 0 && i == headCount - 1))
            heads[kept++] = heads[i];
    headCount = std::max (kept, 1);
    return (float)sum;
}

void WowModulator::prepare (double sampleRate, int seed)
{
    rate = sampleRate;
    // The low bits of the seed set the start phases, so the channels drift apart: the first seed
    // gives 0.39, 1.23 and 0.71, the second 0.91, 1.23 and 3.55. Phases above 1 do no harm, as the
    // sine repeats.
    const int s = seed & 0xFF;
    phases[0] = (s & 7) * 0.13;
    phases[1] = (s & 3) * 0.41;
    phases[2] = (s & 5) * 0.71;
    smoothed[0] = 0.0f;
    smoothed[1] = 1.0f;
    smoothed[2] = 0.0f;
    // Applied once per 32 samples, which makes it a one-pole near 8 Hz, settling with a time
    // constant of about 20 ms.
    smoothing = (float)(1.0 - std::exp (-kTwoPi * 256.0 / sampleRate));
    counter = 0;
    previous = current = 0.0f;
}

void WowModulator::setTargets (float slowDepth, float slowRate, float fastDepth) noexcept
{
    targets[0] = slowDepth;
    targets[1] = slowRate;
    targets[2] = fastDepth;
}

void WowModulator::nextSegment() noexcept
{
    for (int i = 0; i < 3; ++i)
        smoothed[i] += (targets[i] - smoothed[i]) * smoothing;
    // The old end point becomes the new start, so the offset stays continuous, also when it falls
    // back to 0.
    previous = current;
    if (smoothed[0] + smoothed[2] < 1.0e-7f)
    {
        current = 0.0f;
        return;
    }
    const double slowRate = std::clamp ((double)smoothed[1], 0.2, 4.0);
    const double rates[3] = { slowRate, 6.3, 9.7 };
    for (int i = 0; i < 3; ++i)
    {
        phases[i] += 32.0 / rate * rates[i];
        if (phases[i] >= 1.0)
            phases[i] -= 1.0;
    }
    // Dividing by the angular rate makes each depth a peak change of speed, whatever the
    // frequency. A slow depth of 0.0018 at 0.9 Hz and 48 kHz swings about 15 samples either way.
    const double fast = 0.6 * rate / (kTwoPi * 6.3) * std::sin (kTwoPi * phases[1]) +
                        0.4 * rate / (kTwoPi * 9.7) * std::sin (kTwoPi * phases[2]);
    const double slow = rate / (kTwoPi * slowRate) * std::sin (kTwoPi * phases[0]);
    current = (float)(smoothed[2] * fast + smoothed[0] * slow);
}

float WowModulator::tick() noexcept
{
    if (counter == 0)
        nextSegment();
    const float value = previous + (current - previous) * (float)counter / 32.0f;
    counter = (counter + 1) & 31;
    return value;
}

void Diffuser::prepare (double sampleRate, const double (&milliseconds)[4])
{
    total = 0;
    for (int i = 0; i < 4; ++i)
    {
        // At 48 kHz the stage's times give 149, 274, 398 and 571 samples, 1392 in total.
        lengths[i] = std::max (32, (int)std::lround (milliseconds[i] * sampleRate / 1000.0));
        lines[i].assign ((size_t)lengths[i], 0.0f);
        positions[i] = 0;
        total += lengths[i];
    }
    smoothing = (float)(1.0 - std::exp (-1.0 / (0.02 * sampleRate)));
    target = coefficient = 0.0f;
}

void Diffuser::clear() noexcept
{
    for (auto& line : lines)
        std::fill (line.begin(), line.end(), 0.0f);
}

void Diffuser::setAmount (float value) noexcept
{
    // The coefficient stays at or below 0.68, well under 1, which keeps the recirculating
    // allpasses stable.
    target = 0.68f * std::pow (std::clamp (value, 0.0f, 1.0f), 0.7f);
}

float Diffuser::process (float x) noexcept
{
    coefficient += (target - coefficient) * smoothing;
    const float h = coefficient;
    for (int i = 0; i < 4; ++i)
    {
        float& slot = lines[i][(size_t)positions[i]];
        const float o = slot; // written one line length ago
        // The same coefficient feeds back with a minus and forward with a plus, so each stage
        // smears the phase but leaves the level of every frequency alone.
        const float w = x - h * o;
        slot = w;
        x = o + h * w;
        positions[i] = positions[i] + 1 == lengths[i] ? 0 : positions[i] + 1;
    }
    return x;
}

float DelayStage::limitFeedback (float v) noexcept
{
    // A NaN or infinity written into the line would otherwise keep circulating through the
    // feedback.
    if (!std::isfinite (v))
        return 0.0f;
    const float a = std::abs (v);
    // The curve meets the straight part at 2 with slope 1, so there is no corner; an input of 2.5
    // gives about 2.38.
    return a > 2.0f ? std::copysign (2.0f + 0.5f * std::tanh (2.0f * (a - 2.0f)), v) : v;
}

void DelayStage::prepare (double sampleRate)
{
    rate = sampleRate;
    for (int c = 0; c < 2; ++c)
    {
        lines[c].setSize (72 + (int)(2.5 * sampleRate));
        lines[c].clear();
        heads[c].prepare (sampleRate);
        wow[c].prepare (sampleRate, kWowSeeds[c]);
        diffusers[c].prepare (sampleRate, kDiffuserMs);
        highPass[c].setIdentity();
        lowPass[c].setIdentity();
        highPass[c].clearState();
        lowPass[c].clearState();
    }
}

void DelayStage::process (float* left, float* right, int n, const EffectSettings& s) noexcept
{
    double seconds[2];
    if (s.dlySync)
    {
        const double beat = 60.0 / std::max (s.tempo, 20.0);
        seconds[0] = beat * syncDivisionBeats[std::clamp (s.dlyDivL, 0, 15)];
        seconds[1] = beat * syncDivisionBeats[std::clamp (s.dlyDivR, 0, 15)];
    }
    else
    {
        seconds[0] = s.dlyTimeL * 0.001;
        seconds[1] = s.dlyTimeR * 0.001;
    }

    const double longest = (double)(lines[0].getSize() - 22);
    for (int c = 0; c < 2; ++c)
    {
        // The diffuser delays by its line length: the echo still comes at the set time.
        const double samples = seconds[c] * rate - diffusers[0].totalLength();
        // 250 ms at 48 kHz is 12000 samples, so the head sits at 12000 - 1392 = 10608. Times
        // shorter than the diffuser go negative and are held at 5.
        heads[c].setTarget (std::clamp (samples, 5.0, longest));
        wow[c].setTargets (0.0018f * s.dlyWow, 0.9f, 0.0006f * s.dlyWow);
        diffusers[c].setAmount (0.8f * s.dlyDiffuse);
        talvane::dsp::designHighPass (highPass[c], rate, s.dlyHp, 0.70710677);
        talvane::dsp::designLowPass (lowPass[c], rate, s.dlyLp, 0.70710677);
    }

    const float p = s.dlyPingPong;
    for (int i = 0; i < n; ++i)
    {
        const float x[2] = { left[i], right[i] };
        float r[2];
        for (int c = 0; c < 2; ++c)
            r[c] = heads[c].read (lines[c], wow[c].tick());

        const float fL = s.dlyFeedback * r[0], fR = s.dlyFeedback * r[1];
        // At 0 each side feeds itself, at 1 the sides swap, and at 0.5 both get the average. Both
        // reads come first because either line may need both.
        const float feed[2] = { fL + (fR - fL) * p, fR + (fL - fR) * p };
        for (int c = 0; c < 2; ++c)
        {
            const float filtered = lowPass[c].process (highPass[c].process (feed[c]));
            // The limiter comes last, so it bounds what is stored, including peaks the diffuser
            // builds up.
            lines[c].write (limitFeedback (diffusers[c].process (filtered + x[c])));
        }
        left[i] = x[0] + (r[0] - x[0]) * s.dlyMix;
        right[i] = x[1] + (r[1] - x[1]) * s.dlyMix;
    }
}
} // namespace vesk::fx
