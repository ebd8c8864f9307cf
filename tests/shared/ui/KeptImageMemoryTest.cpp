#include "shared/ui/KeptImageMemory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

using vantor4::glass::KeptImageMemory;

namespace
{
// Every byte of the image's rows, as a software image lays them out.
std::vector<juce::uint8> keptBytes (const juce::Image& image)
{
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    std::vector<juce::uint8> bytes;
    for (int y = 0; y < data.height; ++y)
        bytes.insert (bytes.end(), data.getLinePointer (y), data.getLinePointer (y) + data.width * data.pixelStride);
    return bytes;
}

// Soft shapes, text and a gradient: edges that blend with what lies beneath.
void paintKeptScene (juce::Image& image, float scale)
{
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    g.setGradientFill (
        juce::ColourGradient (juce::Colour (0x80ff2010), 3.0f, 2.0f, juce::Colour (0xf01030c0), 90.0f, 70.0f, false));
    g.fillEllipse (4.3f, 2.7f, 61.5f, 40.2f);
    g.setColour (juce::Colour (0xc0e0e0e0));
    g.drawLine (1.0f, 50.0f, 97.0f, 3.5f, 2.3f);
    g.setFont (13.0f);
    g.drawText ("Kept 42", juce::Rectangle<float> (8.0f, 30.0f, 80.0f, 20.0f), juce::Justification::centred);
}

struct KeptShape
{
    juce::Image::PixelFormat format;
    int width, height;
};
const KeptShape keptShapes[] = { { juce::Image::ARGB, 101, 67 },
                                 { juce::Image::RGB, 97, 53 },
                                 { juce::Image::RGB, 150, 100 },
                                 { juce::Image::SingleChannel, 63, 31 },
                                 { juce::Image::ARGB, 203, 134 } };

// Whether the page holding the address is in memory.
bool pageResident (const void* address)
{
    const auto page = (size_t)sysconf (_SC_PAGESIZE);
    auto* start = reinterpret_cast<void*> (reinterpret_cast<uintptr_t> (address) & ~(uintptr_t)(page - 1));
    unsigned char in = 0;
    return mincore (start, page, &in) == 0 && (in & 1) != 0;
}

// Kernels before 5.14 have no MADV_POPULATE_WRITE: there pages fault in as painted.
bool kernelPopulates()
{
    const auto page = (size_t)sysconf (_SC_PAGESIZE);
    void* p = mmap (nullptr, page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        return false;
#ifdef MADV_POPULATE_WRITE
    const bool populated = madvise (p, page, MADV_POPULATE_WRITE) == 0;
#else
    const bool populated = false;
#endif
    munmap (p, page);
    return populated;
}
} // namespace

// Taken one after another through every format and size, each image is laid
// out as juce::Image lays it out, starts clear and takes the same pixels.
TEST (KeptImageMemory, EachImageIsAClearSoftwareImageTakingJucesPixels)
{
    KeptImageMemory memory;
    for (const float scale : { 1.0f, 1.25f, 2.0f })
        for (const auto& s : keptShapes)
        {
            SCOPED_TRACE (juce::String (s.width) + "x" + juce::String (s.height) + " format " +
                          juce::String ((int)s.format) + " at " + juce::String (scale));
            juce::Image fresh (s.format, s.width, s.height, true, juce::SoftwareImageType());
            auto kept = memory.image (s.format, s.width, s.height);
            ASSERT_EQ (kept.getFormat(), fresh.getFormat());
            ASSERT_EQ (kept.getBounds(), fresh.getBounds());
            {
                const juce::Image::BitmapData a (kept, juce::Image::BitmapData::readOnly);
                const juce::Image::BitmapData b (fresh, juce::Image::BitmapData::readOnly);
                EXPECT_EQ (a.lineStride, b.lineStride);
                EXPECT_EQ (a.pixelStride, b.pixelStride);
            }
            EXPECT_EQ (keptBytes (kept), keptBytes (fresh)) << "not clear";

            paintKeptScene (fresh, scale);
            paintKeptScene (kept, scale);
            EXPECT_EQ (keptBytes (kept), keptBytes (fresh));
            EXPECT_EQ (keptBytes (kept.createCopy()), keptBytes (fresh));
            EXPECT_EQ (keptBytes (kept.convertedToFormat (juce::Image::ARGB)),
                       keptBytes (fresh.convertedToFormat (juce::Image::ARGB)));
        }
}

// A larger image after a smaller one that nobody holds grows the same block:
// the pages the smaller one wrote are still in memory.
TEST (KeptImageMemory, GrowsTheBlockOfAnImageNobodyHoldsKeepingItsPages)
{
    KeptImageMemory memory;
    const void* firstBlock = nullptr;
    {
        auto small = memory.image (juce::Image::ARGB, 640, 430);
        small.clear (small.getBounds(), juce::Colours::orange);
        firstBlock = memory.blockAddress();
    }
    ASSERT_NE (firstBlock, nullptr);
    const auto before = memory.blockCapacity();
    auto large = memory.image (juce::Image::ARGB, 960, 645);
    EXPECT_GT (memory.blockCapacity(), before);
    const juce::Image::BitmapData data (large, juce::Image::BitmapData::readOnly);
    EXPECT_EQ (data.data, memory.blockAddress());
    for (const size_t at : { (size_t)0, (size_t)(640 * 430 * 4 / 2), (size_t)(640 * 430 * 4 - 1) })
        EXPECT_TRUE (pageResident (data.data + at)) << "byte " << at;
    EXPECT_EQ (large.getPixelAt (0, 0).getARGB(), 0u);
}

// While an image is still held, the next one takes other memory and the held
// one keeps its pixels, whatever is painted into the new one.
TEST (KeptImageMemory, AHeldImageKeepsItsPixels)
{
    KeptImageMemory memory;
    auto held = memory.image (juce::Image::ARGB, 120, 80);
    paintKeptScene (held, 1.0f);
    const auto picture = keptBytes (held);
    for (const auto& s : keptShapes)
    {
        auto next = memory.image (s.format, s.width, s.height);
        next.clear (next.getBounds(), juce::Colours::white);
        paintKeptScene (next, 1.5f);
    }
    EXPECT_EQ (keptBytes (held), picture);
}

// A new block and the part a block grows by are in memory before anything is
// painted: blending into a page that is not first reads it, then writes it,
// and a page faults in for each.
TEST (KeptImageMemory, ItsPagesAreInMemoryBeforeAnythingIsPainted)
{
    if (!kernelPopulates())
        GTEST_SKIP() << "this kernel cannot make pages writable ahead";
    KeptImageMemory memory;
    const auto allResident = [] (const juce::Image& image)
    {
        const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
        const auto bytes = (size_t)data.lineStride * (size_t)data.height;
        for (size_t at = 0; at < bytes; at += 4096)
            if (!pageResident (data.data + at))
                return false;
        return pageResident (data.data + bytes - 1);
    };
    {
        const auto first = memory.image (juce::Image::ARGB, 640, 430);
        EXPECT_TRUE (allResident (first)) << "new block";
    }
    const auto grown = memory.image (juce::Image::ARGB, 1280, 860);
    EXPECT_TRUE (allResident (grown)) << "grown block";
    EXPECT_EQ (grown.getPixelAt (1279, 859).getARGB(), 0u);
}
