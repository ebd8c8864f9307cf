/*
 * Turns the stereo input into the finished delay output in place. Settings arrive through
 * setParameters, which updates the engines and sets gain targets; process then cuts the block into
 * chunks no longer than the prepared buffers. For each chunk the input is copied, renderWet leaves
 * the summed echoes in engineA, and the mix adds dry signal, ducking, width, trim and bypass, by a
 * shorter route when no gain is moving. prepare must run first, since it sizes the buffers, and
 * the first setParameters after a reset lands on its targets without a glide.
 */
#include "products/tarrow/dsp/DelayCore.h"

#include "shared/dsp/core/OnePole.h"
#include "shared/dsp/core/SimdClones.h"
#include "shared/dsp/core/SmallMath.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace skerrow
{
namespace
{
constexpr int kSeedA = 81;
constexpr int kSeedB = 167;
// Below this distance the bypass crossfade lands on its end, so a bypassed
// output is exactly the input rather than approaching it forever.
constexpr float kBypassSettled = 1.0e-4f;

using talvane::dsp::finiteOrZero;

// Eight lanes with arithmetic lane by lane. Ints8 has the same size, so a cast between the two
// keeps the bits and converts nothing.
typedef float Floats8 __attribute__ ((vector_size (32)));
typedef int Ints8 __attribute__ ((vector_size (32)));

// memcpy allows any address; reading through a Floats8 pointer would assume 32-byte alignment,
// which offsets into a host buffer do not promise.
inline Floats8 load8 (const float* x) noexcept
{
    Floats8 v;
    std::memcpy (&v, x, sizeof (v));
    return v;
}

inline void store8 (float* x, Floats8 v) noexcept
{
    std::memcpy (x, &v, sizeof (v));
}

// std::abs and std::max (a, b) lane by lane.
inline Floats8 absOf (Floats8 x) noexcept
{
    // Clears each lane's sign bit, so -1.5 becomes 1.5.
    return (Floats8)((Ints8)x & 0x7fffffff);
}

inline Floats8 biggerOf (Floats8 a, Floats8 b) noexcept
{
    // The comparison picks per lane and keeps a when the lanes are equal or unordered, as std::max
    // does.
    return a < b ? b : a;
}
} // namespace

void DelayCore::prepare (double rate, int blockSize)
{
    sampleRate = rate;
    // The floor of 16 also keeps process moving: it advances by maxBlock, so a block size of 0
    // would otherwise never end its loop.
    maxBlock = std::max (16, blockSize);
    engines[0].prepare (rate, kSeedA);
    engines[1].prepare (rate, kSeedB);
    duck.prepare (rate);
    // Old contents are neither kept nor cleared here, so the reset at the end of prepare has to
    // follow the resizing.
    for (auto* buffer : { &engineA, &engineB, &input, &midSide })
        buffer->setSize (2, maxBlock, false, false, true);
    steppedGains.setSize (1, maxBlock, false, false, true);
    // The largest change per sample for a linear ramp: at 48 kHz it is 1/960, so a change of 1.0
    // takes 20 ms and the full range of 0 to 2 takes 40 ms.
    sideWidthStep = (float)(1.0 / (0.02 * rate));
    smoothing = talvane::dsp::onePoleTimeCoefficient (0.012, rate);
    reset();
}

void DelayCore::reset() noexcept
{
    for (auto& e : engines)
        e.reset();
    duck.reset();
    for (auto* buffer : { &engineA, &engineB, &input, &midSide, &steppedGains })
        buffer->clear();
    for (auto* s : { &dry, &wet, &outGain, &width, &bypass, &sideWidth })
        s->current = s->target;
    // The targets just copied may belong to old settings, so the next setParameters jumps to its
    // new ones too.
    snap = true;
}

void DelayCore::setParameters (const EngineSettings& a, const EngineSettings& b, const GlobalSettings& g) noexcept
{
    routing = g.routing;
    pingPong = routing == Routing::pingPong;
    // In Mid/Side engine B carries the side signal, so its width becomes the side level. The
    // finite check comes first because std::clamp would pass a NaN through.
    sideWidth.target = std::isfinite (b.width) ? std::clamp (b.width, 0.0f, 2.0f) : 1.0f;

    if (routing == Routing::midSide)
    {
        // Mid/Side places the engines itself: pan has no effect and is only stored.
        auto centredA = a, centredB = b;
        centredA.pan = centredB.pan = 0.0f;
        engines[0].update (centredA, g);
        engines[1].update (centredB, g);
    }
    else
    {
        // Only the Mid/Side route ramps this value, so elsewhere it is kept at its target and a
        // later switch starts without an old ramp.
        sideWidth.current = sideWidth.target;
        engines[0].update (a, g);
        engines[1].update (b, g);
    }
    // In series B hears A's echoes: a quantising B needs them exact.
    if (routing == Routing::serial && !engines[1].loopIsFast())
        engines[0].keepLoopExact();

    duck.amount = std::clamp (g.duckAmount, 0.0f, 1.0f);
    duck.setTimes (g.duckAttack, g.duckRelease);

    // A mix of 0.22 gives wet 0.44 and dry 1; 0.75 gives wet 1 and dry 0.5. Kill dry silences the
    // dry part only, and the wet gain still follows the mix.
    const float m = std::clamp (g.mix, 0.0f, 1.0f);
    wet.target = std::min (2.0f * m, 1.0f); // both at unity at 50 %
    dry.target = g.killDry ? 0.0f : std::min (2.0f * (1.0f - m), 1.0f);
    // The division by 20 happens before the lambda, so its argument is already the exponent: 24
    // gives 10^1.2, about 15.8, and -24 about 0.063.
    outGain.target = (float)keptTrim (std::clamp ((double)g.outTrim, -24.0, 24.0) / 20.0,
                                      [] (double dB) { return std::pow (10.0, dB); });
    width.target = std::clamp (g.globalWidth, 0.0f, 2.0f);
    bypass.target = g.bypass ? 1.0f : 0.0f;

    if (snap)
    {
        for (auto* s : { &dry, &wet, &outGain, &width, &bypass, &sideWidth })
            s->current = s->target;
        snap = false;
    }

    DelayReadout::write (readout.freeze, g.freeze ? 1.0f : 0.0f);
    DelayReadout::write (readout.bpm, (float)g.bpm);
}

// Reads the copied input and leaves the complete wet signal in engineA, whatever the routing;
// engineB holds only a partial result. It also reports through duckStepped whether the duck gains
// for this chunk are already in steppedGains.
TALVANE_SIMD_CLONES void DelayCore::renderWet (int n) noexcept
{
    auto* aL = engineA.getWritePointer (0);
    auto* aR = engineA.getWritePointer (1);
    auto* bL = engineB.getWritePointer (0);
    auto* bR = engineB.getWritePointer (1);
    const auto* xL = input.getReadPointer (0);
    const auto* xR = input.getReadPointer (1);
    duckStepped = false;

    switch (routing)
    {
    // A must finish the chunk before B starts, as B reads A's output. The sum below then makes
    // both audible, A's echoes and B's repeats of them.
    case Routing::serial:
        engines[0].process (xL, xR, aL, aR, n, false);
        engines[1].process (aL, aR, bL, bR, n, false); // B repeats A's echoes
        break;

    case Routing::midSide:
    {
        // A separate buffer, because the untouched input is still needed for the dry signal and
        // the bypass.
        auto* mid = midSide.getWritePointer (0);
        auto* side = midSide.getWritePointer (1);
        for (int i = 0; i < n; ++i)
        {
            mid[i] = (xL[i] + xR[i]) * 0.5f;
            side[i] = (xL[i] - xR[i]) * 0.5f;
        }
        engines[0].process (mid, mid, aL, aR, n, false);
        engines[1].process (side, side, bL, bR, n, false);
        // Each engine's stereo output is folded to one channel, then decoded: a centre of 0.5 and
        // sides of 0.3 give 0.8 left and 0.2 right.
        for (int i = 0; i < n; ++i)
        {
            sideWidth.current = talvane::dsp::stepToward (sideWidth.current, sideWidth.target, sideWidthStep);
            const float centre = (aL[i] + aR[i]) * 0.5f;
            const float sides = (bL[i] + bR[i]) * 0.5f * sideWidth.current;
            aL[i] = centre + sides;
            aR[i] = centre - sides;
        }
        // engineB is already folded in, so falling through to the sum below would add it a second
        // time.
        return;
    }

    // Dual and Ping-Pong both come here and differ only in the pingPong flag.
    default:
        // The duck hears only the input: its follower steps beside the engines' meters.
        DelayVoice::processPair (engines[0], engines[1], xL, xR, aL, aR, bL, bR, n, pingPong, &duck,
                                 steppedGains.getWritePointer (0));
        // Tells the mix to read the stored gains; running the duck again would advance its
        // follower twice per sample.
        duckStepped = true;
        break;
    }

    for (int i = 0; i < n; ++i)
    {
        aL[i] += bL[i];
        aR[i] += bR[i];
    }
}

// Works on n samples from offset and needs n to be at most maxBlock. The output overwrites left
// and right, so every later use of the input reads the copy made first.
TALVANE_SIMD_CLONES void DelayCore::processChunk (float* left, float* right, int offset, int n,
                                                  float& inputPeak) noexcept
{
    auto* xL = input.getWritePointer (0);
    auto* xR = input.getWritePointer (1);
    for (int i = 0; i < n; ++i)
    {
        xL[i] = finiteOrZero (left[offset + i]);
        xR[i] = finiteOrZero (right[offset + i]);
    }

    // Runs during bypass as well, so the echoes carry on and are there when bypass ends.
    renderWet (n);

    const auto* wL = engineA.getReadPointer (0);
    const auto* wR = engineA.getReadPointer (1);
    // Gains at their targets stay there: once none moves, the chunk skips the steps.
    Smoothed* const gains[] = { &dry, &wet, &outGain, &width, &bypass };
    // Tries the loop's own step on each gain. A gain counts as resting once the increment rounds
    // away in float, even slightly short of its target, so skipping the steps changes no result.
    bool moving = false;
    for (const auto* s : gains)
        moving = moving || s->current + (s->target - s->current) * smoothing != s->current;

    if (!moving)
    {
        mixSettled (left, right, offset, n, inputPeak);
        return;
    }

    for (int i = 0; i < n; ++i)
    {
        if (moving)
            for (auto* s : gains)
                s->current += (s->target - s->current) * smoothing;
        if (std::abs (bypass.target - bypass.current) < kBypassSettled)
            bypass.current = bypass.target;

        // The peak is taken before any gain, so the meter and the duck follow the input and not
        // the mix.
        const float p = std::max (std::abs (xL[i]), std::abs (xR[i]));
        inputPeak = std::max (inputPeak, p);
        const float duckGain = duckStepped ? steppedGains.getReadPointer (0)[i] : duck.process (p);

        float yL = wet.current * wL[i] * duckGain + dry.current * xL[i];
        float yR = wet.current * wR[i] * duckGain + dry.current * xR[i];

        // Width and trim act on the dry signal too.
        const float mid = (yL + yR) * 0.5f;
        // Width 0 gives mono, 1 changes nothing and 2 doubles the difference: 0.8 and 0.2 become
        // 1.1 and -0.1.
        const float side = (yL - yR) * 0.5f * width.current;
        yL = (mid + side) * outGain.current;
        yR = (mid - side) * outGain.current;

        // Copied rather than crossfaded, because yL + (xL - yL) can round to something other than
        // xL.
        if (bypass.current >= 1.0f)
        {
            left[offset + i] = xL[i];
            right[offset + i] = xR[i];
        }
        else
        {
            left[offset + i] = yL + (xL[i] - yL) * bypass.current;
            right[offset + i] = yR + (xR[i] - yR) * bypass.current;
        }
    }
}

TALVANE_SIMD_CLONES void DelayCore::mixSettled (float* left, float* right, int offset, int n, float& inputPeak) noexcept
{
    // processChunk's mix with its gains at rest: the bypass settles on the first sample or not at all, the
    // duck follows the input a sample at a time, and the rest is the same sums over whole runs.
    if (std::abs (bypass.target - bypass.current) < kBypassSettled)
        bypass.current = bypass.target;
    const auto* xL = input.getReadPointer (0);
    const auto* xR = input.getReadPointer (1);
    const auto* wL = engineA.getReadPointer (0);
    const auto* wR = engineA.getReadPointer (1);
    const float wetGain = wet.current, dryGain = dry.current, spread = width.current, trim = outGain.current;
    const float through = bypass.current;
    const float* const stepped = steppedGains.getReadPointer (0);
    // Short runs let the peaks and duck gains live in small stack arrays.
    constexpr int run = 64;
    for (int start = 0; start < n; start += run)
    {
        // The last run takes what is left: 100 samples make runs of 64 and 36, and the 36 split
        // into four groups of eight and four single samples.
        const int m = std::min (run, n - start);
        float duckGains[run], peaks[run];
        float peak = inputPeak;
        // Eight samples at a time (the loop has too many arrays for the compiler's own alias checks); the peak's
        // maximum is the same whatever the order it is taken in.
        int j = 0;
        // Adding a scalar fills all eight lanes, so the maximum continues from the peak so far.
        Floats8 peaks8 = Floats8{} + peak;
        for (; j + 8 <= m; j += 8)
        {
            const Floats8 p = biggerOf (absOf (load8 (xL + start + j)), absOf (load8 (xR + start + j)));
            store8 (peaks + j, p);
            peaks8 = peaks8 < p ? p : peaks8;
        }
        for (int lane = 0; lane < 8; ++lane)
            peak = std::max (peak, peaks8[lane]);
        for (; j < m; ++j)
        {
            const int i = start + j;
            peaks[j] = std::max (std::abs (xL[i]), std::abs (xR[i]));
            peak = std::max (peak, peaks[j]);
        }
        if (!duckStepped)
            duck.processRun (peaks, duckGains, m);
        // The stored gains are indexed from the start of the chunk and the local ones from the
        // start of the run; the added start lets j fit both.
        const float* const gains = duckStepped ? stepped + start : duckGains;
        inputPeak = peak;

        float* const outL = left + offset + start;
        float* const outR = right + offset + start;
        // Checked after the duck has run, so its follower keeps tracking the input during bypass.
        if (through >= 1.0f)
        {
            std::copy (xL + start, xL + start + m, outL);
            std::copy (xR + start, xR + start + m, outR);
            continue;
        }
        j = 0;
        for (; j + 8 <= m; j += 8)
        {
            const int i = start + j;
            const Floats8 x0 = load8 (xL + i), x1 = load8 (xR + i), g = load8 (gains + j);
            Floats8 yL = wetGain * load8 (wL + i) * g + dryGain * x0;
            Floats8 yR = wetGain * load8 (wR + i) * g + dryGain * x1;
            const Floats8 mid = (yL + yR) * 0.5f;
            const Floats8 side = (yL - yR) * 0.5f * spread;
            yL = (mid + side) * trim;
            yR = (mid - side) * trim;
            store8 (outL + j, yL + (x0 - yL) * through);
            store8 (outR + j, yR + (x1 - yR) * through);
        }
        // The remainder uses the same operations in the same order as the eight-lane loop, and
        // both must match processChunk, or the sound would shift when the gains come to rest.
        for (; j < m; ++j)
        {
            const int i = start + j;
            float yL = wetGain * wL[i] * gains[j] + dryGain * xL[i];
            float yR = wetGain * wR[i] * gains[j] + dryGain * xR[i];
            const float mid = (yL + yR) * 0.5f;
            const float side = (yL - yR) * 0.5f * spread;
            yL = (mid + side) * trim;
            yR = (mid - side) * trim;
            outL[j] = yL + (xL[i] - yL) * through;
            outR[j] = yR + (xR[i] - yR) * through;
        }
    }
}

void DelayCore::process (float* left, float* right, int numSamples) noexcept
{
    float inputPeak = 0.0f;
    // With maxBlock 512, a call of 1200 samples becomes 512, 512 and 176. inputPeak runs through
    // all of them, so the meter gets one peak per call, and 0 for an empty call.
    for (int offset = 0; offset < numSamples; offset += maxBlock)
        processChunk (left, right, offset, std::min (maxBlock, numSamples - offset), inputPeak);

    DelayReadout::write (readout.inputPeak, inputPeak);
    DelayReadout::write (readout.duckGain, duck.gain);
    for (size_t e = 0; e < 2; ++e)
    {
        DelayReadout::write (readout.timeMs[e], (float)engines[e].echoTimeMs());
        DelayReadout::write (readout.outputPeak[e], engines[e].getOutputPeak());
        DelayReadout::write (readout.shortEcho[e], engines[e].isShortEcho() ? 1.0f : 0.0f);
    }
}
} // namespace skerrow
