#pragma once

#include <juce_graphics/juce_graphics.h>

#include <algorithm>

// The de-esser window's colours, shared by its widgets and the editor.
namespace sibbet::ui::colours
{
inline const juce::Colour accent{ 0xff7ed4e6 };
inline const juce::Colour dimAccent{ 0xff78c9da };    // brightness x 0.95
inline const juce::Colour paleAccent{ 0xffe6fbff };   // saturation 0.1, brightness x 1.25
inline const juce::Colour brightAccent{ 0xff9fdfec }; // brightened by 0.35
inline const juce::Colour bandPane{ 0x0b7ed4e6 };
inline const juce::Colour bandEdge{ 0x6b7ed4e6 };
inline const juce::Colour deepAccent{ 0xff497b85 };    // brightness x 0.58
inline const juce::Colour litBottom{ 0xff789da4 };     // the deep accent lightened
inline const juce::Colour selectorLight{ 0xff9bddeb }; // the accent lightened
inline const juce::Colour focusRing{ 0xb27ed4e6 };

inline const juce::Colour caption{ 0xff79818c };
inline const juce::Colour darkText{ 0xff0b0d11 };
inline const juce::Colour hoverText{ 0xffc4cad3 };
inline const juce::Colour dim{ 0xff4e555f };
inline const juce::Colour brightText{ 0xfff2f5f8 };

inline const juce::Colour headerFill{ 0xff0d1116 };
inline const juce::Colour hairline{ 0xff1a1e25 };
inline const juce::Colour windowTop{ 0xff10141a };
inline const juce::Colour windowBottom{ 0xff07090c };
inline const juce::Colour displayTop{ 0xff0b0e12 };
inline const juce::Colour entryBackground{ 0xff0b1015 };

// An alpha given as a float becomes a byte by rounding, clamped to 0..255.
inline juce::uint8 alphaByte (float alpha)
{
    if (!(alpha > 0.0f))
        return 0;
    if (alpha >= 1.0f)
        return 255;
    return (juce::uint8)juce::roundToInt (alpha * 255.0f);
}

inline juce::Colour withAlpha (juce::Colour c, float alpha)
{
    return c.withAlpha (alphaByte (alpha));
}

// The floating panels' body (drawer, inspect card): filled with 8 px
// corners and outlined by a hairline half a pixel inside.
inline void paintPanelBody (juce::Graphics& g, float w, float h, juce::Colour fill)
{
    g.setColour (fill);
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 8.0f);
    g.setColour (hairline);
    g.drawRoundedRectangle (0.5f, 0.5f, std::max (0.0f, w - 1.0f), std::max (0.0f, h - 1.0f), 8.0f, 1.0f);
}
} // namespace sibbet::ui::colours
