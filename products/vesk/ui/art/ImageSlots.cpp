/*
 * Holds images under string keys in a fixed set of slots and bounds their total bytes. The caller
 * supplies the use stamps: find refreshes a slot's stamp and insert empties the slot with the
 * smallest one, so stamps must grow over time for that to be the least recently used. Byte sums
 * are recounted from the slots on demand, so no running total has to be kept in step.
 */
#include "products/vesk/ui/art/ImageSlots.h"

namespace vesk::ui::art
{
ImageSlots::ImageSlots (int slotCount, size_t perImage, size_t total)
    : slots ((size_t)slotCount), perImageLimit (perImage), totalLimit (total)
{
}

ImageSlots ImageSlots::forMasters()
{
    return ImageSlots (32, (size_t)64 << 20, (size_t)160 << 20);
}

ImageSlots ImageSlots::forRenders()
{
    return ImageSlots (72, (size_t)8 << 20, (size_t)64 << 20);
}

size_t ImageSlots::bytesOf (const juce::Image& image)
{
    return image.isValid() ? (size_t)image.getWidth() * (size_t)image.getHeight() * 4u : 0u;
}

juce::Image ImageSlots::find (const juce::String& key, juce::uint32 stamp)
{
    for (auto& slot : slots)
        if (slot.used && slot.key == key)
        {
            slot.lastUse = stamp;
            return slot.image;
        }
    return {};
}

// The key is not looked up first, so call this once find has returned null for it.
bool ImageSlots::insert (const juce::String& key, const juce::Image& image, juce::uint32 stamp)
{
    const auto size = bytesOf (image);
    if (!image.isValid() || size > perImageLimit)
        return false;

    // Each pass recounts, then stores the image or empties one slot. With 60 MiB held of 64 and a
    // 6 MiB image, evicting a 1 MiB slot leaves 65, so another pass follows.
    for (;;)
    {
        size_t sum = 0;
        Slot* freeSlot = nullptr;
        Slot* oldest = nullptr;
        for (auto& slot : slots)
        {
            if (!slot.used)
            {
                if (freeSlot == nullptr)
                    freeSlot = &slot;
                continue;
            }
            sum += bytesOf (slot.image);
            if (oldest == nullptr || slot.lastUse < oldest->lastUse)
                oldest = &slot;
        }

        if (freeSlot != nullptr && sum + size <= totalLimit)
        {
            *freeSlot = { key, image, stamp, true };
            return true;
        }
        // No used slot is left to empty, so the image alone exceeds the total limit or there are
        // no slots.
        if (oldest == nullptr)
            return false;
        *oldest = Slot();
    }
}

bool ImageSlots::contains (const juce::String& key) const
{
    for (const auto& slot : slots)
        if (slot.used && slot.key == key)
            return true;
    return false;
}

size_t ImageSlots::totalBytes() const
{
    size_t sum = 0;
    for (const auto& slot : slots)
        if (slot.used)
            sum += bytesOf (slot.image);
    return sum;
}

int ImageSlots::count() const
{
    int n = 0;
    for (const auto& slot : slots)
        n += slot.used ? 1 : 0;
    return n;
}
} // namespace vesk::ui::art
