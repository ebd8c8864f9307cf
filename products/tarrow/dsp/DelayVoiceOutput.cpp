// The engine's output a block at a time: the voice's two sides, ping-pong
// blended where it is, then mixed with the dry signal into the host's buffers.

#include "products/tarrow/dsp/DelayVoice.h"

#include "products/tarrow/dsp/SampleScan.h"
#include "shared/dsp/core/SimdClones.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace skerrow
{
void DelayVoice::outputBlock (float* outL, float* outR, int n, bool pingPong) noexcept
{
    DelayVoice* const self[] = { this };
    outputSides (n, pingPong);
    airEngines<1> (self, n);
    outputMix (outL, outR, 0, n);
    followOutputPeaks<1> (self, n);
}

TALVANE_SIMD_CLONES void DelayVoice::outputSides (int n, bool pingPong) noexcept
{
    auto& k = blockControls;
    auto& l = blockChannels[0];
    auto& r = blockChannels[1];
    // The taps' gains first: the second tap's is the feedback, and the plain reads' zeros are all +0.
    const auto tapGains = [&k, n ](BlockChannel & ch, auto planned, auto sum) __attribute__ ((always_inline))
    {
        constexpr bool p = decltype (planned)::value;
        for (int i = 0; i < n; ++i)
        {
            const float first = p ? ch.out1[i] : 0.0f + 1.0f * ch.out1[i];
            const float second = (p ? ch.out2[i] : 0.0f + 1.0f * ch.out2[i]) * k.feedback[i];
            if constexpr (decltype (sum)::value)
                ch.side[i] = first + second;
            else
            {
                ch.out1[i] = first;
                ch.out2[i] = second;
            }
        }
    };
    // Without ping-pong every sample takes the plain sums, in the same pass.
    const bool plainSides = !(pingPong && !modernDsp) && !voiceblock::anyAbove (k.pingPongBlend, n, 0.0f);
    for (size_t c = 0; c < 2; ++c)
    {
        const auto sum = [&](auto plain) __attribute__ ((always_inline))
        {
            if (plannedTaps[c])
                tapGains (blockChannels[c], std::true_type{}, plain);
            else
                tapGains (blockChannels[c], std::false_type{}, plain);
        };
        if (plainSides)
            sum (std::true_type{});
        else
            sum (std::false_type{});
    }
    for (int i = 0; i < n && !plainSides; ++i)
    {
        const float blend = k.pingPongBlend[i];
        if (blend > 0.0f)
        {
            // At full blend the odd echoes come from the left only, the even ones from the right.
            l.side[i] = l.out1[i] + (1.0f - blend) * l.out2[i];
            r.side[i] = (1.0f - blend) * r.out1[i] + r.out2[i];
        }
        else if (pingPong && !modernDsp)
        {
            l.side[i] = l.out1[i] + r.out2[i];
            r.side[i] = r.out1[i] + l.out2[i];
        }
        else
        {
            l.side[i] = l.out1[i] + l.out2[i];
            r.side[i] = r.out1[i] + r.out2[i];
        }
    }
}

TALVANE_SIMD_CLONES void DelayVoice::outputMix (float* outL, float* outR, int from, int n) noexcept
{
    auto& k = blockControls;
    auto& l = blockChannels[0];
    auto& r = blockChannels[1];
    Diffuser::processPair (smear[0], smear[1], l.scratch + from, r.scratch + from, n - from);
    const bool ramping = voiceblock::anyAbove (k.shortRamp + from, n - from, 0.0f);
    for (size_t c = 0; c < 2; ++c)
    {
        auto& ch = blockChannels[c];
        if (!ramping)
        {
            for (int i = from; i < n; ++i)
                ch.side[i] = ch.scratch[i] * k.depthGain[i];
            continue;
        }
        for (int i = from; i < n; ++i)
        {
            float smeared = ch.scratch[i];
            if (k.shortRamp[i] > 0.0f)
                smeared += (ch.y[i] - smeared) * k.shortRamp[i];
            ch.side[i] = smeared * k.depthGain[i];
        }
    }

    // The mix over the block in the channels' own arrays (so it vectorises), then the peak follower alone: only
    // it waits on the sample before.
    float* const peaks = outputPeaks;
    int i = from;
    // Eight samples at a time, each lane with the sample's operations (the loop has too many arrays for the
    // compiler's own alias checks).
    typedef float Floats8 __attribute__ ((vector_size (32)));
    typedef int Ints8 __attribute__ ((vector_size (32)));
    const auto load = [] (const float* x)
    {
        Floats8 v;
        std::memcpy (&v, x, sizeof (v));
        return v;
    };
    const auto store = [] (float* x, Floats8 v) { std::memcpy (x, &v, sizeof (v)); };
    const auto magnitude = [] (Floats8 x) { return (Floats8)((Ints8)x & 0x7fffffff); };
    for (; i + 8 <= n; i += 8)
    {
        const Floats8 sideL = load (l.side + i), sideR = load (r.side + i);
        const Floats8 mid = (sideL + sideR) * 0.5f;
        const Floats8 wide = (sideL - sideR) * 0.5f * load (k.width + i);
        const Floats8 gain = load (k.level + i) * load (k.on + i);
        const Floats8 left = (mid + wide) * load (k.panLeft + i) * gain;
        const Floats8 right = (mid - wide) * load (k.panRight + i) * gain;
        store (l.y + i, left);
        store (r.y + i, right);
        store (outL + i, left);
        store (outR + i, right);
        const Floats8 a = magnitude (left), b = magnitude (right);
        store (peaks + i, a < b ? b : a);
    }
    for (; i < n; ++i)
    {
        const float mid = (l.side[i] + r.side[i]) * 0.5f;
        const float wide = (l.side[i] - r.side[i]) * 0.5f * k.width[i];
        const float gain = k.level[i] * k.on[i];
        const float left = (mid + wide) * k.panLeft[i] * gain;
        const float right = (mid - wide) * k.panRight[i] * gain;
        l.y[i] = left;
        r.y[i] = right;
        outL[i] = left;
        outR[i] = right;
        peaks[i] = std::max (std::abs (left), std::abs (right));
    }
}
} // namespace skerrow
