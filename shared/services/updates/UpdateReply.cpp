#include "shared/services/updates/UpdateReply.h"

#include "shared/services/updates/UpdateConstants.h"

namespace talvane::updates
{
namespace
{
// JUCE's JSON parser recurses once per level; a reply of nothing but brackets
// must not be able to exhaust the worker's stack.
constexpr int kMaxNesting = 64;

bool nestsTooDeep (const juce::String& body)
{
    int depth = 0;
    bool inString = false, escaped = false;

    for (auto p = body.getCharPointer(); !p.isEmpty();)
    {
        const auto c = p.getAndAdvance();

        if (inString)
        {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        }
        else if (c == '"')
            inString = true;
        else if (c == '{' || c == '[')
        {
            if (++depth > kMaxNesting)
                return true;
        }
        else if (c == '}' || c == ']')
            --depth;
    }

    return false;
}

// Only texts and numbers are values: an object or a list would otherwise turn
// into JUCE's "Object 0x..." text and pass for a version.
juce::String memberText (const juce::var& object, const juce::String& name)
{
    const auto v = object.getProperty (juce::Identifier (name), {});

    if (v.isString() || v.isInt() || v.isInt64() || v.isDouble())
        return v.toString();

    return {};
}

// Addresses are kept only when they are https links a browser may open.
juce::String httpsOnly (const juce::String& address)
{
    if (address.length() > 8 && address.startsWithIgnoreCase ("https://"))
    {
        for (auto p = address.getCharPointer(); !p.isEmpty();)
            if (p.getAndAdvance() <= ' ')
                return {};

        return address;
    }

    return {};
}
} // namespace

UpdateInfo parseReply (const juce::String& body, const juce::String& productCode, const juce::String& currentVersion)
{
    UpdateInfo info;
    info.productCode = productCode;
    info.currentVersion = currentVersion;

    if (nestsTooDeep (body))
        return info;

    const auto reply = juce::JSON::parse (body);
    // JUCE counts a list as an object too; only a JSON object is a reply.
    if (reply.getDynamicObject() == nullptr)
        return info;

    const juce::String platform (kPlatformWord);

    // Emptiness is tested before trimming: a blank "latest" ends the search.
    auto latest = memberText (reply, "latest");
    if (latest.isEmpty())
        latest = memberText (reply, platform + "Version");
    if (latest.isEmpty())
        latest = memberText (reply, "version");
    info.latest = latest.trim();

    info.page = httpsOnly (memberText (reply, "page").trim());

    const auto download = reply.getProperty ("download", {});
    if (download.getDynamicObject() != nullptr)
        info.download = httpsOnly (memberText (download, platform).trim());

    return info;
}
} // namespace talvane::updates
