/*
 * Builds a fixed panel of sliders, buttons, value entries, selectors and meters, most of them tied
 * to parameters of a processor that exists just to hold them. The constructor creates and binds
 * the controls, runs some frames ahead and sets the size last, which triggers the layout. From
 * then on a 60 Hz timer drives advanceFrame, which feeds the meters made-up levels and moves the
 * selector highlights. Captions are labels that remember the address of their control and are
 * placed from its bounds in resized.
 */
#include "GalleryComponent.h"

#include "shared/ui/GlassBodies.h"
#include "shared/ui/GlassFonts.h"
#include "shared/ui/Palette.h"

#include <cmath>

namespace talvane::gallery
{
namespace
{
juce::AudioProcessorValueTreeState::ParameterLayout galleryLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    // Makes a float parameter whose text has one decimal and the unit, such as "2.5 s", or no
    // trailing space when the unit is empty. The inner function copies the suffix because it
    // outlives this call.
    const auto Float =
        [] (const char* id, const char* name, juce::NormalisableRange<float> range, float value, const char* unit)
    {
        const juce::String suffix (unit);
        const auto attributes = juce::AudioParameterFloatAttributes().withLabel (suffix).withStringFromValueFunction (
            [suffix] (float v, int) { return juce::String (v, 1) + (suffix.isEmpty() ? "" : " " + suffix); });
        return std::make_unique<juce::AudioParameterFloat> (id, name, range, value, attributes);
    };
    layout.add (Float ("size", "Size", { 0.0f, 100.0f }, 62.0f, "%"));
    // The skew of 0.4 gives short times more of the travel: the halfway position is 0.1 + 19.9 *
    // 0.5^(1 / 0.4), about 3.6 s, instead of 10.05 s.
    layout.add (Float ("decay", "Decay", { 0.1f, 20.0f, 0.0f, 0.4f }, 2.5f, "s"));
    layout.add (Float ("tone", "Tone", { -12.0f, 12.0f }, 0.0f, "dB"));
    layout.add (Float ("mix", "Mix", { 0.0f, 100.0f }, 35.0f, "%"));
    layout.add (Float ("width", "Width", { 0.0f, 200.0f }, 140.0f, "%"));
    layout.add (Float ("output", "Output", { -24.0f, 24.0f }, -3.5f, "dB"));
    layout.add (Float ("locked", "Locked", { 0.0f, 1.0f }, 0.7f, ""));
    layout.add (
        std::make_unique<juce::AudioParameterChoice> ("era", "Era", juce::StringArray{ "1978", "1986", "NOW" }, 1));
    layout.add (std::make_unique<juce::AudioParameterChoice> (
        "space", "Space", juce::StringArray{ "HALL", "ROOM", "PLATE", "SPRING" }, 2));
    return layout;
}
} // namespace

GalleryParameters::GalleryParameters() : tree (*this, &undo, "PARAMETERS", galleryLayout()) {}

//==============================================================================
GalleryComponent::GalleryComponent()
{
    setLookAndFeel (&lookAndFeel);

    // Styles a slider and ties it to a parameter. The attachment gives the slider the parameter's
    // range, value and text functions, and it has to be kept, as the link ends when it is
    // destroyed.
    const auto bindSlider =
        [this] (vantor4::ui::FeelSlider& s, const char* id, juce::Slider::SliderStyle style, bool textBox)
    {
        s.setSliderStyle (style);
        s.setTextBoxStyle (textBox ? juce::Slider::TextBoxBelow : juce::Slider::NoTextBox, false, 70, 18);
        sliderAttachments.push_back (std::make_unique<juce::SliderParameterAttachment> (param (id), s));
        addAndMakeVisible (s);
    };

    vantor4::ui::FeelSpec gridFeel;
    gridFeel.snapGrid = 10.0;
    gridFeel.snapWindow = 1.5;
    // Set apart from the parameter's own default, which is 62.
    gridFeel.resetValue = 50.0;
    bindSlider (knob, "size", juce::Slider::RotaryHorizontalVerticalDrag, true);
    knob.setFeel (gridFeel);
    addCaption (knob, "SIZE  GRID 10");

    vantor4::ui::FeelSpec ratioFeel;
    ratioFeel.mode = vantor4::ui::FeelSpec::logRatio;
    ratioFeel.step = 2.0;
    ratioFeel.fineStep = 1.1;
    ratioFeel.reference = 1.0;
    ratioFeel.resetValue = 2.5;
    bindSlider (fineKnob, "decay", juce::Slider::RotaryHorizontalVerticalDrag, true);
    fineKnob.setFeel (ratioFeel);
    fineKnob.getProperties().set ("v4TightValue", true);
    addCaption (fineKnob, "DECAY  X2 STEPS");

    bindSlider (disabledKnob, "locked", juce::Slider::RotaryHorizontalVerticalDrag, true);
    // Still attached to its parameter, so it shows the value of 0.7 but takes no mouse input.
    disabledKnob.setEnabled (false);
    addCaption (disabledKnob, "DISABLED");

    vantor4::ui::FeelSpec detentFeel;
    detentFeel.snapGrid = 3.0;
    detentFeel.detentValue = 0.0;
    detentFeel.detentWindow = 0.8;
    bindSlider (fader, "tone", juce::Slider::LinearHorizontal, true);
    fader.setFeel (detentFeel);
    addCaption (fader, "TONE  DETENT AT 0");

    bindSlider (columnFader, "width", juce::Slider::LinearVertical, false);
    columnFader.setFeel ({});
    addCaption (columnFader, "WIDTH");

    // The buttons and the combo box have no parameter behind them; their states are set here
    // without notifying listeners.
    toggleButton.setClickingTogglesState (true);
    toggleButton.setToggleState (true, juce::dontSendNotification);
    disabledButton.setClickingTogglesState (true);
    disabledButton.setToggleState (true, juce::dontSendNotification);
    disabledButton.setEnabled (false);
    for (auto* b : { &plainButton, &toggleButton, &disabledButton })
        addAndMakeVisible (*b);

    // Item ids count from 1 because 0 means no selection in a ComboBox, so id 2 below is "Large
    // hall".
    combo.addItemList ({ "Small room", "Large hall", "Bright plate", "Dark chamber" }, 1);
    combo.setSelectedId (2, juce::dontSendNotification);
    addAndMakeVisible (combo);

    // The entries and selectors need their parameter at construction, so they are made here and
    // held by pointer.
    entry = std::make_unique<vantor4::ui::ParameterValueEntry> (param ("mix"), "Mix", "Wet and dry balance",
                                                                &parameters.undo);
    entry->setTextConverters ([] (float v) { return juce::String (v, 1) + " %"; },
                              [] (const juce::String& t) { return vantor4::ui::parseNumber (t, "%"); });
    addAndMakeVisible (*entry);

    bareEntry = std::make_unique<vantor4::ui::ParameterValueEntry> (param ("output"), "Output", "Output level",
                                                                    &parameters.undo);
    bareEntry->setShowsCaption (false);
    bareEntry->justification = juce::Justification::centred;
    bareEntry->setTextConverters ([] (float v) { return juce::String (v, 1) + " dB"; },
                                  [] (const juce::String& t) { return vantor4::ui::parseNumber (t, "dB"); });
    addAndMakeVisible (*bareEntry);
    addCaption (*bareEntry, "OUTPUT");

    // The labels repeat the parameter's choices in the same order; a change in galleryLayout has
    // to be made here too. The same holds for the column selector.
    rowSelector = std::make_unique<vantor4::glass::SegmentSelector> (
        param ("era"), juce::StringArray{ "1978", "1986", "NOW" }, false, "ERA");
    addAndMakeVisible (*rowSelector);

    columnSelector = std::make_unique<vantor4::glass::SegmentSelector> (
        param ("space"), juce::StringArray{ "HALL", "ROOM", "PLATE", "SPRING" }, true, juce::String());
    columnSelector->accent = juce::Colour (0xff2b8cff);
    columnSelector->accentLight = juce::Colour (0xff6fb4ff);
    addAndMakeVisible (*columnSelector);

    tintedMeter.setAccent (lookAndFeel.accent);
    addAndMakeVisible (meter);
    addAndMakeVisible (tintedMeter);

    undoHint.setText ("Shift: fine.  Ctrl+click: reset.  Wheel and arrow keys nudge.", juce::dontSendNotification);
    undoHint.setFont (vantor4::glass::makeFont (11.0f, false));
    undoHint.setColour (juce::Label::textColourId, vantor4::glass::palette::textMuted);
    addAndMakeVisible (undoHint);

    // Start the meters mid-swing so a still frame shows them lit.
    for (int i = 0; i < 40; ++i)
        advanceFrame();

    // Calls resized() at once, which dereferences the entries and selectors, so it has to stay
    // below their creation.
    setSize (760, 480);
    startTimerHz (60);
}

GalleryComponent::~GalleryComponent()
{
    stopTimer();
    // The look is a member of this component, and JUCE requires that nothing still uses a look
    // when it is destroyed.
    setLookAndFeel (nullptr);
}

// The id has to be one that galleryLayout adds, because getParameter returns null for an unknown
// one.
juce::RangedAudioParameter& GalleryComponent::param (const char* id)
{
    return *parameters.tree.getParameter (id);
}

void GalleryComponent::addCaption (juce::Component& c, const juce::String& text)
{
    auto* label = captions.add (new juce::Label ({}, text));
    label->setFont (vantor4::glass::makeKernedFont (9.5f, 0.12f, true));
    label->setColour (juce::Label::textColourId, vantor4::glass::palette::textMuted);
    label->setJustificationType (juce::Justification::centred);
    // Keeps the control's address as a 64-bit integer, which resized() casts back. The control
    // therefore has to stay alive at the same address for as long as the gallery can be laid out.
    label->getProperties().set ("captionOf", juce::var ((juce::int64) (juce::pointer_sized_int)&c));
    addAndMakeVisible (label);
}

void GalleryComponent::advanceFrame()
{
    // One full swing takes 2 pi / 0.045, about 140 frames or 2.3 s at 60 Hz. After the
    // constructor's 40 frames the phase is 1.8, which puts the first meter's peak near -2.4 dB and
    // the tinted one's near -18.5 dB.
    phase += 0.045;
    const float swing = (float)(0.5 + 0.5 * std::sin (phase));
    meter.peakDb = -36.0f + 34.0f * swing;
    meter.rmsDb = meter.peakDb - 9.0f;
    tintedMeter.peakDb = -20.0f + 18.0f * (float)std::abs (std::sin (phase * 1.7));
    tintedMeter.rmsDb = tintedMeter.peakDb - 6.0f;
    meter.advance();
    tintedMeter.advance();
    rowSelector->animateHighlight();
    columnSelector->animateHighlight();
}

void GalleryComponent::paint (juce::Graphics& g)
{
    using namespace vantor4::glass;
    g.fillAll (palette::window);

    g.setColour (palette::panel);
    g.fillRoundedRectangle (getLocalBounds().toFloat().reduced (8.0f), 10.0f);

    g.setColour (palette::text);
    g.setFont (makeKernedFont (15.0f, 0.1f, true));
    g.drawText ("TALVANE INTERFACE KIT", 24, 16, 400, 22, juce::Justification::centredLeft);

    // The two glass bodies on their own: lit, lit pressed, unlit, unlit highlighted, unlit pressed.
    auto area = juce::Rectangle<float> (470.0f, 420.0f, 56.0f, 26.0f);
    // Each body is 56 wide and starts 62 after the previous one, leaving gaps of 6; the row runs
    // from x = 470 to 712.
    paintGlassPanel (g, area, lookAndFeel.accent, lookAndFeel.accentLight, 13.0f, false);
    paintGlassPanel (g, area.translated (62.0f, 0.0f), lookAndFeel.accent, lookAndFeel.accentLight, 13.0f, true);
    paintGlassButton (g, area.translated (124.0f, 0.0f), 8.0f, false, false);
    paintGlassButton (g, area.translated (186.0f, 0.0f), 8.0f, true, false);
}

// Positions are fixed for the 760 x 480 size set in the constructor. Captions come last because
// they are placed from the bounds given to the controls above.
void GalleryComponent::resized()
{
    knob.setBounds (24, 60, 120, 140);
    fineKnob.setBounds (154, 60, 120, 140);
    disabledKnob.setBounds (284, 60, 120, 140);
    fader.setBounds (24, 240, 380, 44);
    columnFader.setBounds (420, 60, 34, 220);

    plainButton.setBounds (24, 320, 110, 34);
    toggleButton.setBounds (144, 320, 110, 34);
    disabledButton.setBounds (264, 320, 110, 34);
    combo.setBounds (24, 370, 230, 30);

    entry->setBounds (264, 364, 110, 44);
    bareEntry->setBounds (470, 364, 120, 30);

    rowSelector->setBounds (470, 60, 270, 47);
    columnSelector->setBounds (470, 124, 90, 170);
    meter.setBounds (600, 124, 56, 220);
    tintedMeter.setBounds (670, 124, 56, 220);
    undoHint.setBounds (24, 430, 420, 20);

    for (auto* label : captions)
    {
        // Undoes the casts of addCaption in reverse order, under the same property name.
        auto* target = reinterpret_cast<juce::Component*> (
            (juce::pointer_sized_int) (juce::int64)label->getProperties()["captionOf"]);
        const auto b = target->getBounds();
        // At least 90 wide and 16 high, centred 10 above the control's top edge. The column fader
        // at 420, 60 with width 34 gets a caption centred on 437, 50, so its bounds are 392, 42,
        // 90, 16.
        label->setBounds (
            juce::Rectangle<int> (juce::jmax (b.getWidth(), 90), 16).withCentre ({ b.getCentreX(), b.getY() - 10 }));
    }
}
} // namespace talvane::gallery
