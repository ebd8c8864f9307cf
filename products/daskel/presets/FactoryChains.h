#pragma once

#include <vector>

namespace daskel::presets
{
// One parameter a factory chain sets away from its default, in the
// parameter's real units (choices by index, switches 0 or 1).
struct ChainValue
{
    const char* id;
    float value;
};

// A named setting of the whole chain for a style of voice; style "Learn"
// marks the twelve teaching chains, which carry no target profile.
struct FactoryChain
{
    const char* name;
    const char* style;
    const char* tag;
    const char* description;
    std::vector<ChainValue> values;
};

constexpr int numFactoryChains = 66;

// The 66 chains in their fixed order: the index is also the index of the
// chain's stored target and, plus one, its item ID in the editor's menu.
// Built once on first use.
const std::vector<FactoryChain>& factoryChains();

// The parameters a chain load leaves as they are: the mode and both bypasses.
bool isKeptOnChainLoad (const char* parameterId);
} // namespace daskel::presets
