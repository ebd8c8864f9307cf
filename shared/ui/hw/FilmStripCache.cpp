/*
 * Turns a control's value into a film strip frame number and supplies decoded images for embedded
 * resources. Strip frames live in a small least-recently-used store inside each FilmStripCache,
 * while single images go through JUCE's process-wide cache.
 */
#include "shared/ui/hw/FilmStripCache.h"

#include "shared/ui/hw/PngDecode.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace talvane::hw
{
int filmStripFrame (double proportion, int lastFrame, FrameRounding rounding)
{
    const double scaled = (double)lastFrame * proportion;
    // Converting NaN or infinity to int is undefined, so both end here. lastFrame must not be
    // negative, or the clamp below has reversed bounds.
    if (!std::isfinite (scaled))
        return 0;
    const double clamped = std::clamp (scaled, 0.0, (double)lastFrame);
    // std::round takes halves away from zero; std::nearbyint in the default
    // rounding mode takes them to the even neighbour.
    const double rounded = rounding == FrameRounding::halfToEven ? std::nearbyint (clamped) : std::round (clamped);
    return std::clamp ((int)rounded, 0, lastFrame);
}

double linearProportion (double value, double minimum, double maximum)
{
    const double span = maximum - minimum;
    // The result is not clamped: 15 in a range of 0 to 10 gives 1.5, which filmStripFrame() then
    // limits.
    return span > 0.0 ? (value - minimum) / span : 0.0;
}

const char* findInLookups (std::initializer_list<ResourceLookup> lookups, const char* name, int& size)
{
    for (auto* find : lookups)
        if (const char* data = find != nullptr ? find (name, size) : nullptr)
            return data;
    // A lookup that failed may have written a size, so it is cleared.
    size = 0;
    return nullptr;
}

juce::Image namedImage (ResourceLookup lookup, const char* name)
{
    int size = 0;
    const char* data = lookup != nullptr ? lookup (name, size) : nullptr;
    if (data == nullptr)
        return {};
    // Keyed by the data's address, as the framework's own memory lookup is.
    const auto hash = (juce::int64) (juce::pointer_sized_int)data;
    auto image = juce::ImageCache::getFromHashCode (hash);
    if (image.isNull())
    {
        image = decodeImageData (data, (size_t)size);
        juce::ImageCache::addImageToCache (image, hash);
    }
    return image;
}

FilmStripCache::FilmStripCache (int count, const char* format, ResourceLookup resourceLookup)
    : entries ((size_t)std::max (count, 1)), nameFormat (format), lookup (resourceLookup)
{
}

juce::Image FilmStripCache::frame (int frameNumber)
{
    const std::uint32_t stamp = ++useCounter;

    for (auto& e : entries)
        if (e.frame == frameNumber)
        {
            e.lastUse = stamp;
            return e.image;
        }

    // The oldest stamp loses; among equal stamps the first entry, so empty ones fill first.
    auto victim = entries.begin();
    // With two entries, asking for 5, 6, 5, 7 replaces 6, since the second request renewed 5's
    // stamp.
    for (auto it = entries.begin(); it != entries.end(); ++it)
        if (it->lastUse < victim->lastUse)
            victim = it;

    char name[32];
    std::snprintf (name, sizeof (name), nameFormat, frameNumber);
    int size = 0;
    const char* data = lookup != nullptr ? lookup (name, size) : nullptr;
    if (data == nullptr)
        return {};

    victim->frame = frameNumber;
    victim->lastUse = stamp;
    // An image that cannot be decoded is held as a null image, so it is not tried again until its
    // entry is replaced.
    victim->image = size > 4 ? decodeImageData (data, (size_t)size) : juce::Image();
    ++decodes;
    return victim->image;
}

std::vector<int> FilmStripCache::heldFrames() const
{
    std::vector<int> frames;
    for (const auto& e : entries)
        frames.push_back (e.frame);
    return frames;
}
} // namespace talvane::hw
