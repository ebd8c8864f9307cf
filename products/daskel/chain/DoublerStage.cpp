/*
 * Adds two or four detuned, delayed, tone-tilted and panned copies of the voice to the signal in
 * place. Each process() call first runs blockStart(), which turns the settings into targets, then
 * handles one sample at a time: fold to mono, store in each voice's delay line, then delayed read,
 * pitch shifter, tilt and pan. Delay lines and ramps keep moving while the stage is silent, so
 * prime() can rebuild a shifter's history from them when its voice starts. prepare() must come
 * first, as it sizes the lines and sets the step sizes.
 */
#include "products/daskel/chain/DoublerStage.h"

#include "products/daskel/chain/ColourStage.h"

#include <cmath>

namespace daskel
{
namespace
{
struct VoiceShape
{
    float cents, tilt, pan, delay;
};
// Per voice: pitch in units of the detune, tone tilt, pan and delay factors.
constexpr VoiceShape kVoiceShapes[4] = {
    { 1.0f, 1.0f, -1.0f, 0.4f },
    { -1.0f, -1.0f, 1.0f, 0.6f },
    { 2.0f, 0.5f, -0.5f, 0.8f },
    { -2.0f, -0.5f, 0.5f, 1.0f },
};

// The tolerance is relative, about one float rounding step of the larger value. The tiny absolute
// floor makes two zeros compare equal.
bool differs (float a, float b)
{
    const float scale = std::max (std::abs (a), std::abs (b));
    return std::abs (a - b) > std::max (1.19e-7f * scale, 1.18e-38f);
}
} // namespace

void DoublerStage::prepare (double fs, int channelCount)
{
    sampleRate = fs;
    channels = dsp::clampChannels (channelCount);
    rate = fs > 0.0 ? fs : 48000.0;

    for (auto& v : voices)
    {
        dsp::preparePitchShiftDelay (v.shifter, rate);
        // A priming read reaches back 0.08 s plus the voice delay, so 0.13 s leaves about 50 ms
        // for the delay. At 48 kHz that is 6256 samples, of which priming takes 3848.
        v.line.setSize ((int)std::ceil (rate * 0.13) + 16);
        // A negative delay means none has been set yet; blockStart() replaces it with the first
        // target.
        v.current = v.previous = v.target = -1.0;
        v.phase = v.crossfadeGain = 1.0f;
        v.lowState = 0.0f;
        v.highGain.jumpTo (1.0f);
        v.lowGain.jumpTo (0.0f);
    }
    crossfadeStep = (float)(1.0 / (rate * 0.03));
    fadeStep = (float)(1.0 / (rate * 0.01));
    rampLength = std::max (1.0, rate * 0.02);
    const double t = std::tan (3.14159265358979 * 1000.0 / rate);
    tiltCoefficient = (float)(t / (t + 1.0));
    width.jumpTo (0.0f);
    levelNow = levelTarget = 0.0f;
    fourPhase = fourGain = 0.0f;
    fold.prepare (rate);
    primeSamples = (int)std::ceil (rate * 0.08) + 8;
    active = needsPriming = rampsMoving = false;
    firstBlock = true;
    // Negative values differ from any real setting, so the next blockStart() computes both ratios
    // and tilts.
    lastDetune = lastFormant = -1.0f;
    activity = 0.0f;
}

void DoublerStage::blockStart() noexcept
{
    const auto& p = params;
    if (differs (p.detuneCents, lastDetune))
    {
        lastDetune = p.detuneCents;
        for (int k = 0; k < numVoices; ++k)
        {
            auto& s = voices[(size_t)k].shifter;
            // With a detune of 12 cents the third voice gets 24 cents, a ratio of 2^0.02 or about
            // 1.014.
            s.ratios[0] = std::pow (2.0f, kVoiceShapes[k].cents * p.detuneCents / 1200.0f);
            s.ratios[1] = 0.0f;
            s.voiceCount = 1;
        }
    }
    if (differs (p.formantSpread, lastFormant))
    {
        lastFormant = p.formantSpread;
        for (int k = 0; k < numVoices; ++k)
        {
            auto& v = voices[(size_t)k];
            // The tilt in dB is split evenly between the bands. A spread of 0.2 and a tilt of 1
            // give 0.5 dB: highs up 0.25 dB (1.029), lows down 0.25 dB (0.972). lowGain holds l -
            // h because process() adds the low band on top of the full signal, which already
            // carries h.
            const float a = kVoiceShapes[k].tilt * p.formantSpread * 2.5f;
            const float h = std::pow (10.0f, a / 40.0f), l = std::pow (10.0f, -a / 40.0f);
            if (firstBlock)
            {
                v.highGain.jumpTo (h);
                v.lowGain.jumpTo (l - h);
            }
            else
            {
                v.highGain.glideTo (h, rampLength);
                v.lowGain.glideTo (l - h, rampLength);
                rampsMoving = true;
            }
        }
    }

    levelTarget = p.enabled ? p.level : 0.0f;
    // needsPriming is false after prepare(), so a stage enabled from its first block starts
    // without priming, while one that has spent a block disabled primes when it starts.
    if (!p.enabled)
        needsPriming = true;
    width.glideTo (std::clamp (p.width, 0.0f, 1.0f), rampLength);

    const double base = p.timeSpreadMs * 0.001 * rate;
    for (int k = 0; k < numVoices; ++k)
    {
        auto& v = voices[(size_t)k];
        // The three extra samples keep the interpolated read off the newest samples when the time
        // spread is zero. At 15 ms and 48 kHz the first voice gets 288 + 3 samples.
        v.target = base * kVoiceShapes[k].delay + 3.0;
        if (v.current < 0.0)
            v.current = v.previous = v.target;
    }
    fold.singleChannelAllowed = revision >= 2;

    // Nothing has sounded yet, so everything starts at its target instead of gliding from the
    // reset values.
    if (firstBlock)
    {
        firstBlock = false;
        width.jumpTo (width.target);
        for (auto& v : voices)
        {
            v.current = v.previous = v.target;
            v.phase = v.crossfadeGain = 1.0f;
        }
        fourPhase = fourGain = p.voiceMode == 1 ? 1.0f : 0.0f;
    }
}

float DoublerStage::readDelayed (const Voice& v) const noexcept
{
    const float b = v.line.readLagrange (v.current);
    if (v.phase >= 1.0f)
        return b;
    const float a = v.line.readLagrange (v.previous);
    return a + (b - a) * v.crossfadeGain;
}

// Replays the delayed signal into the shifter's line, oldest sample first. It stops at k = 1
// because the present sample enters through shifter.process() in the same pass. During a crossfade
// the history is taken at the target delay, where the voice will settle.
void DoublerStage::prime (Voice& v) noexcept
{
    const double delay = v.phase < 1.0f ? v.target : v.current;
    for (int k = primeSamples; k >= 1; --k)
        v.shifter.line.write (v.line.readLagrange ((double)k + delay));
}

void DoublerStage::process (float* const* channelData, int numSamples) noexcept
{
    if (numSamples <= 0)
        return;
    blockStart();
    const bool four = params.voiceMode == 1;
    float* left = channelData[0];
    float* right = channels > 1 ? channelData[1] : nullptr;
    double sum = 0.0;

    std::array<float, numVoices> leftPan{}, rightPan{};
    float pannedFor = -1.0f;

    for (int i = 0; i < numSamples; ++i)
    {
        // This smoothing is per sample, whatever the rate: fading from 0.5 to the silence
        // threshold takes about 8,500 samples.
        levelNow += (levelTarget - levelNow) * 0.001f;
        const float x = right != nullptr ? fold.process (left[i], right[i]) : left[i];

        const bool wasAtStart = fourPhase <= 0.0f;
        if (four && fourPhase < 1.0f)
            fourPhase = std::min (1.0f, fourPhase + fadeStep);
        else if (!four && fourPhase > 0.0f)
            fourPhase = std::max (0.0f, fourPhase - fadeStep);
        fourGain = dsp::raisedCosine (fourPhase);
        const bool fourStarted = wasAtStart && fourPhase > 0.0f;

        for (auto& v : voices)
        {
            if (v.phase < 1.0f)
            {
                v.phase = std::min (1.0f, v.phase + crossfadeStep);
                v.crossfadeGain = dsp::raisedCosine (v.phase);
            }
            else if (v.target != v.current)
            {
                v.previous = v.current;
                v.current = v.target;
                v.phase = v.crossfadeGain = 0.0f;
            }
            if (rampsMoving)
            {
                v.highGain.advance();
                v.lowGain.advance();
            }
            v.line.write (x);
        }
        width.advance();

        // The smoothed level only approaches zero, so a small threshold ends the work. Skipping
        // here leaves the dry signal untouched.
        if (levelNow <= 0.0001f)
        {
            if (active)
            {
                active = false;
                needsPriming = true;
            }
            continue;
        }

        // Voices three and four keep running until their fade-out is complete, not just until the
        // mode changes.
        const int sounding = fourGain > 0.0f ? 4 : 2;
        if (!active)
        {
            active = true;
            if (needsPriming)
                for (int k = 0; k < sounding; ++k)
                    prime (voices[(size_t)k]);
            needsPriming = false;
        }
        else if (fourStarted)
        {
            // The first pair is already sounding, so only the newly started pair needs its history
            // filled.
            prime (voices[2]);
            prime (voices[3]);
        }

        if (width.current != pannedFor)
        {
            pannedFor = width.current;
            for (int k = 0; k < numVoices; ++k)
            {
                // Squared gains add up to 1, which holds a voice's power steady across the width.
                // At width 0.8 the first voice gets 0.949 left and 0.316 right.
                const float p = pannedFor * kVoiceShapes[k].pan;
                leftPan[(size_t)k] = std::sqrt ((1.0f - p) * 0.5f);
                rightPan[(size_t)k] = std::sqrt ((1.0f + p) * 0.5f);
            }
        }

        float wetL = 0.0f, wetR = 0.0f;
        for (int k = 0; k < sounding; ++k)
        {
            auto& v = voices[(size_t)k];
            const float s = v.shifter.process (readDelayed (v));
            // One-pole low-pass at 1 kHz in trapezoidal form; the state must be updated from both
            // y1 and lp, after lp is formed.
            const float y1 = (s - v.lowState) * tiltCoefficient;
            const float lp = y1 + v.lowState;
            v.lowState = lp + y1;
            float voiced = s * v.highGain.current + lp * v.lowGain.current;
            if (k >= 2)
                voiced *= fourGain;
            wetL += voiced * leftPan[(size_t)k];
            wetR += voiced * rightPan[(size_t)k];
        }
        // Dividing by the root of the voice count, 1.41 for two and 2 for four, keeps the loudness
        // about even as the second pair fades.
        const float scale = levelNow / std::sqrt (2.0f + 2.0f * fourGain);
        wetL *= scale;
        wetR *= scale;

        if (right != nullptr)
        {
            left[i] += wetL;
            right[i] += wetR;
        }
        else
        {
            left[i] += wetL;
            left[i] += wetR;
        }
        sum += std::abs (wetL) + std::abs (wetR);
    }

    activity += ((float)(sum / std::max (1, numSamples)) - activity) * 0.25f;
    // The gain ramps are advanced until every voice has settled, then skipped.
    if (rampsMoving)
    {
        bool moving = false;
        for (const auto& v : voices)
            moving = moving || v.highGain.moving() || v.lowGain.moving();
        rampsMoving = moving;
    }
}
} // namespace daskel
