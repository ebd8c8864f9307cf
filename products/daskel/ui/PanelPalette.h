#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>

namespace daskel::hw
{
// The panel's fixed colours (ARGB); no control changes them.
namespace colours
{
inline const juce::Colour readout{ 0xffc3d2dc };
inline const juce::Colour wellFill{ 0xff0a0e13 };
inline const juce::Colour labelLit{ 0xff8ca1ad };
inline const juce::Colour panelShade{ 0xff1b1f26 };
inline const juce::Colour panelDeep{ 0xff070a10 };
inline const juce::Colour engrave{ 0xffc9cdd4 };
inline const juce::Colour engraveLit{ 0xffeaf0f6 };
inline const juce::Colour panelBlack{ 0xff05070c };
inline const juce::Colour keyBase{ 0xff0d1218 };
inline const juce::Colour hatch{ 0xff39444d };
inline const juce::Colour paper{ 0xfff4ebdd };
inline const juce::Colour caption{ 0xff5c6c77 };
inline const juce::Colour panelInk{ 0xff13161b };
inline const juce::Colour panelNight{ 0xff0e1013 };
inline const juce::Colour focusRing{ 0xffd97e45 };

// The product accent and the colours of the deck's wells and plates.
inline const juce::Colour accent{ 0xffd97e45 };
inline const juce::Colour rejected{ 0xffff8677 };

// The accent of stage 0 .. 7 (IN, TUNE, SHAPE, COMP, COLOR, DOUBLE, SPACE,
// LEVEL); an index outside is clamped.
juce::Colour stageAccent (int stage);
} // namespace colours

// The editor-wide level of lamps, glows and stripes: 1, or 0 while
// "Reduce visual effects" is on. Message thread.
extern float glowLevel;

// An alpha given as a fraction as a byte: 0 at or below 0, 255 at or above
// 1, else f * 255 rounded to the nearest integer with halves to even.
std::uint8_t alphaByte (float fraction);

// The colour with an alpha given as a fraction, by alphaByte.
juce::Colour withAlphaFraction (juce::Colour colour, float fraction);

// White or black at an alpha byte.
juce::Colour whiteAt (int alpha);
juce::Colour blackAt (int alpha);
} // namespace daskel::hw
