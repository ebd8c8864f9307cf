#include "products/sibbet/ui/BandEdgeLine.h"

#include <gtest/gtest.h>

namespace
{
// Noise under the line, so every blend shows; opaque where the format is.
juce::Image noisyImage (juce::Image::PixelFormat format, int w, int h)
{
    juce::Image image (format, w, h, false, juce::SoftwareImageType());
    juce::Random random (7);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixelAt (x, y,
                              juce::Colour ((juce::uint8)random.nextInt (256), (juce::uint8)random.nextInt (256),
                                            (juce::uint8)random.nextInt (256), (juce::uint8)random.nextInt (256)));
    return image;
}

int differingPixels (const juce::Image& a, const juce::Image& b)
{
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly), db (b, juce::Image::BitmapData::readOnly);
    int differing = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        differing +=
            std::memcmp (da.getLinePointer (y), db.getLinePointer (y), (size_t)(a.getWidth() * da.pixelStride)) != 0
                ? 1
                : 0;
    return differing;
}
} // namespace

// The band's edges give the pixels of JUCE's drawLine: at every fraction of a
// pixel, both formats, scales 1, 2 and 1.5, opaque and see-through colours,
// through clips of several rectangles whose sides cut the line's columns.
TEST (SibbetBandEdgeLine, GivesThePixelsOfDrawLine)
{
    struct Clip
    {
        const char* name;
        juce::RectangleList<int> rects; // device pixels; empty: the whole image
    };
    juce::RectangleList<int> pieces;
    pieces.add ({ 0, 3, 40, 9 });
    pieces.add ({ 21, 20, 30, 15 });  // its left side falls within the line's columns
    pieces.add ({ 0, 40, 22, 30 });   // its right side too
    juce::RectangleList<int> columns; // the clip's bounds end within the line's columns
    columns.add ({ 11, 0, 1, 80 });
    columns.add ({ 23, 0, 1, 80 });
    const Clip clips[] = { { "whole", {} }, { "pieces", pieces }, { "columns", columns } };
    const juce::Colour colours[] = { juce::Colour (0x6b7ed4e6), juce::Colour (0xff7ed4e6), juce::Colour (0x01ffffff) };

    const juce::Image noise[] = { noisyImage (juce::Image::RGB, 64, 80), noisyImage (juce::Image::ARGB, 64, 80) };
    for (auto format : { juce::Image::RGB, juce::Image::ARGB })
        for (float scale : { 1.0f, 2.0f, 1.5f })
            for (const auto& clip : clips)
                for (const auto colour : colours)
                    for (int step = 0; step <= 130; ++step)
                    {
                        // 1/128 steps across a pixel, then the points halfway between 256ths.
                        const float x = 10.0f + (step <= 128 ? (float)step / 128.0f : (float)(step - 128) / 512.0f);
                        SCOPED_TRACE (testing::Message()
                                      << "format " << (int)format << ", scale " << scale << ", " << clip.name
                                      << ", colour " << colour.toString() << ", x " << x);
                        const auto paint = [&] (bool direct)
                        {
                            auto image = noise[format == juce::Image::ARGB ? 1 : 0].createCopy();
                            juce::Graphics g (image);
                            if (!clip.rects.isEmpty())
                                g.reduceClipRegion (clip.rects);
                            g.addTransform (juce::AffineTransform::scale (scale));
                            g.setOrigin (1, 2);
                            g.setColour (colour);
                            if (direct)
                                sibbet::ui::drawBandEdgeLine (g, x, 0.0f, 30.0f);
                            else
                                g.drawLine (x, 0.0f, x, 30.0f, 1.0f);
                            return image;
                        };
                        ASSERT_EQ (differingPixels (paint (true), paint (false)), 0);
                    }
}
