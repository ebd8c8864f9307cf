/*
 * Runs a feedback delay network one sample at a time: eight delay lines are read, summed with
 * signs into left and right, mixed by a Hadamard transform, and written back through an allpass
 * and a decay filter each. A pitch-shifted copy of the tank's mean output can be fed back in as
 * well. prepare sizes the buffers and calls configure, which loads a space; setParameters then has
 * to run before process, since it fits the decay gains, and again for each block, since fades,
 * deferred delay changes and scheduled fits advance through it.
 */
#include "tests/shared/dsp/reverb/ReferenceFdnTank.h"

#include "shared/dsp/core/SmallMath.h"
#include "shared/dsp/reverb/FdnTankTables.h"

#include <algorithm>
#include <cmath>

namespace reverbtest
{

using talvane::dsp::designHighPass;
using talvane::dsp::designLowPass;
using talvane::dsp::designShelf;
using talvane::dsp::flushTiny;
using talvane::dsp::oddLength;
using talvane::dsp::stepToward;

namespace
{
constexpr float twoPi = 6.2831853f;

/** In-place Walsh-Hadamard transform: Sylvester order, entry (r, c) = +1 when popcount (r & c) is even. */
inline void hadamard8 (float* v) noexcept
{
    // Spans 1, 2 and 4 give three passes of four butterflies each. Nothing is normalised here: a
    // lone 1 in v[0] becomes eight ones, so energy grows eightfold and process scales the result
    // by 1/sqrt(8).
    for (int span = 1; span < 8; span <<= 1)
        for (int i = 0; i < 8; i += span << 1)
            for (int j = i; j < i + span; ++j)
            {
                const float a = v[j];
                const float b = v[j + span];
                v[j] = a + b;
                v[j + span] = a - b;
            }
}
} // namespace

void ReferencePitchShifter::prepare (double sampleRate)
{
    // 80 ms, or 3840 samples at 48 kHz. The longest delay process asks for is window - 4, and the
    // 12 extra samples leave room for the neighbours a cubic read needs.
    window = (float)(0.08 * sampleRate);
    line.setSize ((int)(0.08 * sampleRate) + 12);
    resetPhases();
}

void ReferencePitchShifter::resetPhases() noexcept
{
    // The four grains of a voice sit a quarter cycle apart. Their raised-cosine weights then
    // always add up to 2, which the factor 0.5 in process cancels.
    for (auto& voice : phases)
        for (int k = 0; k < 4; ++k)
            voice[k] = 0.25f * (float)k;
}

float ReferencePitchShifter::process (float x) noexcept
{
    // Writing comes before the early return, so the line keeps a current history even while no
    // voice sounds.
    line.write (x);
    if (voiceCount <= 0)
        return 0.0f;

    const float voiceScale = 0.5f * (1.0f / (float)voiceCount);
    float sum = 0.0f;
    for (int v = 0; v < std::min (voiceCount, 2); ++v)
    {
        // The delay changes by nearly 1 - ratio samples per sample. For ratio 2 the step is
        // -1/3840, so the delay shrinks by about one sample each time and the read point advances
        // at double speed, an octave up.
        const float step = (1.0f - ratios[v]) / window;
        float voiceSum = 0.0f;
        for (int k = 0; k < 4; ++k)
        {
            float phase = phases[v][k] + step;
            // Subtracting the floor wraps both ways: 1.1 becomes 0.1, and -0.1, which upward
            // shifts produce, becomes 0.9.
            phase -= std::floor (phase);
            phases[v][k] = phase;
            const float delay = std::max ((window - 6.0f) * phase + 2.0f, 1.0f);
            // The weight is zero at phase 0, exactly where the delay jumps between its ends, so
            // the jump is not heard.
            voiceSum += line.readCubic (delay) * (0.5f - 0.5f * std::cos (twoPi * phase));
        }
        sum += voiceSum * voiceScale;
    }
    return sum;
}

ReferenceFdnTank::ReferenceFdnTank()
{
    for (int i = 0; i < 8; ++i)
        outputWeights[i] = kOutputWeightsBloom0[i];
}

void ReferenceFdnTank::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;

    // Buffers are sized for the largest value in any profile, so configure can change spaces
    // without allocating.
    float maxLine = 0.0f, maxAllpass = 0.0f, maxDepth = 0.0f;
    for (const auto& row : kSpaceProfiles)
    {
        for (int i = 0; i < 8; ++i)
        {
            maxLine = std::max (maxLine, row.lineMs[i]);
            maxAllpass = std::max (maxAllpass, row.allpassMs[i]);
        }
        maxDepth = std::max (maxDepth, row.modDepthSamples);
    }

    fadeIncrement = (float)(1.0 / (0.06 * sampleRate));

    // Holds twice the longest line, plus room for modulation and interpolation. This is what
    // limits the usable sizeFactor to about 2.
    const int lineLength =
        oddLength (2.0 * maxLine, sampleRate) + (int)std::ceil (3.0 * maxDepth * sampleRate / 48000.0) + 36;
    const int allpassLength = oddLength (2.0 * maxAllpass, sampleRate) + 20;

    for (int i = 0; i < 8; ++i)
    {
        lines[(size_t)i].line.setSize (lineLength);
        allpasses[(size_t)i].line.setSize (allpassLength);
        decay[(size_t)i].prepare (sampleRate);
    }

    diffusers[0].length = oddLength (9.5, sampleRate);
    diffusers[1].length = oddLength (13.7, sampleRate);
    for (auto& d : diffusers)
        d.line.setSize (d.length + 12);

    shifter.prepare (sampleRate);
    shifter.ratios[0] = 2.0f;
    shifter.ratios[1] = 0.0f;
    shifter.voiceCount = 1;

    designHighPass (regenHighPass, sampleRate, 180.0f, 0.70710677f);
    designLowPass (regenLowPass, sampleRate, 9000.0f, 0.70710677f);
    // Both shelves start at 0 dB and stay flat until setParameters gives them a tone.
    designShelf (regenLowShelf, sampleRate, 700.0f, 0.0f, true);
    designShelf (regenHighShelf, sampleRate, 2500.0f, 0.0f, false);
    // Pole of the DC blocker, placed near 20 Hz: about 0.9974 at 48 kHz.
    dcCoefficient = (float)(1.0 - 6.283185307179586 * 20.0 / sampleRate);

    configure (0);
}

void ReferenceFdnTank::configure (int space)
{
    // The mask wraps any index into the table of eight, so 9 loads row 1.
    profile = kSpaceProfiles[space & 7];
    const auto& P = profile;

    for (int i = 0; i < 8; ++i)
    {
        auto& m = modulation[(size_t)i];
        // Each line gets its own seed, so the jitters differ between lines, yet the same space
        // always restarts with the same sequence.
        m.jitter.setUp (sampleRate, 700.0, ((uint32_t)i + 0x1234567u) ^ P.seed);

        auto& ap = allpasses[(size_t)i];
        ap.length = oddLength (P.allpassMs[i], sampleRate);
        ap.currentDelay = ap.targetDelay = (float)ap.length;

        auto& l = lines[(size_t)i];
        l.baseDelay = (float)oddLength (P.lineMs[i], sampleRate);
        // Current, target and old delay all start equal and the fade counts as finished, so a new
        // space neither glides nor fades in from the previous one's lengths.
        l.currentDelay = l.targetDelay = l.oldDelay = l.baseDelay;
        l.fadePosition = 1.0f;

        if (P.sineMode == 1)
        {
            m.sinePhase = (float)i * 0.125f;
            m.sineIncrement = (float)(P.modRateHz * (1.0 + 0.11 * i) / sampleRate);
        }
        else
        {
            m.wander.setUp (sampleRate, std::max ((double)P.modRateHz * (1.0 + 0.13 * i), 0.01),
                            P.seed + (uint32_t)i * 0x68E31DA4u);
        }

        auto& slot = schedule.slots[(size_t)i];
        std::fill (std::begin (slot.fitted), std::end (slot.fitted), 0.0f);
        std::fill (std::begin (slot.current), std::end (slot.current), 0.0f);
        std::fill (std::begin (slot.applied), std::end (slot.applied), 0.0f);
        slot.margin = 0.0f;
        slot.cooldown = 0;
        slot.deferred = false;
    }

    baseDepth = (float)(P.modDepthSamples * sampleRate / 48000.0);
    // With fittedOnce false, the next setParameters marks all lines for a fit and passes that on
    // to the schedule as a first update.
    fittedOnce = false;
    std::fill (std::begin (lastBandTimes), std::end (lastBandTimes), -1.0f);

    clear();
}

void ReferenceFdnTank::clear()
{
    for (int i = 0; i < 8; ++i)
    {
        lines[(size_t)i].line.clear();
        allpasses[(size_t)i].line.clear();
        decay[(size_t)i].clearState();
    }

    for (auto& d : diffusers)
        d.line.clear();

    shifter.line.clear();
    shifter.resetPhases();

    for (auto* f : { &regenHighPass, &regenLowShelf, &regenHighShelf, &regenLowPass })
        f->clearState();

    dcPreviousInput = 0.0f;
    dcState = 0.0f;
    lastRegeneration = 0.0f;
}

void ReferenceFdnTank::setParameters (const LateSettings& s)
{
    settings = s;
    // Taken before fittedOnce is set below; read any later, it would never be true.
    const bool first = !fittedOnce;

    // A single NaN or infinity would circulate in the feedback loop for good, so the state is
    // checked once per call instead of once per sample.
    bool unhealthy = !std::isfinite (meanOutput) || !std::isfinite (lastRegeneration);
    for (const auto& d : decay)
        unhealthy = unhealthy || d.hasNonFiniteState();

    if (unhealthy)
    {
        clear();
        ++nonFiniteRecoveries;
        // clear leaves meanOutput alone, and the next sample feeds it to the pitch shifter, so a
        // bad value here would contaminate the tank again.
        meanOutput = 0.0f;
    }

    const float freeze = s.freezeAmount;
    const float midTime = std::max (s.bandTimes[2], 0.05f);

    // Line scale: the mean loop never exceeds a quarter of the mid-band decay, nor drops below 0.35 of nominal.
    float baseSum = 0.0f;
    for (const auto& l : lines)
        baseSum += l.baseDelay;
    // Take a mean loop of 0.05 s. A mid-band time of 1 s caps the scale at 5, and 0.1 s caps it at
    // 0.5. At 0.05 s the cap would be 0.25, so the 0.35 floor wins and the loop is longer than a
    // quarter of the decay.
    const float meanLoop = (float)(baseSum / (8.0 * sampleRate));
    const float cap = midTime / (std::max (meanLoop, 0.001f) * 4.0f);
    const float scale = std::max (std::min (s.sizeFactor, cap), 0.35f);
    currentScale = scale;

    for (int i = 0; i < 8; ++i)
    {
        auto& l = lines[(size_t)i];
        auto& ap = allpasses[(size_t)i];
        ap.targetDelay = (float)ap.length;

        // From half freeze on, each line aims at the whole-sample delay nearest to where it is, so
        // size changes are ignored and the integer reads of a frozen tank fit.
        float newDelay = freeze > 0.5f ? std::round (l.currentDelay) : l.baseDelay * scale;

        // During a fade a new length is simply dropped. It is computed again on each call, so it
        // takes effect at the first one after the fade ends.
        if (l.fadePosition >= 1.0f)
        {
            newDelay = std::max (newDelay, 4.0f);
            // Differences up to 0.25 samples are ignored. Up to 32 samples from the current delay
            // process glides to the target; beyond that a glide of 0.02 per sample would take too
            // long, so the line jumps and cross-fades from its old position.
            if (std::abs (newDelay - l.targetDelay) > 0.25f)
            {
                l.targetDelay = newDelay;
                if (std::abs (newDelay - l.currentDelay) > 32.0f)
                {
                    l.oldDelay = l.currentDelay;
                    l.currentDelay = newDelay;
                    l.fadePosition = 0.0f;
                }
            }
        }

        // The allpass's own ringing must die in a quarter of the mid-band time. For 10 ms and 1 s
        // this gives 10^-0.12 = 0.76, which diffusion 0.75 caps at 0.5875; with 0.2 s it gives
        // 0.25, below the cap.
        const float g = std::min (std::pow (10.0f, -3.0f * ((float)ap.length / (float)sampleRate) / (0.25f * midTime)),
                                  0.25f + 0.45f * s.diffusion);
        ap.coefficient = (i & 1) == 0 ? g : -g;
    }

    diffusers[0].coefficient = 0.1f + 0.55f * s.diffusion;
    diffusers[1].coefficient = -(0.1f + 0.5f * s.diffusion);

    for (int i = 0; i < 8; ++i)
    {
        auto& m = modulation[(size_t)i];
        const double f = (double)profile.modRateHz * (1.0 + 0.11 * i) * (double)s.modRate;

        if (profile.sineMode == 1)
            m.sineIncrement = (float)(f / sampleRate);
        else
            m.wander.setRate (std::max (f, 0.01));
    }

    effectiveDepth = baseDepth * s.modDepth * (1.0f - freeze);
    jitterDepth = (float)(sampleRate / 48000.0) * s.era * 1.5f;

    // Comparison is with the values last fitted, not with the previous call, so a slow drift still
    // triggers a refit once it adds up to more than 0.2 %.
    bool refit = !fittedOnce || std::abs (scale - lastScale) > 0.002f;
    for (int k = 0; k < 6; ++k)
        refit = refit || std::abs (s.bandTimes[k] - lastBandTimes[k]) > 0.002f * lastBandTimes[k];

    if (refit)
    {
        std::copy (std::begin (s.bandTimes), std::end (s.bandTimes), std::begin (lastBandTimes));
        lastScale = scale;
        fittedOnce = true;
        schedule.markAllPending();
    }

    constrainedFits += (uint32_t)schedule.update (
        first, freeze,
        [this] (int i, float* targets)
        {
            // One pass through line and allpass must lose its share of 60 dB: 2400 samples at 48
            // kHz with a 2 s band time give -60 * 0.05 / 2 = -1.5 dB. The remembered times and
            // scale are used, so fits spread over several calls still share one set of values.
            const float pass = lines[(size_t)i].baseDelay * lastScale + (float)allpasses[(size_t)i].length;
            for (int k = 0; k < 6; ++k)
                targets[k] = -60.0f * pass / (std::max (lastBandTimes[k], 0.05f) * (float)sampleRate);
        },
        [this] (int i) -> BandDecayFit& { return decay[(size_t)i]; },
        [this] (int i, const float* gains) { decay[(size_t)i].apply (gains); });

    for (int i = 0; i < 8; ++i)
        outputWeights[i] = kOutputWeightsBloom0[i] + (kOutputWeightsBloom1[i] - kOutputWeightsBloom0[i]) * s.bloom;
    bloomMix = 0.85f * s.bloom;

    if (s.isCavorn)
    {
        const auto voices = intervalVoices (s.cavornInterval);
        shifter.ratios[0] = voices.ratios[0];
        if (voices.count == 2)
            shifter.ratios[1] = voices.ratios[1];
        shifter.voiceCount = voices.count;

        designShelf (regenLowShelf, sampleRate, 700.0f, -4.5f * s.cavornTone, true);
        designShelf (regenHighShelf, sampleRate, 2500.0f, 4.5f * s.cavornTone, false);
        // The clamp keeps the fractional power from turning a negative amount into NaN. Freeze
        // fades both regeneration gains to zero, so nothing is added to a held tail.
        feedGain = std::pow (std::max (s.cavornBloom, 0.0f), 1.5f) * (1.0f - freeze);
        selfFeedbackGain = s.cavornDecay * 0.85f * (1.0f - freeze);
    }
    else
    {
        // Zero gains also make process skip the shifter and its filters entirely.
        feedGain = 0.0f;
        selfFeedbackGain = 0.0f;
    }
}

void ReferenceFdnTank::process (float inL, float inR, float& outL, float& outR) noexcept
{
    // Bloom path: the mid signal smeared by two diffusers joins the direct input.
    float m = (inL + inR) * 0.5f;
    for (auto& d : diffusers)
        m = d.process (m);

    const float b = m * bloomMix;
    const float a = (1.0f - bloomMix) * inL + b;
    const float c = (1.0f - bloomMix) * inR + b;
    const float injection[8] = { a, -a, a, -a, c, c, -c, -c };

    float regeneration = 0.0f;
    if (feedGain > 1.0e-4f || selfFeedbackGain > 1.0e-4f)
    {
        // Both inputs come from the previous sample, which breaks the circular dependency between
        // the tank and its own regeneration.
        float q = shifter.process (feedGain * meanOutput + selfFeedbackGain * lastRegeneration);
        q = regenHighPass.process (q);
        q = regenLowShelf.process (q);
        q = regenHighShelf.process (q);
        q = regenLowPass.process (q);

        // Only changes of q pass: for a constant input the difference is zero and the state decays
        // away. Without this an offset could build up around the feedback path.
        dcState = flushTiny (dcCoefficient * dcState + (q - dcPreviousInput));
        dcPreviousInput = q;
        lastRegeneration = dcState;
        regeneration = 0.7f * dcState;
    }

    const bool frozen = settings.freezeAmount > 0.999f;
    float y[8];
    float sum = 0.0f, left = 0.0f, right = 0.0f;

    for (int i = 0; i < 8; ++i)
    {
        auto& l = lines[(size_t)i];
        auto& mod = modulation[(size_t)i];

        // Each call advances the oscillators, so it may run only once per line and sample. A
        // fading line therefore shares one offset between both reads, and a frozen line does not
        // call it, leaving its modulation standing still.
        auto offset = [&]
        {
            float lfo;
            if (profile.sineMode == 1)
            {
                mod.sinePhase += mod.sineIncrement;
                if (mod.sinePhase >= 1.0f)
                    mod.sinePhase -= 1.0f;
                lfo = std::sin (twoPi * mod.sinePhase);
            }
            else
            {
                lfo = mod.wander.next();
            }

            float o = lfo * effectiveDepth;
            if (jitterDepth > 1.0e-4f)
                o += mod.jitter.next() * jitterDepth;
            return o;
        };

        float yi;
        if (l.fadePosition < 1.0f)
        {
            // The position before the increment is used, so the first faded sample is purely the
            // old delay. The weight eases in and out: 0.25 gives 0.156 and 0.5 gives 0.5.
            const float x = l.fadePosition;
            l.fadePosition = std::min (x + fadeIncrement, 1.0f);
            const float o = offset();
            const float yNew = l.line.readCubic (std::max (l.currentDelay + o, 1.0f));
            const float yOld = l.line.readCubic (std::max (l.oldDelay + o, 1.0f));
            yi = yOld + (yNew - yOld) * (3.0f - 2.0f * x) * x * x;
        }
        else if (frozen)
        {
            // Whole-sample reads need no interpolation, which would dull the held sound a little
            // on each pass.
            yi = l.line.readInt (std::max ((int)l.currentDelay, 1));
        }
        else
        {
            l.currentDelay = stepToward (l.currentDelay, l.targetDelay, 0.02f);
            yi = l.line.readCubic (std::max (l.currentDelay + offset(), 1.0f));
        }

        y[i] = yi;
        sum += yi;
        left += kTankLeftSigns[i] * outputWeights[i] * yi;
        right += kTankRightSigns[i] * outputWeights[i] * yi;
    }

    meanOutput = sum * 0.125f;

    // The transform overwrites y and needs all eight outputs, so the stereo sums and the mean are
    // taken first and the write-back has its own loop.
    hadamard8 (y);

    for (int i = 0; i < 8; ++i)
    {
        auto& ap = allpasses[(size_t)i];
        ap.currentDelay = stepToward (ap.currentDelay, ap.targetDelay, 0.02f);

        // 0.35355338 is 1/sqrt(8) and makes the transform energy-preserving, leaving the decay
        // filters to set the loss.
        const float input = 0.35f * injection[i] + y[i] * 0.35355338f + regeneration * kRegenerationInjection[i];
        const float d =
            frozen ? ap.line.readInt (std::max ((int)ap.currentDelay, 1)) : ap.line.readCubic (ap.currentDelay);
        const float u = allpassStep (ap.line, input, d, ap.coefficient);

        // Tiny values are flushed before they enter the line, so a fading tail does not linger as
        // slow denormals.
        lines[(size_t)i].line.write (flushTiny (decay[(size_t)i].process (u)));
    }

    outL = 0.4f * left;
    outR = 0.4f * right;
}

} // namespace reverbtest
