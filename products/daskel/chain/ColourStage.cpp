/*
 * Saturates the audio in place, tilts its tone, adds an exciter and an air shelf, and smooths
 * setting changes so that they do not click. prepare must run first, as it sets the rate, clears
 * the filters and arms the first-block snap. process then calls blockStart to latch switches and
 * set ramp targets, and picks processFast when nothing moves or processRamped when something does.
 * Both run the same chain per sample: shaper, tilt, exciter, dry/wet mix, air.
 */
#include "products/daskel/chain/ColourStage.h"

#include <cmath>

namespace daskel
{
namespace dsp
{
void preparePitchShiftDelay (cavorn::dsp::PitchShifter& shifter, double sampleRate)
{
    shifter.prepare (sampleRate);
    shifter.ratios[0] = 2.0f;
    shifter.ratios[1] = 0.0f;
    shifter.voiceCount = 1;
}

// A memoryless curve: tanh of the input times d, divided by d again so that quiet signals keep
// roughly unit gain while loud ones bend. The floor of 0.05 keeps that division finite: type 0 at
// drive 0.1 would give 0.03 and uses 0.05.
float shapeSample (int type, float x, float drive) noexcept
{
    if (drive <= 0.0f)
        return x;
    x = std::clamp (x, -8.0f, 8.0f);
    if (type == 2)
    {
        const float d = std::max (0.5f * drive, 0.05f);
        return std::tanh ((0.08f * drive * x * x + x) * d) / d;
    }
    const float d = std::max ((type == 0 ? 0.3f : 0.45f) * drive, 0.05f);
    // The 0.15 offset makes the curve lopsided, which adds even harmonics; subtracting tanh (0.15
    // d) maps zero input back to zero.
    return (std::tanh ((x + 0.15f) * d) - std::tanh (0.15f * d)) / d;
}
} // namespace dsp

namespace
{
constexpr float kExciterFactor[3] = { 0.45f, 0.25f, 0.0f }; // Tape, Tube, Present
} // namespace

void ColourStage::prepare (double fs, int channelCount)
{
    sampleRate = fs;
    channels = dsp::clampChannels (channelCount);
    rate = fs > 0.0 ? fs : 48000.0;

    exciter.prepare (rate, channels);
    tiltState.fill (0.0f);
    for (auto& b : air)
    {
        b.setIdentity();
        b.clearState();
    }
    exciterAmount = exciterTarget = 0.0f;
    // Out-of-range markers: the comparisons in updateFilters fail against them, so both filters
    // get designed on first use.
    designedTone = 1.0e9f;
    designedAirGain = designedAirHz = -1.0f;

    // 20 ms for parameter ramps and 10 ms for switch and type fades: at 48 kHz, 960 samples and a
    // step of 1/480.
    rampLength = std::max (1, (int)std::round (0.02 * rate));
    fadeStep = (float)(1.0 / std::max (0.01 * rate, 1.0));
    satFade.step = airFade.step = fadeStep;
    firstBlock = true;
}

void ColourStage::updateFilters() noexcept
{
    if (toneValue.current != designedTone)
    {
        designedTone = toneValue.current;
        const float d = 3.0f * designedTone;
        // Highs settle at up and lows at down, because the low-passed part is weighted by down -
        // up. Tone 1 gives +1.5 dB above and -1.5 dB below the 1200 Hz pivot; tone 0 gives weights
        // 1 and 0, a flat response.
        const float up = std::pow (10.0f, d / 40.0f), down = std::pow (10.0f, -d / 40.0f);
        tiltDirect = up;
        tiltLow = down - up;
        const float t = (float)std::tan (3.14159265358979 * 1200.0 / rate);
        tiltG = t / (1.0f + t);
    }
    if (airGainDb.current != designedAirGain || airHz.current != designedAirHz)
    {
        designedAirGain = airGainDb.current;
        designedAirHz = airHz.current;
        const float f = std::min ((float)(0.45 * rate), designedAirHz);
        for (auto& b : air)
            dsp::setShelf (b, f, designedAirGain, rate, 1.0f);
    }
}

void ColourStage::blockStart() noexcept
{
    const auto& p = params;
    const int type = std::clamp (p.satType, 0, 2);

    if (firstBlock)
    {
        firstBlock = false;
        satLatched = p.satOn;
        airLatched = p.airOn;
        satFade.snapTo (satLatched);
        airFade.snapTo (airLatched);
        currentType = previousType = type;
        typeFade = 1.0f;
        shaperDrive.jumpTo (3.0f * p.drive);
        wetMix.jumpTo (std::clamp (p.mix, 0.0f, 1.0f));
        toneValue.jumpTo (p.tone);
        airGainDb.jumpTo (6.0f * p.airAmount);
        airHz.jumpTo (p.airFrequency);
    }

    // Has to run before the latches are refreshed below, since it looks for the off-to-on edge.
    // State is cleared only when the fade sits at zero; clearing it while the saturation is still
    // heard would click.
    if (p.satOn && !satLatched && satFade.ramp <= 0.0f)
    {
        tiltState.fill (0.0f);
        exciter.prepare (rate, channels);
    }
    if (p.airOn && !airLatched && airFade.ramp <= 0.0f)
        for (auto& b : air)
            b.clearState();
    satLatched = p.satOn;
    airLatched = p.airOn;

    if (type != currentType)
    {
        if (!satLatched && satFade.ramp <= 0.0f)
        {
            currentType = previousType = type;
            typeFade = 1.0f;
        }
        else if (typeFade >= 1.0f)
        {
            previousType = currentType;
            currentType = type;
            typeFade = 0.0f;
        }
        else if (type == previousType)
        {
            // Going back to the type being faded out swaps the pair and mirrors the progress, 0.3
            // becoming 0.7, so the blend carries on from where it was.
            previousType = currentType;
            currentType = type;
            typeFade = 1.0f - typeFade;
        }
        else
        {
            currentType = type;
            typeFade = 0.0f;
        }
    }

    shaperDrive.setTarget (3.0f * p.drive, rampLength);
    wetMix.setTarget (std::clamp (p.mix, 0.0f, 1.0f), rampLength);
    toneValue.setTarget (p.tone, rampLength);
    airGainDb.setTarget (6.0f * p.airAmount, rampLength);
    airHz.setTarget (p.airFrequency, rampLength);
    // Reads currentType, so it must follow the type selection above. Tube at drive 0.25 and full
    // mix aims for 0.25 * 0.25 = 0.0625; Present gets none.
    exciterTarget = p.satOn ? p.drive * kExciterFactor[currentType] * std::clamp (p.mix, 0.0f, 1.0f) : 0.0f;
}

float ColourStage::saturate (int channel, float x, int type) noexcept
{
    (void)channel;
    return dsp::shapeSample (type, x, shaperDrive.current);
}

void ColourStage::process (float* const* channelData, int numSamples) noexcept
{
    if (numSamples <= 0)
        return;
    blockStart();

    // Steady means that both switch fades sit at the end their latch asks for and no ramp moves.
    // exciterAmount is left out of the test because both paths keep smoothing it.
    const bool settled = (satFade.ramp <= 0.0f || satFade.ramp >= 1.0f) &&
                         (airFade.ramp <= 0.0f || airFade.ramp >= 1.0f) && satFade.ramp == (satLatched ? 1.0f : 0.0f) &&
                         airFade.ramp == (airLatched ? 1.0f : 0.0f) && typeFade >= 1.0f && !shaperDrive.moving() &&
                         !wetMix.moving() && !toneValue.moving() && !airGainDb.moving() && !airHz.moving();
    if (settled)
    {
        processFast (channelData, numSamples);
        return;
    }

    for (int offset = 0; offset < numSamples; offset += 32)
    {
        const int count = std::min (32, numSamples - offset);
        processRamped (channelData, offset, count);
        if (typeFade >= 1.0f)
            previousType = currentType;
    }
}

void ColourStage::processFast (float* const* channelData, int numSamples) noexcept
{
    // One call per block is enough while no ramp moves; it also picks up the final value of a ramp
    // that ended in the previous block's last piece.
    updateFilters();
    const bool satIn = satLatched, airIn = airLatched;
    const float mix = wetMix.current;
    for (int i = 0; i < numSamples; ++i)
    {
        exciterAmount += (exciterTarget - exciterAmount) * 0.001f;
        for (int c = 0; c < channels; ++c)
        {
            const float x = channelData[c][i];
            float out = x;
            if (satIn)
            {
                const float s = saturate (c, x, currentType);
                auto& z = tiltState[(size_t)c];
                // One-pole low-pass in trapezoidal form: z carries the state to the next sample,
                // and lp is the low part that the tilt re-weights.
                const float v = (s - z) * tiltG;
                const float lp = v + z;
                z = lp + v;
                const float e = exciter.process (c, tiltDirect * s + tiltLow * lp, exciterAmount);
                out = e * mix + (1.0f - mix) * x;
            }
            if (airIn)
                out = air[(size_t)c].process (out);
            channelData[c][i] = out;
        }
    }
}

void ColourStage::processRamped (float* const* channelData, int offset, int count) noexcept
{
    updateFilters();
    for (int i = offset; i < offset + count; ++i)
    {
        exciterAmount += (exciterTarget - exciterAmount) * 0.001f;
        shaperDrive.advance();
        const float mix = wetMix.advance();
        toneValue.advance();
        airGainDb.advance();
        airHz.advance();
        const float wSat = satFade.advance (satLatched);
        const float wAir = airFade.advance (airLatched);
        if (typeFade < 1.0f)
            typeFade = std::min (1.0f, typeFade + fadeStep);
        const float wType = dsp::raisedCosine (typeFade);
        // A section switched off keeps running until its ramp reaches zero, so that the fade-out
        // still has a processed signal to fade from.
        const bool satRuns = satLatched || satFade.ramp > 0.0f;
        const bool airRuns = airLatched || airFade.ramp > 0.0f;

        for (int c = 0; c < channels; ++c)
        {
            const float x = channelData[c][i];
            float out = x;
            if (satRuns)
            {
                float s = saturate (c, x, currentType);
                if (wType < 1.0f)
                    s = (1.0f - wType) * saturate (c, x, previousType) + wType * s;
                auto& z = tiltState[(size_t)c];
                const float v = (s - z) * tiltG;
                const float lp = v + z;
                z = lp + v;
                const float e = exciter.process (c, tiltDirect * s + tiltLow * lp, exciterAmount);
                out = (e * mix + (1.0f - mix) * x) * wSat + (1.0f - wSat) * x;
            }
            if (airRuns)
                out = (1.0f - wAir) * out + wAir * air[(size_t)c].process (out);
            channelData[c][i] = out;
        }
    }
}
} // namespace daskel
