/*
 * Adds a ducked echo and a ducked reverb to the dry voice, in place. render cuts the block into
 * chunks; for each one sampleFront advances the followers, glides and delay lines and leaves the
 * dry signal, echo, reverb feed and gains in the shared chunk. render then runs the early
 * reflections and the tank on that feed and sums the parts. A chunk must be finished before the
 * next sampleFront call, which overwrites it.
 */
#include "products/daskel/chain/SpaceStage.h"

#include <cmath>

// The delay and reverb stage's sample loop, both revisions. The echo runs
// sample by sample (its feedback is one sample deep); the reverb's input is
// gathered for a chunk of up to 64 samples, then the reflections and the tank
// run on the chunk as blocks, which gives the same samples as one at a time.

namespace daskel
{
// The voice amount is the product of two ramps. The absolute one goes from 0 at an envelope of
// 0.0003 to 1 at 0.001; the relative one goes from 0 at a tenth of the held peak to 1 at half of
// it. An envelope at 0.3 of hold, well above the floor, gives (0.3 - 0.1) * 2.5 = 0.5.
void SpaceStage::Duck::stepRevision2 (float peak) noexcept
{
    envelope += (peak - envelope) * (peak > envelope ? attack : halfRelease);
    hold = envelope > hold ? envelope : hold + (envelope - hold) * slow;
    float voice = 0.0f;
    // Besides gating near silence, this keeps the division by hold away from zero, because hold
    // has just been raised to at least the envelope.
    if (envelope > 0.0003f)
        voice = std::clamp ((envelope - 0.0003f) * 1428.5714f, 0.0f, 1.0f) *
                std::clamp ((envelope / hold - 0.1f) * 2.5f, 0.0f, 1.0f);
    gain += ((1.0f - (1.0f - floorGain) * voice) - gain) * smoothing;
}

// Peaks of 0.25 and above count as full voice. With amount 0.6 the gain then heads for 1 - 0.6 =
// 0.4.
void SpaceStage::Duck::stepRevision1 (float peak) noexcept
{
    const float h = std::min (4.0f * peak, 1.0f);
    envelope += (h - envelope) * (h > envelope ? attack : release);
    gain += ((1.0f - envelope * amount) - gain) * smoothing;
}

// Both taps are read before either line is written, so each repeat feeds on the previous state of
// both sides. With ping-pong fully on, the send enters only the left line and each line is fed by
// the other's tap, so repeats alternate sides.
void SpaceStage::echoSample (float xL, float xR, float send, bool pingPong, float& oL, float& oR) noexcept
{
    auto& lineL = echoLines[0];
    auto& lineR = echoLines[1];

    pingPongFade = pingPong ? std::min (1.0f, pingPongFade + 0.002f) : std::max (0.0f, pingPongFade - 0.002f);
    const float yL = echoTime.read (lineL), yR = echoTime.read (lineR);
    const float fb = feedbackGlide.current;
    // Splits the feedback with a one-pole low-pass and weights the two parts. It advances its
    // state on each call, so every branch below must call it exactly once per channel.
    const auto tilt = [this] (int c, float u)
    {
        float& s = tiltState[(size_t)c];
        const float w = (u - s) * tiltCoefficient;
        const float lp = s + w;
        s = lp + w;
        return tiltHigh * u + tiltLowMinusHigh * lp;
    };

    const float r = pingPongFade;
    if (r >= 1.0f)
    {
        lineL.write (tilt (0, yR) * fb + send);
        lineR.write (tilt (1, yL) * fb);
    }
    else if (r <= 0.0f)
    {
        lineL.write (tilt (0, yL) * fb + xL);
        lineR.write (tilt (1, yR) * fb + xR);
    }
    else
    {
        const float k = dsp::raisedCosine (r);
        const float left = tilt (0, k * yR + (1.0f - k) * yL);
        const float right = tilt (1, k * yL + (1.0f - k) * yR);
        lineL.write (k * send + (1.0f - k) * xL + left * fb);
        lineR.write ((1.0f - k) * xR + right * fb);
    }
    // Ducking is applied to the output only; the feedback written above stays unducked, so repeats
    // keep their level under the voice.
    oL = yL * ducks[0].gain;
    oR = yR * ducks[0].gain;
}

// Returns how many samples it took, which may be fewer than count; the caller resumes from there.
// The first sample is never refused, so a positive count always makes progress.
int SpaceStage::sampleFront (const float* left, const float* right, int offset, int count, float delayMixTarget,
                             float reverbMixTarget, bool pingPong) noexcept
{
    auto& c = chunk;
    int k = 0;
    for (; k < count; ++k)
    {
        // A chunk runs the tank for all its samples or none, and a space switched at the bottom of its fade
        // starts a chunk of its own; a sample that would break either rule starts the next chunk.
        const float nextDelayMix = smoothedDelayMix + (delayMixTarget - smoothedDelayMix) * 0.0005f;
        const float nextReverbMix = smoothedReverbMix + (reverbMixTarget - smoothedReverbMix) * 0.0005f;
        const bool reverbActive = reverbOnNow || nextReverbMix > 1.0e-5f;
        if (k > 0 && (reverbActive != c.reverbActive[0] || (spacePending >= 0 && spaceFade - 0.0006f <= 0.0f)))
            break;

        if (spacePending >= 0)
        {
            spaceFade -= 0.0006f;
            if (spaceFade <= 0.0f)
            {
                const int next = spacePending;
                spacePending = -1;
                setSpace (next);
            }
        }
        else if (spaceFade < 1.0f)
        {
            spaceFade = std::min (1.0f, spaceFade + 0.0006f);
        }

        const int i = offset + k;
        const float xL = left[i], xR = right != nullptr ? right[i] : xL;
        const float peak = std::max (std::abs (xL), std::abs (xR));
        const float send = fold.process (xL, xR);

        smoothedDelayMix = nextDelayMix;
        smoothedReverbMix = nextReverbMix;
        const bool echoActive = delayOnNow || smoothedDelayMix > 1.0e-5f;

        for (auto& d : ducks)
        {
            if (revision >= 2)
                d.stepRevision2 (peak);
            else
                d.stepRevision1 (peak);
        }

        // The glides move before the taps are read, so each read uses this sample's delay times.
        echoTime.advance();
        preDelay.advance();
        feedbackGlide.advance();
        widthGlide.advance();

        float oL = 0.0f, oR = 0.0f;
        if (echoActive)
        {
            echoSample (xL, xR, send, pingPong, oL, oR);
        }
        else
        {
            // While idle the lines still take the input, without feedback, so the echo has recent
            // material when it returns. Feedback is put back to 0 on each idle sample and set
            // gliding again, so it builds up from nothing on return.
            pingPongFade = pingPong ? 1.0f : 0.0f;
            echoTime.settle();
            feedbackGlide.jumpTo (0.0f);
            if (feedbackTarget != 0.0f)
                feedbackGlide.glideTo (feedbackTarget, 480.0);
            echoLines[0].write (pingPong ? send : xL);
            echoLines[1].write (pingPong ? 0.0f : xR);
        }

        // Written even when the reverb is idle, so the pre-delay holds current signal once the
        // tank starts again.
        preDelayLine.write (send);
        c.reverbActive[k] = reverbActive;
        if (reverbActive)
        {
            float q = preDelay.read (preDelayLine);
            if (inputFade < 1.0f)
            {
                inputFade = std::min (1.0f, inputFade + 0.002f);
                q *= dsp::raisedCosine (inputFade);
            }
            c.feed[k] = q;
        }
        else
        {
            preDelay.settle();
            c.feed[k] = 0.0f;
        }

        c.dryL[k] = xL;
        c.dryR[k] = xR;
        c.echoL[k] = smoothedDelayMix * oL;
        c.echoR[k] = smoothedDelayMix * oR;
        // The gains are stored per sample because render applies them after this loop has moved
        // the live values on to the end of the chunk.
        c.duck[k] = ducks[1].gain;
        c.width[k] = widthGlide.current;
        c.reverbMix[k] = smoothedReverbMix;
        c.spaceFade[k] = spaceFade;
    }
    return k;
}

void SpaceStage::render (float* const* channelData, int numSamples, float delayMixTarget, float reverbMixTarget,
                         bool pingPong) noexcept
{
    float* left = channelData[0];
    float* right = channels > 1 ? channelData[1] : nullptr;
    auto& c = chunk;
    double wetSum = 0.0;

    for (int offset = 0; offset < numSamples;)
    {
        const int count = sampleFront (left, right, offset, std::min (maxChunk, numSamples - offset), delayMixTarget,
                                       reverbMixTarget, pingPong);
        // The first flag speaks for the whole chunk, since sampleFront ends a chunk where it would
        // change.
        if (count > 0 && c.reverbActive[0])
        {
            early.process (c.feed, c.feed, c.earlyL, c.earlyR, count);
            tank.process (c.feed, c.feed, c.tankL, c.tankR, count);
        }

        for (int k = 0; k < count; ++k)
        {
            float wL = 0.0f, wR = 0.0f;
            if (c.reverbActive[k])
            {
                const float l = 0.35f * c.earlyL[k] + c.tankL[k];
                const float r = 0.35f * c.earlyR[k] + c.tankR[k];
                // Width scales the side part alone: 0 gives mono, 1 leaves l and r as they are.
                // With l = 1, r = 0 and width 0.9 the pair becomes 0.95 and 0.05.
                const float mid = (l + r) * 0.5f, side = (l - r) * 0.5f * c.width[k];
                const float g = c.duck[k] * c.reverbMix[k] * c.spaceFade[k];
                wL = (mid + side) * g;
                wR = (mid - side) * g;
            }
            left[offset + k] = c.dryL[k] + c.echoL[k] + wL;
            if (right != nullptr)
                right[offset + k] = c.dryR[k] + c.echoR[k] + wR;
            wetSum += std::abs (c.echoL[k] + wL) + std::abs (c.echoR[k] + wR);
        }
        offset += count;
    }

    // Moves a quarter of the way per block towards the mean of left plus right wet magnitude. An
    // empty block counts as silence, and the max avoids dividing by zero.
    activity += ((float)(wetSum / std::max (1, numSamples)) - activity) * 0.25f;
}
} // namespace daskel
