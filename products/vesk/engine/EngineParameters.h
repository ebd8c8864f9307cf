#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>

namespace vesk
{
// A parameter's raw value in the tree: the real value (an index for a
// choice, 0 or 1 for a switch) as one atomic float.
using ParamRef = const std::atomic<float>*;

// The engine's references to the parameter tree, in the engine's own order.
// Every one of them is bound once; the processor holds `outGain`.
struct EngineParameters
{
    struct Oscillator
    {
        ParamRef on, engine, level, pan, oct, semi, fine, retrig, uniCount, uniDetune, uniCurve, uniSpread, uniBlend,
            uniStack, uniSpreadMode, phase, wtPos, wtWarpMode, wtWarpAmt, syncOn, anaShape, anaPw, anaSync, smpStart,
            smpReverse, smpLoop, smpXfade, fmSource, fmAmt, ringOn, route;
    };
    struct Filter
    {
        ParamRef on, model, cutoff, reso, drive, morph, slope, keytrack, mix, oscFmSource, oscFmAmt, glassModes,
            glassMaterial, glassSize, glassPos, glassDamp, glassShimmer, glassKeytrack;
    };
    struct Envelope
    {
        ParamRef delay, attack, hold, decay, sustain, release, attCurve, decCurve, relCurve, loop, vel;
    };
    struct Lfo
    {
        ParamRef rateHz, sync, rateSync, phase, shape, oneShot, perVoice, smooth, stereoPhase;
    };

    Oscillator osc[3];
    Filter flt[2];
    Envelope env[4];
    Lfo lfo[4];
    ParamRef subOn, subLevel, subWave, subOct, noiseOn, noiseLevel, noiseColor, noiseFiltFreq, noiseFiltType,
        noiseKeytrack;
    ParamRef fltRouting, fltBalance;
    ParamRef polyMax, voiceMode, glideTime, glideMode, glideLegato, bendRange, masterTune, drift, driftVariance,
        mpeEnable, quality, governorOn;
    ParamRef modDepth[48];
    ParamRef macro[4];
    ParamRef arpOn, arpMode, arpOctaves, arpRateSync, arpGate, arpSwing, arpLatch, arpProb;
    ParamRef fxOn[9];
    ParamRef softClipOn;
    ParamRef revSize, revDecay, revDamp, revPreDelay, revShimmer, revShimmerInt, revWidth, revMix;
    ParamRef dlyTimeL, dlyTimeR, dlySync, dlyDivL, dlyDivR, dlyFeedback, dlyPingPong, dlyWow, dlyDiffuse, dlyHp, dlyLp,
        dlyMix;
    ParamRef cmpMode, cmpThreshold, cmpRatio, cmpAttack, cmpRelease, cmpUpAmt, cmpDownAmt, cmpMix;
    ParamRef eqLowGain, eqMidGain, eqMidFreq, eqHighGain, eqTilt;
    ParamRef satType, satDrive, satTone, satMix;
    ParamRef choRate, choDepth, choVoices, choMix;
    ParamRef phsRate, phsDepth, phsStages, phsFeedback, phsMix;
    ParamRef flgRate, flgDepth, flgFeedback, flgMix;
    ParamRef utlWidth, utlPan, utlGain, utlDc;
    ParamRef drvOn, drvType, drvDrive, drvBias, drvTone, drvLowKeep, drvMix, drvOutGain, pEnvAmt, pEnvDecay, pEnvCurve,
        pEnvLegato, glideCurve, monoClean, bassMonoHz, clipOn, clipDrive, clipSoft;
    ParamRef polyGlide;
    ParamRef lfoFade[4];

    static constexpr int count = 380;

    // Looks every reference up by ID, in the binding's order. Returns the IDs
    // that were not found (none for the layout as built).
    using Lookup = std::function<ParamRef (const juce::String& id)>;
    juce::StringArray bind (const Lookup& lookup);

    // Every reference with its ID, in the engine's order.
    void forEach (const std::function<void (const juce::String& id, ParamRef ref)>& visit) const;
};

// The ID builders of numbered units: prefix, 1-based number, suffix.
juce::String oscParamId (int number, const juce::String& suffix);
juce::String fltParamId (int number, const juce::String& suffix);
juce::String envParamId (int number, const juce::String& suffix);
juce::String lfoParamId (int number, const juce::String& suffix);
juce::String modDepthParamId (int slotNumber);
} // namespace vesk
