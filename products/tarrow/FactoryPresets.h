#pragma once

#include "products/tarrow/TarrowParameters.h"

#include <vector>

// The factory bank: host programs 1 to 44 behind program 0 ("Default"). A
// preset lists only the parameters it changes, in parameter units (ms, %, Hz,
// semitones, dB; choice indices; 0 or 1 for switches); applying it first
// returns every other parameter to its default.
namespace skerrow
{
struct PresetValue
{
    Param param;
    float value;
};

struct FactoryPreset
{
    const char* section;
    const char* name;
    std::vector<PresetValue> values;
};

// Built once on first use, never changed.
const std::vector<FactoryPreset>& factoryPresets();
} // namespace skerrow
