#pragma once

#include <juce_core/juce_core.h>

namespace talvane::updates
{
// True when `latest` is a newer dotted version than `current`. Pieces made of
// digits compare as numbers of any length; other pieces compare as text.
// Missing pieces count as "0".
bool isNewerVersion (const juce::String& latest, const juce::String& current);
} // namespace talvane::updates
