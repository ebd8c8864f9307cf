#pragma once

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

// Painting into an image and comparing pixels, for the painter tests.
namespace talvane::test
{
inline juce::Image paint (int w, int h, const std::function<void (juce::Graphics&)>& draw)
{
    juce::Image image (juce::Image::RGB, w, h, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    draw (g);
    return image;
}

inline bool samePixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

// The largest difference of any channel, alpha included, between two images of one size.
inline int largestDifference (const juce::Image& a, const juce::Image& b)
{
    int most = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            for (const int d : { p.getRed() - q.getRed(), p.getGreen() - q.getGreen(), p.getBlue() - q.getBlue(),
                                 p.getAlpha() - q.getAlpha() })
                most = std::max (most, std::abs (d));
        }
    return most;
}

// A picture of random pixels from `seed`; see-through ones in ARGB unless `opaque`.
inline juce::Image randomPicture (juce::Image::PixelFormat format, int width, int height, int seed, bool opaque)
{
    juce::Image image (format, width, height, true, juce::SoftwareImageType());
    juce::Random random (seed);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelAt (x, y,
                              juce::Colour ((juce::uint8)random.nextInt (256), (juce::uint8)random.nextInt (256),
                                            (juce::uint8)random.nextInt (256),
                                            opaque ? (juce::uint8)255 : (juce::uint8)random.nextInt (256)));
    return image;
}
// One random picture (as randomPicture) painted twice, by `paint (g, true)`
// and by `paint (g, false)`: whether both come out pixel for pixel alike.
template <typename Paint>
bool paintsAlikeBothWays (juce::Image::PixelFormat format, int width, int height, int seed, bool opaque,
                          Paint&& paint)
{
    auto ours = randomPicture (format, width, height, seed, opaque);
    auto theirs = ours.createCopy();
    {
        juce::Graphics g (ours);
        paint (g, true);
    }
    {
        juce::Graphics g (theirs);
        paint (g, false);
    }
    return samePixels (ours, theirs);
}
// Clips a fill is tried through over a 400 x 300 picture.
enum class Clip
{
    none,
    holed,    // a rectangle with a hole cut out
    twoParts, // two rectangles apart
    path      // an ellipse, so an edge table with partial pixels
};

inline void applyClip (juce::Graphics& g, Clip clip)
{
    if (clip == Clip::holed)
    {
        juce::RectangleList<int> parts (juce::Rectangle<int> (0, 0, 400, 300));
        parts.subtract (juce::Rectangle<int> (50, 20, 61, 37));
        g.reduceClipRegion (parts);
    }
    else if (clip == Clip::twoParts)
    {
        juce::RectangleList<int> parts (juce::Rectangle<int> (0, 0, 150, 300));
        parts.add (juce::Rectangle<int> (170, 40, 200, 90));
        g.reduceClipRegion (parts);
    }
    else if (clip == Clip::path)
    {
        juce::Path ellipse;
        ellipse.addEllipse (20.3f, 10.7f, 250.0f, 160.0f);
        g.reduceClipRegion (ellipse);
    }
}

// Each picture a fill is tried over: ARGB and RGB, opaque and see-through
// (ARGB only), the gradient at full and at faint strength.
template <typename Each> void forEachPicture (Each&& each)
{
    for (const auto format : { juce::Image::ARGB, juce::Image::RGB })
        for (const bool opaque : { true, false })
            for (const bool faint : { false, true })
                if (format != juce::Image::RGB || opaque)
                    each (format, opaque, faint);
}

// A case's name with the picture it was tried over, for a failure's message.
inline std::string describePicture (const char* name, juce::Image::PixelFormat format, bool opaque, bool faint)
{
    return std::string (name) + (format == juce::Image::RGB ? " in RGB" : "") +
           (opaque ? " over opaque" : " over see-through") + (faint ? ", faint" : "");
}
} // namespace talvane::test
