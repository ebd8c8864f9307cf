/*
 * Shows a parameter's value as text and lets the user change it in place. A left click or Return
 * asks the interaction host first and then opens the base class's text editor, while arrow keys
 * nudge the value with the editor closed or open. Painting and editing share that one editor:
 * resized() gives it font and bounds, and paint() draws the value itself only while it is closed.
 * ValueText inherits the mouse and key handling and replaces just layout and painting, driven by
 * public fields such as scale and formatter.
 */
#include "products/vesk/ui/obj/ValueText.h"

#include "products/vesk/ui/Interaction.h"
#include "products/vesk/ui/type/Faces.h"
#include "products/vesk/ui/type/TextDrawing.h"
#include "shared/ui/GlassFonts.h"

#include <cmath>

namespace vesk::ui
{
namespace
{
constexpr juce::uint32 kEntryBackground = 0xff171b20, kEntryText = 0xffe4ddd2, kEntryAccent = 0xffe8402c;
constexpr juce::uint32 kOpenFill = 0xff12161c, kErrorOutline = 0xffff8677, kErrorMark = 0xffffb3a7;
} // namespace

PlainValueEntry::PlainValueEntry (juce::RangedAudioParameter& p, const juce::String& entryName, juce::UndoManager* um)
    : ParameterValueEntry (p, entryName, p.getName (128) + ": click or Return to type an exact value", um), bound (p)
{
    // Naming the class spells out what happens anyway: during this constructor an override such as
    // ValueText::resized() can't be reached, so a derived class gets its own layout at its first
    // resize.
    PlainValueEntry::resized();
    // Both converters keep a reference to the parameter, so it must outlive this entry.
    setTextConverters ([&p] (float v) { return format::textFor (p, v); },
                       [&p] (const juce::String& t) { return format::parsePlain (p, t); });
    setColours (juce::Colour (kEntryBackground), juce::Colour (kEntryText), juce::Colour (kEntryAccent));
    getEditor().setJustification (juce::Justification::centred);
    // Caps the length only. No allowed set is given, so letters and signs for units can be typed
    // too.
    getEditor().setInputRestrictions (64);
}

void PlainValueEntry::beginTyping()
{
    // beforeTyping() can run code that deletes this entry. The safe pointer then turns null and
    // beginEditing() is skipped.
    juce::Component::SafePointer<PlainValueEntry> safe (this);
    // Without a host the box opens directly; a host that returns false keeps it closed.
    if (auto* host = findInteractionHost (*this))
        if (!host->beforeTyping())
            return;
    if (safe != nullptr)
        beginEditing();
}

bool PlainValueEntry::anyAncestorDisabled()
{
    // Starts at the parent, so the entry's own state is left to the caller. An entry without a
    // parent gives false.
    for (auto* c = getParentComponent(); c != nullptr; c = c->getParentComponent())
        if (!c->isEnabled())
            return true;
    return false;
}

void PlainValueEntry::mouseDown (const juce::MouseEvent& e)
{
    // A press with the right button also held is ignored, not treated as a left click.
    if (!e.mods.isLeftButtonDown() || e.mods.isRightButtonDown())
        return;
    // Ctrl-click goes to the base class and so doesn't pass through beginTyping().
    if (e.mods.isCtrlDown())
        ParameterValueEntry::mouseDown (e);
    else
        beginTyping();
}

bool PlainValueEntry::keyPressed (const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::returnKey)
    {
        beginTyping();
        return true;
    }
    auto* parent = getParentComponent();
    if (!isEnabled() || (parent != nullptr && !parent->isEnabled()))
        return false;
    // Escape is consumed only while the box is open. Otherwise it falls through to the false
    // below, and a parent can still use it.
    if (code == juce::KeyPress::escapeKey && isEditing())
    {
        cancelEditing();
        return true;
    }
    const auto mods = key.getModifiers();
    // Shift is missing from this test because it is passed on to nudge() as a modifier.
    if (mods.isCtrlDown() || mods.isAltDown() || mods.isCommandDown())
        return false;

    int dir = 0;
    if (code == juce::KeyPress::leftKey || code == juce::KeyPress::downKey)
        dir = -1;
    else if (code == juce::KeyPress::upKey || code == juce::KeyPress::rightKey)
        dir = 1;
    else
        return false;

    // The arrow counts as handled even when the hook forbids editing, so it doesn't travel on to a
    // parent.
    if (isEditable && !isEditable())
        return true;
    juce::Component::SafePointer<PlainValueEntry> safe (this);
    // The order matters: the pointer is read after canEdit() returns, so the coalescer isn't
    // touched if that call led to this entry being deleted.
    if (canEdit() && safe != nullptr)
        getCoalescer().nudge (dir, getFeel(), mods.isShiftDown());
    return true;
}

void PlainValueEntry::paint (juce::Graphics& g)
{
    const float w = (float)getWidth(), h = (float)getHeight();
    // Passing true counts child components, so focus or the pointer inside the text editor lights
    // the whole entry.
    const bool focused = hasKeyboardFocus (true);
    const bool over = isMouseOverOrDragging (true);
    // The half-pixel inset puts a 1 px stroke on whole pixels: at width 60 the box runs from 0.5
    // to 59.5, and the stroke covers 0 to 60.
    const juce::Rectangle<float> box (0.5f, 0.5f, w - 1.0f, h - 1.0f);

    if (isEditing())
    {
        g.setColour (juce::Colour (kOpenFill));
        g.fillRoundedRectangle (box, 3.0f);
    }
    if (focused || over || isErrorShown())
    {
        // An error outranks focus, and focus (0.7) outranks hover (0.4).
        g.setColour (isErrorShown() ? juce::Colour (kErrorOutline)
                                    : juce::Colour (kEntryAccent).withAlpha (focused ? 0.7f : 0.4f));
        if (isEditing() || isErrorShown())
            g.drawRoundedRectangle (box, 3.0f, 1.0f);
        else
            g.drawLine (2.5f, h - 1.5f, w - 2.5f, h - 1.5f, 1.0f);
    }
    if (!isEditing())
    {
        const bool disabled = !isEnabled() || anyAncestorDisabled();
        g.setColour (juce::Colour (kEntryText).withAlpha (disabled ? 0.4f : 0.94f));
        g.setFont (vantor4::glass::makeFont (13.0f, false));
        g.drawText (format::textFor (bound, getCurrentValue()), juce::Rectangle<float> (1.0f, 0.0f, w - 2.0f, h),
                    juce::Justification::centred, false);
    }
    if (isErrorShown())
    {
        // Takes the same 14 px at the right that resized() keeps free of the editor, or the full
        // width of a narrower entry.
        const float markWidth = juce::jmin (w, 14.0f);
        g.setColour (juce::Colour (kErrorMark));
        g.setFont (vantor4::glass::makeFont (12.5f, false));
        g.drawText ("!", juce::Rectangle<float> (w - markWidth, 0.0f, markWidth, h), juce::Justification::centred,
                    false);
    }
}

void PlainValueEntry::resized()
{
    auto& box = getEditor();
    box.applyFontToAllText (vantor4::glass::makeFont (13.0f, false));
    // At width 96 the editor is 94 px wide, or 80 with the error mark. It follows a change of
    // error state only when resized() runs again.
    const int narrower = isErrorShown() ? 14 : 0;
    // Clamped at zero because an entry that has no size yet would give negative dimensions.
    box.setBounds (1, 1, juce::jmax (0, getWidth() - 2 - narrower), juce::jmax (0, getHeight() - 2));
}
} // namespace vesk::ui

namespace vesk::ui::obj
{
namespace
{
constexpr juce::uint32 kBoxFill = 0xff07080a, kBoxOutline = 0xff828a96;
} // namespace

ValueText::ValueText (juce::RangedAudioParameter& p, juce::UndoManager* um) : PlainValueEntry (p, p.getName (64), um) {}

void ValueText::resized()
{
    auto& box = getEditor();
    box.applyFontToAllText (type::regularFont (13.0f * scale));
    // JUCE's flags add up: 33 is left (1) plus vertically centred (32), 36 is horizontally centred
    // (4) plus 32. A right-aligned value (2) also gets the centred editor.
    const int wanted = (justification & 1) != 0 ? 33 : 36;
    // The stored value starts at -1, so the first layout applies a justification and later ones
    // only on a change.
    if (wanted != appliedJustification)
    {
        appliedJustification = wanted;
        box.setJustification (juce::Justification (wanted));
    }
    box.setBounds (1, 1, juce::jmax (0, getWidth() - 2), juce::jmax (0, getHeight() - 2));
    box.setColour (juce::TextEditor::backgroundColourId, juce::Colour (kBoxFill));
    box.setColour (juce::TextEditor::textColourId, juce::Colour (0xfff2f5f8));
    box.setColour (juce::TextEditor::highlightColourId, juce::Colour (0xffe8402c).withAlpha ((juce::uint8)0x59));
    box.setColour (juce::CaretComponent::caretColourId, juce::Colour (0xffe8402c));
}

void ValueText::paint (juce::Graphics& g)
{
    const float w = (float)getWidth(), h = (float)getHeight();
    if (isEditing())
    {
        const juce::Rectangle<float> box (0.5f, 0.5f, juce::jmax (w - 1.0f, 0.0f), juce::jmax (h - 1.0f, 0.0f));
        const float corner = 3.0f * scale;
        g.setColour (juce::Colour (kBoxFill));
        // A scale of 0 gives no corner radius, and the box is then drawn with square corners.
        corner > 0.0f ? g.fillRoundedRectangle (box, corner) : g.fillRect (box);
        g.setColour (juce::Colour (kBoxOutline).withAlpha ((juce::uint8)0x99));
        corner > 0.0f ? g.drawRoundedRectangle (box, corner, 1.0f) : g.drawRect (box, 1.0f);
        // The editor shows the text now; textX and textWidth keep their values from the last
        // closed paint.
        return;
    }

    // With no formatter set, the component's name appears in place of the value.
    const auto shown = formatter ? formatter (getCurrentValue()) : format::Shown{ getName(), {} };
    if (!largeValue)
    {
        const float t = type::drawValueWithUnit (g, shown.text, shown.unit, getLocalBounds().toFloat(), justification,
                                                 valueColour, unitColour, valueSize * scale, unitSize * scale);
        // With w 96 and t 40, centred text starts at 28, right-aligned at 56 and left-aligned at
        // 0. The underline below depends on this.
        textX = (justification & 4) != 0   ? (float)juce::roundToInt (w / 2.0f - t / 2.0f)
                : (justification & 2) != 0 ? w - t
                                           : 0.0f;
        textWidth = t;
    }
    else
    {
        const auto numberFont = type::lightFont (valueSize * scale);
        const auto unitFont = type::regularFont (unitSize * scale);
        const float a = numberFont.getStringWidthFloat (shown.text);
        // The gap of 4 scaled pixels counts only when there is a unit, so a bare number stays
        // truly centred.
        const float b = shown.unit.isEmpty() ? 0.0f : unitFont.getStringWidthFloat (shown.unit) + 4.0f * scale;
        // Large values are either left-aligned or centred; any other justification centres. At
        // scale 1, w 192, a 50 and a 14 px unit make b 18, x 62 and the unit's start 116.
        const float x = (justification & 1) != 0 ? 0.0f : (float)juce::roundToInt (w / 2.0f - (a + b) / 2.0f);
        // Sets the baseline so that the digits look centred: with h 32, ascent 24 and descent 6 it
        // is 12 + 16 - 1.8, rounded to 26.
        const float baseline =
            (float)juce::roundToInt (numberFont.getAscent() / 2.0f + h / 2.0f - 0.3f * numberFont.getDescent());
        g.setColour (valueColour);
        g.setFont (numberFont);
        g.drawSingleLineText (shown.text, juce::roundToInt (x), juce::roundToInt (baseline));
        if (shown.unit.isNotEmpty())
        {
            g.setColour (unitColour);
            g.setFont (unitFont);
            g.drawSingleLineText (shown.unit, juce::roundToInt (x + a + 4.0f * scale), juce::roundToInt (baseline));
        }
        textX = x;
        textWidth = a + b;
    }

    if (isMouseOver (true) || hasKeyboardFocus (true))
    {
        g.setColour (juce::Colour (kBoxOutline).withAlpha ((juce::uint8)0xb2));
        // The line stays 1 px thick at every scale; only its distance from the bottom grows, to 2
        // px at scale 2.
        g.fillRect (textX, h - juce::jmax (scale, 1.0f), textWidth, 1.0f);
    }
}
} // namespace vesk::ui::obj
