#pragma once

#include "products/cavorn/CavornParameters.h"

// The table's choice texts and band names as the editor and tests show them.
// Index = parameter value.
namespace cavorn
{
inline const juce::StringArray spaceNames = nameList (kSpaceNames);
inline const juce::StringArray eraNames = nameList (kEraNames);
inline const juce::StringArray syncNames = nameList (kSyncNames);
inline const juce::StringArray intervalNames = nameList (kIntervalNames);
inline const juce::StringArray decayBandNames = nameList (kDecayBandNames);

// Short labels of the editor's space tabs.
inline const juce::StringArray spaceTags{ "HALL", "CHMB", "PLATE", "ROOM", "AMB", "CATH", "NONLIN", "CAVORN" };
} // namespace cavorn
