#pragma once

#include <array>

namespace marrish::dsp
{
// The parameter values one block runs with; defaults are the parameters'.
struct EngineParams
{
    float blend = 0.5f;
    float detect = 350.0f; // Hz
    float resonance = 0.0f;
    float clip = 0.0f;
    float output = 0.0f; // dB
    float overrideFreq = 55.0f;
    bool power = true;
    bool overrideOn = false;
    bool subSolo = false;
    std::array<bool, 6> chipOn{ true, true, true, true, true, true }; // 4 to 6 drive nothing
};
} // namespace marrish::dsp
