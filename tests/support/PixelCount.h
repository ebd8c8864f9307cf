#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdlib>
#include <cstring>

namespace talvane::test
{
// How many pixels two pictures differ in (all of `a`'s where their sizes
// differ or either is missing).
inline int differingPixels (const juce::Image& a, const juce::Image& b)
{
    if (!a.isValid() || !b.isValid() || a.getBounds() != b.getBounds())
        return a.getWidth() * a.getHeight();
    int count = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            count += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
    return count;
}

// Whether two pictures hold the same bytes, row by row (premultiplied values
// compared as stored; sizes and formats must match).
inline bool sameBytes (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds() || a.getFormat() != b.getFormat())
        return false;
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly), db (b, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < a.getHeight(); ++y)
        if (std::memcmp (da.getLinePointer (y), db.getLinePointer (y), (size_t)(a.getWidth() * da.pixelStride)) != 0)
            return false;
    return true;
}

// The largest difference of any channel between two pictures of one size,
// and the first pixel where it lies.
struct ChannelDifference
{
    int most = 0, x = -1, y = -1;
};

inline ChannelDifference largestChannelDifference (const juce::Image& a, const juce::Image& b)
{
    ChannelDifference d;
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly), db (b, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < a.getHeight(); ++y)
    {
        const auto* pa = da.getLinePointer (y);
        const auto* pb = db.getLinePointer (y);
        for (int i = 0; i < a.getWidth() * da.pixelStride; ++i)
            if (const int here = std::abs ((int)pa[i] - (int)pb[i]); here > d.most)
                d = { here, i / da.pixelStride, y };
    }
    return d;
}
// Bytes two pictures of one size and format differ in, premultiplied values
// compared as stored.
inline int differingBytes (const juce::Image& a, const juce::Image& b)
{
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly), db (b, juce::Image::BitmapData::readOnly);
    int count = 0;
    for (int y = 0; y < da.height; ++y)
        for (int i = 0; i < da.width * da.pixelStride; ++i)
            count += da.getLinePointer (y)[i] != db.getLinePointer (y)[i] ? 1 : 0;
    return count;
}

// Pixels differing in every byte and row, from `seed`: clear, opaque and
// translucent ones.
inline juce::Image noisyImage (juce::Image::PixelFormat format, int width, int height, int seed)
{
    juce::Image image (format, width, height, true, juce::SoftwareImageType());
    juce::Random random (seed);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const int pick = random.nextInt (4);
            const auto alpha = (juce::uint8) (pick == 0 ? 0 : pick == 1 ? 255 : random.nextInt (256));
            image.setPixelAt (x, y,
                              juce::Colour ((juce::uint8)random.nextInt (256), (juce::uint8)random.nextInt (256),
                                            (juce::uint8)random.nextInt (256), alpha));
        }
    return image;
}
} // namespace talvane::test
