/*
 * Conditions the incoming voice with a gate, a breath reducer and a low-level clean-up, each a
 * smoothed gain, and applies their product after an optional lookahead delay and high-pass.
 * process() redesigns the high-pass if needed, runs the loop for the current revision, then clears
 * denormals from the filters. Both loops measure the undelayed input, so with lookahead on the
 * gains begin to move before the sound that caused them is output. They share outputSample() and
 * advanceLookahead(), and differ in breath detection and gain smoothing. Until prepare() has sized
 * the rings, process() leaves the audio as it is.
 */
#include "products/daskel/chain/InputStage.h"

#include <cmath>
#include <limits>

namespace daskel
{
namespace
{
constexpr float kCleanupLevel = 0.003f; // about −50.5 dBFS

// One attack/release follower step.
inline float follow (float envelope, float x, float attack, float release) noexcept
{
    // The coefficient is the share of the old envelope that is kept, so a smaller one follows
    // faster.
    const float a = x > envelope ? attack : release;
    return a * envelope + (1.0f - a) * x;
}
} // namespace

InputStage::InputStage()
{
    // Gives the gain smoothers usable coefficients even before prepare() runs.
    updateCoefficients();
}

void InputStage::prepare (double fs, int channelCount)
{
    sampleRate = fs;
    channels = dsp::clampChannels (channelCount);
    const double rate = fs > 0.0 ? fs : 48000.0;

    // 5 ms is 240 samples at 48 kHz. The delay is set by where writeIndex wraps, not by the length
    // of the vectors.
    lookaheadLength = std::max (1, (int)std::round (0.005 * rate));
    for (auto& ring : lookahead)
        ring.assign ((size_t)(lookaheadLength + 8), 0.0f);
    writeIndex = 0;
    hpRamp.prepare (rate);
    lookaheadRamp.prepare (rate);

    for (auto& channel : highPass)
        for (auto& section : channel)
            section.clearState();
    // No real frequency matches -1, so the next block designs the filter for the new rate.
    lastHpFrequency = -1.0f;

    gateEnvelope = cleanEnvelope = 0.0f;
    // All gains start fully open, so the first sound is not faded in.
    gateGain = cleanGain = breathGain = 1.0f;
    legacyLowpass.fill (0.0f);
    broadEnvelope = highEnvelope = 0.0f;

    breath.prepare (rate, channels);
    breathDown = dsp::onePoleFactorCoefficient (0.998, rate);
    breathUp = dsp::onePoleTimeCoefficient (0.0015, rate);
    updateCoefficients();
}

void InputStage::setRevision (int newRevision)
{
    revision = dsp::clampRevision (newRevision);
    // The filter's Q values depend on the revision, so the cached frequency is dropped to force a
    // redesign even if the frequency setting is unchanged.
    lastHpFrequency = -1.0f;
    if (sampleRate > 0.0)
        updateCoefficients();
}

void InputStage::updateCoefficients()
{
    const double rate = sampleRate > 0.0 ? sampleRate : 48000.0;
    gateClosing = dsp::onePoleFactorCoefficient (0.997, rate);
    gateOpening = dsp::onePoleTimeCoefficient (0.001, rate);
    cleanSmoothing = dsp::onePoleFactorCoefficient (0.998, rate);
}

void InputStage::designHighPass() noexcept
{
    const float f = params.hpFrequency;
    const float larger = std::max (std::abs (f), std::abs (lastHpFrequency));
    // This runs every block, so an unchanged frequency returns early and skips the trigonometry
    // and both designs.
    if (std::abs (f - lastHpFrequency) <= std::numeric_limits<float>::epsilon() * larger)
        return;
    lastHpFrequency = f;

    // Revision 2: a fourth-order Butterworth. Revision 1: two equal sections
    // with a softer knee (about −12 dB at the corner).
    constexpr double pi = 3.141592653589793;
    // Revision 2 uses Q values of about 0.541 and 1.307, whose product of 0.707 puts the corner at
    // -3 dB. Revision 1 uses about 0.502 twice.
    const float q1 =
        revision >= 2 ? (float)(1.0 / (2.0 * std::cos (pi / 8.0))) : (float)(1.0 / (2.0 * std::cos (pi / 32.0)));
    const float q2 = revision >= 2 ? (float)(1.0 / (2.0 * std::cos (3.0 * pi / 8.0))) : q1;
    const double rate = sampleRate > 0.0 ? sampleRate : 48000.0;
    const auto first = dsp::makeCutCoefficients (talvane::dsp::eqHighPass, f, q1, rate);
    const auto second = dsp::makeCutCoefficients (talvane::dsp::eqHighPass, f, q2, rate);
    for (auto& channel : highPass)
    {
        dsp::setCoefficients (channel[0], first);
        dsp::setCoefficients (channel[1], second);
    }
}

// The slot is read before it is overwritten, so the delayed sample is exactly lookaheadLength
// frames old. The ring is written even when lookahead is off, which gives its fade-in real audio
// to blend.
float InputStage::outputSample (int channel, float x, float lookaheadWeight, float hpWeight, float gain) noexcept
{
    auto& ring = lookahead[(size_t)channel];
    const float delayed = ring[(size_t)writeIndex];
    ring[(size_t)writeIndex] = x;
    const float in = dsp::SwitchFade::mix (x, delayed, lookaheadWeight);

    // The filter always runs, so it is warm when it fades in.
    auto& sections = highPass[(size_t)channel];
    const float filtered = sections[1].process (sections[0].process (in));
    return gain * dsp::SwitchFade::mix (in, filtered, hpWeight);
}

// Must run once per frame, after every channel has used the slot; a step between channels would
// put them at different delays.
void InputStage::advanceLookahead() noexcept
{
    writeIndex = writeIndex + 1 >= lookaheadLength ? 0 : writeIndex + 1;
}

void InputStage::process (float* const* channelData, int numSamples) noexcept
{
    if (numSamples <= 0 || lookahead[0].empty())
        return;

    designHighPass();
    if (revision >= 2)
        processRevision2 (channelData, numSamples);
    else
        processRevision1 (channelData, numSamples);

    for (auto& channel : highPass)
        for (auto& section : channel)
            dsp::clearDenormals (section);
}

void InputStage::processRevision2 (float* const* channelData, int numSamples) noexcept
{
    const double rate = sampleRate > 0.0 ? sampleRate : 48000.0;
    const float gateThreshold = dsp::gain (params.gateThresholdDb);
    const float gateFloor = dsp::gain (-params.gateRangeDb);
    const float gateAttack = dsp::followerCoefficient (0.0005, rate);
    const float gateRelease = dsp::followerCoefficient (std::max (params.gateReleaseMs, 0.01f) * 0.001, rate);
    const float cleanAttack = dsp::followerCoefficient (0.005, rate);
    const float cleanRelease = dsp::followerCoefficient (0.08, rate);
    breath.setBlockSettings (params.breathOn, params.breathAmount, params.breathSensitivity);

    float* left = channelData[0];
    // In mono both pointers refer to the same channel, so the level below comes out as the plain
    // magnitude of the sample.
    float* right = channels > 1 ? channelData[1] : channelData[0];
    for (int i = 0; i < numSamples; ++i)
    {
        const float x0 = left[i], x1 = right[i];
        const float level = (float)std::sqrt (((double)x0 * x0 + (double)x1 * x1) * 0.5);

        gateEnvelope = follow (gateEnvelope, level, gateAttack, gateRelease);
        // Below the threshold the gain falls in proportion to the envelope. With a threshold of
        // 0.01 and an envelope of 0.005 it is 0.5, so a sound 6 dB under is lowered by 6 dB more,
        // down to the floor set by the range. The tiny minimum prevents division by zero.
        const float gateTarget = (!params.gateOn || gateThreshold < gateEnvelope)
                                     ? 1.0f
                                     : std::max (gateEnvelope / std::max (gateThreshold, 1.0e-9f), gateFloor);
        // The opening speed applies only when the target is fully open; a partial rise below the
        // threshold still moves at the closing speed.
        gateGain += (gateTarget - gateGain) * (gateTarget >= 1.0f && gateGain < 1.0f ? gateOpening : gateClosing);

        const float breathTarget = breath.processSample (x0, x1);
        breathGain += (breathTarget - breathGain) * (breathGain > breathTarget ? breathDown : breathUp);

        cleanEnvelope = follow (cleanEnvelope, level, cleanAttack, cleanRelease);
        // Works like the gate with a fixed threshold, but cleanAmount limits the cut. An envelope
        // of 0.0015 gives 0.5, and with an amount of 0.3 the gain stops at 0.7.
        const float cleanTarget = (!params.cleanOn || cleanEnvelope > kCleanupLevel)
                                      ? 1.0f
                                      : std::max (cleanEnvelope / kCleanupLevel, 1.0f - params.cleanAmount);
        cleanGain += (cleanTarget - cleanGain) * cleanSmoothing;

        // Both ramps advance once per frame, and the channels share the result, so the stereo
        // image does not shift during a fade.
        const float lookaheadWeight = lookaheadRamp.advance (lookaheadIn());
        const float hpWeight = hpRamp.advance (params.hpOn);
        const float g = gateGain * breathGain * cleanGain;
        left[i] = outputSample (0, x0, lookaheadWeight, hpWeight, g);
        // In mono, right points at left, so a second call would overwrite the finished sample.
        if (channels > 1)
            right[i] = outputSample (1, x1, lookaheadWeight, hpWeight, g);
        advanceLookahead();
    }
}

// The gain smoothing here uses fixed steps per sample, so its speed depends on the sample rate:
// 0.003 means a time constant of about 333 samples, 7 ms at 48 kHz but 3.5 ms at 96 kHz.
void InputStage::processRevision1 (float* const* channelData, int numSamples) noexcept
{
    const double rate = sampleRate > 0.0 ? sampleRate : 48000.0;
    const float gateThreshold = dsp::gain (params.gateThresholdDb);
    const float gateFloor = dsp::gain (-params.gateRangeDb);
    const float gateAttack = dsp::followerCoefficient (0.0005, rate);
    const float gateRelease = dsp::followerCoefficient (std::max (params.gateReleaseMs, 0.01f) * 0.001, rate);
    const float attack = dsp::followerCoefficient (0.005, rate);
    const float release = dsp::followerCoefficient (0.08, rate);
    const float amount = params.breathAmount;
    const float breathFloor = dsp::gain (-14.0f * amount);

    float* left = channelData[0];
    float* right = channels > 1 ? channelData[1] : channelData[0];
    for (int i = 0; i < numSamples; ++i)
    {
        const float x0 = left[i], x1 = right[i];
        const float level = (float)std::sqrt (((double)x0 * x0 + (double)x1 * x1) * 0.5);

        gateEnvelope = follow (gateEnvelope, level, gateAttack, gateRelease);
        const float gateTarget = (!params.gateOn || gateThreshold < gateEnvelope)
                                     ? 1.0f
                                     : std::max (gateEnvelope / std::max (gateThreshold, 1.0e-9f), gateFloor);
        gateGain += (gateTarget - gateGain) * 0.003f;

        // Subtracting a running low-pass leaves the high part of the signal. The difference is
        // taken before the state is updated, so it compares the sample with the past only.
        const float d0 = x0 - legacyLowpass[0];
        legacyLowpass[0] = 0.9f * legacyLowpass[0] + 0.1f * x0;
        float d1 = d0;
        if (channels > 1)
        {
            d1 = x1 - legacyLowpass[1];
            legacyLowpass[1] = 0.9f * legacyLowpass[1] + 0.1f * x1;
        }
        // In mono d1 equals d0, so this reduces to the magnitude of the one channel.
        const float highLevel = std::sqrt ((d0 * d0 + d1 * d1) * 0.5f);
        broadEnvelope = follow (broadEnvelope, level, attack, release);
        highEnvelope = follow (highEnvelope, highLevel, attack, release);

        float breathTarget = 1.0f;
        if (params.breathOn)
        {
            // Counts only the share of high content above 0.35 of the broad level; the minimum on
            // the divisor covers silence.
            const float ratio = std::clamp (highEnvelope / std::max (broadEnvelope, 1.0e-6f) - 0.35f, 0.0f, 1.0f);
            const float quiet =
                std::clamp (broadEnvelope / ((1.0f - params.breathSensitivity) * 0.1f + 0.02f), 0.0f, 1.0f);
            // Only sound that is both quiet and rich in highs counts as breath. With a sensitivity
            // of 0.5 the reference is 0.07, so an envelope of 0.035 gives quiet = 0.5. A high
            // share of 0.75 gives ratio = 0.4, and breathiness is 2 * 0.5 * 0.4 = 0.4. An amount
            // of 0.5 then sets the target to 0.8.
            const float breathiness = std::clamp (2.0f * (1.0f - quiet) * ratio, 0.0f, 1.0f);
            breathTarget = std::max (1.0f - breathiness * amount, breathFloor);
        }
        // Falling and rising use the same step here, unlike revision 2, which has a separate speed
        // for each direction.
        breathGain += (breathTarget - breathGain) * 0.002f;

        cleanEnvelope = follow (cleanEnvelope, level, attack, release);
        const float cleanTarget = (!params.cleanOn || cleanEnvelope > kCleanupLevel)
                                      ? 1.0f
                                      : std::max (cleanEnvelope / kCleanupLevel, 1.0f - params.cleanAmount);
        cleanGain += (cleanTarget - cleanGain) * 0.002f;

        const float lookaheadWeight = lookaheadRamp.advance (lookaheadIn());
        const float hpWeight = hpRamp.advance (params.hpOn);
        const float g = gateGain * breathGain * cleanGain;
        left[i] = outputSample (0, x0, lookaheadWeight, hpWeight, g);
        if (channels > 1)
            right[i] = outputSample (1, x1, lookaheadWeight, hpWeight, g);
        advanceLookahead();
    }
}
} // namespace daskel
