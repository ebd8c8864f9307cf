#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace talvane::hw
{
// How a film strip's frame number rounds N * p: products differ on halves.
enum class FrameRounding
{
    halfAwayFromZero,
    halfToEven
};

// The frame of an N+1-frame film strip that shows proportion p of a range:
// round(N * p) by the rounding (halves away from zero unless asked), clamped
// to 0..N; 0 when N * p is not finite.
int filmStripFrame (double proportion, int lastFrame, FrameRounding rounding = FrameRounding::halfAwayFromZero);

// A slider's proportion along its range, ignoring any skew; 0 for an empty range.
double linearProportion (double value, double minimum, double maximum);

// Finds an embedded resource by name: its data and size, or null. The
// signature of JUCE's generated BinaryData::getNamedResource.
using ResourceLookup = const char* (*)(const char* resourceNameUtf8, int& dataSizeInBytes);

// Asks each lookup in turn; the first that finds the name answers. Null with
// size 0 when none does.
const char* findInLookups (std::initializer_list<ResourceLookup> lookups, const char* name, int& size);

// An embedded single image through the framework's image cache (decoded
// once per process); null when the lookup does not find it.
juce::Image namedImage (ResourceLookup lookup, const char* name);

// The decoded frames of one film strip, a fixed number at a time: a miss
// replaces the least recently used entry (empty entries first). Frames are
// found by name ("knob_%03d_png") through the lookup and decoded with the
// framework's image readers. Message thread only.
class FilmStripCache
{
public:
    FilmStripCache (int entries, const char* nameFormat, ResourceLookup lookup);

    // The frame's image, decoded on a miss; a null image when the frame is
    // not embedded (the cache is then left as it was) or cannot be decoded.
    juce::Image frame (int frameNumber);

    // How many times an image was decoded since construction.
    int decodeCount() const noexcept { return decodes; }

    // The frame numbers held, by entry; -1 for an empty entry.
    std::vector<int> heldFrames() const;

private:
    struct Entry
    {
        int frame = -1;
        juce::Image image;
        std::uint32_t lastUse = 0;
    };

    std::vector<Entry> entries;
    const char* nameFormat;
    ResourceLookup lookup;
    std::uint32_t useCounter = 0;
    int decodes = 0;
};
} // namespace talvane::hw
