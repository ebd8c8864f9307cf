#include "products/marrish/ui/MarrishArt.h"

#include "shared/ui/hw/FilmStripCache.h"

#include <map>
#include <string>

namespace marrish::art
{
const char* getNamedResource (const char* name, int& size)
{
    return talvane::hw::findInLookups ({ detail::findHero, detail::findSmall, detail::findOther }, name, size);
}

namespace
{
// Process-wide: every editor paints on the message thread and shares the
// decoded frames; they live until the module unloads.
talvane::hw::FilmStripCache& heroCache()
{
    static talvane::hw::FilmStripCache cache (24, "knob_hero_%03d_png", getNamedResource);
    return cache;
}

talvane::hw::FilmStripCache& smallCache()
{
    static talvane::hw::FilmStripCache cache (16, "knob_small_%03d_png", getNamedResource);
    return cache;
}
} // namespace

juce::Image heroFrame (int n)
{
    return heroCache().frame (n);
}

juce::Image smallFrame (int n)
{
    return smallCache().frame (n);
}

int heroDecodes()
{
    return heroCache().decodeCount();
}

int smallDecodes()
{
    return smallCache().decodeCount();
}

juce::Image namedImage (const char* name)
{
    // Held here as well: the framework's cache lets an image nothing else
    // holds go after a few seconds, and the next paint would decode it again.
    static std::map<std::string, juce::Image> held;
    auto& image = held[name];
    if (image.isNull())
        image = talvane::hw::namedImage (getNamedResource, name);
    return image;
}
} // namespace marrish::art
