#pragma once

#include "shared/dsp/core/Biquad.h"
#include "shared/dsp/core/ZeroDelayOnePole.h"

#include <array>

namespace fennockref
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

    // One stereo sample in place; width 0..1.
    void process (float& left, float& right, float width) noexcept;

    // The largest width-scaled band emphasis of the last sample, dB.
    float activityDb() const noexcept { return widthActivityDb; }

private:
    // In double: at high rates float sections this far below the rate add audible-level rounding noise.
    std::array<talvane::dsp::BiquadDouble, 2> sideLowPass{}, sideHighPass{};
    std::array<talvane::dsp::ZeroDelayOnePole, 3> split{};
    std::array<float, numBands> fastMs{}, slowMs{}, emphasis{}, attack{}, release{};
    float fastCoef = 0.0f, slowCoef = 0.0f;
    float widthActivityDb = 0.0f;
};
} // namespace fennockref
