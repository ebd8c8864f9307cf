#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstddef>
#include <memory>

namespace vantor4::glass
{
// The pixel memory of a picture rebuilt now and then at the window's size (a
// whole window's cache). image() gives a cleared software image, as
// juce::Image (format, w, h, true) does, in memory kept from the image it gave
// last when nothing holds that one any more: grown in place where it is
// larger, so that the pages the smaller one touched keep their frames and only
// the new ones fault in. While the last one is still held, a fresh block.
// Message thread (or any one thread per instance).
class KeptImageMemory
{
public:
    KeptImageMemory();
    ~KeptImageMemory();

    juce::Image image (juce::Image::PixelFormat format, int width, int height);

    // For tests: the kept block's base and size in bytes.
    const void* blockAddress() const noexcept;
    size_t blockCapacity() const noexcept;

    struct Block;

private:
    std::shared_ptr<Block> block;

    JUCE_DECLARE_NON_COPYABLE (KeptImageMemory)
};
} // namespace vantor4::glass
