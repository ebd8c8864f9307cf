/*
 * Sets up and clears one stereo delay engine and cuts each process call into blocks for its
 * stages. prepare sizes the buffers and derives the smoothing coefficients from the sample rate,
 * then ends in reset, which silences the state and sets firstUpdate. process asks beginProcess
 * once whether a smoothed control still moves, and hands that one answer to every processBlock
 * call.
 */
#include "products/tarrow/dsp/DelayVoice.h"

#include "shared/dsp/core/OnePole.h"
#include "shared/dsp/core/SmallMath.h"

#include <algorithm>
#include <cmath>

namespace skerrow
{
namespace
{
constexpr double kLoopDiffusionMs[] = { 2.39, 4.73, 7.91, 12.97 };
constexpr double kSmearMs[] = { 5.23, 9.41 };
} // namespace

void DelayVoice::prepare (double rate, int seed)
{
    sampleRate = rate;
    // Kept results stay while the settings stay, and a new rate alone changes no setting, so they
    // are dropped here.
    kept = {};
    // At 48 kHz, 17 s plus 8 samples is 816008, which rounds up to 1048576.
    const int lineSize = talvane::dsp::nextPowerOfTwo ((int)std::ceil (17.0 * rate) + 8);
    const auto s = (uint32_t)seed;

    for (uint32_t c = 0; c < 2; ++c)
    {
        auto& line = lines[c];
        if (line.getSize() != lineSize)
            line.setSize (lineSize);
        taps[c].prepare (rate, lineSize);
        // The final | 1u keeps each seed odd and so never zero, even for channel 0 with seed 0.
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
    // With no held samples known, AirLanes reads the controls sample by sample instead of reusing
    // the first values.
    heldCount = 0;
    firstUpdate = true;
}

double DelayVoice::echoTimeMs() const noexcept
{
    // The loop spans two echo periods, so a 48000-sample loop at 48 kHz reads as 500 ms.
    return taps[0].currentLoopLength() / 2.0 / sampleRate * 1000.0;
}

void DelayVoice::process (const float* inL, const float* inR, float* outL, float* outR, int numSamples,
                          bool pingPong) noexcept
{
    const bool moving = beginProcess (pingPong);
    for (int start = 0; start < numSamples; start += blockLength)
        processBlock (inL + start, inR + start, outL + start, outR + start, std::min (blockLength, numSamples - start),
                      pingPong, moving);
}

bool DelayVoice::beginProcess (bool pingPong) noexcept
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
    // settled must get the coefficient its control steps with, 30 ms for these two and 20 ms for
    // the rest.
    bool moving = !freeze.settled (coef30) || !pitchMix.settled (coef30);
    for (const auto* s : controls20)
        moving = moving || !s->settled (coef20);
    return moving;
}

} // namespace skerrow
