#pragma once

#include <juce_data_structures/juce_data_structures.h>

// The parameter trees of saved states, slots and preset files.
namespace corla
{
namespace ids
{
extern const juce::Identifier stateRoot; // "TRENNICEQ"
extern const juce::Identifier slotA;     // "SLOT_A"
extern const juce::Identifier slotB;     // "SLOT_B"
extern const juce::Identifier slotIsA;   // "slotIsA"
extern const juce::Identifier dynTiming; // "dynTiming"
extern const juce::Identifier version;   // "trennicVersion"
} // namespace ids

// A copy of a parameter tree with a "dynSource" child (value 0, "Internal")
// appended for every band that has none, in band order; an invalid tree when
// the argument is invalid or not exactly of type "PARAMETERS". Every tree
// from outside passes it before it goes live.
juce::ValueTree upgradeParameterTree (const juce::ValueTree& tree);

// The upgraded parameter tree inside a saved state's slot child, or an
// invalid tree when the slot or its parameter tree is missing.
juce::ValueTree readSlotTree (const juce::ValueTree& state, const juce::Identifier& slot);

// A copy with a child at its default value for every parameter the tree
// lacks: a restored host state gives such parameters their defaults, while
// the framework would keep their current values.
juce::ValueTree withDefaultsForMissing (const juce::ValueTree& tree);
} // namespace corla
