#pragma once

#include "products/vesk/engine/BlockParams.h"

namespace vesk
{
// A voice's drive stage. Passes the signal through unchanged; the drive
// curves, oversampling, tone and low keep attach here.
class DriveStage
{
public:
    void prepare (double rate) noexcept { sampleRate = rate; }
    void reset() noexcept {}
    void process (float*, float*, int, const DriveParams&, int) noexcept {}

    double sampleRate = 48000.0;
};
} // namespace vesk
