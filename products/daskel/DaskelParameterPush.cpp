/*
 * Copies parameter values into one record per stage, filling a local record and then assigning it
 * whole to the chain. The three methods pass nothing to each other and read their values through
 * values.loadFinite. Where a macro applies, macroScale turns the stored value into the effective
 * one. chain.dspRevision selects the macro behaviour, so it has to hold the wanted revision before
 * these run. The Clean macro reaches both pushInputParameters and pushStageParameters.
 */
#include "products/daskel/DaskelAudioProcessor.h"

// The per-block copy of the live parameter values, with the six macros
// applied, into the stages' parameter records.

using daskel::CompMember;
using daskel::EqMember;
using daskel::Param;

namespace daskel
{
float macroScale (float value, float macro, float lo, float hi, bool legacy) noexcept
{
    const float m = std::clamp (macro, 0.0f, 1.0f);
    if (legacy || m <= 0.5f)
        return std::clamp (2.0f * value * m, lo, hi);
    const float top = std::clamp (2.0f * value, lo, hi);
    return std::clamp (value + (2.0f * m - 1.0f) * (top - value), lo, hi);
}
} // namespace daskel

void DaskelAudioProcessor::pushTuneParameters()
{
    const auto v = [this] (Param p) { return values.loadFinite (p); };
    const bool legacy = chain.dspRevision < 2;

    daskel::TuneStage::Parameters p;
    p.tuneOn = v (Param::tuneOn) > 0.5f;
    p.path = (int)v (Param::tunePath);
    p.key = (int)v (Param::tuneKey);
    p.scale = (int)v (Param::tuneScale);
    for (int note = 0; note < daskel::numTuneNotes; ++note)
        p.noteEnabled[(size_t)note] = v (daskel::tuneNoteParam (note)) > 0.5f;
    const float macro = v (Param::macroTune);
    p.amount = daskel::macroScale (v (Param::tuneAmount), macro, 0.0f, 1.0f, legacy);
    p.speed = v (Param::tuneSpeed);
    p.humanize = v (Param::tuneHumanize);
    // Above the midpoint the Tune macro also moves speed and humanize: at 0.75 k is 0.5, so speed
    // 0.5 becomes 0.75 and humanize 0.3 becomes 0.15. At 1 they reach 1 and 0 whatever their
    // settings.
    const float m = std::clamp (macro, 0.0f, 1.0f);
    if (!legacy && m > 0.5f)
    {
        const float k = 2.0f * m - 1.0f;
        p.speed = std::clamp (p.speed + (1.0f - p.speed) * k, 0.0f, 1.0f);
        p.humanize = std::clamp ((1.0f - k) * p.humanize, 0.0f, 1.0f);
    }
    p.throat = v (Param::tuneThroat);
    chain.tune.params = p;
    // True for index 0 of kModes, Track.
    chain.setTrackMode (v (Param::mode) < 0.5f);
}

void DaskelAudioProcessor::pushInputParameters()
{
    const auto v = [this] (Param p) { return values.loadFinite (p); };

    daskel::InputStage::Parameters p;
    p.hpOn = v (Param::inHpOn) > 0.5f;
    p.hpFrequency = v (Param::inHpFreq);
    p.gateOn = v (Param::gateOn) > 0.5f;
    p.gateThresholdDb = v (Param::gateThresh);
    p.gateRangeDb = v (Param::gateRange);
    p.gateReleaseMs = v (Param::gateRelease);
    p.breathOn = v (Param::breathOn) > 0.5f;
    p.breathAmount = v (Param::breathAmt);
    p.breathSensitivity = v (Param::breathSens);
    p.cleanOn = v (Param::cleanOn) > 0.5f;
    p.cleanAmount = v (Param::cleanAmt);
    // Older revisions get no Clean macro here at all, unlike the de-harsh and de-ess amounts,
    // which then follow the legacy curve. The last argument can be a plain false because this
    // branch starts at revision 2.
    if (chain.dspRevision >= 2)
    {
        const float macro = v (Param::macroClean);
        p.breathAmount = daskel::macroScale (p.breathAmount, macro, 0.0f, 1.0f, false);
        p.cleanAmount = daskel::macroScale (p.cleanAmount, macro, 0.0f, 1.0f, false);
    }
    chain.input.params = p;
}

void DaskelAudioProcessor::pushStageParameters()
{
    const auto v = [this] (Param p) { return values.loadFinite (p); };
    const auto on = [&v] (Param p) { return v (p) > 0.5f; };
    const bool legacy = chain.dspRevision < 2;
    // Read once, so the stages that share a macro see the same value within this call.
    const float toneMacro = v (Param::macroTone), cleanMacro = v (Param::macroClean);
    const float bodyMacro = v (Param::macroBody), spaceMacro = v (Param::macroSpace);

    // Starts from a new record on every call, so a field left out here would not keep last block's
    // value.
    daskel::ToneStage::Parameters tone;
    for (int band = 0; band < daskel::numEqBands; ++band)
    {
        const auto b = (size_t)band;
        tone.bandOn[b] = on (daskel::eqParam (band, EqMember::on));
        tone.bandFrequency[b] = v (daskel::eqParam (band, EqMember::freq));
        // Works for cuts too: -6 dB at full macro becomes -12 dB, and -10 dB stops at -15 dB.
        tone.bandGainDb[b] =
            daskel::macroScale (v (daskel::eqParam (band, EqMember::gain)), toneMacro, -15.0f, 15.0f, legacy);
        tone.bandQ[b] = v (daskel::eqParam (band, EqMember::q));
    }
    tone.band1Type = (int)v (Param::eq1Type);
    tone.band5Type = (int)v (Param::eq5Type);
    tone.deHarshOn = on (Param::dhOn);
    tone.deHarshAmount = daskel::macroScale (v (Param::dhAmt), cleanMacro, 0.0f, 1.0f, legacy);
    tone.deHarshSpeed = v (Param::dhSpeed);
    tone.deEssOn = on (Param::deOn);
    tone.deEssAmount = daskel::macroScale (v (Param::deAmt), cleanMacro, 0.0f, 1.0f, legacy);
    tone.deEssFrequency = v (Param::deFreq);
    tone.deEssListen = on (Param::deListen);
    chain.tone.params = tone;

    for (int unit = 0; unit < daskel::numCompressors; ++unit)
    {
        // Binds the unit, so each member is looked up in that compressor's own run of positions.
        const auto c = [unit] (CompMember member) { return daskel::compParam (unit, member); };
        daskel::CompressorPair::Parameters p;
        p.on = on (c (CompMember::on));
        p.amount = daskel::macroScale (v (c (CompMember::amount)), bodyMacro, 0.0f, 1.0f, legacy);
        p.speed = v (c (CompMember::speed));
        p.blend = v (c (CompMember::blend));
        p.manual = on (c (CompMember::manual));
        p.thresholdDb = v (c (CompMember::thresh));
        p.ratio = v (c (CompMember::ratio));
        p.kneeDb = v (c (CompMember::knee));
        p.attackMs = v (c (CompMember::attack));
        p.releaseMs = v (c (CompMember::release));
        p.sidechainHpHz = v (c (CompMember::scHp));
        // Unit order matters: endOfBlock publishes index 0 as comp1 and index 1 as comp2.
        chain.compressors.params[(size_t)unit] = p;
    }

    daskel::ColourStage::Parameters colour;
    colour.satOn = on (Param::satOn);
    colour.satType = (int)v (Param::satType);
    colour.drive = daskel::macroScale (v (Param::satDrive), bodyMacro, 0.0f, 1.0f, legacy);
    colour.tone = v (Param::satTone);
    colour.mix = v (Param::satMix);
    colour.airOn = on (Param::airOn);
    colour.airAmount = daskel::macroScale (v (Param::airAmt), toneMacro, 0.0f, 1.0f, legacy);
    colour.airFrequency = v (Param::airFreq);
    chain.colour.params = colour;

    daskel::DoublerStage::Parameters doubler;
    doubler.enabled = on (Param::dblOn);
    doubler.voiceMode = (int)v (Param::dblVoices);
    doubler.detuneCents = v (Param::dblDetune);
    doubler.timeSpreadMs = v (Param::dblTime);
    doubler.formantSpread = v (Param::dblFormant);
    doubler.width = v (Param::dblWidth);
    doubler.level = v (Param::dblLevel);
    chain.doubler.params = doubler;

    daskel::SpaceStage::Parameters space;
    space.delayOn = on (Param::dlyOn);
    space.sync = (int)v (Param::dlySync);
    space.timeMs = v (Param::dlyTimeMs);
    space.feedback = v (Param::dlyFeedback);
    space.tone = v (Param::dlyTone);
    space.pingPong = on (Param::dlyPingPong);
    // In this stage the Space macro scales just the two mixes; at macro 0 both are 0 while time,
    // feedback and decay keep their settings.
    space.delayMix = daskel::macroScale (v (Param::dlyMix), spaceMacro, 0.0f, 1.0f, legacy);
    space.delayDuck = v (Param::dlyDuck);
    space.reverbOn = on (Param::revOn);
    space.space = (int)v (Param::revSpace);
    space.decay = v (Param::revDecay);
    space.preDelayMs = v (Param::revPreDelay);
    space.reverbTone = v (Param::revTone);
    space.width = v (Param::revWidth);
    space.reverbMix = daskel::macroScale (v (Param::revMix), spaceMacro, 0.0f, 1.0f, legacy);
    space.reverbDuck = v (Param::revDuck);
    chain.space.params = space;

    daskel::LevelStage::Parameters level;
    level.riderOn = on (Param::riderOn);
    level.target = v (Param::riderTarget);
    level.speed = v (Param::riderSpeed);
    // The limits are in dB: the default 6 becomes 12 at full macro and 0 at macro 0.
    level.range = daskel::macroScale (v (Param::riderRange), v (Param::macroLevel), 0.0f, 12.0f, legacy);
    level.limiterOn = on (Param::limOn);
    level.ceilingDb = v (Param::limCeiling);
    chain.level.params = level;
}
