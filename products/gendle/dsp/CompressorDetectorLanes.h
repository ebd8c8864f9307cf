#pragma once

// The detectors of the left, right and linked paths side by side in four lanes (the linked one twice), read from
// the engine before a part's loop and written back after it, with the step of the level, OPTO's memory and the
// activity the loops share.

#include "products/gendle/dsp/CompressorEngine.h"
#include "products/gendle/dsp/CompressorLanes.h"

namespace compressor_loop
{
struct DetectorLanes
{
    using Detector = CompressorEngine::Detector;

    Lanes level, fast, slow, activity, memory;
    Lanes attack, release, optoFast, optoSlow, activityRise, activityFall, memoryRise, memoryFall;

    DetectorLanes (const Detector& l, const Detector& r, const Detector& k) noexcept
    {
        const auto of = [&] (float Detector::*member) { return Lanes{ l.*member, r.*member, k.*member, k.*member }; };
        level = of (&Detector::levelDb);
        fast = of (&Detector::fastDb);
        slow = of (&Detector::slowDb);
        activity = of (&Detector::activity);
        memory = of (&Detector::reductionMemoryDb);
        attack = of (&Detector::attackCoeff);
        release = of (&Detector::releaseCoeff);
        optoFast = of (&Detector::optoFastReleaseCoeff);
        optoSlow = of (&Detector::optoSlowReleaseCoeff);
        activityRise = of (&Detector::activityRiseCoeff);
        activityFall = of (&Detector::activityFallCoeff);
        memoryRise = of (&Detector::memoryRiseCoeff);
        memoryFall = of (&Detector::memoryFallCoeff);
    }

    void storeTo (Detector& detector, int lane) const noexcept
    {
        detector.levelDb = level[lane];
        detector.fastDb = fast[lane];
        detector.slowDb = slow[lane];
        detector.activity = activity[lane];
        detector.reductionMemoryDb = memory[lane];
    }

    // One sample heard at x dB, with `previous` the gain in dB the last sample got.
    template <bool opto> [[gnu::always_inline]] void step (Lanes x, Lanes previous) noexcept
    {
        if constexpr (opto)
        {
            fast = towardsEither (fast, x, attack, optoFast);
            slow = towardsEither (slow, x, attack, optoSlow);
            level = 0.55f * fast + 0.45f * slow;
            const Lanes worked = select (0.0f < -previous, -previous, splat (0.0f));
            memory = towards (memory, worked, select (worked > memory, memoryRise, memoryFall));
        }
        else
        {
            level = towardsEither (level, x, attack, release);
            const Lanes busy = select (previous < -0.5f, splat (1.0f), splat (0.0f));
            activity = towards (activity, busy, select (busy > activity, activityRise, activityFall));
        }
    }

    // The gain in dB of a sample whose channels are heard at db (lanes 0 and 1; the linked lanes hear the pair's
    // louder): left and right in lanes 0 and 1, weighted toward the linked gain. `previous` takes each lane's gain.
    template <int Mode>
    [[gnu::always_inline]] Lanes gainDb (Lanes db, const CurveConstants& curve, Lanes& previous, float link,
                                         bool fullLink) noexcept
    {
        const Lanes louder = maxOf (__builtin_shuffle (db, LaneInts{ 1, 0, 1, 0 }), db); // the pair's louder in lane 0
        const Lanes x =
            clampOf (__builtin_shuffle (db, louder, LaneInts{ 0, 1, 4, 4 }), splat (-100.0f), splat (40.0f));
        step<Mode == modeOpto> (x, previous);
        const Lanes h = curveGainDb<Mode> (curve, level);
        previous = h;
        // Fully linked (the default) is the linked lane alone: the same value as the weighted sum, a step sooner.
        Lanes g = __builtin_shuffle (h, LaneInts{ 2, 2, 2, 2 });
        if (!fullLink)
            g = h * (1.0f - link) + g * link;
        return g;
    }
};
} // namespace compressor_loop
