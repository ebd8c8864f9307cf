#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

// The multiband window's colours and fixed sizes.
namespace mbcui::theme
{
inline constexpr std::array<juce::uint32, 6> bandColours = { 0xffe5533a, 0xfff0883c, 0xffe8c24a,
                                                             0xff5bc48e, 0xff43a6e0, 0xff9b8cff };

inline constexpr juce::uint32 windowBase = 0xff050608;
inline constexpr juce::uint32 panelBase = 0xff0b0d11;
inline constexpr juce::uint32 rule = 0xff272c35;
inline constexpr juce::uint32 mutedText = 0xff79818c;
inline constexpr juce::uint32 statusGrey = 0xff4e555f;
inline constexpr juce::uint32 barFill = 0xff14161c;
inline constexpr juce::uint32 surface = 0xff1b1f26;
inline constexpr juce::uint32 readoutBackground = 0xff15181d;
inline constexpr juce::uint32 brightText = 0xfff2f5f8;
inline constexpr juce::uint32 hotAccent = 0xffff4a2b;
inline constexpr juce::uint32 hotAccentLight = 0xffff7d57;
inline constexpr juce::uint32 gridLine = 0xff1a1e25;
inline constexpr juce::uint32 postLine = 0xff86d4f2;
inline constexpr juce::uint32 postFillTop = 0xff32475f;
inline constexpr juce::uint32 postFillBottom = 0xff141c28;

inline juce::Colour bandColour (int band)
{
    return juce::Colour (bandColours[(size_t)juce::jlimit (0, 5, band)]);
}

// Each colour channel c moved toward white: 255 - (255 - c) x keep, truncated; alpha kept.
inline juce::Colour liftedTowardWhite (juce::Colour c, float keep)
{
    const auto lift = [keep] (juce::uint8 v) { return (juce::uint8) (255.0f - (255.0f - (float)v) * keep); };
    return juce::Colour (lift (c.getRed()), lift (c.getGreen()), lift (c.getBlue()), c.getAlpha());
}

// The brighter partner of a band colour, used as the second accent.
inline juce::Colour partnerOf (juce::Colour c)
{
    return liftedTowardWhite (c, 0.7407407f);
}
} // namespace mbcui::theme
