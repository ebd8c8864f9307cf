#pragma once

#include "products/daskel/match/FitTypes.h"

#include <juce_data_structures/juce_data_structures.h>

namespace daskel
{
// True and the value when the attribute exists and reads as a finite
// number within minimum .. maximum.
bool readDoubleAttribute (const juce::ValueTree& tree, const juce::Identifier& name, double minimum, double maximum,
                          double& value);
} // namespace daskel

namespace daskel::match
{
// The CHAIN element of a snapshot.
juce::ValueTree writeChainElement (const ChainSnapshot& snapshot);

// Fills the snapshot only when the tree is a CHAIN element whose every
// attribute is present and within its range.
bool readChainElement (const juce::ValueTree& tree, ChainSnapshot& snapshot);
} // namespace daskel::match
