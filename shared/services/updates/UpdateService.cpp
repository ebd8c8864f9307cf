/*
 * Builds the endpoint from the stored address, falling back to the default when the address fails
 * the checks, then appends the service path.
 */
#include "shared/services/updates/UpdateService.h"

namespace talvane::updates
{
namespace
{
bool isLoopbackHost (const juce::String& host)
{
    if (host == "localhost" || host == "[::1]")
        return true;

    juce::StringArray parts;
    // Four parts are required, so 127.1 is refused.
    parts.addTokens (host, ".", "");
    if (parts.size() != 4 || parts[0] != "127")
        return false;

    for (const auto& p : parts)
        if (p.isEmpty() || p.length() > 3 || !p.containsOnly ("0123456789") || p.getIntValue() > 255)
            return false;

    return true;
}

bool isUsableAddress (const juce::String& address)
{
    // Without the @ test, text before it could pass for a loopback host while the connection went
    // elsewhere.
    if (address.containsAnyOf (" \t\r\n?#@\\"))
        return false;

    if (address.startsWithIgnoreCase ("https://"))
        return address.length() > 8;

    if (!address.startsWithIgnoreCase ("http://"))
        return false;

    // Host and optional port, up to the first slash.
    auto hostAndPort = address.substring (7).upToFirstOccurrenceOf ("/", false, false);
    // A bracketed host contains colons itself, so it is cut after the bracket: [::1]:8080 gives
    // [::1].
    if (hostAndPort.startsWith ("["))
        hostAndPort = hostAndPort.upToFirstOccurrenceOf ("]", true, false);
    else
        hostAndPort = hostAndPort.upToFirstOccurrenceOf (":", false, false);

    return isLoopbackHost (hostAndPort.toLowerCase());
}
} // namespace

juce::String serviceUrlFromSettings (const std::shared_ptr<vantor4::ui::detail::SharedSettingsFile>& settings)
{
    auto address =
        vantor4::ui::detail::SharedSettingsFile::getValue (settings, kServiceAddressKey, kDefaultServiceAddress).trim();

    if (!isUsableAddress (address))
        address = kDefaultServiceAddress;

    // The path brings its own slash, so trailing ones are dropped first.
    return address.trimCharactersAtEnd ("/") + kServicePath;
}
} // namespace talvane::updates
