/*
 * Renders one voice into the caller's buffers, adding to what they hold, in steps of at most
 * subBlock samples. Each step first moves glide, drift, envelopes and LFOs on and turns modulation
 * into pitch and filter settings. Oscillators then feed two filter buses and a direct one, and the
 * sum passes the amplitude envelope and the optional drive. Some values carry over from step to
 * step, among them the smoothed cutoff, the filter FM factor, the steal fade and the drive tail.
 * finishSubBlock decides after a step whether the voice is done. prepare has to run first, since
 * the sample rate divides throughout.
 */
#include "products/vesk/engine/Voice.h"

#include "products/vesk/engine/Tuning.h"

#include <algorithm>
#include <cmath>

namespace vesk
{
namespace
{
inline float clamp01 (float v) noexcept
{
    return std::clamp (v, 0.0f, 1.0f);
}

// Pitch is a fractional key number with 69 at 440 Hz, so 57 gives 220 Hz.
inline double pitchToHz (double pitch) noexcept
{
    return 440.0 * std::pow (2.0, (pitch - 69.0) / 12.0);
}

// One sub-block of stereo sum. The arrays start uninitialised, so clear must run before add, and
// just the first n samples are valid.
struct StereoBus
{
    float left[Voice::subBlock];
    float right[Voice::subBlock];

    void clear (int n) noexcept
    {
        std::fill (left, left + n, 0.0f);
        std::fill (right, right + n, 0.0f);
    }

    void add (const float* l, const float* r, int n, float gl, float gr) noexcept
    {
        for (int j = 0; j < n; ++j)
        {
            left[j] += l[j] * gl;
            right[j] += r[j] * gr;
        }
    }
};
} // namespace

// Hands the rate to the parts that keep it, the envelopes and the drive. Oscillators, LFOs, noise
// and filters get the rate, or an increment made from it, with their calls during render.
void Voice::prepare (double rate, const Wavetable* initialTable, const BuiltInShapes& shapes)
{
    sampleRate = rate;
    for (int k = 0; k < numOscillators; ++k)
    {
        wavetableState[k].table = initialTable;
        analogState[k].shapes = shapes;
    }
    sub.shapes = shapes;
    for (auto& e : env)
        e.sampleRate = rate;
    for (auto& f : filter)
        f.prepare();
    drive.prepare (rate);
    drive.reset();
}

void Voice::renderOscillators (const BlockParams& p, const float* mod, double pitch, float pulseDrift, int n,
                               float (&left)[numOscillators][subBlock], float (&right)[numOscillators][subBlock],
                               float (&mono)[numOscillators][subBlock], bool (&rendered)[numOscillators]) noexcept
{
    // Modulated pitch offsets first: a sync master may be rendered after its slave.
    double offsets[numOscillators];
    // Semitones: the first modulation slot spans 36 and the second adds one to one, so 0.5 and 0.1
    // raise the pitch by 18.1.
    for (int k = 0; k < numOscillators; ++k)
        offsets[k] = (double)p.osc[k].pitchOffset + 36.0 * mod[12 * k + 2] + mod[12 * k + 3];

    // Highest index first, because FM, ring modulation and the sibling input read the mono signal
    // of a later oscillator from this same sub-block.
    for (int k = numOscillators - 1; k >= 0; --k)
    {
        // Cleared before the early exits below, so an oscillator that is off or too quiet reads as
        // silence to whatever uses it as a source.
        std::fill (left[k], left[k] + subBlock, 0.0f);
        std::fill (right[k], right[k] + subBlock, 0.0f);
        std::fill (mono[k], mono[k] + subBlock, 0.0f);
        rendered[k] = false;

        const auto& base = p.osc[k];
        if (!base.on)
            continue;

        const float* m = mod + 12 * k;
        const float level = clamp01 (base.level + m[0]);
        const float tablePosition = clamp01 (base.tablePosition + m[4]);
        // In legacy10 mode the warp amount ignores modulation and is passed on without clamping.
        const float warpAmount = p.legacy10 ? base.warpAmount : clamp01 (base.warpAmount + m[5]);
        const float detune = std::clamp (base.unisonDetune + 100.0f * m[6], 0.0f, 100.0f);
        const float spread = clamp01 (base.unisonSpread + m[7]);
        const float fmAmount = clamp01 (base.fmAmount + m[8]);
        const float pulseWidth = std::clamp (base.analogPulseWidth + m[9], 0.01f, 0.99f);
        const float shape = clamp01 (base.analogShape + m[10]);

        int count = base.unisonCount;
        // Low quality halves the unison voices, rounding up: 7 become 4, and 1 stays 1.
        if (p.quality == 0)
            count = std::max (1, (count + 1) / 2);
        // Leaves before the render call, so the oscillator's own state stands still while it is
        // this quiet.
        if (level <= 0.0001f)
            continue;

        const double f = pitchToHz (offsets[k] + pitch);
        // Cycles per sample: 440 Hz at 48000 gives about 0.00917.
        const double increment = f / sampleRate;
        // The next oscillator is the sync master, and the last wraps round to the first. Only the
        // master's pitch is used, so it may be off or not yet rendered; 0 means no sync.
        const int master = (k + 1) % numOscillators;
        const double syncIncrement = base.syncOn ? pitchToHz (offsets[master] + pitch) / sampleRate : 0.0;

        // fmSource counts from 1, with other values meaning none. The source must have a higher
        // index than k, or its signal would not be ready in this descending loop.
        const bool validSource = base.fmSource >= 1 && base.fmSource <= 3 && base.fmSource - 1 > k;
        const float* fmInput = nullptr;
        float fmDepth = 0.0f;
        if (validSource && fmAmount > 0.0001f && p.osc[base.fmSource - 1].on)
        {
            fmInput = mono[base.fmSource - 1];
            // Squared for finer control at low amounts: 0.5 gives a depth of 0.5, and 1 gives 2.
            fmDepth = fmAmount * fmAmount * 2.0f;
        }

        UnisonSettings unison;
        unison.unisonCount = count;
        unison.detuneCents = detune;
        unison.detuneCurve = base.unisonCurve;
        unison.spread = spread;
        unison.blend = base.unisonBlend;
        unison.spreadMode = base.unisonSpreadMode;
        unison.stack = base.unisonStack;

        if (base.engine == 0)
        {
            OscSettings s;
            static_cast<UnisonSettings&> (s) = unison;
            s.tablePosition = tablePosition;
            s.phaseOffset = base.phase;
            s.warpMode = base.warpMode;
            s.warpAmount = warpAmount;
            s.level = level;
            s.linearInterpolation = p.quality == 0;
            auto& osc = wavetableState[k];
            // Without a table in the parameters the oscillator keeps the one it already has, at
            // first the one from prepare.
            if (base.table != nullptr)
                osc.table = base.table;
            // Warp mode 2 has a render path of its own, except at amount 0 or in legacy10 mode,
            // which use the general one.
            if (s.warpMode == 2 && s.warpAmount > 0.0f && !p.legacy10)
            {
                osc.renderSync (left[k], right[k], n, increment, s, fmInput, fmDepth, syncIncrement);
            }
            else
            {
                // Warp mode 7 reads the next oscillator's mono signal; the last of the three has
                // no later one and gets null.
                const float* sibling = s.warpMode == 7 && k < 2 ? mono[k + 1] : nullptr;
                osc.render (left[k], right[k], n, increment, s, fmInput, fmDepth, syncIncrement, sibling);
            }
        }
        else if (base.engine == 1)
        {
            AnalogSettings s;
            static_cast<UnisonSettings&> (s) = unison;
            s.shape = shape;
            // Clamped again because drift could push an already limited width past its bounds.
            s.pulseWidth = std::clamp (pulseWidth + pulseDrift, 0.01f, 0.99f);
            s.syncSemitones = base.analogSync;
            s.phaseOffset = base.phase;
            s.level = level;
            analogState[k].render (left[k], right[k], n, increment, s, fmInput, fmDepth, syncIncrement);
        }
        else if (base.engine == 2)
        {
            SampleSettings s;
            static_cast<UnisonSettings&> (s) = unison;
            s.reverse = base.sampleReverse;
            s.loopMode = base.sampleLoop;
            s.crossfade = base.sampleCrossfade;
            s.level = level;
            // Takes the frequency in Hz and the rate rather than an increment, and receives
            // neither FM nor sync.
            sampleState[k].render (left[k], right[k], n, f, sampleRate, s, base.sample);
        }

        // Shares the FM source but not its amount, so it works with FM at 0. A source that is off
        // is all zeros and silences this oscillator.
        if (base.ringOn && validSource)
            for (int j = 0; j < n; ++j)
            {
                left[k][j] *= mono[base.fmSource - 1][j];
                right[k][j] *= mono[base.fmSource - 1][j];
            }

        // Taken after ring modulation, so oscillators rendered later hear the ringed signal.
        for (int j = 0; j < n; ++j)
            mono[k][j] = (left[k][j] + right[k][j]) * 0.5f;
        rendered[k] = true;
    }
}

void Voice::render (float* outLeft, float* outRight, int numSamples, const BlockParams& p) noexcept
{
    if (!isActive())
        return;

    for (int k = 0; k < numEnvelopes; ++k)
        env[k].params = p.env[k];
    // Velocity sensitivity: at 0 the gain is 1 whatever the velocity; velocity 0.5 with
    // sensitivity 0.5 gives 1 - 0.5 * 0.5 = 0.75.
    ampGain = 1.0f - (1.0f - velocity) * p.envVelocity[0];
    if (numSamples < 1)
        return;

    float oscLeft[numOscillators][subBlock], oscRight[numOscillators][subBlock], oscMono[numOscillators][subBlock];
    bool rendered[numOscillators];
    StereoBus bus1, bus2, direct;

    for (int position = 0; position < numSamples; position += subBlock)
    {
        // The last sub-block may be shorter, so n, not subBlock, bounds the loops and time steps
        // below.
        const int n = std::min (subBlock, numSamples - position);

        stepGlide (p.glideCurve);
        stepDrift();
        // Starts at 1 because envelope 0 is the amplitude envelope, advanced sample by sample
        // further down; advancing it here too would run it twice as fast.
        for (int k = 1; k < numEnvelopes; ++k)
            env[k].advance (n);

        // Zeros leave the settings unmodulated when there are no routes.
        float mod[numModDestinations] = {};
        if (p.routes != nullptr && p.routes->count >= 1)
            evaluateModulation (p, mod);

        // Runs after the modulation is evaluated, as the rates depend on it. Full modulation of 1
        // makes a free-running LFO 8 times faster; a synced one ignores it.
        for (int k = 0; k < numLfos; ++k)
        {
            double rate = lfoRate (p.lfo[k], p.tempo);
            if (!p.lfo[k].sync)
                rate *= std::pow (2.0, 3.0 * mod[70 + k]);
            lfo[k].step (p.lfo[k], rate, n, sampleRate);
        }
        modulateEnvelopes (p, mod);
        // Read before the clock below moves on, so the first sub-block sees the envelope at its
        // starting time.
        const float pitchEnv = pitchEnvelope (p, mod);
        pitchEnvTime += n / sampleRate;
        lfoFadeTime += n / sampleRate;

        // The note is -1 during a drive tail, so it is clamped to a valid key. The channel counts
        // from 1 here and from 0 in the tuning.
        const double tuningOffset =
            p.tuning != nullptr ? p.tuning->offsetSemitones (p.keyTable, std::clamp (note, 0, 127), channel - 1) : 0.0;
        // A wandering part, whose depth can be modulated, plus an offset scaled by the drift
        // variance. The result is in cents, hence the division by 100 where it joins the semitone
        // sum.
        const float driftCents = clamp01 (p.drift + mod[77]) * driftWalk + p.driftVariance * driftNoteOffset;
        const double pitch = (double)pitchEnv + glidePitch + p.bendSemitones + mpeBend + tuningOffset +
                             ((double)driftCents + p.masterTune) / 100.0;
        const double frequency = pitchToHz (pitch);
        shownPitch = (float)pitch;
        // Drift also moves the cutoff, by 3 cents per cent of pitch drift at full depth: 10 cents
        // give a factor of 2 to the power 30/1200, about 1.017.
        const float cutoffDrift = std::pow (2.0f, driftCents * p.drift * 0.3f * 10.0f / 1200.0f);
        const float pulseDrift = driftCents * 0.002f * p.drift;

        FilterSettings settings[numFilters];
        for (int k = 0; k < numFilters; ++k)
        {
            const float* m = mod + 36 + 9 * k;
            auto& s = settings[k];
            s = p.filter[k];
            // Modulation spans 5 octaves each way, so 1 multiplies the cutoff by 32.
            const float targetCutoff = s.cutoff * std::pow (2.0f, 5.0f * m[0]);
            const float targetResonance = clamp01 (s.resonance + m[1]);
            // A negative value marks a voice with no earlier cutoff: it jumps straight to the
            // target instead of sweeping up to it.
            if (smoothCutoff[k] < 0.0f)
            {
                smoothCutoff[k] = targetCutoff;
                smoothResonance[k] = targetResonance;
            }
            else
            {
                // Covers a quarter of the remaining distance per sub-block, which avoids audible
                // steps: from 1000 towards 2000 it goes 1250, then 1437.5.
                smoothCutoff[k] += (targetCutoff - smoothCutoff[k]) * 0.25f;
                smoothResonance[k] += (targetResonance - smoothResonance[k]) * 0.25f;
            }
            s.morph = clamp01 (s.morph + m[2]);
            s.drive = std::clamp (s.drive + 24.0f * m[3], 0.0f, 24.0f);
            s.mix = clamp01 (s.mix + m[4]);
            if (!p.legacy10)
                s.glassMix = s.mix;
            s.glassMaterial = clamp01 (s.glassMaterial + m[5]);
            s.glassPosition = clamp01 (s.glassPosition + m[6]);
            s.glassDamping = clamp01 (s.glassDamping + m[7]);
            s.glassShimmer = clamp01 (s.glassShimmer + m[8]);
            // The FM factor comes from the previous sub-block, since the filters are set up before
            // the oscillators run. Drift and FM are applied after the smoothing, so they are not
            // slowed by it.
            s.cutoff = smoothCutoff[k] * cutoffDrift * filterFmMultiplier[k];
            s.resonance = smoothResonance[k];
            filter[k].configure (s, (float)frequency, glidePitch, sampleRate);
        }

        renderOscillators (p, mod, pitch, pulseDrift, n, oscLeft, oscRight, oscMono, rendered);

        bus1.clear (n);
        bus2.clear (n);
        direct.clear (n);
        for (int k = 0; k < numOscillators; ++k)
        {
            if (!p.osc[k].on)
                continue;
            // Pan works as a balance that only turns down the far side: 0.5 gives 0.5 on the left
            // and leaves the right at 1.
            const float pan = std::clamp (p.osc[k].pan + mod[12 * k + 1], -1.0f, 1.0f);
            const float gl = pan > 0.0f ? 1.0f - pan : 1.0f;
            const float gr = pan < 0.0f ? 1.0f + pan : 1.0f;
            const int route = p.osc[k].route;
            // Routes 0 and 1 pick a bus, 2 feeds both, and 3 goes round the filters.
            if (route == 0 || route == 2)
                bus1.add (oscLeft[k], oscRight[k], n, gl, gr);
            if (route == 1 || route == 2)
                bus2.add (oscLeft[k], oscRight[k], n, gl, gr);
            if (route == 3)
                direct.add (oscLeft[k], oscRight[k], n, gl, gr);
        }

        const auto& sn = p.subNoise;
        // Sub and noise are given the first bus, so filter 0 shapes them, followed by filter 1 in
        // serial routing. They use the voice's own pitch without the oscillators' offsets.
        if (sn.subOn)
        {
            SubSettings s;
            s.level = clamp01 (sn.subLevel + mod[74]);
            s.wave = sn.subWave;
            s.octavesDown = sn.subOctaves;
            sub.render (bus1.left, bus1.right, n, frequency / sampleRate, s);
        }
        if (sn.noiseOn)
        {
            NoiseSettings s;
            s.level = clamp01 (sn.noiseLevel + mod[75]);
            s.colour = std::clamp (sn.noiseColour + mod[76], -1.0f, 1.0f);
            s.filterType = sn.noiseFilterType;
            s.filterFrequency = sn.noiseFilterFrequency;
            s.keytrack = sn.noiseKeytrack;
            noise.render (bus1.left, bus1.right, n, sampleRate, frequency, s);
        }

        for (int k = 0; k < numFilters; ++k)
        {
            const int source = p.filter[k].fmSource;
            const float amount = p.filter[k].fmAmount;
            // Reset every time, so the cutoff returns to normal in the next sub-block once the
            // source or amount is turned off.
            filterFmMultiplier[k] = 1.0f;
            if (source >= 1 && source <= 3 && amount > 0.0001f)
            {
                float mean = 0.0f;
                for (int j = 0; j < n; ++j)
                    mean += oscMono[source - 1][j];
                mean /= (float)n;
                // The averaged source moves the cutoff by up to 4 octaves, held to 3 either way: a
                // mean of 0.5 at amount 1 gives a factor of 4.
                filterFmMultiplier[k] = std::clamp (std::pow (2.0f, 4.0f * mean * amount), 0.125f, 8.0f);
            }
        }

        float voiceLeft[subBlock], voiceRight[subBlock];
        // Serial routing: the second bus joins after filter 0 and passes filter 1 alone, while the
        // direct bus skips both.
        if (p.filterRouting == 0)
        {
            filter[0].process (bus1.left, bus1.right, n, settings[0]);
            for (int j = 0; j < n; ++j)
            {
                bus1.left[j] += bus2.left[j];
                bus1.right[j] += bus2.right[j];
            }
            filter[1].process (bus1.left, bus1.right, n, settings[1]);
            for (int j = 0; j < n; ++j)
            {
                voiceLeft[j] = bus1.left[j] + direct.left[j];
                voiceRight[j] = bus1.right[j] + direct.right[j];
            }
        }
        else
        {
            filter[0].process (bus1.left, bus1.right, n, settings[0]);
            filter[1].process (bus2.left, bus2.right, n, settings[1]);
            if (p.filterRouting == 2)
            {
                // Split routing: the left side keeps filter 0 in full and the right side filter 1,
                // and the balance sets how much crosses over. At 0 both crossings are 0.5; at 1
                // filter 1 fully reaches the left and filter 0 no longer reaches the right.
                const float toLeft = clamp01 (0.5f + p.filterBalance / 2.0f);
                const float toRight = clamp01 (0.5f - p.filterBalance / 2.0f);
                for (int j = 0; j < n; ++j)
                {
                    voiceLeft[j] = bus1.left[j] + toLeft * bus2.left[j] + direct.left[j];
                    voiceRight[j] = bus2.right[j] + toRight * bus1.right[j] + direct.right[j];
                }
            }
            else
            {
                for (int j = 0; j < n; ++j)
                {
                    voiceLeft[j] = bus1.left[j] + bus2.left[j] + direct.left[j];
                    voiceRight[j] = bus1.right[j] + bus2.right[j] + direct.right[j];
                }
            }
        }

        float* outL = outLeft + position;
        float* outR = outRight + position;
        if (p.drive.on)
        {
            double energy = 0.0;
            for (int j = 0; j < n; ++j)
            {
                // The envelope comes before the drive, so the drive follows the note's level and
                // can ring on after the envelope ends. The peak is therefore measured before the
                // drive.
                const float gain = env[0].advanceOne() * ampGain;
                voiceLeft[j] *= gain;
                voiceRight[j] *= gain;
                peak = std::max ({ peak, std::abs (voiceLeft[j]), std::abs (voiceRight[j]) });
                energy += (double)voiceLeft[j] * voiceLeft[j] + (double)voiceRight[j] * voiceRight[j];
            }
            preDriveEnergy += energy;

            // A copy, because the block's parameters are const and the modulation holds for this
            // sub-block alone.
            auto driveParams = p.drive;
            driveParams.drive = std::clamp (p.drive.drive + 36.0f * mod[78], 0.0f, 36.0f);
            driveParams.mix = clamp01 (p.drive.mix + mod[79]);
            drive.process (voiceLeft, voiceRight, n, driveParams, p.quality);

            energy = 0.0;
            for (int j = 0; j < n; ++j)
                energy += (double)voiceLeft[j] * voiceLeft[j] + (double)voiceRight[j] * voiceRight[j];
            postDriveEnergy += energy;

            if (stolen || driveTail)
            {
                float loudest = 0.0f;
                for (int j = 0; j < n; ++j)
                {
                    float g = 1.0f;
                    if (stolen)
                    {
                        // The steal fade comes after the drive, so it also silences what the drive
                        // adds. The gain may step below zero, hence the floor.
                        g = std::max (fadeGain, 0.0f);
                        fadeGain -= fadeStep;
                    }
                    outL[j] += voiceLeft[j] * g;
                    outR[j] += voiceRight[j] * g;
                    loudest = std::max ({ loudest, std::abs (voiceLeft[j] * g), std::abs (voiceRight[j] * g) });
                }
                if (driveTail)
                {
                    // The tail ends when a sub-block is practically silent or the time is used up.
                    // Returning here skips finishSubBlock, which would keep reporting the voice as
                    // busy once driveTail is cleared and would start a new tail.
                    tailSamples -= n;
                    if (loudest < 0.00001f || tailSamples < 1)
                    {
                        driveTail = false;
                        return;
                    }
                }
            }
            else
            {
                for (int j = 0; j < n; ++j)
                {
                    outL[j] += voiceLeft[j];
                    outR[j] += voiceRight[j];
                }
            }
        }
        else
        {
            for (int j = 0; j < n; ++j)
            {
                float g = ampGain * env[0].advanceOne();
                if (stolen)
                {
                    // Without drive the fade can share one gain with the envelope, and the peak
                    // includes it.
                    g *= std::max (fadeGain, 0.0f);
                    fadeGain -= fadeStep;
                }
                const float l = voiceLeft[j] * g, r = voiceRight[j] * g;
                peak = std::max ({ peak, std::abs (l), std::abs (r) });
                outL[j] += l;
                outR[j] += r;
            }
        }

        if (finishSubBlock (p.drive.on))
            return;
    }
}

// True when the voice is free after this sub-block; a voice whose drive
// still rings enters its tail instead.
bool Voice::finishSubBlock (bool driveOn) noexcept
{
    // A finished steal fade comes first: it frees the voice even if its envelope is still running.
    if (stolen && fadeGain <= 0.0f)
    {
        hardReset();
        return true;
    }
    if (env[0].stage != VoiceEnvelope::idle)
        return false;
    // Without drive nothing rings on, and a stolen voice gets no tail. Switching the drive off
    // during a tail also ends it here.
    if (!driveOn || stolen)
    {
        note = -1;
        driveTail = false;
        return true;
    }
    // Entered once, when the envelope goes idle; at 48000 the tail lasts at most 9600 samples.
    // Later calls skip this, so the countdown in render is not restarted.
    if (!driveTail)
    {
        driveTail = true;
        tailSamples = (int)(sampleRate * 0.2);
        note = -1;
    }
    return false;
}
} // namespace vesk
