/*
 * Sets up the bar's knobs from a table and ties them to the selected band's parameters.
 * configureKnobs() runs once from the constructor: it copies each row's feel into the knob, wires
 * slider and value label together through setupKnob(), and adds the text functions. bindKnob()
 * then runs at each band change to attach a slider to a parameter. The width knob is the
 * exception, since configureWidthKnob() swaps its texts, feel and parameter between Q and slope as
 * the shape changes.
 */
#include "products/trennic/TrennicParameters.h"
#include "products/trennic/ui/ControlBar.h"
#include "products/trennic/ui/Palette.h"
#include "products/trennic/ui/ValueText.h"
#include "shared/ui/GlassFonts.h"

#include <cmath>
#include <limits>

// The seven knobs: their captions, texts, parsers, undo names, feels and tooltips, and how each is wired and bound.
namespace corla::ui
{
using vantor4::glass::makeFont;

namespace
{
// The fixed settings of one knob. In these rows feel mode 1 goes with steps in the value's own
// unit and mode 2 with steps that are ratios, for which pixelsPerUnit is 0.
struct KnobRow
{
    const char* caption;
    const char* undoName;
    vantor4::ui::FeelSpec feel;
    double pixelsPerUnit;
    const char* tooltip;
};

// Fills in what all rows share: the snap window, a detent at 0 and the reset on double-click. A
// row with grid and detent window at 0 passes no snapping distance of its own.
vantor4::ui::FeelSpec makeFeel (int mode, double step, double fine, double reference, double fineDrag, double grid,
                                double detentWindow, double defaultValue)
{
    vantor4::ui::FeelSpec f;
    f.mode = mode;
    f.step = step;
    f.fineStep = fine;
    f.reference = reference;
    f.fineDragFactor = fineDrag;
    f.snapGrid = grid;
    f.snapWindow = 0.15;
    f.detentValue = 0.0;
    f.detentWindow = detentWindow;
    f.resetOnDoubleClick = true;
    f.resetValue = defaultValue;
    return f;
}

// Rows stand in the order of KnobIndex, so a new knob needs its row at the same position. The
// table is built on the first call and the index isn't checked: it must be 0 to 6.
const KnobRow& knobRow (int index)
{
    static const KnobRow rows[] = {
        { "FREQ", "Change frequency",
          makeFeel (2, std::pow (2.0, 1.0 / 12.0), std::pow (2.0, 1.0 / 120.0), 440.0, 0.1, 0.0, 0.0, 1000.0), 0.0,
          "FREQ \xe2\x80\x94 band frequency; 10 Hz\xe2\x80\x93"
          "30 kHz. Drag to scrub, wheel = semitone steps, Shift = fine, Cmd-click resets, click to type (\"1k\", "
          "\"A4\")" },
        { "GAIN", "Change gain", makeFeel (1, 1.0, 0.1, 0.0, 0.1, 1.0, 0.35, 0.0), 8.0,
          "GAIN \xe2\x80\x94 band boost or cut; \xc2\xb1"
          "30 dB. Drag to scrub with whole-dB detents, wheel = 1 dB steps, Shift = fine, Cmd-click resets, click to "
          "type" },
        { "Q", "Change Q", makeFeel (2, 1.12, 1.025, 1.0, 0.1, 0.0, 0.0, (double)0.70710677f), 0.0,
          "Q \xe2\x80\x94 bandwidth; 0.1\xe2\x80\x93"
          "40, wheel over the node does the same. Drag to scrub, wheel = ratio steps, Shift = fine, Cmd-click resets, "
          "click to type" },
        { "THR", "Change threshold", makeFeel (1, 1.0, 0.1, 0.0, 0.1, 1.0, 0.35, -24.0), 8.0,
          "THR \xe2\x80\x94 level where the band starts to move; \xe2\x88\x92"
          "72 to 0 dB. Drag to scrub with dB detents, wheel = 1 dB steps, Cmd-click resets, click to type" },
        { "RNG", "Change range", makeFeel (1, 1.0, 0.1, 0.0, 0.1, 1.0, 0.35, 0.0), 8.0,
          "RNG \xe2\x80\x94 how far the band moves; \xc2\xb1"
          "24 dB, negative ducks, positive lifts. Drag to scrub, wheel = 1 dB steps, Cmd-click resets" },
        { "ATK", "Change attack", makeFeel (2, 1.1, 1.02, 1.0, 0.1, 0.0, 0.0, 10.0), 0.0,
          "ATK \xe2\x80\x94 how fast the band reacts; 0.5\xe2\x80\x93"
          "200 ms. Drag to scrub, wheel steps, Cmd-click resets, click to type" },
        { "REL", "Change release", makeFeel (2, 1.1, 1.02, 1.0, 0.1, 0.0, 0.0, 120.0), 0.0,
          "REL \xe2\x80\x94 how fast the band recovers; 5\xe2\x80\x93"
          "2000 ms. Drag to scrub, wheel steps, Cmd-click resets, click to type" },
    };
    // the width knob's Q row sits at 2; the dynamics knobs follow
    return rows[index];
}

// The width knob's settings for the pass shapes. Its value is an index into the slope choices, so
// step and fine step are both 1 and fine dragging has factor 1: there is nothing between two
// choices.
const KnobRow slopeRow{ "SLOPE", "Change slope", makeFeel (1, 1.0, 1.0, 0.0, 1.0, 0.0, 0.0, 0.0), 0.0,
                        "SLOPE \xe2\x80\x94 HP/LP steepness; 12\xe2\x80\x93"
                        "96 dB/oct. Drag to scrub, wheel steps, Cmd-click resets, click to type" };

juce::String slopeText (double v)
{
    // Rounds to the nearest choice and clamps to the five entries: 2.6 shows entry 3, and 7 shows
    // entry 4.
    return slopeChoices()[juce::jlimit (0, 4, juce::roundToInt (v))];
}

double parseMs (const juce::String& t, double current)
{
    return parseMilliseconds (t, current);
}
} // namespace

// Wires one knob's slider, value label and caption. The feel must already be in k.value, because
// it is read here. Several callbacks keep a reference to k, so the knob must not move in memory;
// it lives in the bar's fixed array.
void ControlBar::setupKnob (Knob& k, const juce::String& caption, const juce::String& undoName)
{
    auto& s = k.slider;
    s.getProperties().set ("trennicCompact", true);
    for (auto id :
         { juce::Slider::trackColourId, juce::Slider::backgroundColourId, juce::Slider::textBoxOutlineColourId })
        s.setColour (id, juce::Colours::transparentBlack);
    s.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    s.setVelocityBasedMode (true);
    s.setVelocityModeParameters (0.85, 1, 0.05, false);
    s.setNumDecimalPlacesToDisplay (1);
    s.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    s.setName (caption);
    s.setTitle (caption);
    s.setWantsKeyboardFocus (true);
    s.setFeel (k.value.feel);
    if (k.value.feel.resetOnDoubleClick)
        s.setDoubleClickReturnValue (true, k.value.feel.resetValue, juce::ModifierKeys::altModifier);
    juce::Component::SafePointer<ValueLabel> label (&k.value);
    // Touching the slider first finishes whatever is pending in the value label, so the two don't
    // edit the parameter at once. The safe pointer covers a label that is already gone.
    s.onInteraction = [label]
    {
        if (label != nullptr)
            label->finishInteraction();
    };
    // Runs for changes by the user and by the attachment alike, which keeps the text right under
    // automation.
    s.onValueChange = [&k] { k.refreshText(); };
    addAndMakeVisible (s);

    auto& v = k.value;
    v.knob = &k;
    v.setColour (juce::Label::textColourId, palette::text);
    v.setFont (makeFont (14.0f, true));
    v.setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    v.setName (caption);
    v.setWantsKeyboardFocus (true);
    v.slider = &s;
    v.undoManager = undoManager;
    v.undoName = undoName;
    v.setColour (juce::Label::backgroundWhenEditingColourId, juce::Colour (0xff303237));
    v.setColour (juce::Label::textWhenEditingColourId, palette::text);
    v.setColour (juce::Label::outlineWhenEditingColourId, palette::accent.withAlpha ((juce::uint8)178));
    v.isValid = [&k] (const juce::String& text)
    {
        // Text left as it was when the editor opened is accepted without parsing.
        if (text == k.openingText)
            return true;
        // NaN is passed as the current value, so a parser that falls back on that argument for
        // unreadable text returns NaN and the entry is refused. An infinite result is refused as
        // well.
        return k.parseText != nullptr && std::isfinite (k.parseText (text, std::numeric_limits<double>::quiet_NaN()));
    };
    v.onClick = [&v] { v.showEditor(); };
    v.onEditorShow = [&k]
    {
        // Drags, nudges and coalesced changes are closed before the editor reads the slider, so
        // the text starts from the settled value and typing doesn't mix with an open gesture.
        k.slider.endNudgeGesture();
        k.slider.endDrag();
        k.value.coalescer.flush();
        k.value.setError (false);
        if (auto* editor = k.value.getCurrentTextEditor())
        {
            editor->setInputRestrictions (32);
            // The opening text is kept for isValid to compare with. Without an editText function
            // the value is shown with two decimals.
            k.openingText = k.editText ? k.editText (k.slider.getValue()) : juce::String (k.slider.getValue(), 2);
            // Set without a notification, and then fully selected so that the first key typed
            // replaces it.
            editor->setText (k.openingText, false);
            editor->setJustification (juce::Justification::centred);
            editor->selectAll();
        }
    };
    v.onTextChange = [&v] { v.commitTypedText(); };
    // Puts the display form back once the editor closes, whether or not the typed text was taken.
    v.onEditorHide = [&k] { k.refreshText(); };
    addAndMakeVisible (v);

    k.caption.setText (caption, juce::dontSendNotification);
    k.caption.setColour (juce::Label::textColourId, palette::textDim);
    k.caption.setFont (makeFont (10.0f, false).withExtraKerningFactor (0.06f));
    k.caption.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (k.caption);
}

void ControlBar::configureKnobs()
{
    for (int i = 0; i < numKnobs; ++i)
    {
        const auto& row = knobRow (i);
        auto& k = knobs[(size_t)i];
        // These go in ahead of setupKnob(), which hands the feel to the slider.
        k.value.feel = row.feel;
        k.value.pixelsPerUnit = row.pixelsPerUnit;
        k.value.setTooltip (row.tooltip);
        setupKnob (k, row.caption, row.undoName);
    }
    // The text functions follow for every knob but the width knob, whose set depends on the band's
    // shape and comes from configureWidthKnob().
    auto& f = knobs[freqKnob];
    f.displayText = [] (double v) { return formatReadoutFrequency (v); };
    f.editText = [] (double v) { return formatFrequency (v); };
    f.parseText = [] (const juce::String& t, double c) { return parseFrequency (t, c); };
    for (int i : { (int)gainKnob, (int)thresholdKnob, (int)rangeKnob })
    {
        auto& k = knobs[(size_t)i];
        k.displayText = [] (double v) { return formatGainDb (v); };
        k.editText = [] (double v) { return formatGain (v); };
        k.parseText = [] (const juce::String& t, double c) { return parseGain (t, c); };
    }
    for (int i : { (int)attackKnob, (int)releaseKnob })
    {
        auto& k = knobs[(size_t)i];
        k.displayText = [] (double v) { return formatMilliseconds (v); };
        k.editText = [] (double v) { return formatGain (v); };
        k.parseText = parseMs;
    }
}

void ControlBar::bindKnob (Knob& k, const juce::String& suffix)
{
    const auto id = bandParamId (band, suffix);
    // The old attachment goes before the new one is made. Assigning over it would build the new
    // one first, and the slider's jump to the new parameter's value would be written into the old
    // parameter.
    k.attachment.reset();
    k.attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (*state, id, k.slider);
    // The label writes typed values to the parameter directly, so it must point to the same one as
    // the slider's attachment.
    k.value.parameter = state->getParameter (id);
    k.slider.setFeel (k.value.feel);
    k.slider.setTooltip (k.value.getTooltip());
    // Comes last, when the slider already holds the new parameter's value.
    k.refreshText();
}

// Runs on a band change and whenever the shape crosses between pass and other shapes. With no band
// selected it leaves the knob unbound.
void ControlBar::configureWidthKnob()
{
    auto& k = knobs[widthKnob];
    // A pending edit is completed while the knob still belongs to its old parameter; a Q value
    // must not end up as a slope index.
    if (!finishKnob (k))
        return;
    k.attachment.reset();
    if (band < 0)
        return;
    // The tick and the shape tile compare against this cached value. Without the update here they
    // would rebuild the knob again and again.
    passShape = isPassShape();
    const auto& row = passShape ? slopeRow : knobRow (widthKnob);
    k.caption.setText (row.caption, juce::dontSendNotification);
    k.slider.setName (row.caption);
    k.slider.setTitle (row.caption);
    k.value.setName (row.caption);
    k.value.undoName = row.undoName;
    k.value.feel = row.feel;
    // Neither form uses a pixel distance: Q moves by ratios and slope by index.
    k.value.pixelsPerUnit = 0.0;
    k.value.setTooltip (row.tooltip);
    if (passShape)
    {
        k.displayText = slopeText;
        k.editText = [] (double v) { return formatSlope (v); };
        k.parseText = [] (const juce::String& t, double c) { return parseSlope (t, c); };
    }
    else
    {
        k.displayText = [] (double v) { return formatQ (v); };
        k.editText = [] (double v) { return formatQ (v); };
        k.parseText = [] (const juce::String& t, double c) { return parseQ (t, c); };
    }
    k.slider.setDoubleClickReturnValue (true, row.feel.resetValue, juce::ModifierKeys::altModifier);
    // Binding comes after the feel, tooltip and text functions are replaced, since bindKnob()
    // passes them to the slider and refreshes the text with them. A change from shape 1 to 4 ends
    // here with "slope" in place of "q".
    bindKnob (k, passShape ? "slope" : "q");
}

} // namespace corla::ui
