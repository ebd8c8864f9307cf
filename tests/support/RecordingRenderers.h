#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace talvane::test
{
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
} // namespace talvane::test
