/*
 * Builds the plugin's window and ties its controls to the processor's parameters. The constructor
 * creates, attaches and connects the children, resized places them from the width alone, and paint
 * shows a cached faceplate behind them. One clock, the screen's, advances the meter and the chips
 * and polls hasNews. A parameter can have a knob, a value box and, for detect, a line on the
 * screen; starting to use one ends what is open on the others. Callbacks hold safe pointers and
 * test them again after calls that could close the window.
 */
#include "products/marrish/ui/MarrishAudioProcessorEditor.h"

#include "products/marrish/ui/EditorLayout.h"
#include "products/marrish/ui/EditorTexts.h"
#include "products/marrish/ui/MarrishArt.h"
#include "shared/ui/GlassBodies.h"
#include "shared/ui/ParseNumber.h"

#include <cmath>

using marrish::ui::EditorLayout;
namespace texts = marrish::ui::texts;

namespace
{
juce::String percentReadout (double v)
{
    return juce::String (juce::roundToInt (v * 100.0)) + " %";
}

juce::String hertzReadout (double v)
{
    return marrish::hw::formatHz ((float)v) + " Hz";
}

juce::String decibelReadout (double v)
{
    return (v >= 0.05 ? "+" : "") + juce::String (v, 1) + " dB";
}

// A feel stepping in the parameter's own units.
vantor4::ui::FeelSpec offsetFeel (double step, double fineStep, double grid, double detentWindow, double reset)
{
    vantor4::ui::FeelSpec f;
    f.mode = vantor4::ui::FeelSpec::offset;
    f.step = step;
    f.fineStep = fineStep;
    f.snapGrid = grid;
    f.detentWindow = detentWindow;
    f.resetValue = reset; // the rest as FeelSpec has it: reference 0, fine drag 0.1, window 0.15, detent at 0
    return f;
}

// These parameters hold fractions, so a step of 0.05 is 5 percent and a fine step of 0.01 is 1
// percent.
vantor4::ui::FeelSpec percentFeel (double reset)
{
    return offsetFeel (0.05, 0.01, 0.0, 0.0, reset);
}

// In decibels: steps of 0.5, fine steps of 0.1, a snap grid of 1 and a reset to 0.
vantor4::ui::FeelSpec outputFeel()
{
    return offsetFeel (0.5, 0.1, 1.0, 0.35, 0.0);
}

// Value boxes in their order: parameter, caption and unit.
struct BoxRow
{
    const char* id;
    const char* caption;
    // Also selects the text conversion: "%" shows the value times 100, "Hz" shows one decimal and
    // the rest two.
    const char* unit;
};

// The row index is used across the editor: knobOfBox, the feels and tips passed to
// createValueBoxes and the layout's valueBoxes follow this order, and detect is addressed as 2 by
// number. Moving a row means changing them together.
const BoxRow kBoxes[] = {
    { "blend", "BLEND", "%" },    { "resonance", "RESONANCE", "%" },
    { "detect", "DETECT", "Hz" }, { "overrideFreq", "OVERRIDE", "Hz" },
    { "clip", "CLIP", "%" },      { "output", "OUTPUT", "dB" },
};
} // namespace

// Children are added and attached before setSize, because that call runs resized, which places
// them; a box created later would miss the first layout.
MarrishAudioProcessorEditor::MarrishAudioProcessorEditor (MarrishAudioProcessor& p)
    : juce::AudioProcessorEditor (p), processor (p), presetMenu (p.makeUserPresetAdapter(), this), screen (p),
      chips (p.parameters, p.slotFrequencyHz, p.slotState), vu (p.subLevel), tooltipHost (*this)
{
    // paint fills every pixel: the host's window beneath is not painted under it.
    setOpaque (true);
    auto& tree = p.parameters;
    // If the parameter is missing or of another type there is no jewel, which is why its other
    // uses test for null.
    if (auto* power = dynamic_cast<juce::RangedAudioParameter*> (tree.getParameter ("power")))
    {
        jewel = std::make_unique<Jewel> (*power);
        jewel->setInterceptsMouseClicks (false, false);
    }

    addAndMakeVisible (screen);
    addAndMakeVisible (chips);
    addAndMakeVisible (vu);
    if (jewel != nullptr)
        addAndMakeVisible (*jewel);
    lookAndFeel.setAccent (juce::Colour (0xffffc98f), juce::Colour (0xffffd9ae));
    optionsButton.setLookAndFeel (&lookAndFeel);
    presetButton.setLookAndFeel (&lookAndFeel);

    const juce::String detectTip = texts::utf8 (texts::detectTipStart) + juce::String (texts::detectTipLimitHz) +
                                   texts::utf8 (texts::detectTipEnd);
    // Each feel is given to both the knob and the value box of a parameter, so dragging either one
    // steps alike.
    const auto blendFeel = percentFeel (0.5), resonanceFeel = percentFeel (0.0), clipFeel = percentFeel (0.0);
    const auto detectFeel = marrish::hw::semitoneFeel (350.0f), overrideFeel = marrish::hw::semitoneFeel (55.0f);
    wireControl (blendKnob, "blend", "BLEND", texts::utf8 (texts::blendTip), percentReadout, blendFeel);
    wireControl (resonanceKnob, "resonance", "RESONANCE", texts::utf8 (texts::resonanceTip), percentReadout,
                 resonanceFeel);
    wireControl (detectKnob, "detect", "DETECT", detectTip, hertzReadout, detectFeel);
    wireControl (overrideKnob, "overrideFreq", "OVERRIDE", texts::utf8 (texts::overrideTip), hertzReadout,
                 overrideFeel);
    wireControl (outputKnob, "output", "OUTPUT", texts::utf8 (texts::outputTip), decibelReadout, outputFeel());
    wireControl (clipKnob, "clip", "CLIP", texts::utf8 (texts::clipTip), percentReadout, clipFeel);

    // Listed in the order of kBoxes, with clip before output, unlike the wireControl calls above.
    createValueBoxes ({ blendFeel, resonanceFeel, detectFeel, overrideFeel, clipFeel, outputFeel() },
                      { texts::utf8 (texts::blendTip), texts::utf8 (texts::resonanceTip), detectTip,
                        texts::utf8 (texts::overrideTip), texts::utf8 (texts::clipTip),
                        texts::utf8 (texts::outputTip) });

    juce::Component::SafePointer<MarrishAudioProcessorEditor> safe (this);
    // The screen's frame clock paces the window: the VU and the chips step
    // in its frames, at their own intervals, and rest with it.
    vu.followFrames();
    chips.followFrames();
    // Both parts are advanced before the results are combined, since a short circuit would hold
    // the chips back whenever the needle moved. The pointer is tested again after the first call,
    // and the result tells the screen whether either one repainted.
    screen.onFrameFollow = [safe] (float elapsedMs)
    {
        if (safe == nullptr)
            return false;
        const bool needle = safe->vu.advance (elapsedMs);
        return (safe != nullptr && safe->chips.advance (elapsedMs)) || needle;
    };
    auto& frames = screen.getFramePacer();
    frames.hasNews = [safe] { return safe != nullptr && safe->hasNews(); };
    frames.onRestingChanged = [safe] (bool resting)
    {
        if (safe == nullptr)
            return;
        safe->vu.setResting (resting);
        safe->chips.setResting (resting);
    };
    const auto noteMotion = [safe]
    {
        if (safe != nullptr)
            safe->screen.getFramePacer().noteMotion();
    };
    vu.onMotion = noteMotion;
    chips.onMotion = noteMotion;

    // Taking hold of the detect line ends the knob's drag and the open text edit of the same
    // parameter. box refers into the editor's own array, so it may be used after flush only if the
    // editor is still there. The slot is empty when the parameter was not found.
    screen.onInteraction = [safe]
    {
        if (safe == nullptr)
            return;
        safe->detectKnob.cancelDrag();
        if (safe == nullptr)
            return;
        if (auto& box = safe->valueBoxes[2])
        {
            box->getCoalescer().flush();
            if (safe != nullptr)
                box->cancelEditing();
        }
    };

    // An id the tree does not know leaves its button unattached. The lambda is called only while
    // the constructor runs, so capturing this and the local reference is enough.
    const auto bindButton = [this, &tree] (juce::Button& button, const char* id)
    {
        if (tree.getParameter (id) != nullptr)
            buttonAttachments.push_back (
                std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (tree, id, button));
    };
    for (auto* lever : { &engageSwitch, &powerSwitch })
        addAndMakeVisible (*lever);
    engageSwitch.setTooltip (texts::utf8 (texts::engageTip));
    bindButton (engageSwitch, "overrideOn");
    engageSwitch.setTitle ("Engage manual override");
    powerSwitch.setTooltip (texts::utf8 (texts::powerTip));
    bindButton (powerSwitch, "power");
    powerSwitch.setTitle ("Power (true bypass)");

    addAndMakeVisible (presetButton);
    presetButton.setButtonText ("PRESETS");
    presetButton.setTooltip (texts::utf8 (texts::presetTip));
    presetButton.setTitle ("Presets");
    presetButton.onOpenMenu = [safe]
    {
        if (safe != nullptr)
            safe->showPresetMenu();
    };

    addAndMakeVisible (soloButton);
    soloButton.setButtonText ("SOLO");
    soloButton.setTooltip (texts::utf8 (texts::soloTip));
    bindButton (soloButton, "subSolo");
    soloButton.setTitle ("Solo the generated sub");

    chips.setTooltip (texts::utf8 (texts::chipsTip));
    screen.setTooltip (texts::utf8 (texts::screenTip));
    vu.setTooltip (texts::utf8 (texts::vuTip));

    addAndMakeVisible (optionsButton);
    optionsButton.setTooltip (texts::utf8 (texts::optionsTip));
    optionsButton.setTitle ("Options");
    optionsButton.setDescription (texts::optionsDescription);
    optionsButton.onClick = [safe]
    {
        if (safe != nullptr)
            safe->showOptionsMenu();
    };
    for (juce::Component* c : std::initializer_list<juce::Component*>{ &engageSwitch, &powerSwitch, &presetButton,
                                                                       &soloButton, &optionsButton })
        c->setWantsKeyboardFocus (true);

    buildShortcuts();
    setWantsKeyboardFocus (true);

    setTitle (texts::editorTitle);
    setDescription (texts::editorDescription);
    // The size before the limits: limits on an empty window lay it out once at
    // the smallest size on the way.
    setResizable (true, true);
    setSize (EditorLayout::designWidth, EditorLayout::designHeight);
    setResizeLimits (EditorLayout::minWidth, EditorLayout::minHeight, EditorLayout::maxWidth, EditorLayout::maxHeight);
    // resized works from the width alone, so the height has to follow it at a fixed ratio for the
    // layout to fit.
    getConstrainer()->setFixedAspectRatio (EditorLayout::aspect);
    // The corner exists only after setResizable has made it, so its look can be set no earlier.
    if (resizableCorner != nullptr)
        resizableCorner->setLookAndFeel (&cornerLookAndFeel);
    hasNews(); // what the processor publishes now is no news to a resting clock
}

MarrishAudioProcessorEditor::~MarrishAudioProcessorEditor()
{
    // Comes first, while the attachments still exist, so that drags and edits end with their
    // parameters connected.
    endOpenGestures();
    // The look and feel objects are members of this editor; the components let go of them here so
    // that none still points to one while the members are destroyed.
    presetButton.setLookAndFeel (nullptr);
    optionsButton.setLookAndFeel (nullptr);
    if (resizableCorner != nullptr)
        resizableCorner->setLookAndFeel (nullptr);
    // Attachments refer to the buttons and knobs, so they go while those are alive, whatever the
    // order of the members.
    buttonAttachments.clear();
    sliderAttachments.clear();
}

// Both checks run before they are combined. Each remembers what it has seen, so skipping one
// through a short circuit would report its change again on the next call. Waiting screen data is
// only counted here, not taken, and keeps the answer true until it is read elsewhere. The loads
// are relaxed: the values need not belong to the same moment, as a later call notices what this
// one missed.
bool MarrishAudioProcessorEditor::hasNews()
{
    const bool parameters = parameterWatch.takeChange();
    const bool shown = published.changed ({ processor.sampleRate.load (std::memory_order_relaxed),
                                            processor.subLevel.load (std::memory_order_relaxed),
                                            processor.slotFrequencyHz[0].load (std::memory_order_relaxed),
                                            processor.slotFrequencyHz[1].load (std::memory_order_relaxed),
                                            processor.slotFrequencyHz[2].load (std::memory_order_relaxed),
                                            (double)processor.slotState[0].load (std::memory_order_relaxed),
                                            (double)processor.slotState[1].load (std::memory_order_relaxed),
                                            (double)processor.slotState[2].load (std::memory_order_relaxed) });
    return parameters || shown || processor.screenFifo.available() > 0;
}

// Follows kBoxes, so index 4 is clip and 5 is output. An index out of range is clamped: 9 gives
// the output knob.
marrish::hw::HwKnobComponent& MarrishAudioProcessorEditor::knobOfBox (int box)
{
    marrish::hw::HwKnobComponent* knobs[] = { &blendKnob,    &resonanceKnob, &detectKnob,
                                              &overrideKnob, &clipKnob,      &outputKnob };
    return *knobs[juce::jlimit (0, 5, box)];
}

// Sets up one knob and connects it to its parameter. The attachment is made last, because on
// creation it gives the knob the parameter's range and current value.
void MarrishAudioProcessorEditor::wireControl (marrish::hw::HwKnobComponent& knob, const juce::String& parameterId,
                                               const juce::String& caption, const juce::String& tooltip,
                                               std::function<juce::String (double)> formatter,
                                               const vantor4::ui::FeelSpec& feel)
{
    addAndMakeVisible (knob);
    knob.setTooltip (tooltip);
    knob.setFeel (feel);

    juce::Component::SafePointer<MarrishAudioProcessorEditor> safe (this);
    juce::Component::SafePointer<marrish::hw::HwKnobComponent> knobRef (&knob);
    // The text handed in is ignored; the message is built from the knob's value with the
    // formatter, so a blend of 0.5 flashes "BLEND  50 %".
    knob.onValueText = [safe, knobRef, caption, formatter] (const juce::String&)
    {
        if (safe != nullptr && knobRef != nullptr)
            safe->screen.flashMessage (caption + "  " + formatter (knobRef->getValue()));
    };
    knob.setTitle (caption);
    knob.setWantsKeyboardFocus (true);

    // An unknown id still adds a null entry, which keeps one entry for each call in the order of
    // the calls.
    if (auto* parameter = processor.parameters.getParameter (parameterId))
        sliderAttachments.push_back (std::make_unique<juce::SliderParameterAttachment> (*parameter, knob, nullptr));
    else
        sliderAttachments.push_back (nullptr);
}

// Creates a box for each row of kBoxes and links it with its knob in both directions. A row whose
// parameter is missing leaves its slot null, so code that walks valueBoxes has to test each one.
void MarrishAudioProcessorEditor::createValueBoxes (const std::array<vantor4::ui::FeelSpec, 6>& feels,
                                                    const std::array<juce::String, 6>& tips)
{
    juce::Component::SafePointer<MarrishAudioProcessorEditor> safe (this);
    for (int i = 0; i < 6; ++i)
    {
        const auto& row = kBoxes[i];
        auto* parameter = processor.parameters.getParameter (row.id);
        if (parameter == nullptr)
            continue;
        auto box = std::make_unique<vantor4::ui::ParameterValueEntry> (
            *parameter, row.caption, tips[(size_t)i] + texts::valueBoxTipEnd, nullptr);

        const juce::String unit (row.unit);
        const bool percent = unit == "%";
        box->setTextConverters (
            [percent, unit] (float value)
            {
                // The two converters mirror each other: a stored 0.5 is shown as "50.00 %", and a
                // typed 50 becomes 0.5 again.
                float shown = percent ? value * 100.0f : value;
                // Values this small would round to zero anyway; setting them to exactly 0 keeps
                // -0.003 from appearing as "-0.00".
                if (std::abs (shown) < 0.0049f)
                    shown = 0.0f;
                return juce::String (shown, unit == "Hz" ? 1 : 2) + " " + unit;
            },
            [percent, unit] (const juce::String& text) -> std::optional<float>
            {
                // Text that does not parse yields an empty optional, which is handed on unchanged.
                auto parsed = vantor4::ui::parseNumber (text, unit);
                if (parsed.has_value() && percent)
                    return *parsed / 100.0f;
                return parsed;
            });
        box->setFeel (feels[(size_t)i]);
        box->setColours (juce::Colour (0xff111417), juce::Colour (0xffe8dcc8), juce::Colour (0xffd6d3cc));
        // The boxes are children of the screen, not of the editor, so their bounds in resized are
        // relative to the screen.
        screen.addAndMakeVisible (*box);

        const bool isDetect = i == 2;
        // Before typing or dragging in the box begins, the knob's drag is ended and, for detect,
        // the one on the screen too, so that two gestures do not work on one parameter.
        box->onBeforeEdit = [safe, i, isDetect]
        {
            if (safe == nullptr)
                return;
            safe->knobOfBox (i).cancelDrag();
            if (isDetect && safe != nullptr)
                safe->screen.endDetectDrag();
        };
        // The opposite direction: using the knob closes the box. The flush comes first so that a
        // value still held back goes out ahead of the knob's own changes.
        knobOfBox (i).onInteraction = [safe, i, isDetect]
        {
            if (safe == nullptr)
                return;
            // Looked up by index when called, because the local box is moved into the array below
            // and is empty after that.
            if (auto& b = safe->valueBoxes[(size_t)i])
            {
                b->getCoalescer().flush();
                if (safe != nullptr)
                    b->cancelEditing();
            }
            if (isDetect && safe != nullptr)
                safe->screen.endDetectDrag();
        };
        // The array owns the box from here. Moving the pointer leaves the object at its address,
        // so the screen's child entry stays valid.
        valueBoxes[(size_t)i] = std::move (box);
    }
}

// Ends open work in turn: the screen's detect drag, the knobs, then the boxes. Ending a gesture
// can notify others, so the safe pointer is tested between the steps.
void MarrishAudioProcessorEditor::endOpenGestures()
{
    juce::Component::SafePointer<MarrishAudioProcessorEditor> safe (this);
    screen.endDetectDrag();
    for (auto* knob : { &blendKnob, &resonanceKnob, &detectKnob, &overrideKnob, &outputKnob, &clipKnob })
    {
        if (safe == nullptr)
            return;
        knob->cancelDrag();
    }
    for (auto& box : valueBoxes)
    {
        if (safe == nullptr || box == nullptr)
            continue;
        box->getCoalescer().flush();
        box->cancelEditing();
        box->clearError();
        box->repaint();
    }
}

void MarrishAudioProcessorEditor::resized()
{
    // Invalidating the image makes the next paint render the faceplate for the new size; paint
    // itself compares only the scale.
    faceplateCache = {};
    const auto l = EditorLayout::forWidth (getWidth());
    // Set before setBounds, so that layout triggered by the new bounds already uses the new scale.
    // The value boxes below follow the same order.
    screen.uiScale = l.scale;
    screen.setBounds (l.screen);
    chips.setBounds (l.chips);
    soloButton.setBounds (l.solo);
    presetButton.setBounds (l.presets);
    optionsButton.setBounds (l.options);
    vu.setBounds (l.vu);
    // Matches the layout's knobs array, with output before clip, and so differs from the order in
    // knobOfBox.
    marrish::hw::HwKnobComponent* knobs[] = { &blendKnob,    &resonanceKnob, &detectKnob,
                                              &overrideKnob, &outputKnob,    &clipKnob };
    for (size_t i = 0; i < 6; ++i)
        knobs[i]->setBounds (l.knobs[i]);
    engageSwitch.setBounds (l.engage);
    powerSwitch.setBounds (l.power);
    for (size_t i = 0; i < valueBoxes.size(); ++i)
        if (auto& box = valueBoxes[i])
        {
            box->setUiScale (l.valueBoxScale);
            box->setBounds (l.valueBoxes[i]);
        }
    if (jewel != nullptr)
        jewel->setBounds (l.jewel);
}

void MarrishAudioProcessorEditor::renderFaceplateCache (float scale)
{
    // Both members let go of the old picture before the next is requested, so they do not hold a
    // second window-sized image meanwhile.
    faceplateCache = {};
    faceplateKept.setPicture ({});
    // Rounded up to cover a partial last pixel, and at least 1 so that an empty window still gets
    // a valid image: 901 points at 1.25 make 1127 pixels.
    faceplateCache = faceplateMemory.image (juce::Image::ARGB, std::max (1, (int)std::ceil ((float)getWidth() * scale)),
                                            std::max (1, (int)std::ceil ((float)getHeight() * scale)));
    juce::Graphics g (faceplateCache);
    g.addTransform (juce::AffineTransform::scale (scale));
    paintFaceplate (g, getWidth(), getHeight());
    faceplateCacheScale = scale;
    // Set only now, when the faceplate has been painted into the image.
    faceplateKept.setPicture (faceplateCache);
}

void MarrishAudioProcessorEditor::paint (juce::Graphics& g)
{
    // Factors below 1 count as 1, so the cache has at least one pixel per point.
    const float d = std::max (1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    if (!faceplateCache.isValid() || !juce::approximatelyEqual (faceplateCacheScale, d))
        renderFaceplateCache (d);
    // At scale 1 the kept picture is tried first; if it cannot be drawn, or at other scales, the
    // cache is drawn scaled instead.
    if (d != 1.0f || !faceplateKept.drawAt (g, 0, 0))
        vantor4::glass::drawImageAtScale (g, faceplateCache, d);
}

// The native window behind the editor can appear or change with visibility as well as with a new
// parent, so the renderer is applied on both events.
void MarrishAudioProcessorEditor::visibilityChanged()
{
    renderer.applyTo (*this);
}

void MarrishAudioProcessorEditor::parentHierarchyChanged()
{
    renderer.applyTo (*this);
}

// Creating the attachment does not call back by itself. The initial update sets lit from the
// parameter's present value; without it the lamp would stay as it began until the first change.
MarrishAudioProcessorEditor::Jewel::Jewel (juce::RangedAudioParameter& parameter)
    : attachment (
          parameter,
          [this] (float v)
          {
              lit = v > 0.5f;
              repaint();
          },
          nullptr)
{
    attachment.sendInitialUpdate();
}

MarrishAudioProcessorEditor::Jewel::~Jewel() = default;

void MarrishAudioProcessorEditor::Jewel::paint (juce::Graphics& g)
{
    const auto image = marrish::art::namedImage (lit ? "jewel_lit_png" : "jewel_off_png");
    // The lamp fills only part of the artwork, so the size is matched on the lamp: in an image 200
    // wide it takes 123 pixels, which map to 31 points in a component 50 wide.
    kept.draw (g, image, marrish::hw::integerCentre (getWidth(), getHeight()),
               (float)image.getWidth() * marrish::art::jewelSpan, (float)getWidth() * 0.62f, 0.5f, 0.5f);
}

// Draws three diagonal grooves 4, 8 and 12 points from the corner, each a dark line with a faint
// light one a point beside it. The two flags are unnamed, so hovering and dragging look the same
// as rest.
void MarrishAudioProcessorEditor::CornerResizerLnF::drawCornerResizer (juce::Graphics& g, int w, int h, bool, bool)
{
    const float fw = (float)w, fh = (float)h;
    for (int i = 1; i <= 3; ++i)
    {
        const float d = 4.0f * (float)i;
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8)89));
        g.drawLine (fw - d, fh, fw, fh - d, 1.0f);
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8)15));
        g.drawLine (fw - d + 1.0f, fh, fw, fh - d + 1.0f, 1.0f);
    }
}

MarrishAudioProcessorEditor::PresetButton::~PresetButton() = default;

void MarrishAudioProcessorEditor::PresetButton::clicked()
{
    // The button opens a menu and holds no state of its own, so the toggle is cleared first,
    // without a notification that listeners could take for a change.
    setToggleState (false, juce::dontSendNotification);
    if (onOpenMenu != nullptr)
        onOpenMenu();
}
