/*
 * Builds the compressor's window, ties its controls to the processor's parameters and rearranges
 * them when the mode changes. Construction sets up the children and caches the raw parameter
 * values first, because applyMode reads those values to choose visible controls, feels and
 * colours. The threshold can be edited through its knob, the line on grDisplay or a typed entry,
 * and each route stops the other two before it starts so that their parameter gestures do not
 * overlap. applyAccent spreads the mode colour to the controls and the look, while applyReveal
 * drives the staged appearance that paintOverChildren draws. The frame pacer starts last, once
 * everything its callbacks can reach exists.
 */
#include "products/gendle/ui/CompressorAudioProcessorEditor.h"

#include "products/gendle/CompressorAudioProcessor.h"
#include "products/gendle/ui/EditorTexts.h"
#include "shared/ui/editor/Motion.h"

#include <cmath>

using gendle::Param;

namespace
{
using Feel = vantor4::ui::FeelSpec;

// Fills a feel that moves by fixed amounts. offsetFeel (0.5, 0.1, 1.0, 0.35) gives a step of 0.5,
// a fine step of 0.1, a grid of 1.0 and a detent window of 0.35 at the value 0. Callers that leave
// out the last two get zeros for both.
Feel offsetFeel (double step, double fine, double grid = 0.0, double detentWindow = 0.0)
{
    Feel feel;
    feel.mode = Feel::offset;
    feel.step = step;
    feel.fineStep = fine;
    feel.snapGrid = grid;
    feel.detentValue = 0.0;
    feel.detentWindow = detentWindow;
    return feel;
}

// The steps are factors here rather than amounts: from a ratio of 4, a factor of 1.12 leads to
// 4.48 and the fine 1.025 to 4.1.
Feel ratioFeel()
{
    Feel feel;
    feel.mode = Feel::logRatio;
    feel.step = 1.12;
    feel.fineStep = 1.025;
    feel.reference = 1.0;
    return feel;
}

// The parameter's id must be registered in the tree: getParameter returns null for an unknown id
// and the result is dereferenced unchecked. The member initialisers call this, so the processor's
// tree has to be complete before the editor is made.
juce::RangedAudioParameter& parameterOf (CompressorAudioProcessor& p, Param param)
{
    return *p.parameters.getParameter (gendle::paramId (param));
}

// A word's position is its choice index, so the order must agree with the parameter's choices and
// with the colours in modeColour. The two ratio lists run in parallel: index 2 is "12" on the
// control and "12:1" in its readout.
const juce::StringArray kModeWords{ "FET", "OPTO", "TUBE", "CLEAN" };
const juce::StringArray kRatioWords{ "4", "8", "12", "20", "ALL" };
const juce::StringArray kRatioReadouts{ "4:1", "8:1", "12:1", "20:1", "ALL" };
} // namespace

// Both flags are off, so neither the bar nor a child of it takes the mouse, and clicks reach the
// controls it overlaps.
CompressorAudioProcessorEditor::FloatingBar::FloatingBar()
{
    // Not buffered: its few dividers cost less to fill than its image, which
    // spans the strip, costs to blend.
    setInterceptsMouseClicks (false, false);
}

// The order of the body matters. Children are configured first, then the raw values are cached,
// the threshold routes are wired and applyMode picks the layout. The size follows, so that resized
// finds its children ready, and the reveal and frame pacer come at the end.
CompressorAudioProcessorEditor::CompressorAudioProcessorEditor (CompressorAudioProcessor& p)
    : juce::AudioProcessorEditor (p), compressor (p), tooltipHost (*this),
      modeSegments (parameterOf (p, Param::mode), kModeWords, false, {}), presetMenu (p.makeUserPresetAdapter(), this),
      inputKnob (p.parameters, "input", "INPUT", 0.0, offsetFeel (0.5, 0.1, 1.0, 0.35), false),
      thresholdKnob (p.parameters, "threshold", "THRESHOLD", -18.0, offsetFeel (1.0, 0.1, 1.0, 0.35), false),
      peakReductionKnob (p.parameters, "peakReduction", "PEAK REDUCTION", 40.0, offsetFeel (5.0, 1.0), false),
      ratioKnob (p.parameters, "ratio", "RATIO", 4.0, ratioFeel(), false),
      kneeKnob (p.parameters, "knee", "KNEE", 6.0, offsetFeel (1.0, 0.1, 1.0, 0.35), false),
      attackKnob (p.parameters, "attack", "ATTACK", 35.0, offsetFeel (5.0, 1.0), false),
      releaseKnob (p.parameters, "release", "RELEASE", 50.0, offsetFeel (5.0, 1.0), false),
      mixKnob (p.parameters, "mix", "MIX", 100.0, offsetFeel (5.0, 1.0), false),
      outputKnob (p.parameters, "output", "OUTPUT", 0.0, offsetFeel (0.5, 0.1, 1.0, 0.35), false),
      fetRatioSegments (parameterOf (p, Param::fetRatio), kRatioReadouts, true, "RATIO"),
      modePushRow (parameterOf (p, Param::mode), kModeWords, "Mode"),
      modeWordRow (parameterOf (p, Param::mode), kModeWords, "Mode", false, {}),
      fetRatioWordRow (parameterOf (p, Param::fetRatio), kRatioWords, "RATIO", true, kRatioReadouts),
      fetRatioRotary (parameterOf (p, Param::fetRatio), kRatioWords, kRatioReadouts, "RATIO"),
      scHpfKnob (p.parameters, "scHpf", "SC HPF", 20.0, offsetFeel (10.0, 1.0), true),
      linkKnob (p.parameters, "link", "LINK", 100.0, offsetFeel (5.0, 1.0), true)
{
    // paint fills every pixel: the host's window beneath is not painted under it.
    setOpaque (true);
    presetBox.itemIdBase = 10000;

    // The look is a member of this editor, so the destructor has to detach it again before members
    // are destroyed.
    setLookAndFeel (&lookAndFeel);
    for (auto* c : std::initializer_list<juce::Component*>{ &grDisplay, &inputMeter, &outputMeter, &floatingBar })
        addAndMakeVisible (c);
    inputMeter.setAccent (juce::Colour (0xff86d4f2));
    outputMeter.setAccent (juce::Colour (0xff86d4f2));
    addAndMakeVisible (modeSegments);
    // The visibility given to the mode and ratio selectors here is provisional; applyMode sets it
    // again before the constructor ends.
    addChildComponent (modePushRow);
    addChildComponent (modeWordRow);

    presetBox.setTextWhenNothingSelected ("PRESETS");
    const auto& programs = CompressorAudioProcessor::factoryPrograms();
    // Item ids are the program index plus one, because a combo box keeps 0 for "nothing selected".
    // Nameless programs are skipped without renumbering: if program 3 has no name, program 4 still
    // gets id 5.
    for (int i = 0; i < (int)programs.size(); ++i)
        if (juce::String (programs[(size_t)i].name).isNotEmpty())
            presetBox.addItem (programs[(size_t)i].name, i + 1);
    // Undoes the plus one used when the items were added, so id 1 selects program 0. An id of 0
    // means that no item is selected and leaves the processor alone.
    presetBox.onChange = [this]
    {
        const int id = presetBox.getSelectedId();
        if (id >= 1)
        {
            shownProgram = id - 1;
            compressor.setCurrentProgram (id - 1);
        }
    };
    presetBox.userMenu = &presetMenu;
    presetBox.setColour (juce::ComboBox::textColourId, juce::Colour (0xffede6d6));
    addAndMakeVisible (presetBox);
    shownProgram = compressor.getCurrentProgram();
    syncPresetName();

    // The attachment carries the button's toggle state to the parameter, so a click has to flip
    // that state by itself.
    bypassButton.setClickingTogglesState (true);
    bypassAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (compressor.parameters,
                                                                                               "bypass", bypassButton);
    addAndMakeVisible (bypassButton);
    optionsButton.onClick = [this] { showOptionsMenu(); };
    addAndMakeVisible (optionsButton);

    // The look lights a knob according to whether it is held or under the mouse, so mouse activity
    // must cause a repaint. Without it the cached image would keep showing the old light.
    for (auto* knob : mainKnobs())
    {
        knob->setBufferedToImage (true);
        knob->getSlider().setRepaintsOnMouseActivity (true);
        addAndMakeVisible (knob);
    }
    fetRatioSegments.setBufferedToImage (true);
    addAndMakeVisible (fetRatioSegments);
    addChildComponent (fetRatioRotary);
    addChildComponent (fetRatioWordRow);

    bypassButton.getProperties().set ("gendskin", "bypass");
    optionsButton.getProperties().set ("gendskin", "dots");
    // For inputKnob this is only a starting value: applyMode replaces it with "hero" in FET mode
    // and "secondary" in the others.
    for (auto* knob : { &inputKnob, &thresholdKnob, &peakReductionKnob })
        knob->getSlider().getProperties().set ("gdlSize", "hero");
    for (auto* knob : { &inputKnob, &outputKnob })
        knob->getSlider().getProperties().set ("gdlBipolar", true);

    for (auto* knob : { &scHpfKnob, &linkKnob })
    {
        knob->getSlider().setRepaintsOnMouseActivity (true);
        addAndMakeVisible (knob);
    }
    const std::pair<juce::TextButton*, const char*> switches[] = { { &extScButton, "extSc" },
                                                                   { &listenButton, "scListen" },
                                                                   { &autoGainButton, "autoGain" },
                                                                   { &autoReleaseButton, "autoRelease" } };
    // Runs parallel to switches: the attachment at index i belongs to the button and parameter id
    // at index i, so an insertion must go to the same place in both arrays.
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>* attachments[] = {
        &extScAttachment, &listenAttachment, &autoGainAttachment, &autoReleaseAttachment
    };
    for (size_t i = 0; i < std::size (switches); ++i)
    {
        auto* button = switches[i].first;
        button->getProperties().set ("gendskin", "push");
        button->setClickingTogglesState (true);
        addAndMakeVisible (button);
        *attachments[i] = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (
            compressor.parameters, switches[i].second, *button);
    }

    // These point at atomics owned by the processor's tree and are null if an id is unknown, which
    // the readers below check. They must be fetched before applyMode runs, or currentMode would
    // report its fallback of 3 whatever the parameter holds.
    modeValue = compressor.parameters.getRawParameterValue ("mode");
    bypassValue = compressor.parameters.getRawParameterValue ("bypass");
    thresholdValue = compressor.parameters.getRawParameterValue ("threshold");
    autoReleaseValue = compressor.parameters.getRawParameterValue ("autoRelease");
    fetRatioValue = compressor.parameters.getRawParameterValue ("fetRatio");

    // One feel serves the display's line, its wheel and the typed entry, with the same steps and
    // default of -18 as thresholdKnob. It has to be filled before wireThresholdDisplay hands it to
    // grDisplay.
    thresholdFeel = offsetFeel (1.0, 0.1, 1.0, 0.35);
    thresholdFeel.resetValue = -18.0;
    wireThresholdDisplay();
    if (auto* threshold = compressor.parameters.getParameter ("threshold"))
    {
        thresholdEntry = std::make_unique<vantor4::ui::ParameterValueEntry> (
            *threshold, "THRESHOLD BELOW VIEW",
            "The threshold is below the visible input-history area. Type a dB value or use the wheel to adjust it.");
        thresholdEntry->setComponentID ("threshold-preview");
        vantor4::ui::setEntryFeel (*thresholdEntry, thresholdFeel);
        // The value is written with one decimal, so -18 reads "-18.0 dB", and the same unit is
        // passed to the parser for typed text.
        thresholdEntry->setTextConverters (
            compui::texts::rememberingLastText ([] (float v) { return juce::String (v, 1) + " dB"; }),
            [] (const juce::String& text) { return vantor4::ui::parseNumber (text, "dB"); });
        // Typing takes over from the knob, the dragged line and pending wheel steps, so those are
        // finished before the edit begins.
        thresholdEntry->onBeforeEdit = [this]
        {
            thresholdKnob.cancelInteraction();
            grDisplay.endDrag();
            thresholdCoalescer.flush();
        };
        addChildComponent (*thresholdEntry);
    }
    // The counterpart for the knob: using it cancels a typed entry and ends a drag or wheel change
    // on the display.
    thresholdKnob.onInteraction = [this]
    {
        cancelThresholdEntry();
        grDisplay.endDrag();
        thresholdCoalescer.flush();
    };

    buildShortcuts();
    installValueTexts();
    applyStaticTooltips();
    // Relies on the cached values and the threshold wiring above. The editor is not yet on screen,
    // so the first accent is snapped to rather than faded in.
    applyMode();

    setTitle ("Gendle Compressor");
    setDescription ("Character compressor: FET, Opto, Tube and Clean styles in one unit.");
    setWantsKeyboardFocus (true);
    setResizable (true, true);
    // The size before the limits: limits on an empty window lay it out once at
    // the smallest size on the way.
    setSize (defaultWidth, defaultHeight);
    setResizeLimits (minWidth, minHeight, maxWidth, maxHeight);

    // Group 1 contains the pointer held by thresholdEntry, so the layers must be filled after that
    // entry is created. The loop, reveal.count and the groups in revealGroup have to agree on
    // three.
    for (int group = 0; group < 3; ++group)
        revealLayers[(size_t)group].setComponents (*this, revealGroup (group));
    reveal.count = 3;
    // Starting from hidden and applying it at once gives the controls their initial alpha and
    // offset before the first frame is drawn.
    reveal.state = vantor4::glass::Reveal::hidden;
    applyReveal();

    framePacer.isActive = [this] { return isShowing(); };
    framePacer.hasNews = [this] { return hasNews(); };
    framePacer.onFrame = [this] (float ms) { frameTick (ms); };
    framePacer.start();
}

CompressorAudioProcessorEditor::~CompressorAudioProcessorEditor()
{
    // A window closed in the middle of a drag would otherwise leave the host with a gesture that
    // never ends. The attachment is null when the threshold parameter was not found.
    if (thresholdDragging && thresholdAttachment != nullptr)
        thresholdAttachment->endGesture();
    thresholdDragging = false;
    thresholdCoalescer.flush();
    // Must happen while lookAndFeel still exists, since JUCE components may not refer to a look
    // that has been destroyed.
    setLookAndFeel (nullptr);
}

// The knobs that the constructor buffers as images; scHpfKnob and linkKnob are left out and set up
// separately. The array size is part of the type: raising it without adding an entry leaves a null
// pointer that the loops would dereference.
std::array<compui::PrecisionKnob*, 9> CompressorAudioProcessorEditor::mainKnobs()
{
    return { &inputKnob,  &thresholdKnob, &peakReductionKnob, &ratioKnob, &kneeKnob,
             &attackKnob, &releaseKnob,   &mixKnob,           &outputKnob };
}

// Accent colour, cancelling and the reveal go through this list, so a knob missing from it keeps
// its old colour, its open interaction and its full alpha.
std::array<compui::PrecisionKnob*, 11> CompressorAudioProcessorEditor::allKnobs()
{
    return { &inputKnob,   &thresholdKnob, &peakReductionKnob, &ratioKnob, &kneeKnob, &attackKnob,
             &releaseKnob, &mixKnob,       &outputKnob,        &scHpfKnob, &linkKnob };
}

// The raw value is the choice index stored as a float. Without a parameter the answer is 3, the
// position of "CLEAN" in kModeWords.
int CompressorAudioProcessorEditor::currentMode() const
{
    return modeValue != nullptr ? (int)modeValue->load() : 3;
}

int CompressorAudioProcessorEditor::currentFetRatio() const
{
    return fetRatioValue != nullptr ? (int)fetRatioValue->load() : 0;
}

// The index is clamped to the table, so -1 gives the first colour and 7 the last.
juce::Colour CompressorAudioProcessorEditor::modeColour (int mode)
{
    static const juce::uint32 colours[] = { 0xffff4a2b, 0xfff2c14e, 0xffff9d45, 0xff6bd9ff };
    return juce::Colour (colours[juce::jlimit (0, 3, mode)]);
}

juce::Colour CompressorAudioProcessorEditor::lightAccentOf (juce::Colour c)
{
    // Moves a channel towards white by keeping about 74 percent of its distance from 255, then
    // truncates. A channel of 74 is 181 away, which shrinks to about 134, giving 120; 0 becomes 66
    // and 255 stays 255. Alpha is passed through unchanged.
    const auto lift = [] (juce::uint8 v) { return (juce::uint8) (255.0 - (255.0 - v) * 0.7407407); };
    return juce::Colour (lift (c.getRed()), lift (c.getGreen()), lift (c.getBlue()), c.getAlpha());
}

// Connects grDisplay's drag and wheel callbacks to the threshold parameter. If the parameter is
// missing nothing is connected and thresholdAttachment stays null.
void CompressorAudioProcessorEditor::wireThresholdDisplay()
{
    auto* threshold = compressor.parameters.getParameter ("threshold");
    if (threshold == nullptr)
        return;

    // This attachment serves for writing with gestures; its callback for incoming parameter
    // changes does nothing.
    thresholdAttachment = std::make_unique<juce::ParameterAttachment> (
        *threshold, [] (float) {}, nullptr);
    thresholdCoalescer.setParameter (threshold);
    grDisplay.feel = thresholdFeel;
    grDisplay.tooltip = compui::texts::joinCaption (
        "THRESHOLD", "drag this line to set the threshold; Shift = fine, wheel = 1 dB steps, integer-dB detents");

    // The other routes are closed before beginGesture, so their gestures end before this one
    // opens. The flag records that a gesture is open and has to be closed by onDragEnd or the
    // destructor.
    grDisplay.onDragStart = [this]
    {
        thresholdKnob.cancelInteraction();
        cancelThresholdEntry();
        thresholdCoalescer.flush();
        thresholdDragging = true;
        thresholdAttachment->beginGesture();
    };
    grDisplay.onThresholdChange = [this] (float value) { thresholdAttachment->setValueAsPartOfGesture (value); };
    // endDrag is called from many places, often with no drag in progress. The flag makes sure that
    // endGesture runs once for a beginGesture and not without one.
    grDisplay.onDragEnd = [this]
    {
        if (thresholdDragging)
        {
            thresholdDragging = false;
            thresholdAttachment->endGesture();
        }
    };
    // A wheel turn is not part of a drag, so a running drag is ended first and the steps go
    // through the coalescer instead of the attachment.
    grDisplay.onWheel = [this] (int steps, bool fine)
    {
        thresholdKnob.cancelInteraction();
        cancelThresholdEntry();
        grDisplay.endDrag();
        thresholdCoalescer.nudge (steps, thresholdFeel, fine);
    };
}

// Does nothing if the entry was never created. The entry has a coalescer of its own, separate from
// thresholdCoalescer, so it needs its own flush.
void CompressorAudioProcessorEditor::cancelThresholdEntry()
{
    if (thresholdEntry == nullptr)
        return;
    thresholdEntry->cancelEditing();
    thresholdEntry->getCoalescer().flush();
}

void CompressorAudioProcessorEditor::cancelAllInteractions()
{
    grDisplay.endDrag();
    thresholdCoalescer.flush();
    cancelThresholdEntry();
    for (auto* knob : allKnobs())
        knob->cancelInteraction();
}

void CompressorAudioProcessorEditor::visibilityChanged()
{
    rendererPreference.applyTo (*this);
    // A hidden editor may not receive the mouse release or key that would finish an edit, so open
    // interactions are closed here.
    if (!isVisible())
        cancelAllInteractions();
}

void CompressorAudioProcessorEditor::parentHierarchyChanged()
{
    showingForFrames.forget(); // another window: asked again at the next frame
    rendererPreference.applyTo (*this);
}

// Brings the window in line with the mode parameter. Threshold edits are ended first, because the
// controls they belong to may be about to disappear.
void CompressorAudioProcessorEditor::applyMode()
{
    grDisplay.endDrag();
    thresholdCoalescer.flush();
    cancelThresholdEntry();

    const int m = currentMode();
    lastMode = m;
    inputKnob.getSlider().getProperties().set ("gdlSize", m == modeFet ? "hero" : "secondary");
    inputKnob.setVisible (true);

    // Input, mix and output are shown in every mode. FET adds attack, release and the ratio words;
    // OPTO adds peak reduction alone. TUBE adds threshold, ratio, attack, release and auto gain,
    // and CLEAN has what TUBE has plus knee and auto release.
    const bool fet = m == modeFet, opto = m == modeOpto, tube = m == modeTube, clean = m == modeClean;
    mixKnob.setVisible (true);
    outputKnob.setVisible (true);
    thresholdKnob.setVisible (tube || clean);
    ratioKnob.setVisible (tube || clean);
    peakReductionKnob.setVisible (opto);
    kneeKnob.setVisible (clean);
    attackKnob.setVisible (!opto);
    releaseKnob.setVisible (!opto);
    fetRatioWordRow.setVisible (fet);
    autoGainButton.setVisible (tube || clean);
    autoReleaseButton.setVisible (clean);
    modeWordRow.setVisible (true);
    // These alternative selectors stay hidden in all four modes, which also undoes the visibility
    // the constructor gave to two of them.
    for (auto* hidden :
         std::initializer_list<juce::Component*>{ &modeSegments, &modePushRow, &fetRatioSegments, &fetRatioRotary })
        hidden->setVisible (false);

    outputKnob.setCaption (opto ? "GAIN" : "OUTPUT");
    refreshModeTexts();

    const int r = currentFetRatio();
    // The slider and its typed entry each hold a feel, so both are updated or they would step
    // differently. The interaction is cancelled first so that a drag does not carry on under
    // changed steps.
    const auto applyTimeFeel = [] (compui::PrecisionKnob& knob, const Feel& feel)
    {
        knob.cancelInteraction();
        knob.getSlider().setFeel (feel);
        if (auto* entry = knob.getEntry())
            vantor4::ui::setEntryFeel (*entry, feel);
    };
    // The time range depends on the mode, so the feel is rebuilt from the times at the two ends of
    // the knob, 0 and 1. The 35 here and the 50 below repeat the defaults given to the knobs in
    // the constructor.
    applyTimeFeel (attackKnob, compui::texts::timeFeel (attackSeconds (m, 0.0f, 0), attackSeconds (m, 1.0f, 0), 35.0));
    applyTimeFeel (releaseKnob,
                   compui::texts::timeFeel (releaseSeconds (m, 0.0f, 0), releaseSeconds (m, 1.0f, 0), 50.0));
    juce::ignoreUnused (r);

    installValueTexts();
    // Release is disabled only when CLEAN is active with auto release on. In the other modes the
    // switch may still be on, but the knob stays usable.
    releaseKnob.setEnabled (!(clean && autoReleaseValue != nullptr && autoReleaseValue->load() > 0.5f));

    const auto colour = modeColour (m);
    if (isShowing())
        accentFade.fadeTo (colour, 280.0f);
    else
        accentFade.snapTo (colour);
    grDisplay.setPanelColour (colour, isShowing());

    // Applies the colour where the fade stands now, which right after fadeTo need not be the
    // target yet. The layout is then redone because the set of visible controls has changed.
    applyAccent (accentFade.current());
    resized();
    repaint();
}

// The look gets its colours first, since the components repainted at the end draw with them. The
// two word rows are repainted only if their accent differs, which spares them when the colour has
// not moved.
void CompressorAudioProcessorEditor::applyAccent (juce::Colour a)
{
    const auto l = lightAccentOf (a);
    lookAndFeel.setAccent (a, l);
    grDisplay.setAccent (a, l);
    for (auto* segments : { &modeSegments, &fetRatioSegments })
    {
        segments->accent = a;
        segments->accentLight = l;
        segments->repaint();
    }
    for (auto* row : { &modeWordRow, &fetRatioWordRow })
        if (row->accent != a)
        {
            row->accent = a;
            row->repaint();
        }
    for (auto* knob : allKnobs())
        knob->applyStyle (a);
    if (thresholdEntry != nullptr)
    {
        thresholdEntry->setColours (juce::Colour (0xff15181d), juce::Colour (0xffede6d6), a);
        thresholdEntry->drawBox = false;
        thresholdEntry->repaint();
    }
    // No colour is handed over here; a repaint is enough for them to pick up the look's new
    // accent.
    for (auto* c : std::initializer_list<juce::Component*>{ &scHpfKnob, &linkKnob, &bypassButton, &extScButton,
                                                            &listenButton, &autoGainButton, &autoReleaseButton })
        c->repaint();
}

// Sorts the controls into the three stages of the reveal. grDisplay is in none of them, because
// applyReveal moves it separately with the progress of group 1.
std::vector<juce::Component*> CompressorAudioProcessorEditor::revealGroup (int group)
{
    if (group == 0)
        return { &modeSegments, &modePushRow, &modeWordRow, &presetBox, &bypassButton, &optionsButton };
    // The entry's pointer is null when the threshold parameter was not found, so users of this
    // list must allow for null.
    if (group == 1)
        return { &inputMeter, &outputMeter, thresholdEntry.get() };
    std::vector<juce::Component*> list{ &floatingBar, &fetRatioSegments, &fetRatioRotary, &fetRatioWordRow,
                                        &extScButton, &listenButton,     &autoGainButton, &autoReleaseButton };
    for (auto* knob : allKnobs())
        list.push_back (knob);
    return list;
}

void CompressorAudioProcessorEditor::applyReveal()
{
    // The controls' alpha and travel are kept for what reads them; while the
    // reveal runs their layers draw them (paintOverChildren).
    const vantor4::glass::RevealLayer::Quiet quiet (revealLayers.data(), revealLayers.size());
    for (int group = 0; group < 3; ++group)
    {
        // At a progress of 0.5 a control sits half the travel below its place, and its alpha is
        // 128 / 255, as 127.5 rounds to the even byte. At 1 the offset is 0 and the plain identity
        // transform is set.
        const float p = reveal.itemProgress (group);
        const float offset = (1.0f - p) * reveal.travel;
        for (auto* c : revealGroup (group))
        {
            if (c == nullptr)
                continue;
            c->setAlpha ((float)compui::alphaByte (p) / 255.0f);
            c->setTransform (offset != 0.0f ? juce::AffineTransform::translation (0.0f, offset)
                                            : juce::AffineTransform());
        }
    }
    const float p1 = reveal.itemProgress (1);
    const float displayOffset = (1.0f - p1) * reveal.travel;
    grDisplay.setTransform (displayOffset != 0.0f ? juce::AffineTransform::translation (0.0f, displayOffset)
                                                  : juce::AffineTransform());
    // The display gets no alpha of its own. Its emphasis is the overall progress times that of
    // group 1, so 0.8 and 0.5 give 0.4.
    grDisplay.setEmphasis (juce::jlimit (0.0f, 1.0f, reveal.progress() * p1));

    // Hidden counts as running too, so the layers are in charge from before the first step until
    // the state is shown.
    const bool running = reveal.state != vantor4::glass::Reveal::shown;
    vantor4::glass::RevealLayer::follow (revealLayers.data(), revealLayers.size(), running);
}

// Draws the layers with the same alpha and offset that applyReveal gives the controls. Group 2
// comes last and therefore lies on top where layers overlap.
void CompressorAudioProcessorEditor::paintOverChildren (juce::Graphics& g)
{
    for (const int group : { 1, 0, 2 })
    {
        const float p = reveal.itemProgress (group);
        revealLayers[(size_t)group].draw (g, (float)compui::alphaByte (p) / 255.0f, (1.0f - p) * reveal.travel);
    }
}

// Writes the parameter and leaves the view untouched; applyMode is what brings the view into line.
// Choosing the mode already set returns before a gesture opens, with a small tolerance because the
// normalised values are floats.
void CompressorAudioProcessorEditor::setMode (int index)
{
    auto* mode = compressor.parameters.getParameter ("mode");
    if (mode == nullptr)
        return;
    const float value = mode->convertTo0to1 ((float)index);
    if (std::abs (value - mode->getValue()) <= 1.0e-6f)
        return;
    mode->beginChangeGesture();
    mode->setValueNotifyingHost (value);
    mode->endChangeGesture();
}

void CompressorAudioProcessorEditor::toggleBypass()
{
    auto* bypass = compressor.parameters.getParameter ("bypass");
    if (bypass == nullptr)
        return;
    bypass->beginChangeGesture();
    // The new value is exactly 0 or 1, whichever side of 0.5 the old one was on.
    bypass->setValueNotifyingHost (bypass->getValue() > 0.5f ? 0.0f : 1.0f);
    bypass->endChangeGesture();
}

void CompressorAudioProcessorEditor::showShortcutSheet()
{
    shortcuts.showSheet();
}

// The menu opens asynchronously, so this returns before a choice is made and the choice arrives
// through the callbacks.
void CompressorAudioProcessorEditor::showOptionsMenu()
{
    juce::PopupMenu menu;
    tooltipHost.addOptionsSection (menu);
    tooltipHost.addShortcutsItem (menu, [this] { showShortcutSheet(); });
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&optionsButton).withMinimumWidth (160));
}

// The pacer is woken whether or not the key is a shortcut. Returning false for an unhandled key
// lets JUCE offer it to the parent component.
bool CompressorAudioProcessorEditor::keyPressed (const juce::KeyPress& key)
{
    framePacer.wake();
    return shortcuts.keyPressed (key);
}
