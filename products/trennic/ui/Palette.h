/*
 * Defines the shared colours as 0xAARRGGBB constants, opaque except for edgeHalf. Derived shades
 * are computed from edge and accent, so they follow a change to either and must stay below them,
 * as initialisation runs in order of definition.
 */
#pragma once

#include <juce_graphics/juce_graphics.h>

// The equaliser's colours; every Trennic drawing names one of these.
namespace corla::ui::palette
{
inline const juce::Colour bgDeep{ 0xff050608 };
inline const juce::Colour bg{ 0xff0b0d11 };
inline const juce::Colour surface{ 0xff14161c };
inline const juce::Colour surfaceRaised{ 0xff1b1f26 };
inline const juce::Colour surfaceHigh{ 0xff242933 };
inline const juce::Colour edge{ 0xff272c35 };
inline const juce::Colour edgeHalf = edge.withAlpha ((juce::uint8)0x80); // 0x80272c35
// brighter divides each channel's distance from 255 by 1.35: red 0x27 (39) becomes 255 - 216 /
// 1.35 = 95, or 0x5f.
inline const juce::Colour edgeBright = edge.brighter (0.35f);            // 0xff5f6269
inline const juce::Colour text{ 0xfff2f5f8 };
inline const juce::Colour textSoft{ 0xffc4cad3 };
inline const juce::Colour textDim{ 0xff79818c };
inline const juce::Colour textFaint{ 0xff4e555f };
inline const juce::Colour textOnAccent{ 0xff0b0d11 };
inline const juce::Colour accent{ 0xffff4a2b };
inline const juce::Colour accentBright = accent.brighter (0.35f); // 0xffff7861
inline const juce::Colour spectrumAlt{ 0xffc6d6e4 };
inline const juce::Colour spectrum{ 0xff86d4f2 };
} // namespace corla::ui::palette
