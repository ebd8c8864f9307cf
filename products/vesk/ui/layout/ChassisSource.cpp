/*
 * Finds the nearest ancestor that implements ChassisSource and takes a component's scale,
 * background and key from it. Each call walks the parent chain afresh, so nothing has to be
 * updated when a component moves to another parent, and a component outside any chassis gets a
 * fixed fallback.
 */
#include "products/vesk/ui/layout/ChassisSource.h"

#include "products/vesk/ui/Palette.h"

namespace vesk::ui::frame::chassis
{
namespace
{
juce::Component* chassisAncestorOf (const juce::Component& component)
{
    for (auto* c = component.getParentComponent(); c != nullptr; c = c->getParentComponent())
        if (dynamic_cast<ChassisSource*> (c) != nullptr)
            return c;
    return nullptr;
}
} // namespace

float scaleFor (const juce::Component& component)
{
    if (const auto* source = chassisAncestorOf (component))
        return (float)source->getWidth() / 1280.0f;
    return 1.0f;
}

void paintBehind (juce::Graphics& g, const juce::Component& component)
{
    auto* source = chassisAncestorOf (component);
    if (source == nullptr)
    {
        g.fillAll (juce::Colour (palette::chassis));
        return;
    }
    const auto position = source->getLocalPoint (&component, juce::Point<int>());
    juce::Graphics::ScopedSaveState state (g);
    // Chassis point p lands at p - position: a component whose corner lies at (232, 104) in the
    // source shows chassis pixel (232, 104) at its own (0, 0).
    g.setOrigin (-position);
    dynamic_cast<ChassisSource*> (source)->paintChassis (g);
}

juce::uint64 keyBehind (const juce::Component& component)
{
    const auto* source = chassisAncestorOf (component);
    return source != nullptr ? dynamic_cast<const ChassisSource*> (source)->keyBehind (component) : 0;
}

void drawRule (juce::Graphics& g, float scale, float width, int designY)
{
    // Rounding the boundary first keeps both lines on whole pixels: design y 95 at scale 1.5 gives
    // 142.5, rounded to the even 142, so the dark line fills row 141 and the light one row 142.
    const auto y = (float)juce::roundToInt ((float)designY * scale);
    g.setColour (juce::Colour (palette::pitch));
    g.fillRect (0.0f, y - 1.0f, width, 1.0f);
    g.setColour (juce::Colour (palette::ruleLight));
    g.fillRect (0.0f, y, width, 1.0f);
}
} // namespace vesk::ui::frame::chassis
