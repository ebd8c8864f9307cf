#include "ContourTestFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using contourtest::Field;

namespace
{
// The view painted over a dark backdrop at a display scale, through a clip.
juce::Image paint (LightField& view, float displayScale, const juce::RectangleList<int>& clip)
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float)view.getWidth() * displayScale),
                       juce::roundToInt ((float)view.getHeight() * displayScale), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (displayScale));
    g.fillAll (juce::Colour (0xff0b0d11));
    g.reduceClipRegion (clip);
    view.paintEntireComponent (g, false);
    return image;
}

int largestChannelDifference (const juce::Image& a, const juce::Image& b)
{
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly), db (b, juce::Image::BitmapData::readOnly);
    int largest = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int k = 0; k < a.getWidth() * da.pixelStride; ++k)
            largest = std::max (largest, std::abs ((int)da.getLinePointer (y)[k] - (int)db.getLinePointer (y)[k]));
    return largest;
}
} // namespace

// The silhouette and its strokes filled by a CoverageFill are the renderer's
// fill of their whole paths: the same pixels at a display scale of 1, within
// two levels of every channel at 2, at two sizes, through whole and cut
// clips, over noisy and spiky spectra.
TEST (SilhouetteCoverage, IsTheRenderersFillOfTheWholePaths)
{
    struct Case
    {
        int width, height;
        float viewScale, displayScale;
        int allowed; // levels
    };
    for (const auto& c : { Case{ 900, 500, 1.0f, 1.0f, 0 }, Case{ 1650, 870, 1.5f, 2.0f, 2 } })
    {
        Field f;
        auto& v = *f.view;
        v.setBounds (0, 0, c.width, c.height);
        v.scale = c.viewScale;
        v.bottomReserve = (int)(120 * c.viewScale);
        v.resized();
        const auto plot = v.plotArea.toNearestInt();
        juce::RectangleList<int> cut (v.getLocalBounds().withTop (plot.getCentreY()));
        cut.subtract (juce::Rectangle<int> (plot.getX() + plot.getWidth() / 3, 0, 37, c.height));
        const juce::RectangleList<int> clips[] = { juce::RectangleList<int> (v.getLocalBounds()), cut };

        juce::Random random (11);
        int compared = 0;
        for (int frame = 0; frame < 90; ++frame)
        {
            // Noise, with bursts of a few loud tones that put sharp peaks in the line.
            std::vector<float> block (800);
            const bool spiky = frame % 30 >= 20;
            for (size_t n = 0; n < block.size(); ++n)
            {
                block[n] = 0.2f * (random.nextFloat() * 2.0f - 1.0f);
                if (spiky)
                    block[n] += 0.8f * std::sin (0.05f * (float)n) + 0.6f * std::sin (0.9f * (float)n);
            }
            f.engine.push (block);
            v.advanceFrame();
            if (frame % 6 != 5)
                continue;
            for (const auto& clip : clips)
            {
                v.silhouetteFill = LightField::SilhouetteFill::paths;
                const auto renderers = paint (v, c.displayScale, clip);
                v.silhouetteFill = LightField::SilhouetteFill::coverage;
                const int before = v.silhouetteCoverageFills;
                const auto direct = paint (v, c.displayScale, clip);
                ASSERT_EQ (v.silhouetteCoverageFills, before + 1);
                EXPECT_LE (largestChannelDifference (renderers, direct), c.allowed)
                    << c.width << " x " << c.height << ", frame " << frame;
                ++compared;
            }
        }
        EXPECT_EQ (compared, 30);
    }
}

// The gradient's row and the clip's spans are kept between fills and rows:
// as the tail's intensity, the space's colours and the clip's columns change
// from paint to paint, and the clip's rectangles from row to row, each fill
// is still the renderer's.
TEST (SilhouetteCoverage, FollowsTheGradientAndTheClip)
{
    Field f;
    auto& v = *f.view;
    v.setBounds (0, 0, 900, 500);
    v.bottomReserve = 120;
    v.resized();
    juce::Random random (5);
    for (int frame = 0; frame < 12; ++frame)
    {
        std::vector<float> block (800);
        for (auto& s : block)
            s = 0.3f * (random.nextFloat() * 2.0f - 1.0f);
        f.engine.push (block);
        v.advanceFrame();
    }

    struct Case
    {
        float revealLight;
        cavorn::Space space;
        int left;   // of the clip
        bool notch; // a few of the silhouette's rows cut out of the clip, part way across
    };
    for (const auto& c :
         { Case{ 1.0f, cavorn::Space::hall, 0, false }, Case{ 0.6f, cavorn::Space::hall, 0, false },
           Case{ 0.6f, cavorn::Space::chamber, 0, false }, Case{ 0.6f, cavorn::Space::chamber, 130, false },
           Case{ 0.6f, cavorn::Space::chamber, 130, true } })
    {
        v.revealLight = c.revealLight;
        v.palette = cavorn::ui::spacePalette (c.space);
        juce::RectangleList<int> clip (v.getLocalBounds().withLeft (c.left));
        if (c.notch)
            clip.subtract (juce::Rectangle<int> (500, (int)v.plotArea.getBottom() - 30, 200, 20));
        v.silhouetteFill = LightField::SilhouetteFill::paths;
        const auto renderers = paint (v, 1.0f, clip);
        v.silhouetteFill = LightField::SilhouetteFill::coverage;
        const auto direct = paint (v, 1.0f, clip);
        EXPECT_EQ (largestChannelDifference (renderers, direct), 0)
            << "light " << c.revealLight << ", space " << (int)c.space << ", from column " << c.left
            << (c.notch ? ", notched" : "");
    }
}
