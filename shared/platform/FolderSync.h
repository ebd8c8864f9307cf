#pragma once

#include <juce_core/juce_core.h>

namespace talvane::platform
{
// Flushes a folder's entries to the device, so a rename inside it survives a
// crash. False when the folder cannot be opened or flushed.
bool syncFolder (const juce::File& folder);
} // namespace talvane::platform
