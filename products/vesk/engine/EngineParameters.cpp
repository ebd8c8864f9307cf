/*
 * Ties each parameter ID to the reference the engine reads it through. Repeated groups are
 * described by tables of suffixes and member pointers, and visitAll expands them with the single
 * parameters into one fixed sequence of ID and reference. bind and forEach both walk that
 * sequence, the first filling the references and the second reporting them, so a parameter added
 * there reaches both.
 */
#include "products/vesk/engine/EngineParameters.h"

namespace vesk
{
namespace
{
using P = EngineParameters;

// One row of a group's table. The member pointer names a field without naming an object, so the
// same row serves each oscillator, filter, envelope or LFO of its group.
template <typename Group> struct Member
{
    const char* suffix;
    ParamRef Group::*ref;
};

// Suffixes for one oscillator; the ID is the prefix, the number and the suffix, as in osc2WtPos.
// The text must match the registered ID exactly, including case, because the lookup has nothing
// else to go by. A wrong pointer beside a correct suffix would still bind, to the wrong control.
const Member<P::Oscillator> kOscMembers[] = {
    { "On", &P::Oscillator::on },
    { "Engine", &P::Oscillator::engine },
    { "Level", &P::Oscillator::level },
    { "Pan", &P::Oscillator::pan },
    { "Oct", &P::Oscillator::oct },
    { "Semi", &P::Oscillator::semi },
    { "Fine", &P::Oscillator::fine },
    { "Retrig", &P::Oscillator::retrig },
    { "UniCount", &P::Oscillator::uniCount },
    { "UniDetune", &P::Oscillator::uniDetune },
    { "UniCurve", &P::Oscillator::uniCurve },
    { "UniSpread", &P::Oscillator::uniSpread },
    { "UniBlend", &P::Oscillator::uniBlend },
    { "UniStack", &P::Oscillator::uniStack },
    { "UniSpreadMode", &P::Oscillator::uniSpreadMode },
    { "Phase", &P::Oscillator::phase },
    { "WtPos", &P::Oscillator::wtPos },
    { "WtWarpMode", &P::Oscillator::wtWarpMode },
    { "WtWarpAmt", &P::Oscillator::wtWarpAmt },
    { "SyncOn", &P::Oscillator::syncOn },
    { "AnaShape", &P::Oscillator::anaShape },
    { "AnaPw", &P::Oscillator::anaPw },
    { "AnaSync", &P::Oscillator::anaSync },
    { "SmpStart", &P::Oscillator::smpStart },
    { "SmpReverse", &P::Oscillator::smpReverse },
    { "SmpLoop", &P::Oscillator::smpLoop },
    { "SmpXfade", &P::Oscillator::smpXfade },
    { "FmSource", &P::Oscillator::fmSource },
    { "FmAmt", &P::Oscillator::fmAmt },
    { "RingOn", &P::Oscillator::ringOn },
    { "Route", &P::Oscillator::route },
};

// Suffixes for one filter, applied to both, so a row added here needs a parameter for filter 1 and
// for filter 2.
const Member<P::Filter> kFilterMembers[] = {
    { "On", &P::Filter::on },
    { "Model", &P::Filter::model },
    { "Cutoff", &P::Filter::cutoff },
    { "Reso", &P::Filter::reso },
    { "Drive", &P::Filter::drive },
    { "Morph", &P::Filter::morph },
    { "Slope", &P::Filter::slope },
    { "Keytrack", &P::Filter::keytrack },
    { "Mix", &P::Filter::mix },
    { "OscFmSource", &P::Filter::oscFmSource },
    { "OscFmAmt", &P::Filter::oscFmAmt },
    { "GlassModes", &P::Filter::glassModes },
    { "GlassMaterial", &P::Filter::glassMaterial },
    { "GlassSize", &P::Filter::glassSize },
    { "GlassPos", &P::Filter::glassPos },
    { "GlassDamp", &P::Filter::glassDamp },
    { "GlassShimmer", &P::Filter::glassShimmer },
    { "GlassKeytrack", &P::Filter::glassKeytrack },
};

// Suffixes for one envelope. Each row stands for four parameters: Attack covers env1Attack to
// env4Attack.
const Member<P::Envelope> kEnvelopeMembers[] = {
    { "Delay", &P::Envelope::delay },       { "Attack", &P::Envelope::attack },
    { "Hold", &P::Envelope::hold },         { "Decay", &P::Envelope::decay },
    { "Sustain", &P::Envelope::sustain },   { "Release", &P::Envelope::release },
    { "AttCurve", &P::Envelope::attCurve }, { "DecCurve", &P::Envelope::decCurve },
    { "RelCurve", &P::Envelope::relCurve }, { "Loop", &P::Envelope::loop },
    { "Vel", &P::Envelope::vel },
};

// Suffixes for one LFO. The fade time is not among them: it lives in a separate array, p.lfoFade,
// and is visited at the very end.
const Member<P::Lfo> kLfoMembers[] = {
    { "RateHz", &P::Lfo::rateHz },     { "Sync", &P::Lfo::sync },     { "RateSync", &P::Lfo::rateSync },
    { "Phase", &P::Lfo::phase },       { "Shape", &P::Lfo::shape },   { "OneShot", &P::Lfo::oneShot },
    { "PerVoice", &P::Lfo::perVoice }, { "Smooth", &P::Lfo::smooth }, { "StereoPhase", &P::Lfo::stereoPhase },
};

// Index i goes with p.fxOn[i], so the order has to stay that of EffectKind; swapping two entries
// would make one effect's switch work another.
const char* const kEffectPrefixes[] = {
    "fxEq", "fxCmp", "fxSat", "fxCho", "fxPhs", "fxFlg", "fxDly", "fxRev", "fxUtl"
};

// Every reference with its ID, in the binding's order.
template <typename Params, typename Visit> void visitAll (Params& p, Visit&& visit)
{
    // Taking the reference as auto& keeps its constness: a mutable Params lets bind write through
    // it, while a const one gives forEach read-only access from the same code.
    const auto flat = [&visit] (const char* id, auto& ref) { visit (juce::String (id), ref); };

    // IDs count from 1 and the array from 0: i = 1 with the WtPos row visits osc2WtPos and
    // p.osc[1].wtPos. An oscillator's whole table is visited before the next one starts.
    for (int i = 0; i < 3; ++i)
        for (const auto& m : kOscMembers)
            visit (oscParamId (i + 1, m.suffix), p.osc[i].*(m.ref));

    flat ("subOn", p.subOn);
    flat ("subLevel", p.subLevel);
    flat ("subWave", p.subWave);
    flat ("subOct", p.subOct);
    flat ("noiseOn", p.noiseOn);
    flat ("noiseLevel", p.noiseLevel);
    flat ("noiseColor", p.noiseColor);
    flat ("noiseFiltFreq", p.noiseFiltFreq);
    flat ("noiseFiltType", p.noiseFiltType);
    flat ("noiseKeytrack", p.noiseKeytrack);

    // The same expansion for two filters, so i = 1 with the Cutoff row visits flt2Cutoff and
    // p.flt[1].cutoff. Routing and balance belong to the pair and so carry no number.
    for (int i = 0; i < 2; ++i)
        for (const auto& m : kFilterMembers)
            visit (fltParamId (i + 1, m.suffix), p.flt[i].*(m.ref));
    flat ("fltRouting", p.fltRouting);
    flat ("fltBalance", p.fltBalance);

    for (int i = 0; i < 4; ++i)
        for (const auto& m : kEnvelopeMembers)
            visit (envParamId (i + 1, m.suffix), p.env[i].*(m.ref));
    // Four LFOs in the same way, from lfo1RateHz to lfo4StereoPhase.
    for (int i = 0; i < 4; ++i)
        for (const auto& m : kLfoMembers)
            visit (lfoParamId (i + 1, m.suffix), p.lfo[i].*(m.ref));

    // Single parameters are written out one by one, each ID beside its own field.
    // Engine::qualityLevel and renderBlock load quality and governorOn straight through these
    // references, so either one left null would crash the first block if the engine rendered
    // anyway.
    flat ("quality", p.quality);
    flat ("governorOn", p.governorOn);
    flat ("polyMax", p.polyMax);
    flat ("voiceMode", p.voiceMode);
    flat ("glideTime", p.glideTime);
    flat ("glideMode", p.glideMode);
    flat ("glideLegato", p.glideLegato);
    flat ("bendRange", p.bendRange);
    flat ("masterTune", p.masterTune);
    flat ("drift", p.drift);
    flat ("mpeEnable", p.mpeEnable);
    flat ("driftVariance", p.driftVariance);

    // The on switches come from the prefix table: i = 0 gives fxEqOn and i = 8 gives fxUtlOn.
    for (int i = 0; i < 9; ++i)
        visit (juce::String (kEffectPrefixes[i]) + "On", p.fxOn[i]);

    // Settings of the effects themselves, whose IDs use shorter prefixes than the switches: the
    // reverb is switched by fxRevOn but sized by revSize.
    flat ("softClipOn", p.softClipOn);
    flat ("revSize", p.revSize);
    flat ("revDecay", p.revDecay);
    flat ("revDamp", p.revDamp);
    flat ("revPreDelay", p.revPreDelay);
    flat ("revShimmer", p.revShimmer);
    flat ("revShimmerInt", p.revShimmerInt);
    flat ("revWidth", p.revWidth);
    flat ("revMix", p.revMix);
    flat ("dlyTimeL", p.dlyTimeL);
    flat ("dlyTimeR", p.dlyTimeR);
    flat ("dlySync", p.dlySync);
    flat ("dlyDivL", p.dlyDivL);
    flat ("dlyDivR", p.dlyDivR);
    flat ("dlyFeedback", p.dlyFeedback);
    flat ("dlyPingPong", p.dlyPingPong);
    flat ("dlyWow", p.dlyWow);
    flat ("dlyDiffuse", p.dlyDiffuse);
    flat ("dlyHp", p.dlyHp);
    flat ("dlyLp", p.dlyLp);
    flat ("dlyMix", p.dlyMix);
    flat ("cmpMode", p.cmpMode);
    flat ("cmpThreshold", p.cmpThreshold);
    flat ("cmpRatio", p.cmpRatio);
    flat ("cmpAttack", p.cmpAttack);
    flat ("cmpRelease", p.cmpRelease);
    flat ("cmpUpAmt", p.cmpUpAmt);
    flat ("cmpDownAmt", p.cmpDownAmt);
    flat ("cmpMix", p.cmpMix);
    flat ("eqLowGain", p.eqLowGain);
    flat ("eqMidGain", p.eqMidGain);
    flat ("eqMidFreq", p.eqMidFreq);
    flat ("eqHighGain", p.eqHighGain);
    flat ("eqTilt", p.eqTilt);
    flat ("satType", p.satType);
    flat ("satDrive", p.satDrive);
    flat ("satTone", p.satTone);
    flat ("satMix", p.satMix);
    flat ("choRate", p.choRate);
    flat ("choDepth", p.choDepth);
    flat ("choVoices", p.choVoices);
    flat ("choMix", p.choMix);
    flat ("phsRate", p.phsRate);
    flat ("phsDepth", p.phsDepth);
    flat ("phsStages", p.phsStages);
    flat ("phsFeedback", p.phsFeedback);
    flat ("phsMix", p.phsMix);
    flat ("flgRate", p.flgRate);
    flat ("flgDepth", p.flgDepth);
    flat ("flgFeedback", p.flgFeedback);
    flat ("flgMix", p.flgMix);
    flat ("utlWidth", p.utlWidth);
    flat ("utlPan", p.utlPan);
    flat ("utlGain", p.utlGain);
    flat ("utlDc", p.utlDc);

    flat ("arpOn", p.arpOn);
    flat ("arpMode", p.arpMode);
    flat ("arpOctaves", p.arpOctaves);
    flat ("arpRateSync", p.arpRateSync);
    flat ("arpGate", p.arpGate);
    flat ("arpSwing", p.arpSwing);
    flat ("arpLatch", p.arpLatch);
    flat ("arpProb", p.arpProb);

    // The slot number is inside the ID, not at its end: slot 0 visits mod1Depth and slot 47 visits
    // mod48Depth.
    for (int slot = 0; slot < 48; ++slot)
        visit (modDepthParamId (slot + 1), p.modDepth[slot]);
    for (int i = 0; i < 4; ++i)
        visit ("macro" + juce::String (i + 1), p.macro[i]);

    // The drive parameters start a further run of single entries. The position of an entry decides
    // only when it is visited and where a missing ID lands in bind's list, not which field it
    // fills.
    flat ("drvOn", p.drvOn);
    flat ("drvType", p.drvType);
    flat ("drvDrive", p.drvDrive);
    flat ("drvBias", p.drvBias);
    flat ("drvTone", p.drvTone);
    flat ("drvLowKeep", p.drvLowKeep);
    flat ("drvMix", p.drvMix);
    flat ("drvOutGain", p.drvOutGain);
    flat ("pEnvAmt", p.pEnvAmt);
    flat ("pEnvDecay", p.pEnvDecay);
    flat ("pEnvCurve", p.pEnvCurve);
    flat ("pEnvLegato", p.pEnvLegato);
    flat ("glideCurve", p.glideCurve);
    flat ("monoClean", p.monoClean);
    flat ("bassMonoHz", p.bassMonoHz);
    flat ("clipOn", p.clipOn);
    flat ("clipDrive", p.clipDrive);
    flat ("clipSoft", p.clipSoft);
    flat ("polyGlide", p.polyGlide);

    // Reuses the LFO ID builder with a fixed suffix, so i = 0 visits lfo1Fade and stores it in
    // p.lfoFade[0], outside the Lfo group.
    for (int i = 0; i < 4; ++i)
        visit (lfoParamId (i + 1, "Fade"), p.lfoFade[i]);
}
} // namespace

// Asks the lookup once for each visited ID and stores the answer even when it is null. Missing IDs
// are returned in visiting order, and an empty list means no reference is null. A second call
// overwrites every reference with the new lookup's answers.
juce::StringArray EngineParameters::bind (const Lookup& lookup)
{
    juce::StringArray missing;
    visitAll (*this,
              [&] (const juce::String& id, ParamRef& ref)
              {
                  ref = lookup (id);
                  if (ref == nullptr)
                      missing.add (id);
              });
    return missing;
}

// Visits the IDs in the same order as bind. A reference that was not found is passed on as null,
// so the callback has to check before reading through it.
void EngineParameters::forEach (const std::function<void (const juce::String&, ParamRef)>& visit) const
{
    visitAll (*this, [&] (const juce::String& id, const ParamRef& ref) { visit (id, ref); });
}

// Numbers start at 1, so callers holding an array index add one. Neither number nor suffix is
// checked: a wrong one still yields a string, and the mistake shows up only when the lookup fails
// to find it.
juce::String oscParamId (int number, const juce::String& suffix)
{
    return "osc" + juce::String (number) + suffix;
}

juce::String fltParamId (int number, const juce::String& suffix)
{
    return "flt" + juce::String (number) + suffix;
}

juce::String envParamId (int number, const juce::String& suffix)
{
    return "env" + juce::String (number) + suffix;
}

juce::String lfoParamId (int number, const juce::String& suffix)
{
    return "lfo" + juce::String (number) + suffix;
}

// Takes the slot number counted from 1: 12 gives mod12Depth.
juce::String modDepthParamId (int slotNumber)
{
    return "mod" + juce::String (slotNumber) + "Depth";
}
} // namespace vesk
