/*
 * Opaque colours in JUCE's 0xAARRGGBB order: the leading ff is full alpha, so a caller wanting a
 * translucent tint takes a copy through withAlpha. Being inline, each constant is one object
 * shared by the translation units that include it.
 */
#pragma once

#include <juce_graphics/juce_graphics.h>

// The kit's neutral colours, identical in every product.
namespace vantor4::glass::palette
{
inline const juce::Colour window{ 0xff050608 };
inline const juce::Colour panel{ 0xff14161c };
inline const juce::Colour surface{ 0xff1b1f26 };
inline const juce::Colour face{ 0xff242933 };
inline const juce::Colour rim{ 0xff272c35 };
inline const juce::Colour line{ 0xff4e555f };
inline const juce::Colour textMuted{ 0xff79818c };
inline const juce::Colour textSoft{ 0xffc4cad3 };
inline const juce::Colour text{ 0xfff2f5f8 };
inline const juce::Colour ink{ 0xff0b0d11 };
inline const juce::Colour meter{ 0xff86d4f2 };
inline const juce::Colour meterDeep{ 0xff23384f };
inline const juce::Colour meterLight{ 0xffc6d6e4 };
} // namespace vantor4::glass::palette
