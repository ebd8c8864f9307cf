/*
 * Once per block, turns the delay and reverb parameters into targets, coefficients and tank
 * settings, then calls render and checks the outcome. The tone is refreshed first because its
 * ceiling limits the feedback set afterwards; space and reverb settings follow, then times and
 * glides. prepare must come before process: it sizes the lines and leaves out-of-range markers
 * that make the first updates count as changes. A non-finite result ends the block with a reset.
 */
#include "products/daskel/chain/SpaceStage.h"

#include <cmath>

// The per-block control of the delay and reverb stage: tempo-synced times,
// the feedback ceiling, the reverb's space and settings, tail management.
// The sample loops are in SpaceStageRender.cpp.

namespace daskel
{
namespace
{
// The tolerance scales with the values: near 100 they must differ by more than about 1.2e-5, with
// a tiny absolute floor around zero.
bool spaceValueChanged (float a, float b)
{
    const float scale = std::max (std::abs (a), std::abs (b));
    return std::abs (a - b) > std::max (1.19e-7f * scale, 1.18e-38f);
}

float duckCoefficient (double seconds, double fs)
{
    return (float)(1.0 - std::exp (-1.0 / (seconds * fs)));
}
} // namespace

void SpaceStage::Duck::prepare (double attackSeconds, double releaseSeconds, double fs) noexcept
{
    attack = duckCoefficient (std::max (attackSeconds, 0.00005), fs);
    release = duckCoefficient (std::max (releaseSeconds, 0.005), fs);
    halfRelease = duckCoefficient (std::max (releaseSeconds * 0.5, 0.005), fs);
    smoothing = duckCoefficient (0.005, fs);
    slow = duckCoefficient (2.0, fs);
    envelope = hold = 0.0f;
    gain = 1.0f;
}

void SpaceStage::prepare (double fs, int channelCount)
{
    sampleRate = fs;
    channels = dsp::clampChannels (channelCount);
    tempo = 120.0;
    rate = fs > 0.0 ? fs : 48000.0;

    for (auto& line : echoLines)
        line.setSize ((int)std::ceil (rate * 6.0) + 16);
    preDelayLine.setSize ((int)std::ceil (rate * 0.25) + 16);
    echoTime = TapTime{};
    preDelay = TapTime{};
    feedbackGlide.jumpTo (0.0f);
    widthGlide.jumpTo (1.0f);
    widthLength = std::max (1.0, rate * 0.02);
    lastTone = 1.0e9f;
    tiltState.fill (0.0f);

    ducks[0].prepare (0.005, 0.22, rate);
    ducks[1].prepare (0.008, 0.3, rate);
    smoothedDelayMix = smoothedReverbMix = 0.0f;
    pingPongFade = 0.0f;
    inputFade = 1.0f;
    spaceFade = 1.0f;
    spaceNow = spacePending = lastAppliedSpace = -1;
    lastDecay = -1.0f;
    lastReverbTone = 1.0e9f;

    fold.prepare (rate);
    tank.setDecayFitRule (cavorn::dsp::FdnTank::DecayFitRule::vocal);
    tank.prepare (rate);
    early.prepare (rate);
    firstBlock = true;
    tankDirty = reverbWasActive = lastUpdateChanged = false;
    activity = 0.0f;
}

// Clears audio and detector state but keeps the parameters, the loaded space and the glide
// targets, so processing can go on without prepare.
void SpaceStage::reset() noexcept
{
    for (auto& line : echoLines)
        line.clear();
    preDelayLine.clear();
    tiltState.fill (0.0f);
    tank.clear();
    early.clear();
    fold.clearMeasurements();
    echoTime.settle();
    preDelay.settle();
    for (auto& d : ducks)
    {
        d.envelope = d.hold = 0.0f;
        d.gain = 1.0f;
    }
    activity = 0.0f;
    tankDirty = false;
    inputFade = 1.0f;
    spaceFade = 1.0f;
    pingPongFade = params.pingPong ? 1.0f : 0.0f;
    feedbackGlide.jumpTo (feedbackGlide.target);
    widthGlide.jumpTo (widthGlide.target);
}

cavorn::dsp::LateSettings SpaceStage::reverbSettings() const noexcept
{
    const float d = params.decay, t = params.reverbTone;
    cavorn::dsp::LateSettings s;
    const float times[6] = {
        d * 0.85f * (1.0f - 0.5f * t), d * (1.0f - 0.3f * t),         d * (1.0f - 0.1f * t),
        d * 0.9f * (1.0f + 0.1f * t),  d * 0.65f * (1.0f + 0.3f * t), d * 0.4f * (1.0f + 0.5f * t)
    };
    // Decay 2 and tone 0.5 give 1.275 for the first band and 1.0 for the last: a positive tone
    // shortens bands 0 to 2 and lengthens 3 to 5. No band goes below 0.15.
    for (int k = 0; k < 6; ++k)
        s.bandTimes[k] = std::max (times[k], 0.15f);
    s.sizeFactor = spaceNow == 0 ? 0.55f : 0.85f;
    s.diffusion = spaceNow == 1 ? 0.9f : 0.7f;
    s.modRate = 1.0f;
    s.modDepth = 1.0f;
    s.freezeAmount = 0.0f;
    s.bloom = 0.35f;
    s.era = 0.0f;
    s.isCavorn = false;
    s.cavornBloom = s.cavornDecay = s.cavornTone = 0.0f;
    s.cavornInterval = 0;
    return s;
}

bool SpaceStage::updateReverb (bool force) noexcept
{
    const bool changed =
        spaceValueChanged (params.decay, lastDecay) || spaceValueChanged (params.reverbTone, lastReverbTone);
    lastDecay = params.decay;
    lastReverbTone = params.reverbTone;

    if (revision >= 2)
    {
        // With nothing changed, the tank is still given its settings while it reports pending
        // decay work.
        if (!changed && spaceNow == lastAppliedSpace && !tank.hasPendingDecayWork())
            return false;
        lastAppliedSpace = spaceNow;
        tank.setParameters (reverbSettings(), !force);
        return changed;
    }

    if (changed)
    {
        // Revision 1 passes true only when the previous block's update reported a change too, that
        // is while a control keeps moving.
        tank.setParameters (reverbSettings(), !force && lastUpdateChanged);
        return true;
    }
    if (force || !tank.hasPendingDecayWork())
        return false;
    tank.setParameters (reverbSettings(), false);
    return false;
}

void SpaceStage::setSpace (int space) noexcept
{
    const int row = spaceTankRow (space);
    tank.configure (row);
    early.update (row, 1.0f);
    early.snapTapDelays();
    spaceNow = space;
    // spaceNow is set first because reverbSettings reads it; the −1 makes updateReverb see a
    // changed decay and send the settings to the newly configured tank.
    lastDecay = -1.0f;
    updateReverb (true);
    if (revision >= 2)
        tank.completeDecayFits();
}

double SpaceStage::echoTarget() const noexcept
{
    // At 120 BPM and 48 kHz a beat is 24000 samples, so case 3 gives 36000. The clamp keeps a
    // tempo of zero from dividing.
    const double beat = 60.0 / std::clamp (tempo, 1.0, 1000.0) * rate;
    switch (params.sync)
    {
    case 0:
        return 0.08 * rate;
    case 1:
        return 0.12 * rate;
    case 2:
        return 0.5 * beat;
    case 3:
        return 0.75 * beat;
    case 4:
        return beat;
    case 5:
        return 2.0 * beat;
    default:
        return rate * std::clamp ((double)params.timeMs * 0.001, 0.03, 1.2);
    }
}

void SpaceStage::updateTone() noexcept
{
    if (!spaceValueChanged (params.tone, lastTone))
        return;
    lastTone = params.tone;
    const float a = 4.0f * params.tone;
    const double u = std::tan (3.14159265358979 * 1500.0 / rate);
    tiltCoefficient = (float)(u / (u + 1.0));
    tiltHigh = std::pow (10.0f, a / 40.0f);
    tiltLowMinusHigh = std::pow (10.0f, -a / 40.0f) - tiltHigh;
    // Tone 1 gives a high gain of about 1.259, so the ceiling is about 0.782: feedback times the
    // larger tilt gain stays within 0.985.
    ceiling = 0.985f / std::max (tiltHigh + tiltLowMinusHigh, tiltHigh);
}

void SpaceStage::process (float* const* channelData, int numSamples) noexcept
{
    if (numSamples <= 0)
        return;
    const auto& p = params;

    updateTone();
    // Revision 2 loads its first space at once. Other changes wait in spacePending, and while one
    // waits a newer choice is not taken; it is compared again on later blocks.
    if (spaceNow < 0 && revision >= 2)
        setSpace (p.space);
    else if (p.space != spaceNow && spacePending < 0)
        spacePending = p.space;

    lastUpdateChanged = updateReverb (false);

    ducks[0].amount = p.delayOn ? std::clamp (p.delayDuck, 0.0f, 1.0f) : 0.0f;
    ducks[1].amount = p.reverbOn ? std::clamp (p.reverbDuck, 0.0f, 1.0f) : 0.0f;
    // Full ducking goes down to −15 dB, a gain of about 0.178; amount 0 leaves a floor of 1.
    for (auto& d : ducks)
        d.floorGain = std::pow (10.0f, -15.0f * d.amount / 20.0f);

    echoTime.target = echoTarget();
    if (echoTime.current < 0.0)
        echoTime.settle();
    feedbackTarget = std::min (std::clamp (p.feedback, 0.0f, 0.9f), ceiling);
    feedbackGlide.glideTo (feedbackTarget, 480.0);
    widthGlide.glideTo (std::clamp (p.width, 0.0f, 1.0f), widthLength);
    preDelay.target = std::max (3.0, (double)p.preDelayMs * 0.001 * rate);
    if (preDelay.current < 0.0)
        preDelay.settle();

    // Right after prepare there is nothing to glide from, so times, feedback, width and ping-pong
    // start at their targets.
    if (firstBlock)
    {
        firstBlock = false;
        echoTime.settle();
        preDelay.settle();
        feedbackGlide.jumpTo (feedbackTarget);
        widthGlide.jumpTo (widthGlide.target);
        pingPongFade = p.pingPong ? 1.0f : 0.0f;
    }

    if (p.reverbOn)
    {
        // When the reverb returns after its mix has faded out, the old tail is dropped and the
        // input fade starts from 0. The conditions keep a tail that is still audible from being
        // cut.
        if (smoothedReverbMix <= 1.0e-5f && tankDirty && !reverbWasActive)
        {
            tank.clear();
            early.clear();
            tankDirty = false;
            inputFade = 0.0f;
        }
        tankDirty = true;
    }
    else if (smoothedReverbMix > 1.0e-5f)
    {
        tankDirty = true;
    }

    delayOnNow = p.delayOn;
    reverbOnNow = p.reverbOn;
    fold.singleChannelAllowed = revision >= 2;
    render (channelData, numSamples, p.delayOn ? p.delayMix : 0.0f, p.reverbOn ? p.reverbMix : 0.0f, p.pingPong);
    reverbWasActive = p.reverbOn || smoothedReverbMix > 1.0e-5f;

    // One sum over the block shows a NaN or infinity in any sample, since neither can be added
    // away.
    double blockSum = 0.0;
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < numSamples; ++i)
            blockSum += channelData[c][i];
    if (!std::isfinite (blockSum) || !std::isfinite (tiltState[0]) || !std::isfinite (tiltState[1]) ||
        !std::isfinite (activity))
        reset();
}
} // namespace daskel
