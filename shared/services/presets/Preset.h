#pragma once

#include <string>
#include <vector>

namespace talvane::presets
{
// One saved parameter: its ID and its normalised value, kept bit for bit.
struct ParamValue
{
    std::string id;
    float value = 0.0f;
};

// A product-specific value stored with a preset; the value may hold any bytes.
struct Extra
{
    std::string key;
    std::string value;
};

// A user preset in memory, as written to and read from a ".tqpreset" file.
struct Preset
{
    std::string product;
    std::string name;
    std::vector<ParamValue> params;
    std::vector<Extra> extras;
};
} // namespace talvane::presets
