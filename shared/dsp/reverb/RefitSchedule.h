#pragma once

#include "shared/dsp/reverb/BandDecayFit.h"

#include <array>
#include <cmath>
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

        applySmoothed (
            freezeAmount, 0.0f,
            [&] (int i, const float* eff, const float* fitted)
            { return freezeAmount > 0.0f ? 0.0f : fitterOf (i).gainOffset (eff, fitted); },
            applyTo);

        return constrainedFits;
    }

    /** The vocal chain's order of fits. After a change (refit) every slot is fitted at once: fully, or with
        defer only quickly, a slot whose quick fit asks for the full solution staying pending with its old
        gains. Without a change the next pending slot, round-robin, gets its full fit. fitLine (i, targets,
        out, refine) is BandDecayFit::fitLine for slot i. */
    template <typename TargetsFn, typename FitFn>
    void fitLineByLine (bool refit, bool defer, TargetsFn&& targetsOf, FitFn&& fitLine)
    {
        const auto fitSlot = [&] (int i, bool refine)
        {
            auto& s = slots[(size_t)i];
            float targets[6];
            float out[6];
            targetsOf (i, targets);
            const bool needsFull = fitLine (i, targets, out, refine);
            if (!refine && needsFull)
            {
                s.pending = true;
                return;
            }
            std::memcpy (s.fitted, out, sizeof (out));
            s.pending = false;
        };

        if (refit)
        {
            for (int i = 0; i < N; ++i)
                fitSlot (i, !defer);
            return;
        }

        for (int n = 0; n < N; ++n)
        {
            const int i = (((nextSlot + n) % N) + N) % N;
            if (slots[(size_t)i].pending)
            {
                fitSlot (i, true);
                nextSlot = i + 1;
                return;
            }
        }
    }

    bool anyPending() const noexcept
    {
        for (const auto& s : slots)
            if (s.pending)
                return true;
        return false;
    }

    /** True while some slot's smoothed gains are still on their way to its fitted ones. */
    bool smoothing() const noexcept
    {
        for (const auto& s : slots)
            if (std::memcmp (s.current, s.fitted, sizeof (s.fitted)) != 0)
                return true;
        return false;
    }

    /** Moves every slot's gains 35 % of the way to its fitted ones (landing on them once within snapWithin dB),
        scales them by 1 − freeze and applies them, less a margin on gain 5 recomputed when they change:
        marginOf (i, const float effective[6], const float fitted[6]) → dB. */
    template <typename MarginFn, typename ApplyFn>
    void applySmoothed (float freezeAmount, float snapWithin, MarginFn&& marginOf, ApplyFn&& applyTo)
    {
        for (int i = 0; i < N; ++i)
        {
            auto& s = slots[(size_t)i];
            float eff[6];

            for (int k = 0; k < 6; ++k)
            {
                s.current[k] = s.current[k] + 0.35f * (s.fitted[k] - s.current[k]);
                if (std::abs (s.fitted[k] - s.current[k]) < snapWithin)
                    s.current[k] = s.fitted[k];
                eff[k] = s.current[k] * (1.0f - freezeAmount);
            }

            if (std::memcmp (eff, s.applied, sizeof (eff)) != 0)
            {
                std::memcpy (s.applied, eff, sizeof (eff));
                s.margin = marginOf (i, (const float*)eff, (const float*)s.fitted);
            }

            eff[5] -= s.margin;
            applyTo (i, eff);
        }
    }
};

} // namespace cavorn::dsp
