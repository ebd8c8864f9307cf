#pragma once

#include <juce_graphics/juce_graphics.h>

// The face's named colours (ARGB), fixed for the life of the process.
namespace vesk::ui::palette
{
inline constexpr juce::uint32 accent = 0xffe8402c;    // ember: pressed and lit states, value arcs
inline constexpr juce::uint32 slate = 0xff5a616c;     // dimmed glyphs, faint glass lines
inline constexpr juce::uint32 pitch = 0xff08090b;     // dark line of chassis rules, tracks, wells
inline constexpr juce::uint32 mist = 0xff828a96;      // secondary text: captions, inactive words
inline constexpr juce::uint32 maroon = 0xff8e1a0c;    // dark red of the lens and the Anneal overlay
inline constexpr juce::uint32 chassis = 0xff141519;   // plain chassis; the editor's background
inline constexpr juce::uint32 ink = 0xff07080a;       // value-text and glass backgrounds
inline constexpr juce::uint32 graphite = 0xff34363b;  // scrollbar thumbs, knob discs without art
inline constexpr juce::uint32 ruleLight = 0xff24262c; // light line of chassis rules
inline constexpr juce::uint32 panelDark = 0xff0b0d11; // the Anneal overlay's panels
inline constexpr juce::uint32 ice = 0xffb4c3d2;       // tuning tag text, key-bed labels
inline constexpr juce::uint32 snow = 0xfff2f5f8;      // primary text, selected words
inline constexpr juce::uint32 warmWhite = 0xffffede9; // second accent; glass highlights
inline constexpr juce::uint32 fog = 0xffc4cad3;       // hovered words, key words, detail lines

// The accent with its HSV brightness times 0.58, worked out at start-up.
inline const juce::uint32 accentDeep = juce::Colour (accent).withMultipliedBrightness (0.58f).getARGB();
} // namespace vesk::ui::palette
