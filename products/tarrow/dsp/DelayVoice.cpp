#include "products/tarrow/dsp/DelayVoice.h"

#include "products/tarrow/dsp/Tanh.h"
#include "shared/dsp/core/OnePole.h"
#include "shared/dsp/core/SmallMath.h"

#include <algorithm>
#include <cmath>

namespace skerrow
{
namespace
{
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kLoopDiffusionMs[] = { 2.39, 4.73, 7.91, 12.97 };
constexpr double kSmearMs[] = { 5.23, 9.41 };
using talvane::dsp::finiteOrZero;
} // namespace

void DelayVoice::prepare (double rate, int seed)
{
    sampleRate = rate;
    const int lineSize = talvane::dsp::nextPowerOfTwo ((int)std::ceil (17.0 * rate) + 8);
    const auto s = (uint32_t)seed;

    for (uint32_t c = 0; c < 2; ++c)
    {
        auto& line = lines[c];
        if (line.getSize() != lineSize)
            line.setSize (lineSize);
        taps[c].prepare (rate, lineSize);
        machines[c].prepare (rate, (c * 2175735105u + s * 2654435761u) | 1u);
        fadingMachines[c].prepare (rate, (c * 2175735105u + (s + 5u) * 2654435761u) | 1u);
        wow[c].prepare (rate, c * 101u + s * 31u + 7u);
        filters[c].prepare (rate);
        loopDiffusers[c].prepare (rate, kLoopDiffusionMs, 4, 2);
        smear[c].prepare (rate, kSmearMs, 2, 2);
        shifters[c].prepare (rate, (s + 11u + c * 43u) | 1u);
        dcBlockers[c].prepare (rate);
    }

    coef20 = talvane::dsp::onePoleTimeCoefficient (0.02, rate);
    coef30 = talvane::dsp::onePoleTimeCoefficient (0.03, rate);
    linear30 = (float)(1.0 / (0.03 * rate));
    characterFadeStep = linear30;
    pingPongStep = (float)(1.0 / (0.02 * rate));
    k8000 = talvane::dsp::onePoleCoefficient (8000.0, rate);
    reset();
}

void DelayVoice::reset() noexcept
{
    for (size_t c = 0; c < 2; ++c)
    {
        lines[c].clear();
        taps[c].reset();
        machines[c].clear();
        fadingMachines[c].clear();
        wow[c].reset();
        filters[c].reset();
        loopDiffusers[c].reset();
        smear[c].reset();
        shifters[c].reset();
        dcBlockers[c].reset();
    }
    air1 = air2 = airHigh = {};
    freeze.current = 0.0f;
    pitchMix.current = 0.0f;
    shortRamp.current = 0.0f;
    pingPongBlend = 0.0f;
    outputPeak = 0.0f;
    firstUpdate = true;
}

double DelayVoice::echoTimeMs() const noexcept
{
    return taps[0].currentLoopLength() / 2.0 / sampleRate * 1000.0;
}

float DelayVoice::loopPath (int channel, float x, float in) noexcept
{
    const auto c = (size_t)channel;
    const float frozen = freeze.current;
    const float fb = feedback.current;

    // The loop gain per pass (two echoes) is fb^2; frozen it is exactly 1 and no input enters.
    const float u = (fb * fb * (1.0f - frozen) + frozen) * x + (1.0f - frozen) * in * on.current;

    float y = machines[c].process (u);
    if (characterFade < 1.0f)
    {
        const float old = fadingMachines[c].process (u);
        const double angle = characterFade * kHalfPi;
        y = (float)(std::cos (angle) * old + std::sin (angle) * y);
    }
    y = u + (y - u) * (1.0f - frozen);

    y = (float)filters[c].process (y);

    if (driveMix.current > 0.0001f)
    {
        const float g = driveGain.current;
        y = y + (skerrow::tanhf (y * g) / g - y) * driveMix.current * (1.0f - frozen);
    }

    const float diffused = loopDiffusers[c].process (y);
    y = shortRamp.current > 0.0f ? diffused + (y - diffused) * shortRamp.current : diffused;

    if (pitchMix.current > 0.001f)
    {
        const float shifted = shifters[c].process (y);
        y = y + (shifted - y) * pitchMix.current;
    }

    return dcBlockers[c].process (softLimit (y));
}

void DelayVoice::process (const float* inL, const float* inR, float* outL, float* outR, int numSamples,
                          bool pingPong) noexcept
{
    const float blendTarget = (pingPong && modernDsp) ? 1.0f : 0.0f;
    if (snapPingPong)
    {
        pingPongBlend = blendTarget;
        snapPingPong = false;
    }

    // A control at its target stays there: once none moves, the block skips the steps.
    Smoothed* const controls20[] = { &feedback, &on,       &driveGain, &driveMix, &level,  &width,
                                     &panLeft,  &panRight, &depthGain, &airCoef,  &airMix, &presence };
    bool moving = !freeze.settled (coef30) || !pitchMix.settled (coef30);
    for (const auto* s : controls20)
        moving = moving || !s->settled (coef20);

    // Fade time changes, latency crossfades and reverse grains take the per-sample path.
    if (!taps[0].isSimple() || !taps[1].isSimple())
    {
        processSamples (inL, inR, outL, outR, numSamples, pingPong, moving);
        return;
    }
    for (int start = 0; start < numSamples; start += blockLength)
        processBlock (inL + start, inR + start, outL + start, outR + start, std::min (blockLength, numSamples - start),
                      pingPong, moving);
}

void DelayVoice::processSamples (const float* inL, const float* inR, float* outL, float* outR, int numSamples,
                                 bool pingPong, bool moving) noexcept
{
    const float blendTarget = (pingPong && modernDsp) ? 1.0f : 0.0f;
    Smoothed* const controls20[] = { &feedback, &on,       &driveGain, &driveMix, &level,  &width,
                                     &panLeft,  &panRight, &depthGain, &airCoef,  &airMix, &presence };

    for (int i = 0; i < numSamples; ++i)
    {
        characterFade = std::min (characterFade + characterFadeStep, 1.0f);
        if (moving)
        {
            for (auto* s : controls20)
                s->step (coef20);
            freeze.step (coef30);
            pitchMix.step (coef30);
        }
        shortRamp.current = talvane::dsp::stepToward (shortRamp.current, shortRamp.target, linear30);
        pingPongBlend = talvane::dsp::stepToward (pingPongBlend, blendTarget, pingPongStep);

        float in[2] = { finiteOrZero (inL[i]), finiteOrZero (inR[i]) };
        if (pingPongBlend > 0.0f)
        {
            const float mono = monoInput ? in[0] : (in[0] + in[1]) * 0.5f;
            for (auto& x : in)
                x += (mono - x) * pingPongBlend;
        }

        float o1[2], o2[2];
        for (int c = 0; c < 2; ++c)
        {
            const auto ch = (size_t)c;
            float loop = 0.0f;
            taps[ch].process (lines[ch], wow[ch].next(), loop, o1[c], o2[c]);
            o2[c] *= feedback.current; // each echo one feedback step below the one before
            lines[ch].write (loopPath (c, loop, in[c]));
        }

        float side[2];
        if (pingPongBlend > 0.0f)
        {
            // At full blend the odd echoes come from the left only, the even ones from the right.
            side[0] = o1[0] + (1.0f - pingPongBlend) * o2[0];
            side[1] = (1.0f - pingPongBlend) * o1[1] + o2[1];
        }
        else if (pingPong && !modernDsp)
        {
            side[0] = o1[0] + o2[1];
            side[1] = o1[1] + o2[0];
        }
        else
        {
            side[0] = o1[0] + o2[0];
            side[1] = o1[1] + o2[1];
        }

        for (size_t c = 0; c < 2; ++c)
        {
            const float s = side[c];
            air1[c] += (s - air1[c]) * airCoef.current;
            air2[c] += (air1[c] - air2[c]) * airCoef.current;
            airHigh[c] += (s - airHigh[c]) * k8000;
            const float shaped = s + (air2[c] - s) * airMix.current + (s - airHigh[c]) * presence.current;

            float smeared = smear[c].process (shaped);
            if (shortRamp.current > 0.0f)
                smeared += (shaped - smeared) * shortRamp.current;
            side[c] = smeared * depthGain.current;
        }

        const float mid = (side[0] + side[1]) * 0.5f;
        const float wide = (side[0] - side[1]) * 0.5f * width.current;
        const float gain = level.current * on.current;
        const float left = (mid + wide) * panLeft.current * gain;
        const float right = (mid - wide) * panRight.current * gain;
        outL[i] = left;
        outR[i] = right;

        const float peak = std::max (std::abs (left), std::abs (right));
        outputPeak += (peak - outputPeak) * (peak > outputPeak ? 0.4f : 0.008f);
    }
}
} // namespace skerrow
