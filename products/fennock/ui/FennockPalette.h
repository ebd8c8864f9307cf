#pragma once

#include <juce_graphics/juce_graphics.h>

// The summing mixer's interface palette (opaque; alphas are given where used).
namespace fennock::palette
{
inline const juce::Colour pageFill{ 0xff050608 };
inline const juce::Colour rackBody{ 0xff0b0d11 }; // also dark text on amber
inline const juce::Colour laneBody{ 0xff0e1116 };
inline const juce::Colour panel{ 0xff14161c };
inline const juce::Colour rackOutline{ 0xff1a1e25 };
inline const juce::Colour track{ 0xff272c35 };
inline const juce::Colour dimText{ 0xff4e555f };
inline const juce::Colour caption{ 0xff79818c };
inline const juce::Colour otherName{ 0xffc4cad3 };
inline const juce::Colour light{ 0xfff2f5f8 };
inline const juce::Colour deepBlue{ 0xff23384f };
inline const juce::Colour blue{ 0xff86d4f2 };
inline const juce::Colour busAccent{ 0xffffa033 };
inline const juce::Colour channelAccent{ 0xffff6a3a };
inline const juce::Colour error{ 0xffec6660 };

// The widgets' own greys.
inline const juce::Colour widgetPanel{ 0xff1b1f26 };
inline const juce::Colour widgetOutline{ 0xff272c35 };
inline const juce::Colour meterWell{ 0xff10141a };
inline const juce::Colour hairline{ 0xff1a1e25 };
inline const juce::Colour holdLine{ 0xffc6d6e4 };

// Each channel moved toward white: 255 − (255 − c)·(1 − amount), alpha kept.
inline juce::Colour lightened (juce::Colour c, float amount)
{
    const auto toward = [amount] (juce::uint8 v)
    { return (juce::uint8) (255.0f - (255.0f - (float)v) * (1.0f - amount)); };
    return juce::Colour (toward (c.getRed()), toward (c.getGreen()), toward (c.getBlue()), c.getAlpha());
}
} // namespace fennock::palette
