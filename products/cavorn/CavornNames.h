#pragma once

#include <juce_core/juce_core.h>

// Choice texts and display names shared by the processor, the factory presets
// and the editor. Index = parameter value.
namespace cavorn
{
inline const juce::StringArray spaceNames{ "Hall",     "Chamber",   "Plate",  "Room",
                                           "Ambience", "Cathedral", "Nonlin", "Cavorn" };

inline const juce::StringArray eraNames{ "Modern", "Classic", "Vintage" };

inline const juce::StringArray syncNames{ "Off", "1/32", "1/16T", "1/16", "1/8T", "1/16D", "1/8", "1/8D", "1/4" };

inline const juce::StringArray intervalNames{ "Octave Up", "Fifth Up", "Octave+Fifth", "Octave Down", "Detune" };

inline const juce::StringArray decayBandNames{ "Decay Low",      "Decay Low Mid", "Decay Mid",
                                               "Decay High Mid", "Decay High",    "Decay Air" };

// Short labels of the editor's space tabs.
inline const juce::StringArray spaceTags{ "HALL", "CHMB", "PLATE", "ROOM", "AMB", "CATH", "NONLIN", "CAVORN" };

constexpr int numDecayBands = 6;
} // namespace cavorn
