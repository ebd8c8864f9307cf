#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace vesk::ui::art
{
// A fixed number of image slots bounded by bytes (width x height x 4), each
// stamped with its last use; the least recently used slot makes room.
class ImageSlots
{
public:
    ImageSlots (int slotCount, size_t perImageLimit, size_t totalLimit);

    // Decoded masters: 32 slots, 64 MiB per image, 160 MiB in all.
    static ImageSlots forMasters();
    // Resampled images: 72 slots, 8 MiB per image, 64 MiB in all.
    static ImageSlots forRenders();

    static size_t bytesOf (const juce::Image& image);

    // The image kept under the key (stamped with `stamp`), or null.
    juce::Image find (const juce::String& key, juce::uint32 stamp);

    // Keeps the image when it fits the limits, clearing the least recently
    // used slots as needed. True when it was kept.
    bool insert (const juce::String& key, const juce::Image& image, juce::uint32 stamp);

    bool contains (const juce::String& key) const;
    size_t totalBytes() const;
    int count() const;

private:
    struct Slot
    {
        juce::String key;
        juce::Image image;
        juce::uint32 lastUse = 0;
        bool used = false;
    };

    std::vector<Slot> slots;
    size_t perImageLimit;
    size_t totalLimit;
};
} // namespace vesk::ui::art
