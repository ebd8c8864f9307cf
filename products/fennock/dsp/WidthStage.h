#pragma once

#include "shared/dsp/core/Biquad.h"
#include "shared/dsp/core/ZeroDelayOnePole.h"

#include <array>

namespace fennock::dsp
{
// WIDTH: widens the side signal above a 130 Hz mono floor by up to 30 % and
// lifts each of four side bands by up to 2 dB where it rises above its own
// slow average. The filters and followers run on every stereo sample, also at
// width 0, so turning it up starts from settled state.
class WidthStage
{
public:
    static constexpr int numBands = 4;

    void prepare (double sampleRate) noexcept;

    // n stereo samples in place, each with its width 0..1.
    void process (float* left, float* right, const float* widths, int n) noexcept;

    // The largest width-scaled band emphasis of the last sample, dB.
    float activityDb() const noexcept { return widthActivityDb; }

private:
    // The side's 130 Hz low-pass (lane 0) and high-pass (lane 1) side by side, two sections each; in double:
    // at high rates float sections this far below the rate add audible-level rounding noise.
    typedef double Pair __attribute__ ((vector_size (16)));
    struct SideSection
    {
        Pair b0{}, b1{}, b2{}, a1{}, a2{}, s1{}, s2{};
    };
    std::array<SideSection, 2> sideSplit{};
    std::array<talvane::dsp::ZeroDelayOnePole, 3> split{};
    // Per band: fast and slow mean squares, emphasis (dB), its attack and release coefficients.
    typedef float Bands __attribute__ ((vector_size (16)));
    Bands fast{}, slow{}, emphasis{}, attack{}, release{};
    float fastCoef = 0.0f, slowCoef = 0.0f;
    float widthActivityDb = 0.0f;
};
} // namespace fennock::dsp
