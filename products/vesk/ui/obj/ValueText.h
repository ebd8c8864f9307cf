#pragma once

#include "products/vesk/ui/format/ValueFormat.h"
#include "shared/ui/ParameterValueEntry.h"

#include <functional>

namespace vesk::ui
{
// The kit's exact-value box with the synthesizer's texts, parser and colours;
// opening the box goes through the window's interaction host first.
class PlainValueEntry : public vantor4::ui::ParameterValueEntry
{
public:
    PlainValueEntry (juce::RangedAudioParameter& parameter, const juce::String& name, juce::UndoManager* undoManager);

    // Asks the window's host, then opens the box (when the entry still exists).
    void beginTyping();

    void mouseDown (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

protected:
    bool anyAncestorDisabled();

    juce::RangedAudioParameter& bound;
};
} // namespace vesk::ui

namespace vesk::ui::obj
{
// The value under a knob: number and unit in two sizes and colours, scaled
// with the window. The owning knob writes the public members.
class ValueText : public PlainValueEntry
{
public:
    ValueText (juce::RangedAudioParameter& parameter, juce::UndoManager* undoManager);

    std::function<format::Shown (float)> formatter;
    int justification = 4; // 1 left, 2 right, 4 centred
    float valueSize = 13.0f, unitSize = 11.0f;
    bool largeValue = false;
    float scale = 1.0f;
    juce::Colour valueColour{ 0xfff2f5f8 }, unitColour{ 0xff828a96 };

    // Left edge and width of the text last drawn (the focus underline).
    float textX = 0.0f, textWidth = 0.0f;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    int appliedJustification = -1;
};
} // namespace vesk::ui::obj
