#include "products/vorrel/ui/VorrelArt.h"

#include "shared/ui/hw/FilmStripCache.h"

namespace vorrel::art
{
const char* getNamedResource (const char* name, int& size)
{
    return talvane::hw::findInLookups ({ detail::findHero, detail::findSmall, detail::findOther }, name, size);
}

// Process-wide: every editor of the process paints on the message thread and
// shares the decoded frames; they live until the module unloads.
juce::Image heroFrame (int n)
{
    static talvane::hw::FilmStripCache cache (24, "knob_hero_%03d_png", getNamedResource);
    return cache.frame (n);
}

juce::Image smallFrame (int n)
{
    static talvane::hw::FilmStripCache cache (16, "knob_small_%03d_png", getNamedResource);
    return cache.frame (n);
}

juce::Image coalFrame (int n)
{
    static talvane::hw::FilmStripCache cache (8, "coal_%03d_png", getNamedResource);
    return cache.frame (n);
}

juce::Image namedImage (const char* name)
{
    return talvane::hw::namedImage (getNamedResource, name);
}
} // namespace vorrel::art
