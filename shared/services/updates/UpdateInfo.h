#pragma once

#include <juce_core/juce_core.h>

namespace talvane::updates
{
// One answer of the update service, as cached and stored.
struct UpdateInfo
{
    juce::String productCode;
    juce::String currentVersion;
    juce::String latest;       // trimmed; empty = no answer yet
    juce::String page;         // release page, https only (may be empty)
    juce::String download;     // this platform's download, https only (may be empty)
    juce::int64 checkedAt = 0; // wall-clock ms since 1970; 0 = never
};
} // namespace talvane::updates
