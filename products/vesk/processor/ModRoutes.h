#pragma once

#include <juce_core/juce_core.h>

// The modulation matrix's vocabularies: 25 sources and 129 destinations, by
// the keys the saved routes store. The audio side only sees the indices.
namespace vesk
{
// Source keys in index order; 0 is "none". The index is what a route holds.
inline constexpr const char* modSourceNames[] = { "none",       "env1",        "env2",     "env3",     "env4",
                                                  "lfo1",       "lfo2",        "lfo3",     "lfo4",     "random",
                                                  "chaos",      "macro1",      "macro2",   "macro3",   "macro4",
                                                  "velocity",   "relVelocity", "note",     "modWheel", "pitchWheel",
                                                  "aftertouch", "mpePressure", "mpeSlide", "mpeLift",  "gateCount" };

// The index of a source key (exact, case-sensitive); 0 for "none" and any
// key not in the list.
int modSourceIndex (const juce::String& key);

// The key of destination 0..128; "none" outside that range.
juce::String modDestinationId (int index);

// The destination whose key equals `key` exactly; -1 when none does ("none"
// included).
int modDestinationIndex (const juce::String& key);
} // namespace vesk
