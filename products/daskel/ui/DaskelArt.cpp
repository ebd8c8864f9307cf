#include "products/daskel/ui/DaskelArt.h"

#include "shared/ui/hw/FilmStripCache.h"

#include <map>
#include <string>

namespace daskel::art
{
namespace
{
// Process-wide: every editor of the process paints on the message thread and
// shares the decoded frames; they live until the module unloads.
talvane::hw::FilmStripCache& knobCache (bool hero)
{
    static talvane::hw::FilmStripCache large (24, "knob_hero_%03d_png", getNamedResource);
    static talvane::hw::FilmStripCache small (16, "knob_small_%03d_png", getNamedResource);
    return hero ? large : small;
}
} // namespace

const char* getNamedResource (const char* name, int& size)
{
    if (name == nullptr || *name == 0)
    {
        size = 0;
        return nullptr;
    }
    return talvane::hw::findInLookups ({ detail::findHero, detail::findSmall, detail::findOther }, name, size);
}

juce::Image knobFrame (bool hero, int n)
{
    return knobCache (hero).frame (n);
}

int knobFrameDecodes (bool hero)
{
    return knobCache (hero).decodeCount();
}

std::vector<int> heldKnobFrames (bool hero)
{
    return knobCache (hero).heldFrames();
}

juce::Image namedImage (const char* name)
{
    // Held here as well: the framework's cache lets an image nothing else
    // holds go after a few seconds, and the next full repaint would decode it
    // again (a spike of several ms after a quiet while).
    static std::map<std::string, juce::Image> held;
    if (name == nullptr)
        return {};
    auto& image = held[name];
    if (image.isNull())
        image = talvane::hw::namedImage (getNamedResource, name);
    return image;
}
} // namespace daskel::art
