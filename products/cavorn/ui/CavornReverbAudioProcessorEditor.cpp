/*
 * Builds the reverb editor's controls, wires them to the parameters, lays them out and brings them
 * to rest. The constructor makes the controls first, then sets the size, prepares the reveal and
 * starts the frame pacer. settleControls is the gate between the controls: each one's
 * beforeInteraction hook calls it, so an open gesture or value entry elsewhere ends before a new
 * one starts. The `settling` flag is shared by that gate and the mayInteract hooks. Settling can
 * destroy the editor, so code that goes on afterwards checks a SafePointer first.
 */
#include "products/cavorn/ui/CavornReverbAudioProcessorEditor.h"

using cavorn::Param;
using cavorn::paramId;
using namespace cavorn::ui;

CavornReverbAudioProcessorEditor::CavornReverbAudioProcessorEditor (CavornReverbAudioProcessor& p)
    : juce::AudioProcessorEditor (p), processor (p), tooltipHost (*this),
      presetBar (p, p.makeUserPresetAdapter(), *this, &p.mixLock)
{
    // paint fills every pixel: the host's window beneath is not painted under it.
    setOpaque (true);
    setLookAndFeel (&lookAndFeel);

    // The callbacks below hold this weak pointer instead of `this`, so one that runs after the
    // editor is gone does nothing or answers false.
    juce::Component::SafePointer<CavornReverbAudioProcessorEditor> safe (this);
    auto& state = processor.apvts;

    // Buttons settle the others and act regardless; selectors and boxes act
    // only when settling succeeded.
    for (auto* b : { &freezeButton, &bypassButton, &optionsButton })
        b->beforeInteraction = [safe]
        {
            if (safe != nullptr)
                safe->settleControls (nullptr, false, false);
        };
    // False both when the editor is gone and when a settling pass is already under way, so a
    // selector or box does not act in either case.
    const auto settleFirst = [safe] { return safe != nullptr && safe->settleControls (nullptr, false, false); };
    syncBox.beforeInteraction = settleFirst;
    presetBar.settle = settleFirst;

    // Tabs over a choice parameter, none when the tree lacks it.
    const auto makeTabs = [&] (Param parameter, const juce::StringArray& labels, const juce::StringArray& tips,
                               const juce::String& tooltip, const juce::String& name)
    {
        std::unique_ptr<TabTipSelector> tabs;
        if (auto* choice = state.getParameter (paramId (parameter)))
        {
            tabs = std::make_unique<TabTipSelector> (*choice, labels, tips);
            tabs->beforeInteraction = settleFirst;
            tabs->setTooltip (tooltip);
            tabs->setName (name);
            addAndMakeVisible (*tabs);
        }
        // May be null, which is why resized checks the tabs before placing them.
        return tabs;
    };

    spaceTabs = makeTabs (Param::space, texts::spaceTabLabels, texts::spaceTabTips, texts::spaceTabsTip, "SPACE");

    setUpPresets();

    // A toggle bound to a switch parameter; without the parameter it is shown disabled.
    const auto bindSwitch = [&] (juce::Button& button, Param parameter, const juce::String& tooltip)
    {
        std::unique_ptr<juce::ButtonParameterAttachment> attachment;
        button.setClickingTogglesState (true);
        button.setTooltip (tooltip);
        if (auto* target = state.getParameter (paramId (parameter)))
            attachment = std::make_unique<juce::ButtonParameterAttachment> (*target, button, state.undoManager);
        else
            button.setEnabled (false);
        addAndMakeVisible (button);
        return attachment;
    };
    freezeAttachment = bindSwitch (freezeButton, Param::freeze, texts::freezeTip);
    bypassAttachment = bindSwitch (bypassButton, Param::bypass, texts::bypassTip);

    lightField = std::make_unique<LightField> (processor);
    // The view keeps its own interaction (keepField is true); otherwise starting a drag in it
    // would at once settle the view itself. mayInteract below only reads the flag and settles
    // nothing.
    lightField->beforeInteraction = [safe] { return safe != nullptr && safe->settleControls (nullptr, false, true); };
    lightField->mayInteract = [safe] { return safe != nullptr && !safe->settling; };
    // The view draws the window's backdrop under itself.
    lightField->paintBackdrop = [safe] (juce::Graphics& g)
    { return safe != nullptr ? safe->backdropUnderView (g) : LightField::Backdrop(); };
    lightField->setOpaque (true);
    lightField->lightDisplayInterval = lightDisplayInterval;
    addAndMakeVisible (*lightField);

    // The meters lie above the contour view.
    addAndMakeVisible (inMeter);
    addAndMakeVisible (outMeter);

    barPanel.paintOverlay = [safe] (juce::Graphics& g)
    {
        if (safe != nullptr)
            safe->paintPredelayStatus (g);
    };
    addAndMakeVisible (barPanel);
    // The three knob arrays are filled from consecutive ranges of EditorKnob, and knobAt undoes
    // the same mapping, so a change in the enumerators' order must be matched there.
    for (int i = 0; i < numLargeKnobs; ++i)
        largeKnobs[(size_t)i] = makeKnob (EditorKnob (predelayKnob + i), barPanel);

    {
        // Item ids start at 1 because a combo box keeps 0 for "nothing selected". The items are
        // added before the attachment is made, since the attachment selects the parameter's
        // current item as it is constructed.
        int id = 1;
        auto* sync = state.getParameter (paramId (Param::predelaySync));
        const auto names = sync != nullptr ? sync->getAllValueStrings() : juce::StringArray();
        for (const auto& name : names)
            syncBox.addItem (name, id++);
        syncBox.setTooltip (texts::syncTip);
        if (sync != nullptr)
            syncAttachment = std::make_unique<juce::ComboBoxParameterAttachment> (*sync, syncBox, state.undoManager);
        else
            syncBox.setEnabled (false);
        barPanel.addAndMakeVisible (syncBox);
    }

    spaceCard = std::make_unique<SpaceCard> (state);
    // keepCard is true here, so a knob on the card can start its gesture without the card being
    // settled under it.
    spaceCard->beforeInteraction = [safe] (ExactKnob* knob)
    { return safe != nullptr && safe->settleControls (knob, true, false); };
    spaceCard->mayInteract = [safe] { return safe != nullptr && !safe->settling; };
    barPanel.addAndMakeVisible (*spaceCard);

    for (int i = 0; i < numBandKnobs; ++i)
        bandKnobs[(size_t)i] = makeKnob (EditorKnob (duckKnob + i), *this);

    eraTabs = makeTabs (Param::era, texts::eraTabLabels, texts::eraTabTips, texts::eraTabsTip, "ERA");

    for (int i = 0; i < numFooterKnobs; ++i)
        footerKnobs[(size_t)i] = makeKnob (EditorKnob (widthKnob + i), *this);

    presetBar.lockButton.setTooltip (texts::lockTip);
    addAndMakeVisible (presetBar.lockButton);

    optionsButton.setTooltip (texts::optionsTip);
    optionsButton.onClick = [safe]
    {
        if (safe != nullptr)
            safe->showOptionsMenu();
    };
    addAndMakeVisible (optionsButton);

    buildShortcuts();
    // Only after the contour view is made: setReducedEffects uses lightField without a check.
    if (vantor4::ui::reduceVisualEffectsEnabled (tooltipHost.settings))
        setReducedEffects (true);

    applySpace ((int)rawValue (Param::space));

    setWantsKeyboardFocus (true);
    setTitle (texts::accessibleTitle);
    setDescription (texts::accessibleDescription);

    // setSize below runs resized, which uses the knobs, the contour view and the space card
    // without null checks, so all of them must exist by this point.
    setResizable (true, true);
    // The size before the limits: limits on an empty window lay it out once at
    // the smallest size on the way.
    setSize (EditorSize::defaultWidth, EditorSize::defaultHeight);
    setResizeLimits (EditorSize::minWidth, EditorSize::minHeight, EditorSize::maxWidth, EditorSize::maxHeight);
    if (auto* constrainer = getConstrainer())
        constrainer->setFixedAspectRatio (EditorSize::aspect);

    reveal.count = numRevealGroups;
    reveal.state = vantor4::glass::Reveal::hidden;

    framePacer.isActive = [safe] { return safe != nullptr && safe->isEditorShowing(); };
    framePacer.hasNews = [safe] { return safe != nullptr && safe->hasNews(); };
    framePacer.onFrame = [safe] (float)
    {
        if (safe != nullptr)
            safe->onFrame();
    };
    // Started once its callbacks are in place and the first size is set, so a frame finds a
    // complete editor.
    framePacer.start();

    setUpRevealLayers();
    applyReveal();
    revealing = reveal.state != vantor4::glass::Reveal::shown;
}

CavornReverbAudioProcessorEditor::~CavornReverbAudioProcessorEditor()
{
    // Ends open gestures and value entries while the controls and their attachments still exist.
    settleControls (nullptr, false, false);
    // The look is a member and is destroyed before the component base class, so the component has
    // to let go of it first.
    setLookAndFeel (nullptr);
}

std::unique_ptr<ExactKnob> CavornReverbAudioProcessorEditor::makeKnob (EditorKnob index, juce::Component& parent)
{
    // The table row gives the knob's feel, caption and tooltip; the id, default value and unit
    // label come from the parameter it names. Each row needs a tooltip, as the pointer is read
    // unchecked below.
    const auto& row = kEditorKnobs[index];
    const auto& parameter = cavorn::parameterTable()[(int)row.parameter];

    // Fine-drag factor, snap window, detent value and double-click reset keep the kit's defaults.
    vantor4::ui::FeelSpec feel;
    feel.mode = row.mode;
    feel.step = row.step;
    feel.fineStep = row.fineStep;
    feel.reference = row.reference;
    feel.snapGrid = row.snapGrid;
    feel.detentWindow = row.detentWindow;
    feel.resetValue = parameter.defaultValue;

    auto knob = std::make_unique<ExactKnob> (processor.apvts, parameter.id, row.caption, parameter.defaultValue, feel,
                                             row.utility);
    knob->configureValue (parameter.spec->label, *row.tooltip);

    juce::Component::SafePointer<CavornReverbAudioProcessorEditor> safe (this);
    auto* raw = knob.get();
    // The knob passes itself as the exception, so starting a gesture settles the others but not
    // the one being used. settleControls only compares this pointer and never reads through it.
    knob->beforeInteraction = [safe, raw] { return safe != nullptr && safe->settleControls (raw, false, false); };
    knob->mayInteract = [safe] { return safe != nullptr && !safe->settling; };
    parent.addAndMakeVisible (*knob);
    return knob;
}

ExactKnob* CavornReverbAudioProcessorEditor::knobAt (int index) const noexcept
{
    // One index runs over the large knobs, then the band, then the footer: duckKnob gives
    // bandKnobs[0] and widthKnob gives footerKnobs[0]. An index out of range gives null, as does a
    // knob that is not made yet.
    if (index < 0 || index >= numEditorKnobs)
        return nullptr;
    if (index < duckKnob)
        return largeKnobs[(size_t)index].get();
    if (index < widthKnob)
        return bandKnobs[(size_t)(index - duckKnob)].get();
    return footerKnobs[(size_t)(index - widthKnob)].get();
}

float CavornReverbAudioProcessorEditor::rawValue (Param parameter) const
{
    const auto at = (size_t)parameter;
    // The separate flag lets a missing parameter be remembered too: its null pointer alone would
    // look like "not looked up yet" and cause a new search on every call.
    if (!rawValueLooked[at])
    {
        rawValues[at] = processor.apvts.getRawParameterValue (paramId (parameter));
        rawValueLooked[at] = true;
    }
    if (auto* value = rawValues[at])
        return value->load();
    // A parameter the tree lacks reads as its default from the table.
    return cavorn::parameterTable()[(int)parameter].defaultValue;
}

void CavornReverbAudioProcessorEditor::setReducedEffects (bool on)
{
    // The shortest frame interval in seconds: 0.03 allows about 33 frames a second, 0.0125 allows
    // 80.
    framePacer.minimumInterval = on ? 0.03 : 0.0125;
    lightField->setReducedEffects (on);
}

//==============================================================================
void CavornReverbAudioProcessorEditor::visibilityChanged()
{
    if (isVisible())
    {
        rendererPreference.applyTo (*this);
        return;
    }

    // On hiding, open gestures end first. That can destroy the editor, so the renderer preference
    // is applied only if it is still there.
    juce::Component::SafePointer<CavornReverbAudioProcessorEditor> safe (this);
    settleControls (nullptr, false, false);
    if (safe != nullptr)
        rendererPreference.applyTo (*this);
}

void CavornReverbAudioProcessorEditor::parentHierarchyChanged()
{
    showingForFrames.forget(); // another window: asked again at the next frame
    rendererPreference.applyTo (*this);
}

bool CavornReverbAudioProcessorEditor::isEditorShowing() const
{
    return vantor4::ui::isShowingOnScreen (*this);
}

//==============================================================================
bool CavornReverbAudioProcessorEditor::settleControls (ExactKnob* except, bool keepCard, bool keepField)
{
    // Settling one control can lead back here through another's hook. The nested call is refused,
    // so the outer pass stays the only one walking the controls.
    if (settling)
        return false;
    settling = true;

    juce::Component::SafePointer<CavornReverbAudioProcessorEditor> safe (this);
    for (int i = 0; i < numEditorKnobs; ++i)
    {
        auto* knob = knobAt (i);
        if (knob == nullptr || knob == except)
            continue;
        // Ending a gesture can run outside callbacks that close the editor. After each settle the
        // weak pointer is checked, and on loss the function returns without touching any member,
        // `settling` included.
        knob->settle();
        if (safe == nullptr)
            return false;
    }

    if (!keepCard && spaceCard != nullptr)
    {
        spaceCard->settle();
        if (safe == nullptr)
            return false;
    }

    if (!keepField && lightField != nullptr)
    {
        lightField->settle (true);
        if (safe == nullptr)
            return false;
    }

    settling = false;
    return true;
}

//==============================================================================
void CavornReverbAudioProcessorEditor::resized()
{
    juce::Component::SafePointer<CavornReverbAudioProcessorEditor> safe (this);
    // Only the editor's survival is checked, not the result: a refused nested call must not stop
    // the layout from following the new size.
    settleControls (nullptr, false, false);
    if (safe == nullptr)
        return;

    layout = computeEditorLayout (getWidth(), getHeight());
    const auto& l = layout;

    for (auto& knob : bandKnobs)
        knob->setScale (l.knobScale);
    for (auto& knob : footerKnobs)
        knob->setScale (l.knobScale);

    if (spaceTabs != nullptr)
        spaceTabs->setBounds (l.spaceTabs);
    presetBar.presetBox.setBounds (l.presetBox);
    presetBar.slotA.setBounds (l.slotA);
    presetBar.slotB.setBounds (l.slotB);
    presetBar.copyButton.setBounds (l.copy);
    bypassButton.setBounds (l.bypass);
    freezeButton.setBounds (l.freeze);

    // The floor of 0.05 keeps the view's scale above zero in a tiny window: a k of 0.02 gives
    // 0.05.
    lightField->scale = (float)std::max (l.k, 0.05);
    lightField->sideReserve = l.lightSideReserve;
    lightField->resized();
    if (safe == nullptr)
        return;
    lightField->setBounds (l.lightField);
    if (safe == nullptr)
        return;
    lightField->bottomReserve = l.lightBottomReserve;
    // Called by hand because setBounds runs resized only when the size changes, and then before
    // the bottom reserve above was set.
    lightField->resized();
    if (safe == nullptr)
        return;

    barPanel.setBounds (l.barPanel);
    inMeter.setBounds (l.inMeter);
    outMeter.setBounds (l.outMeter);

    spaceCard->setBounds (l.spaceCard);
    spaceCard->scale = (float)l.k;
    for (auto& knob : spaceCard->knobs)
        knob->setScale (l.knobScale);
    // Laid out again after its scale and its knobs' scales are set; setBounds came before them and
    // does nothing for an unchanged size.
    spaceCard->resized();

    syncBox.setBounds (l.syncBox);
    for (size_t i = 0; i < largeKnobs.size(); ++i)
    {
        largeKnobs[i]->setScale (l.knobScale);
        largeKnobs[i]->setBounds (l.largeKnobs[i]);
    }

    for (size_t i = 0; i < bandKnobs.size(); ++i)
        bandKnobs[i]->setBounds (l.bandKnobs[i]);

    if (eraTabs != nullptr)
        eraTabs->setBounds (l.eraTabs);
    optionsButton.setBounds (l.options);
    knobAt (outputKnob)->setBounds (l.output);
    presetBar.lockButton.setBounds (l.lock);
    knobAt (mixKnob)->setBounds (l.mix);
    knobAt (widthKnob)->setBounds (l.width);

    // A resize ends a running crossfade, whose pictures were drawn for the old size.
    crossfading = false;
    ++controlLookChanges;
    repaint();
}
