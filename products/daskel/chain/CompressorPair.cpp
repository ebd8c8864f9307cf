/*
 * Runs two compressors in series on the audio in place, unit 0 feeding unit 1. prepare must come
 * first; process then hands the settings to updateCompressor once a block and works in pieces
 * bounded by a countdown, which refreshes the engines' coefficients. Each unit owns two engines so
 * that a change between automatic and manual can crossfade from one to the other, while an on/off
 * ramp fades the whole unit against its input.
 */
#include "products/daskel/chain/CompressorPair.h"

#include <cmath>

namespace daskel
{
// The second unit starts out slower and with a lower ratio than the first; at speed 0.3 its
// automatic times are 10 ms and 60 ms.
CompressorPair::CompressorPair()
{
    params[1].amount = 0.30f;
    params[1].speed = 0.3f;
    params[1].ratio = 2.5f;
    params[1].attackMs = 10.0f;
    params[1].releaseMs = 400.0f;
}

void CompressorPair::prepare (double fs, int channelCount)
{
    sampleRate = fs;
    channels = dsp::clampChannels (channelCount);
    const double rate = fs > 0.0 ? fs : 48000.0;
    // Filled before the engines are reset, as reset takes its sample rate from here.
    context.sampleRate = rate;
    context.channels = channels;
    context.revision = revision;
    context.activityRise = (float)std::exp (-1.0 / ((double)0.08f * rate));
    context.activityFall = (float)std::exp (-1.0 / ((double)0.4f * rate));
    rampLength = std::max (1, (int)std::round (0.02 * rate));
    stepPerSample = (float)(1.0 / std::max (0.01 * rate, 1.0));

    for (auto& u : units)
    {
        for (auto& e : u.engines)
            e.reset (context);
        u.active = 0;
        u.onRamp = 1.0f;
        u.crossfade = 1.0f;
        u.crossfading = false;
        u.blend.jumpTo (1.0f);
        u.preRoll = 0;
        u.lastSidechainHz = -1.0f;
    }
    gainReductionDb.fill (0.0f);
    countdown = 0;
    firstBlock = true;
}

void CompressorPair::setRevision (int newRevision) noexcept
{
    revision = dsp::clampRevision (newRevision);
    context.revision = revision;
    // The side-chain filter's Q depends on the revision, so forgetting the frequency forces a new
    // design at the next update.
    for (auto& u : units)
        u.lastSidechainHz = -1.0f;
}

void CompressorPair::designSidechainFilter (Unit& unit, float frequency) noexcept
{
    // Stores the requested frequency, not the clamped one; otherwise a request outside the limits
    // would look changed at each block and be redesigned every time.
    unit.lastSidechainHz = frequency;
    const double fs = context.sampleRate;
    const float f = (float)std::clamp ((double)frequency, 10.0, 0.475 * fs);
    // Q comes to about 0.707 from revision 2 on and about 0.502 before it.
    const float q = revision >= 2 ? 1.0f / (2.0f * std::cos (3.14159265358979f / 4.0f))
                                  : 1.0f / (2.0f * std::cos (3.14159265358979f / 32.0f));
    const auto c = dsp::makeCutCoefficients (talvane::dsp::eqHighPass, f, q, fs);
    // Both channels of both engines get the same coefficients, which the equal-channel shortcut in
    // levelDb relies on.
    for (auto& e : unit.engines)
        for (auto& b : e.sidechain)
            dsp::setCoefficients (b, c);
}

// Takes the first block's settings without fades. The domain is set before updateCoefficients, so
// that call sees no domain change and leaves the detector state alone. The side-chain filter is
// designed later, in updateCompressor.
void CompressorPair::initCompressor (int index, const Parameters& p) noexcept
{
    auto& u = units[(size_t)index];
    u.enabled = p.on;
    u.onRamp = p.on ? 1.0f : 0.0f;
    u.active = 0;
    auto& e = u.engines[0];
    e.gainDomain = revision >= 2 && (p.manual || index == 0);
    e.manual = p.manual;
    e.setTargets (index, p, rampLength, true);
    e.updateCoefficients (context, index, p);
    u.crossfade = 1.0f;
    u.crossfading = false;
    u.blend.jumpTo (std::clamp (p.blend, 0.0f, 1.0f));
    u.preRoll = 0;
}

void CompressorPair::updateCompressor (int index, const Parameters& p) noexcept
{
    auto& u = units[(size_t)index];

    // Only a start from fully off resets the engine; switching on again during the fade-out just
    // turns the ramp around.
    if (p.on && !u.enabled && u.onRamp <= 0.0f)
    {
        auto& e = u.engines[(size_t)u.active];
        e.reset (context);
        e.gainDomain = revision >= 2 && (p.manual || index == 0);
        e.manual = p.manual;
        e.setTargets (index, p, rampLength, true);
        u.crossfade = 1.0f;
        u.crossfading = false;
        u.blend.jumpTo (std::clamp (p.blend, 0.0f, 1.0f));
        designSidechainFilter (u, p.sidechainHpHz);
        e.updateCoefficients (context, index, p);
        // The unit stays dry while its detector settles. FET at speed 0.7 in the gain domain waits
        // 3 * 60 µs, 9 samples at 48 kHz; Opto at speed 0.3 would want 50 ms and is capped at 40
        // ms, 1920 samples.
        const double attack = dsp::compressorTimes (index, p).attack;
        const double fs = context.sampleRate;
        u.preRoll = e.gainDomain ? (int)std::round (std::min (3.0 * attack, 0.02) * fs)
                                 : (int)std::round (std::min (5.0 * attack, 0.04) * fs);
    }
    u.enabled = p.on;

    if (!unitRuns (u))
        return;

    auto& active = u.engines[(size_t)u.active];
    auto& other = u.engines[(size_t)(1 - u.active)];
    if (p.manual != active.manual)
    {
        if (u.crossfading && u.crossfade < 1.0f && other.manual == p.manual)
        {
            // The wanted engine is still fading out, so the two trade places and the progress is
            // mirrored, 0.25 becoming 0.75, which avoids a jump.
            u.active = 1 - u.active;
            u.crossfade = 1.0f - u.crossfade;
        }
        else
        {
            const float activeLevelGain = active.inputGainDb.current + active.sidechainGainDb.current;
            other.reset (context);
            other.gainDomain = revision >= 2 && (p.manual || index == 0);
            other.manual = p.manual;
            other.setTargets (index, p, rampLength, true);
            // Filter state scales with the level fed to it, so the copied state is adjusted to the
            // new detector gain: going from 6.3 dB to 0 dB gives a factor of about 0.48.
            const float scale = dsp::gain (other.inputGainDb.current + other.sidechainGainDb.current) /
                                std::max (dsp::gain (activeLevelGain), 1.0e-9f);
            for (size_t c = 0; c < 2; ++c)
            {
                other.sidechain[c].s1 = active.sidechain[c].s1 * scale;
                other.sidechain[c].s2 = active.sidechain[c].s2 * scale;
            }
            if (other.gainDomain)
            {
                // Starts from the reduction that the outgoing engine is applying, so both ends of
                // the crossfade agree.
                other.held = other.smoothed = std::max (0.0f, -active.lastGain);
                other.activity = active.gainDomain ? active.activity : 0.0f;
                other.lastGain = active.lastGain;
            }
            // Comes after the seeding, because the FET release depends on activity.
            other.updateCoefficients (context, index, p);
            u.active = 1 - u.active;
            u.crossfade = 0.0f;
        }
        u.crossfading = true;
    }

    if (p.sidechainHpHz != u.lastSidechainHz)
        designSidechainFilter (u, p.sidechainHpHz);

    u.blend.setTarget (std::clamp (p.blend, 0.0f, 1.0f), rampLength);
    u.engines[(size_t)u.active].setTargets (index, p, rampLength, false);
    if (u.crossfading && u.crossfade < 1.0f)
    {
        auto& fading = u.engines[(size_t)(1 - u.active)];
        fading.setTargets (index, inEngineMode (p, fading), rampLength, false);
    }
}

// Steady rather than silent: the unit is fully on with nothing ramping, fading or warming up, so
// processCompressor can run one engine with a fixed blend.
bool CompressorPair::unitIdle (const Unit& u) const noexcept
{
    return u.enabled && u.onRamp >= 1.0f && !(u.crossfading && u.crossfade < 1.0f) && u.preRoll <= 0 &&
           !u.blend.moving() && !u.engines[(size_t)u.active].rampsMoving();
}

void CompressorPair::process (float* const* channelData, int numSamples) noexcept
{
    if (numSamples <= 0)
        return;

    if (firstBlock)
    {
        firstBlock = false;
        for (int i = 0; i < 2; ++i)
            initCompressor (i, params[(size_t)i]);
    }
    for (int i = 0; i < 2; ++i)
        updateCompressor (i, params[(size_t)i]);

    for (int done = 0; done < numSamples;)
    {
        if (countdown <= 0)
        {
            // The countdown outlives the block, so refreshes stay evenly spaced whatever the block
            // size. With revision 2 and blocks of 100 samples the pieces are 64 and 36, then 28 in
            // the next block to finish the second interval.
            countdown = revision >= 2 ? 64 : 512;
            for (int i = 0; i < 2; ++i)
            {
                auto& u = units[(size_t)i];
                if (!unitRuns (u))
                    continue;
                for (int k = 0; k < 2; ++k)
                {
                    const bool inFade = u.crossfading && u.crossfade < 1.0f;
                    if (k != u.active && !inFade)
                        continue;
                    auto& e = u.engines[(size_t)k];
                    for (auto& b : e.sidechain)
                        dsp::clearDenormals (b);
                    e.updateCoefficients (context, i, inEngineMode (params[(size_t)i], e));
                }
            }
        }
        const int count = std::min (countdown, numSamples - done);
        for (int i = 0; i < 2; ++i)
            processCompressor (i, params[(size_t)i], channelData, done, count);
        countdown -= count;
        done += count;
    }

    for (int i = 0; i < 2; ++i)
    {
        auto& u = units[(size_t)i];
        if (!u.enabled && u.onRamp <= 0.0f)
            for (auto& e : u.engines)
                e.reset (context);
    }
}

void CompressorPair::processCompressor (int index, const Parameters& p, float* const* channelData, int offset,
                                        int count) noexcept
{
    auto& u = units[(size_t)index];
    float& published = gainReductionDb[(size_t)index];
    float* left = channelData[0] + offset;
    float* right = channels > 1 ? channelData[1] + offset : left;
    const bool sidechainOn = p.sidechainHpHz > 21.0f;

    if (!unitRuns (u))
    {
        // The published reduction glides back to 0 dB with a time constant of about 500 samples
        // instead of dropping.
        for (int i = 0; i < count; ++i)
            published += (0.0f - published) * 0.002f;
        return;
    }

    if (unitIdle (u))
    {
        auto& e = u.engines[(size_t)u.active];
        const float blend = u.blend.current;
        for (int i = 0; i < count; ++i)
        {
            float y0, y1;
            const float x0 = left[i], x1 = right[i];
            const float g = e.step (context, sidechainOn, x0, x1, y0, y1);
            published += (g - published) * 0.002f;
            left[i] = y0 * blend + x0 * (1.0f - blend);
            if (channels > 1)
                right[i] = y1 * blend + x1 * (1.0f - blend);
        }
        return;
    }

    for (int i = 0; i < count; ++i)
    {
        const float x0 = left[i], x1 = right[i];
        auto& active = u.engines[(size_t)u.active];
        float w0, w1;
        float g = active.step (context, sidechainOn, x0, x1, w0, w1);

        // The on ramp, blend and crossfade all stand still during the pre-roll, so the fade-in
        // begins only once it is over.
        if (u.preRoll > 0 && u.enabled)
        {
            --u.preRoll;
            continue; // dry: only the detector warms up
        }

        if (u.crossfading && u.crossfade < 1.0f)
        {
            float o0, o1;
            const float gOther = u.engines[(size_t)(1 - u.active)].step (context, sidechainOn, x0, x1, o0, o1);
            u.crossfade = std::min (1.0f, u.crossfade + stepPerSample);
            // w is the share of the newly chosen engine; the gain reading is blended with the same
            // weight so that it matches what is heard.
            const float w = dsp::raisedCosine (u.crossfade);
            w0 = (1.0f - w) * o0 + w * w0;
            w1 = (1.0f - w) * o1 + w * w1;
            g = (1.0f - w) * gOther + w * g;
            if (u.crossfade >= 1.0f)
                u.crossfading = false;
        }

        published += (g - published) * 0.002f;
        const float blend = u.blend.advance();
        u.onRamp = u.enabled ? std::min (1.0f, u.onRamp + stepPerSample) : std::max (0.0f, u.onRamp - stepPerSample);
        const float on = dsp::raisedCosine (u.onRamp);
        // blend and on multiply: with both at 0.5 the output is one quarter compressed and three
        // quarters dry.
        left[i] = on * (blend * w0 + (1.0f - blend) * x0) + (1.0f - on) * x0;
        if (channels > 1)
            right[i] = on * (blend * w1 + (1.0f - blend) * x1) + (1.0f - on) * x1;
    }
}
} // namespace daskel
