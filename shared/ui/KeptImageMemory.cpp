#include "shared/ui/KeptImageMemory.h"

#include <algorithm>
#include <cstring>

#include <sys/mman.h>

namespace vantor4::glass
{
// Anonymous pages, zero when first touched; mremap moves the touched ones
// with the mapping when it grows.
struct KeptImageMemory::Block
{
    explicit Block (size_t bytes)
    {
        capacity = roundUp (bytes);
        void* p = mmap (nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        data = p == MAP_FAILED ? nullptr : static_cast<juce::uint8*> (p);
        if (data == nullptr)
            capacity = 0;
        populate (0);
    }

    ~Block()
    {
        if (data != nullptr)
            munmap (data, capacity);
    }

    bool grow (size_t bytes)
    {
        if (bytes <= capacity)
            return true;
        const size_t wanted = roundUp (bytes);
        void* p = mremap (data, capacity, wanted, MREMAP_MAYMOVE);
        if (p == MAP_FAILED)
            return false;
        data = static_cast<juce::uint8*> (p);
        const size_t touched = capacity;
        capacity = wanted;
        populate (touched);
        return true;
    }

    // The pages from `from` on made writable in one call: painting blends
    // into them, and a page first read then written faults twice.
    void populate (size_t from)
    {
#ifdef MADV_POPULATE_WRITE
        if (data != nullptr && from < capacity)
            madvise (data + from, capacity - from, MADV_POPULATE_WRITE); // older kernels refuse: pages fault in
#else
        juce::ignoreUnused (from);
#endif
    }

    static size_t roundUp (size_t bytes)
    {
        constexpr size_t page = 4096;
        return std::max (page, (bytes + page - 1) / page * page);
    }

    juce::uint8* data = nullptr;
    size_t capacity = 0;
    size_t dirty = 0; // bytes from the start that an image may have written

    JUCE_DECLARE_NON_COPYABLE (Block)
};

namespace
{
// SoftwarePixelData's layout and behaviour over a kept block.
class KeptPixelData : public juce::ImagePixelData
{
public:
    KeptPixelData (juce::Image::PixelFormat format, int w, int h, int pixelStrideToUse, int lineStrideToUse,
                   std::shared_ptr<KeptImageMemory::Block> blockToUse)
        : juce::ImagePixelData (format, w, h), pixelStride (pixelStrideToUse), lineStride (lineStrideToUse),
          block (std::move (blockToUse))
    {
    }

    std::unique_ptr<juce::LowLevelGraphicsContext> createLowLevelContext() override
    {
        sendDataChangeMessage();
        return std::make_unique<juce::LowLevelGraphicsSoftwareRenderer> (juce::Image (*this));
    }

    void initialiseBitmapData (juce::Image::BitmapData& bitmap, int x, int y,
                               juce::Image::BitmapData::ReadWriteMode mode) override
    {
        const auto offset = (size_t)x * (size_t)pixelStride + (size_t)y * (size_t)lineStride;
        bitmap.data = block->data + offset;
        bitmap.size = (size_t)height * (size_t)lineStride - offset;
        bitmap.pixelFormat = pixelFormat;
        bitmap.lineStride = lineStride;
        bitmap.pixelStride = pixelStride;
        if (mode != juce::Image::BitmapData::readOnly)
            sendDataChangeMessage();
    }

    juce::ImagePixelData::Ptr clone() override
    {
        juce::Image copy (pixelFormat, width, height, false, juce::SoftwareImageType());
        const juce::Image::BitmapData to (copy, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < height; ++y)
            std::memcpy (to.getLinePointer (y), block->data + (size_t)y * (size_t)lineStride, (size_t)to.lineStride);
        return copy.getPixelData();
    }

    std::unique_ptr<juce::ImageType> createType() const override { return std::make_unique<juce::SoftwareImageType>(); }

private:
    const int pixelStride, lineStride;
    const std::shared_ptr<KeptImageMemory::Block> block;
};
} // namespace

KeptImageMemory::KeptImageMemory() = default;
KeptImageMemory::~KeptImageMemory() = default;

juce::Image KeptImageMemory::image (juce::Image::PixelFormat format, int width, int height)
{
    const int pixelStride = format == juce::Image::RGB ? 3 : format == juce::Image::ARGB ? 4 : 1;
    const int lineStride = (pixelStride * std::max (1, width) + 3) & ~3;
    const size_t bytes = (size_t)lineStride * (size_t)std::max (1, height);

    // Memory that only this holds any more is cleared where it was written and
    // grown; else the last image keeps its block and this one takes a new one.
    if (block == nullptr || block.use_count() > 1 || !block->grow (bytes))
        block = std::make_shared<Block> (bytes);
    if (block->data == nullptr)
    {
        block = nullptr;
        return juce::Image (format, width, height, true, juce::SoftwareImageType());
    }
    std::memset (block->data, 0, std::min (block->dirty, bytes));
    block->dirty = std::max (block->dirty, bytes);
    return juce::Image (
        *new KeptPixelData (format, std::max (1, width), std::max (1, height), pixelStride, lineStride, block));
}

const void* KeptImageMemory::blockAddress() const noexcept
{
    return block != nullptr ? block->data : nullptr;
}

size_t KeptImageMemory::blockCapacity() const noexcept
{
    return block != nullptr ? block->capacity : 0;
}
} // namespace vantor4::glass
