#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace skerrowui
{
// JUCE's software renderer drawing into an image, but for rectangles filled
// with a radial gradient under no transform beyond a move: their pixels'
// distances, table entries and blends are worked out several at a time with
// JUCE's arithmetic (the same pixels as JUCE's own fill, a fraction of its
// time). Anything else is drawn by JUCE.
class RadialFillRenderer : public juce::LowLevelGraphicsSoftwareRenderer
{
public:
    explicit RadialFillRenderer (const juce::Image& image) : juce::LowLevelGraphicsSoftwareRenderer (image) {}

    void fillRect (const juce::Rectangle<float>& area) override;
    using juce::LowLevelGraphicsSoftwareRenderer::fillRect;

    // Rectangles filled here rather than by JUCE.
    int getRadialFills() const noexcept { return radialFills; }

private:
    bool fillRadial (const juce::Rectangle<float>& area);

    std::vector<juce::uint32> span;
    int radialFills = 0;
};
} // namespace skerrowui
