#pragma once

#include "shared/dsp/core/Biquad.h"

namespace talvane::dsp
{

/** The ITU-R BS.1770 K-weighting pre-filter (a high shelf of about +4 dB near 1682 Hz) and RLB filter (a
    high-pass near 38 Hz), redesigned by the bilinear transform for any rate, in double precision. A new
    filter passes its input unchanged until prepared. */
struct KWeighting
{
    BiquadDouble shelf, highPass;

    /** Designs both stages for this rate and clears their states. */
    void prepare (double sampleRate) noexcept;

    void reset() noexcept
    {
        shelf.clearState();
        highPass.clearState();
    }

    double processSample (double x) noexcept { return highPass.process (shelf.process (x)); }
};

/** The two stages' coefficients for a rate, as prepare sets them. */
void designKWeighting (double sampleRate, BiquadDouble& shelf, BiquadDouble& highPass) noexcept;

} // namespace talvane::dsp
