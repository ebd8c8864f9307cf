/*
 * A small pop-up with three text fields for typing one band's values. showForBand fills the fields
 * from the parameters, remembers the band, its shape and the opening texts, and takes the keyboard
 * focus. commit writes back the fields whose text has changed, as one undo step, while dismiss
 * drops them. Both end in hide, which tells the owner through onDismiss.
 */
#include "products/trennic/ui/BandValueBubble.h"

#include "products/trennic/TrennicParameters.h"
#include "products/trennic/ui/Palette.h"
#include "products/trennic/ui/ValueText.h"
#include "shared/ui/GlassFonts.h"
#include "shared/ui/NearlyEqual.h"

namespace corla::ui
{
namespace
{
const char* const bubbleTooltip = "BAND VALUES \xe2\x80\x94 type exact numbers; Tab cycles the fields, Enter applies, "
                                  "Esc cancels; FREQ accepts \"1k\" and note names like A4";

// The raw parameter value is cut to a whole number and held to the six shapes, 0 to 5.
int shapeOf (const ParameterHandles& handles, int band)
{
    return juce::jlimit (0, 5, (int)readRaw (handles.band (band).type));
}
} // namespace

// Places the bubble 16 to the right of the anchor and 12 above it, at least 4 from the area's
// edges. If the right side has no room it flips to the left: in an area from 0 to 1000 with the
// anchor at 980, x starts at 996 and becomes 964 less the width. Vertically it is only pushed back
// inside. In an area too small for it, the left and top margins win.
juce::Rectangle<int> bubbleBounds (juce::Point<float> anchor, juce::Rectangle<float> area) noexcept
{
    const float w = (float)BandValueBubble::width, h = (float)BandValueBubble::height;
    const float left = area.getX(), top = area.getY(), right = area.getRight(), bottom = area.getBottom();
    float x = anchor.x + 16.0f;
    if (x + w > right - 4.0f)
        x = anchor.x - w - 16.0f;
    x = x < left + 4.0f ? left + 4.0f : std::min (x, std::max (right - w - 4.0f, left + 4.0f));
    float y = anchor.y - h - 12.0f;
    y = y < top + 4.0f ? top + 4.0f : std::min (y, std::max (bottom - h - 4.0f, top + 4.0f));
    return { juce::roundToInt (x), juce::roundToInt (y), BandValueBubble::width, BandValueBubble::height };
}

BandValueBubble::BandValueBubble (juce::AudioProcessorValueTreeState& s, const ParameterHandles& h,
                                  juce::UndoManager* undo)
    : state (s), handles (h), undoManager (undo)
{
    setTooltip (juce::CharPointer_UTF8 (bubbleTooltip));
    for (auto& f : fields)
    {
        f.caption.setJustificationType (juce::Justification::centredRight);
        f.caption.setColour (juce::Label::textColourId, palette::textDim);
        f.caption.setFont (vantor4::glass::makeKernedFont (10.0f, 0.06f, false));
        f.caption.setInterceptsMouseClicks (false, false);
        addAndMakeVisible (f.caption);

        auto& e = f.editor;
        e.setFont (vantor4::glass::makeFont (14.0f, true));
        e.applyFontToAllText (vantor4::glass::makeFont (14.0f, true));
        e.setJustification (juce::Justification::centredLeft);
        e.setColour (juce::TextEditor::backgroundColourId, palette::surfaceRaised);
        e.setColour (juce::TextEditor::textColourId, palette::text);
        e.setColour (juce::TextEditor::outlineColourId, palette::edge);
        e.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0xb2ff4a2b));
        e.setColour (juce::TextEditor::highlightColourId, juce::Colour (0x47ff4a2b));
        e.setIndents (6, 2);
        // Return and Escape are handled here while an editor has the focus; keyPressed covers the
        // same keys when they reach the bubble itself.
        e.onReturnKey = [this] { commit(); };
        e.onEscapeKey = [this] { dismiss(); };
        addAndMakeVisible (e);
    }
    setVisible (false);
}

void BandValueBubble::showForBand (int b, juce::Point<float> anchor, juce::Rectangle<float> area)
{
    band = b;
    // Kept for commit: the third field means slope or Q depending on this shape, so its text is of
    // no use once the shape changes.
    shapeAtOpening = shapeOf (handles, b);
    const bool pass = shapeAtOpening == highPass || shapeAtOpening == lowPass;
    const auto& h = handles.band (b);

    fields[0].caption.setText ("FREQ", juce::dontSendNotification);
    fields[1].caption.setText ("GAIN", juce::dontSendNotification);
    fields[2].caption.setText (pass ? "SLOPE" : "Q", juce::dontSendNotification);

    // The false argument sets the text without a change notification.
    fields[0].editor.setText (formatFrequency (readRaw (h.freq)), false);
    fields[1].editor.setText (formatGain (readRaw (h.gain)), false);
    fields[2].editor.setText (pass ? formatSlope (readRaw (h.slope)) : formatQ (readRaw (h.q)), false);

    // Each field carries its own parser and parameter suffix, so commit can treat the three alike.
    fields[0].parser = parseFrequency;
    fields[0].suffix = "freq";
    fields[1].parser = parseGain;
    fields[1].suffix = "gain";
    fields[2].parser = pass ? parseSlope : parseQ;
    fields[2].suffix = pass ? "slope" : "q";

    for (auto& f : fields)
    {
        f.editor.setInputRestrictions (32);
        // Read back from the editor rather than from the formatter, so commit compares like with
        // like.
        f.textAtOpening = f.editor.getText();
    }

    setBounds (bubbleBounds (anchor, area));
    // The bubble must be visible before an editor inside it can take the keyboard focus.
    setVisible (true);
    toFront (true);
    fields[0].editor.grabKeyboardFocus();
}

// Writes nothing if the band has been switched off or has changed shape since the bubble opened,
// but closes it all the same.
void BandValueBubble::commit()
{
    if (band >= 0 && isBandActive (handles, band) && shapeOf (handles, band) == shapeAtOpening)
    {
        bool opened = false;
        for (auto& f : fields)
        {
            // Untouched fields are skipped: their text may be a rounded form of the value, and
            // parsing it again could shift a parameter nobody edited.
            if (!f.parser || f.suffix == nullptr || f.editor.getText() == f.textAtOpening)
                continue;
            auto* parameter = state.getParameter (bandParamId (band, f.suffix));
            if (parameter == nullptr)
                continue;
            const auto& range = parameter->getNormalisableRange();
            // The host's 0 to 1 value is turned into the parameter's own units and snapped to a
            // legal step, so it can be compared with the typed number.
            const float current =
                range.snapToLegalValue (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, parameter->getValue())));
            // A number outside the range is held to its nearest end, not refused.
            const float v = juce::jlimit (range.start, range.end, (float)f.parser (f.editor.getText(), current));
            if (vantor4::ui::nearlyEqual (v, current))
                continue;
            // The transaction opens at the first real change, so editing FREQ and GAIN together is
            // undone in one step and a commit without changes adds none.
            if (!opened && undoManager != nullptr)
                undoManager->beginNewTransaction ("Edit band values");
            opened = true;
            // The gesture pair tells the host where a user edit starts and ends, so it must
            // enclose the value change.
            parameter->beginChangeGesture();
            parameter->setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue (v)));
            parameter->endChangeGesture();
        }
    }
    hide();
}

void BandValueBubble::dismiss()
{
    hide();
}

void BandValueBubble::hide()
{
    // A second call while hidden does nothing, so onDismiss runs once per showing. The bubble is
    // hidden before the callback, which means a call back into hide from there returns here.
    if (!isVisible())
        return;
    setVisible (false);
    if (onDismiss)
        onDismiss();
}

// The focus may sit on an editor or on a child inside it. With none focused the answer is 0, so
// Tab then goes to the second field and Shift+Tab to the third.
int BandValueBubble::focusedField() const
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    for (int i = 0; i < 3; ++i)
        if (focused != nullptr &&
            (focused == &fields[(size_t)i].editor || fields[(size_t)i].editor.isParentOf (focused)))
            return i;
    return 0;
}

bool BandValueBubble::keyPressed (const juce::KeyPress& key)
{
    if (key.getKeyCode() == juce::KeyPress::tabKey)
    {
        // Two steps forward among three fields is one step back: from field 0 to 2, and from field
        // 1 to 3 % 3 = 0.
        const int step = key.getModifiers().isShiftDown() ? 2 : 1;
        fields[(size_t)((focusedField() + step) % 3)].editor.grabKeyboardFocus();
        return true;
    }
    if (key == juce::KeyPress::escapeKey)
    {
        hide();
        return true;
    }
    if (key == juce::KeyPress::returnKey)
    {
        commit();
        return true;
    }
    return false;
}

// Shares out the space from the top and left, each part taking no more than remains, so a small
// bubble gives rows of zero height rather than negative sizes. With a width of 200 the caption
// takes 48, the gap 6 and the editor 122. With a height of 140 the rows start at 30, 62 and 94,
// each 28 high with 4 below.
void BandValueBubble::resized()
{
    const int w = getWidth(), h = getHeight();
    const int a = std::max (w - 24, 0), c = std::min (a, 48), g = std::min (a - c, 6), e = a - c - g;
    int d = std::max (h - 20, 0);
    const int t = std::min (d, 20);
    d -= t;
    int y = t + 10;
    for (auto& f : fields)
    {
        const int r = std::min (d, 28);
        f.caption.setBounds (12, y, c, r);
        f.editor.setBounds (12 + c + g, y, e, r);
        const int p = std::min (d - r, 4);
        y += r + p;
        d -= r + p;
    }
}

void BandValueBubble::paint (juce::Graphics& g)
{
    const float w = (float)getWidth(), h = (float)getHeight();
    // The half-pixel inset puts the one-pixel outline on whole pixels instead of blurring it over
    // two.
    const juce::Rectangle<float> body (0.5f, 0.5f, std::max (w - 1.0f, 0.0f), std::max (h - 1.0f, 0.0f));
    g.setColour (juce::Colour (0xf514161c));
    g.fillRoundedRectangle (body, 6.0f);
    g.setColour (juce::Colour (0xe6272c35));
    g.drawRoundedRectangle (body, 6.0f, 1.0f);

    // The same ordinal picks the dot's colour and the number in the title, so the two agree.
    const int ordinal = bandOrdinal (handles, band);
    const float row = std::min (std::max (h - 16.0f, 0.0f), 16.0f);
    g.setColour (bandColour (ordinal));
    // The dot is centred on the title's row, which starts at y = 8: with a row of 16 it spans 13
    // to 19, and both centres lie at 16.
    g.fillEllipse (10.0f, row * 0.5f + 5.0f, 6.0f, 6.0f);
    g.setColour (palette::text);
    g.setFont (vantor4::glass::makeKernedFont (11.0f, 0.06f, false));
    g.drawText ("BAND " + juce::String (ordinal),
                juce::Rectangle<float> (21.0f, 8.0f, std::max (std::max (w - 20.0f, 0.0f) - 11.0f, 0.0f), row),
                juce::Justification::centredLeft, false);
}
} // namespace corla::ui
