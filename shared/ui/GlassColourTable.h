#pragma once

#include "shared/ui/Palette.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace vantor4::glass
{
struct GlassColour
{
    int colourId;
    juce::uint32 argb;
};

// Colours the glass look-and-feel sets on the standard JUCE components.
// Values are the palette's (Palette.h); 0 is transparent.
inline constexpr std::array<GlassColour, 16> glassColourTable{ {
    { juce::ResizableWindow::backgroundColourId, 0xff050608 }, // window
    { juce::Label::textColourId, 0xffc4cad3 },                 // textSoft
    { juce::Label::textWhenEditingColourId, 0xfff2f5f8 },      // text
    { juce::Slider::textBoxBackgroundColourId, 0x00000000 },
    { juce::Slider::textBoxOutlineColourId, 0x00000000 },
    { juce::Slider::textBoxTextColourId, 0xfff2f5f8 },    // text
    { juce::TextEditor::backgroundColourId, 0xff1b1f26 }, // surface
    { juce::TextEditor::outlineColourId, 0x00000000 },
    { juce::TextEditor::focusedOutlineColourId, 0x00000000 },
    { juce::TextEditor::textColourId, 0xfff2f5f8 },     // text
    { juce::ComboBox::backgroundColourId, 0xff1b1f26 }, // surface
    { juce::ComboBox::outlineColourId, 0x00000000 },
    { juce::ComboBox::textColourId, 0xffc4cad3 },        // textSoft
    { juce::ComboBox::arrowColourId, 0xff79818c },       // textMuted
    { juce::PopupMenu::backgroundColourId, 0xff1b1f26 }, // surface
    { juce::PopupMenu::textColourId, 0xffc4cad3 },       // textSoft
} };
} // namespace vantor4::glass
