/*
 * Copies the current parameter values into plain structs, so that a block can work from one fixed
 * set while the parameters keep changing. Small readers turn the atomic floats into values,
 * switches and indices, and the capture methods use them to fill the structs for voices, voice
 * setup, arpeggiator and effects. Along the way they convert units, resolve legacy flags and pick
 * up the current tables, samples and modulation routes. The references must be bound before a
 * capture, since the readers dereference them unchecked.
 */
#include "products/vesk/engine/Engine.h"

#include <cmath>

// The per-block snapshots: every parameter read once through its atomic.

namespace vesk
{
namespace
{
// Relaxed order is enough because each parameter stands alone; two values changed together may
// land in different blocks.
inline float value (ParamRef ref) noexcept
{
    return ref->load (std::memory_order_relaxed);
}

// Switches are stored as 0 or 1, so the threshold sits halfway; exactly 0.5 counts as off.
inline bool on (ParamRef ref) noexcept
{
    return value (ref) > 0.5f;
}

// Truncates towards zero, so it relies on whole numbers in the tree: 3.0 gives 3, while 2.99 would
// give 2.
inline int index (ParamRef ref) noexcept
{
    return (int)value (ref);
}
} // namespace

void Engine::captureBlockParams (BlockParams& p, double tempo) const noexcept
{
    const bool legacy10 = engine10Legacy.load (std::memory_order_relaxed);
    const bool modern = !engineLegacy.load (std::memory_order_relaxed);

    for (int k = 0; k < numOscillators; ++k)
    {
        const auto& r = refs.osc[k];
        auto& o = p.osc[k];
        o.on = on (r.on);
        o.engine = index (r.engine);
        o.level = value (r.level);
        o.pan = value (r.pan);
        // The sum is in semitones, with fine in cents: octave -1, semi 7 and fine 25 give -12 + 7
        // + 0.25 = -4.75.
        o.pitchOffset = value (r.oct) * 12.0f + value (r.semi) + value (r.fine) * 0.01f;
        o.retrigger = index (r.retrig);
        o.unisonCount = index (r.uniCount);
        o.unisonDetune = value (r.uniDetune);
        o.unisonCurve = index (r.uniCurve);
        o.unisonSpread = value (r.uniSpread);
        o.unisonBlend = value (r.uniBlend);
        o.unisonSpreadMode = index (r.uniSpreadMode);
        o.unisonStack = index (r.uniStack);
        o.tablePosition = value (r.wtPos);
        o.phase = value (r.phase);
        o.warpMode = index (r.wtWarpMode);
        o.warpAmount = value (r.wtWarpAmt);
        o.syncOn = on (r.syncOn);
        o.analogShape = value (r.anaShape);
        o.analogPulseWidth = value (r.anaPw);
        o.analogSync = value (r.anaSync);
        o.sampleStart = value (r.smpStart);
        o.sampleReverse = on (r.smpReverse);
        o.sampleLoop = index (r.smpLoop);
        o.sampleCrossfade = value (r.smpXfade);
        o.fmSource = index (r.fmSource);
        o.fmAmount = value (r.fmAmt);
        o.ringOn = on (r.ringOn);
        o.route = index (r.route);
        // One load per capture, so a change made by setOscillatorTable takes effect at the next
        // capture and not halfway through a block. The pointer stays good because that method adds
        // tables and does not remove them.
        o.table = oscTables[(size_t)k].load (std::memory_order_relaxed);
        o.sample = sampleBank.published (k);
    }

    auto& sn = p.subNoise;
    sn.subOn = on (refs.subOn);
    sn.subLevel = value (refs.subLevel);
    sn.subWave = index (refs.subWave);
    // The choice counts from 0 but the octaves from 1, so index 0 becomes 1 and index 1 becomes 2.
    sn.subOctaves = index (refs.subOct) + 1;
    sn.noiseOn = on (refs.noiseOn);
    sn.noiseLevel = value (refs.noiseLevel);
    sn.noiseColour = value (refs.noiseColor);
    sn.noiseFilterType = index (refs.noiseFiltType);
    sn.noiseFilterFrequency = value (refs.noiseFiltFreq);
    sn.noiseKeytrack = on (refs.noiseKeytrack);

    for (int k = 0; k < numFilters; ++k)
    {
        const auto& r = refs.flt[k];
        auto& f = p.filter[k];
        f.on = on (r.on);
        f.model = index (r.model);
        f.cutoff = value (r.cutoff);
        f.resonance = value (r.reso);
        f.drive = value (r.drive);
        f.morph = value (r.morph);
        f.slope24 = value (r.slope) > 0.5f;
        f.keytrack = value (r.keytrack);
        f.mix = value (r.mix);
        f.fmSource = index (r.oscFmSource);
        f.fmAmount = value (r.oscFmAmt);
        f.glassModes = index (r.glassModes);
        f.glassMaterial = value (r.glassMaterial);
        f.glassSize = value (r.glassSize);
        f.glassPosition = value (r.glassPos);
        f.glassDamping = value (r.glassDamp);
        f.glassShimmer = value (r.glassShimmer);
        f.glassKeytrack = on (r.glassKeytrack);
        // Copied from the value just read and not loaded again, so both mixes are equal even if
        // the parameter moves meanwhile.
        f.glassMix = f.mix;
        f.antialiasedDrive = modern;
    }
    p.filterRouting = index (refs.fltRouting);
    p.filterBalance = value (refs.fltBalance);

    for (int k = 0; k < numEnvelopes; ++k)
    {
        const auto& r = refs.env[k];
        auto& e = p.env[k];
        e.delay = value (r.delay);
        e.attack = value (r.attack);
        e.hold = value (r.hold);
        e.decay = value (r.decay);
        e.sustain = value (r.sustain);
        e.release = value (r.release);
        e.attackCurve = value (r.attCurve);
        e.decayCurve = value (r.decCurve);
        e.releaseCurve = value (r.relCurve);
        e.loop = on (r.loop);
        p.envVelocity[k] = value (r.vel);
    }

    for (int k = 0; k < numLfos; ++k)
    {
        const auto& r = refs.lfo[k];
        auto& l = p.lfo[k];
        l.rateHz = value (r.rateHz);
        l.sync = on (r.sync);
        l.rateSync = index (r.rateSync);
        l.phase = value (r.phase);
        l.shape = index (r.shape);
        l.oneShot = on (r.oneShot);
        l.perVoice = on (r.perVoice);
        l.smooth = value (r.smooth);
        l.stereoPhase = value (r.stereoPhase);
        // Rescales a smoothing amount defined per step at 48 kHz to the actual rate. At 96 kHz a
        // smooth of 0.5 keeps 0.5^0.5 = 0.707 per step, so two steps keep 0.5 as one does at 48
        // kHz, and the coefficient is 0.293. The cap of 0.95 keeps the coefficient above zero. At
        // 48 kHz or in legacy mode, -1 marks that no rescaled coefficient applies.
        l.smoothing = legacy10 || sampleRate == 48000.0
                          ? -1.0f
                          : 1.0f - (float)std::pow ((double)juce::jlimit (0.0f, 0.95f, l.smooth), 48000.0 / sampleRate);
    }

    // Counts samples since prepare or restartOfflineRender, which both set it to 0, so a restarted
    // render sees the same positions again.
    p.samplePosition = renderedSampleCount;
    p.drift = value (refs.drift);
    p.driftVariance = value (refs.driftVariance);
    p.masterTune = value (refs.masterTune);
    p.tempo = tempo;
    // Acquired once, and the block keeps the address, so whatever reads this struct sees one set
    // of routes.
    p.routes = &routes.acquire();
    for (int s = 0; s < numRouteSlots; ++s)
        p.depths[s] = value (refs.modDepth[s]);
    for (int m = 0; m < numMacros; ++m)
        p.macros[m] = value (refs.macro[m]);
    p.chaos = chaos.value;
    p.tuning = &tuning;
    p.keyTable = tuning.acquireTable();

    p.drive.on = on (refs.drvOn);
    p.drive.type = index (refs.drvType);
    p.drive.drive = value (refs.drvDrive);
    p.drive.bias = value (refs.drvBias);
    p.drive.tone = value (refs.drvTone);
    p.drive.lowKeep = value (refs.drvLowKeep);
    p.drive.mix = value (refs.drvMix);
    p.drive.outputGain = value (refs.drvOutGain);
    p.pitchEnv.amount = value (refs.pEnvAmt);
    p.pitchEnv.decay = value (refs.pEnvDecay);
    p.pitchEnv.curve = value (refs.pEnvCurve);
    p.pitchEnv.legato = on (refs.pEnvLegato);
    p.glideCurve = index (refs.glideCurve);
    p.monoClean = on (refs.monoClean);
    p.legacy10 = legacy10;
    for (int k = 0; k < numLfos; ++k)
        p.lfoFade[k] = value (refs.lfoFade[k]);
}

// Fills the settings that decide how notes are given to voices. Two separate legacy flags feed it,
// so voice allocation and chord glide can be switched back independently.
void Engine::captureVoiceSetup (VoiceSetup& s) const noexcept
{
    s.polyphony = index (refs.polyMax);
    s.voiceMode = index (refs.voiceMode);
    s.glideTime = value (refs.glideTime);
    s.glideMode = index (refs.glideMode);
    s.glideLegato = on (refs.glideLegato);
    s.bendRange = value (refs.bendRange);
    s.mpeMode = index (refs.mpeEnable);
    s.chordGlide = on (refs.polyGlide);
    s.modernAllocation = !engineLegacy.load (std::memory_order_relaxed);
    s.modernChordGlide = !chordGlideLegacy.load (std::memory_order_relaxed);
}

void Engine::captureArpSettings (ArpSettings& s) const noexcept
{
    s.on = on (refs.arpOn);
    s.mode = index (refs.arpMode);
    s.octaves = index (refs.arpOctaves);
    s.rateIndex = index (refs.arpRateSync);
    s.gate = value (refs.arpGate);
    s.swing = value (refs.arpSwing);
    s.latch = on (refs.arpLatch);
    s.probability = value (refs.arpProb);
}

void Engine::captureEffectSettings (fx::EffectSettings& s, double tempo) const noexcept
{
    for (int i = 0; i < numEffects; ++i)
    {
        const int entry = effectOrder[(size_t)i].load (std::memory_order_relaxed);
        // A negative entry means no order was stored for this slot, so it falls back to its own
        // number: with -1 in the first three slots the order starts 0, 1, 2.
        s.slotOrder[i] = entry >= 0 ? entry : i;
        // Switches are indexed in the fixed order of fxOn, not by slot, so a change of slot order
        // does not move them.
        s.enabled[i] = on (refs.fxOn[i]);
    }
    s.softClipOn = on (refs.softClipOn);
    s.modern = !engineLegacy.load (std::memory_order_relaxed);
    s.tempo = tempo;

    s.revSize = value (refs.revSize);
    s.revDecay = value (refs.revDecay);
    s.revDamp = value (refs.revDamp);
    s.revPreDelay = value (refs.revPreDelay);
    s.revShimmer = value (refs.revShimmer);
    s.revShimmerInterval = index (refs.revShimmerInt);
    s.revWidth = value (refs.revWidth);
    s.revMix = value (refs.revMix);

    s.dlyTimeL = value (refs.dlyTimeL);
    s.dlyTimeR = value (refs.dlyTimeR);
    s.dlySync = on (refs.dlySync);
    s.dlyDivL = index (refs.dlyDivL);
    s.dlyDivR = index (refs.dlyDivR);
    s.dlyFeedback = value (refs.dlyFeedback);
    // Kept as a continuous value and not read as a switch, so amounts between 0 and 1 get through.
    s.dlyPingPong = value (refs.dlyPingPong);
    s.dlyWow = value (refs.dlyWow);
    s.dlyDiffuse = value (refs.dlyDiffuse);
    s.dlyHp = value (refs.dlyHp);
    s.dlyLp = value (refs.dlyLp);
    s.dlyMix = value (refs.dlyMix);

    s.cmpMode = index (refs.cmpMode);
    s.cmpThreshold = value (refs.cmpThreshold);
    s.cmpRatio = value (refs.cmpRatio);
    s.cmpAttack = value (refs.cmpAttack);
    s.cmpRelease = value (refs.cmpRelease);
    s.cmpUpAmt = value (refs.cmpUpAmt);
    s.cmpDownAmt = value (refs.cmpDownAmt);
    s.cmpMix = value (refs.cmpMix);

    s.eqLowGain = value (refs.eqLowGain);
    s.eqMidGain = value (refs.eqMidGain);
    s.eqMidFreq = value (refs.eqMidFreq);
    s.eqHighGain = value (refs.eqHighGain);
    s.eqTilt = value (refs.eqTilt);

    s.satType = index (refs.satType);
    s.satDrive = value (refs.satDrive);
    s.satTone = value (refs.satTone);
    s.satMix = value (refs.satMix);
    // Has a flag of its own, so the saturator's mix can be legacy while the other effects are
    // modern.
    s.satMixLegacy = satMixLegacy.load (std::memory_order_relaxed);

    s.choRate = value (refs.choRate);
    s.choDepth = value (refs.choDepth);
    s.choVoices = index (refs.choVoices);
    s.choMix = value (refs.choMix);

    s.phsRate = value (refs.phsRate);
    s.phsDepth = value (refs.phsDepth);
    s.phsStages = index (refs.phsStages);
    s.phsFeedback = value (refs.phsFeedback);
    s.phsMix = value (refs.phsMix);

    s.flgRate = value (refs.flgRate);
    s.flgDepth = value (refs.flgDepth);
    s.flgFeedback = value (refs.flgFeedback);
    s.flgMix = value (refs.flgMix);

    s.utlWidth = value (refs.utlWidth);
    s.utlPan = value (refs.utlPan);
    s.utlGain = value (refs.utlGain);
    s.utlDc = on (refs.utlDc);

    // Independent of the flag behind modern above, so both can be true at once.
    s.legacy10 = engine10Legacy.load (std::memory_order_relaxed);
    s.bassMonoHz = value (refs.bassMonoHz);
    s.clipOn = on (refs.clipOn);
    s.clipDrive = value (refs.clipDrive);
    s.clipSoft = value (refs.clipSoft);
}
} // namespace vesk
