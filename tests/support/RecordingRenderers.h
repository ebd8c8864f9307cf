#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace talvane::test
{
// JUCE's renderer under another type: the kit's fast paths and kept pictures
// refuse it and leave every pixel to JUCE.
struct PlainRenderer : juce::LowLevelGraphicsSoftwareRenderer
{
    using juce::LowLevelGraphicsSoftwareRenderer::LowLevelGraphicsSoftwareRenderer;
};

// `paint` into `image` through JUCE's own renderer, or through PlainRenderer when `plain`.
template <typename Paint> void paintInto (juce::Image& image, bool plain, Paint&& paint)
{
    if (plain)
    {
        PlainRenderer renderer (image);
        juce::Graphics g (renderer);
        paint (g);
    }
    else
    {
        juce::Graphics g (image);
        paint (g);
    }
}

// Software rendering that notes the size of each image drawn.
struct ImageRecordingRenderer : juce::LowLevelGraphicsSoftwareRenderer
{
    using juce::LowLevelGraphicsSoftwareRenderer::LowLevelGraphicsSoftwareRenderer;

    void drawImage (const juce::Image& image, const juce::AffineTransform& t) override
    {
        drawn.push_back (image.getBounds());
        juce::LowLevelGraphicsSoftwareRenderer::drawImage (image, t);
    }

    std::vector<juce::Rectangle<int>> drawn;
};

// Software rendering that notes, per path filled, its bounds and the clip it
// was filled in.
struct ClipRecordingRenderer : juce::LowLevelGraphicsSoftwareRenderer
{
    using juce::LowLevelGraphicsSoftwareRenderer::LowLevelGraphicsSoftwareRenderer;

    void fillPath (const juce::Path& path, const juce::AffineTransform& t) override
    {
        fills.push_back ({ path.getBoundsTransformed (t), getClipBounds() });
        juce::LowLevelGraphicsSoftwareRenderer::fillPath (path, t);
    }

    struct Fill
    {
        juce::Rectangle<float> bounds;
        juce::Rectangle<int> clip;
    };
    std::vector<Fill> fills;
};
// Software rendering that counts the glyphs it draws.
struct GlyphCountingRenderer : juce::LowLevelGraphicsSoftwareRenderer
{
    using juce::LowLevelGraphicsSoftwareRenderer::LowLevelGraphicsSoftwareRenderer;

    void drawGlyph (int glyph, const juce::AffineTransform& t) override
    {
        ++glyphs;
        juce::LowLevelGraphicsSoftwareRenderer::drawGlyph (glyph, t);
    }

    int glyphs = 0;
};

// Software rendering that notes each image it resamples because it is moved
// by a fraction of a pixel (any other image it copies pixel for pixel).
struct SubPixelImageRenderer : juce::LowLevelGraphicsSoftwareRenderer
{
    using juce::LowLevelGraphicsSoftwareRenderer::LowLevelGraphicsSoftwareRenderer;

    void drawImage (const juce::Image& image, const juce::AffineTransform& t) override
    {
        const auto d = stack->transform.getTransformWith (t);
        const bool translation = std::abs (d.mat01) < 0.002f && std::abs (d.mat10) < 0.002f &&
                                 std::abs (d.mat00 - 1.0f) < 0.002f && std::abs (d.mat11 - 1.0f) < 0.002f;
        // The renderer's own rule: under an eighth of a pixel past a whole one is copied.
        const int tx = (int)(d.getTranslationX() * 256.0f), ty = (int)(d.getTranslationY() * 256.0f);
        if (translation && ((tx | ty) & 224) != 0)
            moved.push_back (image.getBounds());
        juce::LowLevelGraphicsSoftwareRenderer::drawImage (image, t);
    }

    std::vector<juce::Rectangle<int>> moved;
};

// Paints the component whole into an RGB image of its size through a
// renderer of type R, which `check` is then given.
template <typename R, typename Check> void paintWholeThrough (juce::Component& component, Check&& check)
{
    juce::Image image (juce::Image::RGB, component.getWidth(), component.getHeight(), true, juce::SoftwareImageType());
    R renderer (image);
    {
        juce::Graphics g (renderer);
        component.paintEntireComponent (g, true);
    }
    check (renderer);
}

// Steps `frames` frames with `step`, painting the component whole after each;
// no frame while `moving()` holds may resample an image. Returns how many
// frames were moving.
template <typename Step, typename Moving>
int expectNoImageResampledWhileMoving (juce::Component& component, int frames, Step&& step, Moving&& moving)
{
    int movingFrames = 0;
    for (int i = 0; i < frames; ++i)
    {
        step();
        paintWholeThrough<SubPixelImageRenderer> (component,
                                                  [&] (auto& renderer)
                                                  {
                                                      if (!moving())
                                                          return;
                                                      ++movingFrames;
                                                      SCOPED_TRACE (i);
                                                      EXPECT_TRUE (renderer.moved.empty())
                                                          << renderer.moved.front().toString();
                                                  });
    }
    return movingFrames;
}
} // namespace talvane::test
