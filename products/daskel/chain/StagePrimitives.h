#pragma once

#include "shared/dsp/core/Biquad.h"
#include "shared/dsp/core/Decibels.h"
#include "shared/dsp/core/Denormals.h"
#include "shared/dsp/core/KWeighting.h"
#include "shared/dsp/core/OnePole.h"
#include "shared/dsp/core/OnePoleFactor.h"
#include "shared/dsp/core/SwitchFade.h"
#include "shared/dsp/eq/CutAndShelfDesign.h"
#include "shared/dsp/eq/EqBandDesign.h"

#include <algorithm>
#include <cmath>

// The building blocks every stage of the vocal chain shares, under the
// names the stages use. The units themselves are the suite's general ones.
namespace daskel::dsp
{
using Biquad = talvane::dsp::Biquad;
using KWeighting = talvane::dsp::KWeighting;
using SwitchFade = talvane::dsp::SwitchFade;
using talvane::dsp::clearDenormal;
using talvane::dsp::clearDenormals;
using talvane::dsp::makeCutCoefficients;
using talvane::dsp::makeEqBandCoefficients;
using talvane::dsp::onePoleFactorCoefficient;
using talvane::dsp::onePoleTimeCoefficient;
using talvane::dsp::setCoefficients;
using talvane::dsp::setShelf;

// Decibels to a gain in single precision; −100 dB or below is exactly 0.
inline float gain (float decibels) noexcept
{
    return talvane::dsp::gainFromDecibelsFloored (decibels);
}

// A stage runs on one or two channels.
inline int clampChannels (int channels) noexcept
{
    return std::clamp (channels, 1, 2);
}

// DSP revision 1 reproduces the sound of sessions saved before revision 2.
inline int clampRevision (int revision) noexcept
{
    return std::clamp (revision, 1, 2);
}

// Attack/release follower coefficient for a time constant: e^(−1/(τ·fs)).
inline float followerCoefficient (double seconds, double sampleRate) noexcept
{
    return (float)std::exp (-1.0 / (seconds * sampleRate));
}
} // namespace daskel::dsp
