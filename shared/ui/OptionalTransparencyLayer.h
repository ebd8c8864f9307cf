#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vantor4::glass
{
// Closes a transparency layer on every path out of a drawing call. Create it
// active right after beginTransparencyLayer, inactive otherwise.
struct OptionalTransparencyLayer
{
    OptionalTransparencyLayer (juce::Graphics* g, bool isActive) noexcept : graphics (g), active (isActive) {}

    ~OptionalTransparencyLayer()
    {
        if (active && graphics != nullptr)
            graphics->endTransparencyLayer();
    }

    OptionalTransparencyLayer (const OptionalTransparencyLayer&) = delete;
    OptionalTransparencyLayer& operator= (const OptionalTransparencyLayer&) = delete;

    juce::Graphics* graphics = nullptr;
    bool active = false;
};
} // namespace vantor4::glass
