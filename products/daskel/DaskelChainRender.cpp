/*
 * Predicts the filtering of the current settings by sending an impulse through separate copies of
 * three stages. updateChainResponse puts the fit's switches and gains over a snapshot of the live
 * parameters, renders that, and does the same for the heard chain when a heard profile is held.
 * The result is cached under a key made of the inputs, so repeated fits with unchanged settings
 * skip the renders.
 */
#include "products/daskel/DaskelAudioProcessor.h"

#include "products/daskel/match/ChainResponse.h"

#include <cmath>

using daskel::Param;
namespace match = daskel::match;

// The chain response the tone fit predicts with: the filters of stages 1, 3
// and 5 rendered offline on private stage objects, kept until a setting it
// depends on changes.

match::ChainSnapshot DaskelAudioProcessor::snapshotChain() const
{
    const auto v = [this] (Param p) { return values.load (p); };
    match::ChainSnapshot s;
    s.hpOn = v (Param::inHpOn) > 0.5f;
    s.hpFreq = v (Param::inHpFreq);
    for (int b = 0; b < daskel::numEqBands; ++b)
    {
        const auto i = (size_t)b;
        s.eqOn[i] = v (daskel::eqParam (b, daskel::EqMember::on)) > 0.5f;
        s.eqFreq[i] = v (daskel::eqParam (b, daskel::EqMember::freq));
        s.eqGain[i] = v (daskel::eqParam (b, daskel::EqMember::gain));
        s.eqQ[i] = v (daskel::eqParam (b, daskel::EqMember::q));
    }
    s.eq1Type = (int)v (Param::eq1Type);
    s.eq5Type = (int)v (Param::eq5Type);
    s.airOn = v (Param::airOn) > 0.5f;
    s.airAmt = v (Param::airAmt);
    s.airFreq = v (Param::airFreq);
    return s;
}

// Takes only the switches and gains from the fit, plus the air amount. Frequencies, Q, band types,
// the high-pass and the other two bands stay as the live parameters have them.
match::ChainSnapshot DaskelAudioProcessor::chainWithFittedValues (const match::FitBase& fit) const
{
    auto s = snapshotChain();
    // Each pair holds a band counted from zero and the index of its switch in the fit; the gain
    // sits directly after the switch.
    const std::pair<int, int> bands[] = { { 0, match::fEq1On }, { 1, match::fEq2On }, { 3, match::fEq4On } };
    for (const auto& [band, on] : bands)
    {
        s.eqOn[(size_t)band] = match::FitBase::on (fit[on]);
        s.eqGain[(size_t)band] = fit[on + 1];
    }
    s.airOn = match::FitBase::on (fit[match::fAirOn]);
    s.airAmt = fit[match::fAirAmt];
    return s;
}

// The floor of 4096 samples applies at 48 kHz, where 50 ms is only 2400; at 192 kHz the 50 ms win
// with 9600.
int DaskelAudioProcessor::chainRenderPreRoll (double fs)
{
    return std::max (4096, (int)std::ceil (0.05 * fs));
}

match::BandCurve DaskelAudioProcessor::renderChainResponse (const match::ChainSnapshot& s) const
{
    // Before preparation the host rate may still be 0, so 48 kHz stands in.
    const double fs = getSampleRate() > 0.0 ? getSampleRate() : 48000.0;
    const int revision = juce::jlimit (1, 2, dspRevision.load());

    daskel::InputStage input;
    daskel::ToneStage tone;
    daskel::ColourStage colour;
    input.setRevision (revision);
    tone.setRevision (revision);
    colour.setRevision (revision);
    input.prepare (fs, 1);
    tone.prepare (fs, 1);
    colour.prepare (fs, 1);

    auto& in = input.params;
    in.hpOn = s.hpOn;
    in.hpFrequency = s.hpFreq;
    // This and the other switches set to false below leave just the filters running, so one
    // impulse is enough to describe the chain.
    in.gateOn = in.breathOn = in.cleanOn = false;
    auto& eq = tone.params;
    eq.bandOn = s.eqOn;
    eq.bandFrequency = s.eqFreq;
    eq.bandGainDb = s.eqGain;
    eq.bandQ = s.eqQ;
    eq.band1Type = s.eq1Type;
    eq.band5Type = s.eq5Type;
    eq.deHarshOn = eq.deEssOn = false;
    auto& air = colour.params;
    air.satOn = false;
    air.airOn = s.airOn;
    air.airAmount = s.airAmt;
    air.airFrequency = s.airFreq;

    constexpr int kLength = 16384;
    // The silence ahead of the impulse gives the stages time to settle on the settings written
    // above.
    const int preRoll = chainRenderPreRoll (fs);
    std::vector<float> buffer ((size_t)(preRoll + kLength), 0.0f);
    buffer[(size_t)preRoll] = 1.0f;
    // The last block may be short: at 192 kHz the 25984 samples make 50 full blocks and one of
    // 384. Both pointers share a buffer because the stages were prepared for one channel.
    for (int start = 0; start < (int)buffer.size(); start += 512)
    {
        const int n = std::min (512, (int)buffer.size() - start);
        float* channels[2] = { buffer.data() + start, buffer.data() + start };
        input.process (channels, n);
        tone.process (channels, n);
        colour.process (channels, n);
    }
    // Measuring starts at the impulse, so the silence before it adds no delay to the response.
    return match::impulseBandResponse (buffer.data() + preRoll, fs);
}

// Returns a reference to the cached member, so a later call with other inputs rewrites what the
// caller is holding.
const match::ChainResponse& DaskelAudioProcessor::updateChainResponse (const match::FitBase& fit)
{
    const auto snapshot = chainWithFittedValues (fit);
    const double fs = getSampleRate() > 0.0 ? getSampleRate() : 48000.0;
    const bool heardCounts = heardProfile.isPresent();

    // Whatever the result depends on has to be in this key; a setting left out would let a stale
    // response be returned.
    std::vector<float> key{ (float)fs,
                            (float)juce::jlimit (1, 2, dspRevision.load()),
                            heardCounts ? 1.0f : 0.0f,
                            fit[match::fEq1Freq],
                            fit[match::fEq2Freq],
                            fit[match::fEq4Freq],
                            fit[match::fEq1Q],
                            fit[match::fEq2Q],
                            fit[match::fEq4Q],
                            fit[match::fAirFreq],
                            fit[match::fEq1Type] };
    key.insert (key.end(), fit.v.begin(), fit.v.begin() + match::numFitted);
    const auto numbers = snapshot.toNumbers();
    key.insert (key.end(), numbers.begin(), numbers.end());
    if (heardCounts)
    {
        const auto heardNumbers = heardChain.toNumbers();
        key.insert (key.end(), heardNumbers.begin(), heardNumbers.end());
    }
    if (chainResponse.valid && key == chainResponseKey)
        return chainResponse;

    const auto curve = renderChainResponse (snapshot);
    ++chainRenders;
    chainResponse.build (fit, fs, curve);
    if (heardCounts)
    {
        const auto heardCurve = renderChainResponse (heardChain);
        ++chainRenders;
        // Positive where the present curve lies above the one for the heard chain.
        for (int b = 0; b < match::numBands; ++b)
            chainResponse.heardDelta[(size_t)b] = curve[(size_t)b] - heardCurve[(size_t)b];
    }
    // Stored only after the renders and the build are done, so the key describes the finished
    // response.
    chainResponseKey = std::move (key);
    return chainResponse;
}
