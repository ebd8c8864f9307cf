#pragma once

#include "products/trennic/TrennicParameters.h"

#include <vector>

// The nine factory presets the editor's preset menu offers, in menu order,
// and the one dynamic band setting among them.
namespace corla
{
struct FactoryPreset
{
    juce::String name;
    std::vector<PresetBand> bands; // the first goes to band index 0, and so on
};

// One dynamic band of a preset.
struct PresetDynamics
{
    int presetIndex;
    int bandIndex; // within the preset's bands
    float threshold, range, attack, release;
};

const std::vector<FactoryPreset>& factoryPresets();
const std::vector<PresetDynamics>& presetDynamics();
} // namespace corla
