#pragma once

#include "products/brisund/dsp/EngineParams.h"

namespace brisundref
{
// The reference takes the same settings as the engine.
using brisund::BandParams;
using brisund::EngineParams;
using brisund::InputDriveMode;
using brisund::kCrossoverDefaults;
using brisund::numBands;
using brisund::numCrossovers;
} // namespace brisundref
