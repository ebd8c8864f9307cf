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
} // namespace talvane::test
