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
};
} // namespace compressor_loop
