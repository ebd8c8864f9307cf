#pragma once

#include <juce_core/juce_core.h>

namespace talvane::test
{
// The files of one kind ("vst3", "standalone") in the build's list of
// deliverables (lines of kind, file and the product's identity, tab
// separated), in the list's order.
juce::Array<juce::File> deliverableFiles (const juce::File& list, const juce::String& kind);
} // namespace talvane::test
