#pragma once

#include "shared/dsp/core/SmallMath.h"
#include "shared/dsp/reverb/RandomWander.h"
#include "shared/dsp/reverb/SpaceProfiles.h"

#include <cmath>
#include <limits>

namespace cavorn::dsp
{

/** The delay offsets of a tank's eight lines: a sine or a random wander per line from the space's row, plus an
    optional jitter, generated for a whole block at once. next() gives one line's offset alone, with the same
    arithmetic, for the rare sample where only some lines move. */
class LineModulation
{
public:
    static constexpr int numLines = 8;

    /** Phases, seeds and nominal rates for a space's row. */
    void setUp (double sampleRate, const SpaceProfile& row);

    /** Rates as a multiple of the row's nominal ones; recomputed only when the multiple changes. */
    void setRate (float multiple);

    void setDepths (float depth, float jitterDepth) noexcept
    {
        depthSamples = depth;
        jitterSamples = jitterDepth;
        jitterOn = jitterDepth > 1.0e-4f;
    }

    /** The next n offsets of every line, out[k · numLines + line]. */
    void generate (float* out, int n) noexcept;

    float next (int line) noexcept
    {
        float o = (sine ? sineStep (line) : wander[line].next()) * depthSamples;
        if (jitterOn)
            o += jitter[line].next() * jitterSamples;
        return o;
    }

    /** Largest offset any line can reach. */
    float reach() const noexcept { return std::abs (depthSamples) + (jitterOn ? std::abs (jitterSamples) : 0.0f); }

private:
    float sineStep (int line) noexcept
    {
        float p = phase[line] + increment[line];
        p = p >= 1.0f ? p - 1.0f : p;
        phase[line] = p;
        return talvane::dsp::sinZeroToTwoPi (6.2831853f * p);
    }

    double sampleRate = 48000.0;
    SpaceProfile profile = kSpaceProfiles[0];
    bool sine = false;
    float phase[numLines]{};
    float increment[numLines]{};
    RandomWander wander[numLines];
    RandomWander jitter[numLines];
    float lastMultiple = std::numeric_limits<float>::quiet_NaN();
    float depthSamples = 0.0f;
    float jitterSamples = 0.0f;
    bool jitterOn = false;
};

} // namespace cavorn::dsp
