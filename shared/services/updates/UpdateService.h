#pragma once

#include "shared/services/settings/SharedSettingsFile.h"

namespace talvane::updates
{
// The update service's address is a setting shared by all products, so a
// test or a staging setup can point the checks elsewhere.
inline constexpr const char* kServiceAddressKey = "updateServiceUrl";
inline constexpr const char* kDefaultServiceAddress = "https://updates.talvaneaudio.com";
inline constexpr const char* kServicePath = "/api/updates";

// The endpoint to hand to Checker::configure: the stored address (or the
// default) followed by the service path. Only https addresses are used, or
// plain http to this machine's loopback; anything else gives the default.
juce::String serviceUrlFromSettings (const std::shared_ptr<vantor4::ui::detail::SharedSettingsFile>& settings);
} // namespace talvane::updates
