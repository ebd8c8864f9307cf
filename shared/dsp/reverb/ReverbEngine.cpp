/*
 * Gets the reverb ready to play and turns each block's parameters into the coefficients, gain
 * targets and delay lengths that the audio path works from. prepare sizes the buffers for a sample
 * rate and finishes with reset, so updateParameters has to come after it. updateParameters runs
 * before a block's samples and settles the late unit first, because settings then go just to units
 * that sound or are about to. Unit gains receive targets here and are stepped sample by sample in
 * the audio path, which lets an old space fade while a new one rises.
 */
#include "shared/dsp/reverb/ReverbEngine.h"

#include "shared/dsp/core/SmallMath.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace cavorn::dsp
{
using talvane::dsp::designHighPass;
using talvane::dsp::designLowPass;
using talvane::dsp::designShelf;
using talvane::dsp::oddLength;
using talvane::dsp::onePoleCoefficient;
using talvane::dsp::onePoleTimeCoefficient;
using talvane::dsp::stepToward;

//==============================================================================
ReverbEngine::ReverbEngine()
{
    tankGains[0] = { 1.0f, 1.0f };
}

void ReverbEngine::prepare (double newSampleRate, int newMaxBlockSize)
{
    sampleRate = newSampleRate;
    maxBlockSize = std::max (16, newMaxBlockSize);

    // Preparing a tank also configures it for Hall.
    for (auto& tank : tanks)
        tank.prepare (sampleRate);
    plate.prepare (sampleRate);
    nonlin.prepare (sampleRate);

    // This has to agree with the Hall setup the tanks have just been given: tank 0 is open and
    // appliedSpace is 0, so a first block asking for space 0 selects nothing, while any other
    // space fades over from it.
    tankGains[0] = { 1.0f, 1.0f };
    tankGains[1] = { 0.0f, 0.0f };
    activeTank = 0;
    plateGain = {};
    nonlinGain = {};
    appliedSpace = 0;

    early.prepare (sampleRate);
    earlyPattern = 0;

    // Room for 520 ms.
    const int predelaySize = 12 + (int)(0.52 * sampleRate);
    // updateParameters caps the delay at half a second, so the line always has slack for the cubic
    // read: at 48 kHz it has 24972 slots for a delay of at most 24000.
    predelayL.setSize (predelaySize);
    predelayR.setSize (predelaySize);
    // Equal values mean no glide at the start; 20 ms is 960 samples at 48 kHz.
    currentPredelay = targetPredelay = (float)(0.02 * sampleRate);

    const double diffuserMs[4] = { 5.1, 7.9, 6.1, 8.9 };
    for (size_t i = 0; i < diffusers.size(); ++i)
    {
        diffusers[i].length = oddLength (diffuserMs[i], sampleRate);
        diffusers[i].line.setSize (diffusers[i].length + 12);
    }

    for (auto* filter : { &lowCutL, &lowCutR, &highCutL, &highCutR, &lowShelfL, &lowShelfR, &highShelfL, &highShelfR })
    {
        filter->setIdentity();
        filter->clearState();
    }

    const float eraCoefficient = onePoleCoefficient (20000.0, sampleRate);
    for (auto* stage : { &eraPre, &eraPost })
        for (auto& pole : *stage)
            pole.coefficient = eraCoefficient;

    freezeGlide.coefficient = onePoleTimeCoefficient (0.08, sampleRate);
    // NaN equals nothing, not even itself, so the next updateFilters designs every filter afresh.
    // Coefficients made for the former sample rate would otherwise be kept whenever a parameter
    // had not moved.
    std::fill (std::begin (designedFor), std::end (designedFor), std::numeric_limits<float>::quiet_NaN());

    for (auto* ramp : { &mixRamp, &widthRamp, &outputGainRamp, &earlyGainRamp, &lateGainRamp, &bypassRamp })
        ramp->reset (sampleRate, 0.03);

    // A longer block is still processed in full; just its display signal is cut to this length.
    wetDisplay.assign ((size_t)maxBlockSize, 0.0f);
    wetFifo.clear();

    reset();
}

void ReverbEngine::reset()
{
    for (auto& tank : tanks)
        tank.clear();

    early.clear();
    early.snapTapDelays();
    // Until a block has been processed there is no old early sound to fade from, so a pattern
    // change then switches at once.
    hasProcessed = false;

    predelayL.clear();
    predelayR.clear();
    for (auto& diffuser : diffusers)
        diffuser.line.clear();

    for (auto* filter : { &lowCutL, &lowCutR, &highCutL, &highCutR, &lowShelfL, &lowShelfR, &highShelfL, &highShelfR })
        filter->clearState();

    for (auto* stage : { &eraPre, &eraPost })
        for (auto& pole : *stage)
            pole.state = 0.0f;

    duckEnvelope = 0.0f;
    freezeGlide.reset();
}

//==============================================================================
void ReverbEngine::selectLateSpace (int space) noexcept
{
    if (space == 2)
    {
        // A silent unit is not run, so it may still hold the tail from its last use. It is cleared
        // then, but a plate that is still fading out keeps its tail and rises again from its
        // present gain.
        if (plateGain.gain < kSilentGain)
            plate.clear();
        plateGain.target = 1.0f;
        nonlinGain.target = 0.0f;
        tankGains[0].target = tankGains[1].target = 0.0f;
    }
    else if (space == 6)
    {
        if (nonlinGain.gain < kSilentGain)
            nonlin.clear();
        nonlinGain.target = 1.0f;
        plateGain.target = 0.0f;
        tankGains[0].target = tankGains[1].target = 0.0f;
    }
    else
    {
        plateGain.target = 0.0f;
        nonlinGain.target = 0.0f;

        // The two instances alternate so the old tail rings out while the new
        // space builds; when both are silent the first one is taken.
        int chosen = 1 - activeTank;
        if (tankGains[0].gain < kSilentGain && tankGains[1].gain < kSilentGain)
            chosen = 0;

        // Going from space 0 on tank 0 to space 1 configures tank 1, then raises it while tank 0
        // falls.
        tanks[(size_t)chosen].configure (space);
        activeTank = chosen;
        tankGains[(size_t)chosen].target = 1.0f;
        tankGains[(size_t)(1 - chosen)].target = 0.0f;
    }

    appliedSpace = space;
}

void ReverbEngine::updateEarlyPattern (int space, float sizeRatio) noexcept
{
    // A change asked for during a cross-fade waits. This runs every block, so going quickly from 0
    // to 3 to 5 finishes the fade to 3 and then starts the one to 5.
    if (space == earlyPattern || early.position < 1.0f)
    {
        early.update (earlyPattern, sizeRatio);
        return;
    }

    if (hasProcessed)
    {
        early.startCrossFade();
    }
    else
    {
        early.clear();
        early.position = 1.0f;
    }

    early.update (space, sizeRatio);
    // Snapping follows the update so that the taps jump to the new pattern's delays instead of
    // gliding from the old ones.
    early.snapTapDelays();
    earlyPattern = space;
}

void ReverbEngine::updateFilters (const ReverbParams& p) noexcept
{
    using P = ReverbParam;
    constexpr float butterworthQ = 0.70710677f;

    // Designs cost transcendentals: each filter pair is designed once per change of its input, as the same
    // input gives the same coefficients. An identity cut also starts from a cleared state.
    auto cut = [this] (talvane::dsp::Biquad& l, talvane::dsp::Biquad& r, float value, float& designed, bool active,
                       auto design)
    {
        if (value == designed)
            return;
        designed = value;
        if (active)
        {
            design (l, sampleRate, value, butterworthQ);
            design (r, sampleRate, value, butterworthQ);
            return;
        }
        for (auto* filter : { &l, &r })
        {
            filter->setIdentity();
            filter->clearState();
        }
    };
    // A low cut up to 21 Hz and a high cut from 19900 Hz count as off. Clearing the state along
    // with the identity is what lets filterRun skip the filter.
    cut (lowCutL, lowCutR, p[P::lowCut], designedFor[0], p[P::lowCut] > 21.0f, designHighPass<float>);
    cut (highCutL, highCutR, p[P::highCut], designedFor[1], p[P::highCut] < 19900.0f, designLowPass<float>);

    if (p[P::loTone] != designedFor[2])
    {
        designedFor[2] = p[P::loTone];
        designShelf (lowShelfL, sampleRate, 150.0f, p[P::loTone], true);
        designShelf (lowShelfR, sampleRate, 150.0f, p[P::loTone], true);
    }

    if (p[P::hiTone] != designedFor[3])
    {
        designedFor[3] = p[P::hiTone];
        designShelf (highShelfL, sampleRate, 6000.0f, p[P::hiTone], false);
        designShelf (highShelfR, sampleRate, 6000.0f, p[P::hiTone], false);
    }

    eraOn = p.index (P::era) > 0;
    // Era 0 leaves the stored value alone, so going from 1 to 0 and back to 1 costs no new design.
    if (eraOn && (float)p.index (P::era) != designedFor[4])
    {
        designedFor[4] = (float)p.index (P::era);
        const float coefficient = onePoleCoefficient (p.index (P::era) == 1 ? 15000.0 : 10000.0, sampleRate);
        for (auto* stage : { &eraPre, &eraPost })
            for (auto& pole : *stage)
                pole.coefficient = coefficient;
    }
}

void ReverbEngine::updateParameters (const ReverbParams& p) noexcept
{
    using P = ReverbParam;
    const int space = std::clamp (p.index (P::space), 0, 7);
    if (space != appliedSpace)
        selectLateSpace (space);

    updateEarlyPattern (space, p[P::size] / 100.0f);

    const float sizeFactor = std::clamp (p[P::size] / 100.0f, 0.5f, 2.0f);

    // A decay of 2 s with a band ratio of 1.5 gives 3 s; the limits apply to the product.
    for (int k = 0; k < 6; ++k)
        late.bandTimes[k] = std::clamp (p[P::decay] * p[decayBandParam (k)], 0.05f, 240.0f);
    late.sizeFactor = sizeFactor;
    late.diffusion = p[P::diffusion] / 100.0f;
    late.modRate = p[P::modRate] / 0.6f;
    late.modDepth = p[P::modDepth] / 35.0f;
    // This is the level the glide reached at the end of the previous block, so the late units see
    // freeze move once per block while their input fades per sample.
    late.freezeAmount = freezeGlide.state;
    late.bloom = p[P::bloom] / 100.0f;
    late.era = p.index (P::era) == 1 ? 0.5f : (p.index (P::era) == 2 ? 1.0f : 0.0f);
    late.isCavorn = space == 7;
    late.cavornBloom = p[P::cavornBloom] / 100.0f;
    late.cavornDecay = p[P::cavornDecay] / 100.0f;
    late.cavornTone = p[P::cavornTone] / 100.0f;
    late.cavornInterval = p.index (P::cavornInterval);

    // A unit that is ringing out still follows the parameters, and the test on the target lets a
    // newly chosen one get them while its gain is still zero.
    for (size_t i = 0; i < tanks.size(); ++i)
        if (tankGains[i].gain > kSilentGain || tankGains[i].target > 0.0f)
            tanks[i].setParameters (late);

    if (plateGain.gain > kSilentGain || plateGain.target > 0.0f)
    {
        PlateSettings plateSettings;
        std::copy (std::begin (late.bandTimes), std::end (late.bandTimes), std::begin (plateSettings.bandTimes));
        plateSettings.diffusion = late.diffusion;
        plateSettings.modRate = late.modRate;
        plateSettings.modDepth = late.modDepth;
        plateSettings.freezeAmount = late.freezeAmount;
        plate.setParameters (plateSettings);
    }

    if (nonlinGain.gain > kSilentGain || nonlinGain.target > 0.0f)
    {
        nonlin.setDiffusion (0.45f + 0.3f * p[P::diffusion] / 100.0f);
        // Bloom is centred here: 0 gives -1, 50 gives 0 and 100 gives 1.
        nonlin.setShape (sizeFactor * std::clamp (p[P::decay], 0.06f, 1.2f), (p[P::bloom] - 50.0f) / 50.0f);
    }

    // Predelay, synced to the host tempo when it gives one above 20 BPM.
    double ms = p[P::predelay];
    const int sync = std::clamp (p.index (P::predelaySync), 0, 8);
    // At 120 BPM choice 5 is 0.375 beats of 500 ms, or 187.5 ms. A whole beat at 60 BPM would be
    // 1000 ms and is held to 500.
    if (sync > 0 && p.hostBpm > 20.0)
        ms = std::min (60000.0 / p.hostBpm * kPredelaySyncBeats[sync], 500.0);
    const double samples = ms * 0.001 * sampleRate;
    targetPredelay = samples < 1.0 ? 1.0f : (float)std::min (samples, 0.5 * sampleRate);

    const float g = 0.72f * p[P::diffusion] / 100.0f;
    diffusers[0].coefficient = g;
    diffusers[1].coefficient = -g;
    diffusers[2].coefficient = g;
    diffusers[3].coefficient = -g;

    updateFilters (p);

    duckAttackCoef = onePoleTimeCoefficient (p[P::duckAttack] * 0.001, sampleRate);
    duckReleaseCoef = onePoleTimeCoefficient (p[P::duckRelease] * 0.001, sampleRate);
    duckDepthDb = p[P::duckAmount] / 100.0f * 24.0f;

    // An equal-power balance: at 50 both cosine and sine are 0.707, giving early 0.60 after its
    // 0.85 factor and late 0.707. At 0 the late part is silent, at 100 the early part.
    const float balance = p[P::earlyLate] / 100.0f * juce::MathConstants<float>::halfPi;
    earlyGainRamp.setTargetValue (0.85f * std::cos (balance));
    lateGainRamp.setTargetValue (std::sin (balance));
    mixRamp.setTargetValue (p[P::mix] / 100.0f);
    widthRamp.setTargetValue (std::clamp (p[P::width] / 100.0f, 0.0f, 2.0f));
    outputGainRamp.setTargetValue (std::pow (10.0f, p[P::outTrim] / 20.0f));
    bypassRamp.setTargetValue (p.on (P::bypass) ? 1.0f : 0.0f);
}

} // namespace cavorn::dsp
