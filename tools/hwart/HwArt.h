#pragma once

// What the hardware-look artwork sets share: the knob film-strip drawing,
// the PNG encoding and the C++ source that embeds a group of images with a
// name lookup in the form JUCE's BinaryData uses ("knob_hero_045_png").

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace talvane::hwart
{
// Knob frames: the cap's radius is this share of the image width, about
// (0.5, knobCentreY) of the image.
inline constexpr float kKnobSpan = 0.3301f;
inline constexpr float kKnobCentreY = 0.48524f;
inline constexpr float kStartAngle = -0.75f * juce::MathConstants<float>::pi; // straight up is 0, clockwise
inline constexpr float kSweep = 1.5f * juce::MathConstants<float>::pi;

juce::Image blank (int w, int h);
juce::Point<float> polar (juce::Point<float> c, float radius, float angle);
void softShadow (juce::Graphics& g, juce::Point<float> c, float r);

// The colours of a machined knob: its pointer and, on the large knob, the tip.
struct KnobColours
{
    juce::Colour pointer;
    juce::Colour tip;
};

// A dark machined knob with a knurled skirt and a pointer at `angle`.
juce::Image knobFrame (int size, float angle, bool hero, KnobColours colours);

struct Resource
{
    juce::String name; // "knob_hero_000_png"
    juce::MemoryBlock png;
    juce::File file; // where its PNG was written
};

// Where a product's embedded images go: the header the generated sources
// include and the namespace their lookups live in.
struct Target
{
    const char* tool;
    const char* header;    // "products/vorrel/ui/VorrelArt.h"
    const char* nameSpace; // "vorrel::art::detail"
    juce::File pngFolder;  // a PNG file per image, for looking at
    juce::File sourceFolder;
};

// Encodes the image, keeps it in the group and writes its PNG file.
void add (std::vector<Resource>& group, const juce::String& name, const juce::Image& image, const Target& target);

// Writes one source that embeds the group's PNG files and a lookup function named `lookup`.
bool writeGroup (const std::vector<Resource>& resources, const char* lookup, const juce::File& file,
                 const Target& target);

// Adds the 91 large (256 px) and 61 small (128 px) knob frames, pointer
// from 135 degrees left to 135 degrees right of straight up.
void addKnobStrips (std::vector<Resource>& hero, std::vector<Resource>& small, KnobColours colours,
                    const Target& target);

// Writes the three groups as <prefix>ArtHero.cpp, <prefix>ArtSmall.cpp and <prefix>ArtOther.cpp.
bool writeGroups (const std::vector<Resource>& hero, const std::vector<Resource>& small,
                  const std::vector<Resource>& other, const char* prefix, const Target& target);

// The product sets; each writes its sources into the target's source folder.
bool drawVorrel (const Target& target);
bool drawMarrish (const Target& target);
} // namespace talvane::hwart
