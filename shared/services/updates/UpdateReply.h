#pragma once

#include "shared/services/updates/UpdateInfo.h"

namespace talvane::updates
{
// Reads the update service's JSON reply. The result carries the two given
// strings, the extracted latest version and addresses, and checkedAt 0.
// Anything unusable leaves the fields it would have filled empty.
UpdateInfo parseReply (const juce::String& body, const juce::String& productCode, const juce::String& currentVersion);
} // namespace talvane::updates
