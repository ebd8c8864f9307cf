#pragma once

#include "shared/dsp/reverb/BandDecayFit.h"

#include <array>
#include <cstring>

namespace cavorn::dsp
{

/** Spreads the band decay fits of N feedback paths over blocks and smooths the applied gains.

    Each update fits the pending slots, at most one of them with the costly constrained fit; a slot that needed
    the constrained fit waits three updates before it may be forced again. */
template <int N> struct RefitSchedule
{
    struct Slot
    {
        bool pending = false;
        bool deferred = false;
        int cooldown = 0;
        float fitted[6]{};
        float current[6]{};
        float applied[6]{};
        float margin = 0.0f;
    };

    std::array<Slot, (size_t)N> slots{};
    int nextSlot = 0;

    void markAllPending() noexcept
    {
        for (auto& s : slots)
        {
            s.pending = true;
            s.deferred = false;
        }
    }

    /** targetsOf (i, float[6]) fills slot i's targets; fitterOf (i) is the BandDecayFit that slot i fits;
        applyTo (i, const float[6]) applies the final gains to the slot's filter or filters. */
    template <typename TargetsFn, typename FitterFn, typename ApplyFn>
    int update (bool first, float freezeAmount, TargetsFn&& targetsOf, FitterFn&& fitterOf, ApplyFn&& applyTo)
    {
        int constrainedFits = 0;
        bool allowForced = true;
        const int start = ((nextSlot % N) + N) % N;

        for (int n = 0; n < N; ++n)
        {
            const int i = (start + n) % N;
            auto& s = slots[(size_t)i];
            const int cd = s.cooldown;
            if (cd > 0)
                s.cooldown = cd - 1;

            const bool force = first || (allowForced && cd <= 0);

            if (s.pending && (!s.deferred || force))
            {
                float targets[6];
                float out[6];
                targetsOf (i, targets);
                const int r = fitterOf (i).fit (targets, out, force);
                s.deferred = (r == 2);

                if (r != 2)
                {
                    std::memcpy (s.fitted, out, sizeof (out));
                    s.pending = false;

                    if (r == 1)
                    {
                        s.cooldown = 3;
                        nextSlot = i + 1;
                        allowForced = false;
                        ++constrainedFits;
                    }
                }
            }
        }

        for (int i = 0; i < N; ++i)
        {
            auto& s = slots[(size_t)i];
            float eff[6];

            for (int k = 0; k < 6; ++k)
            {
                s.current[k] = s.current[k] + 0.35f * (s.fitted[k] - s.current[k]);
                eff[k] = s.current[k] * (1.0f - freezeAmount);
            }

            if (std::memcmp (eff, s.applied, sizeof (eff)) != 0)
            {
                std::memcpy (s.applied, eff, sizeof (eff));
                s.margin = freezeAmount > 0.0f ? 0.0f : fitterOf (i).gainOffset (eff, s.fitted);
            }

            eff[5] -= s.margin;
            applyTo (i, eff);
        }

        return constrainedFits;
    }
};

} // namespace cavorn::dsp
