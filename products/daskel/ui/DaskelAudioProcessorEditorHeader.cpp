/*
 * Builds the header controls once and carries out what they and the shortcut keys ask for. The
 * mode and view switches keep no state of their own here: they read the parameter or designView
 * through lambdas, so a change made elsewhere needs only a repaint. Actions that call out to other
 * code hold a SafePointer to the editor and test it before touching a member again, since such a
 * call may end with the editor deleted.
 */
#include "products/daskel/ui/DaskelAudioProcessorEditor.h"

#include "products/daskel/ui/EditorTexts.h"
#include "products/daskel/ui/HeaderRules.h"
#include "products/daskel/ui/PanelPalette.h"

// The header's controls (mode, view, preset and options), BYPASS and MATCH
// A/B, and the actions they share with the keyboard.

namespace
{
juce::String headerText (const char* text)
{
    // The bytes are read as UTF-8, because the plain const char* constructor of juce::String
    // expects ASCII.
    return juce::String (juce::CharPointer_UTF8 (text));
}

// Sets a parameter as one host gesture.
void setAsOneGesture (juce::RangedAudioParameter& parameter, float normalised)
{
    // Begin and end bracket the change so that a host recording automation sees one complete
    // touch; each begin needs its matching end.
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (normalised);
    parameter.endChangeGesture();
}
} // namespace

void DaskelAudioProcessorEditor::createHeader()
{
    namespace texts = daskel::ui::texts;
    juce::Component::SafePointer<DaskelAudioProcessorEditor> safe (this);
    auto& tree = processor.parameters;

    auto* mode = tree.getParameter ("mode");
    // Half 0 is TRACK and half 1 is MIX. A normalised value of 0.7 gives half 1, and so does a
    // missing parameter, the same default that latencyReadout passes on.
    modeSwitch = std::make_unique<daskel::hw::LatchPair> (
        "TRACK", "MIX", [mode] { return mode == nullptr || mode->getValue() > 0.5f ? 1 : 0; },
        [mode] (int half)
        {
            if (mode != nullptr)
                setAsOneGesture (*mode, half == 1 ? 1.0f : 0.0f);
        });
    modeSwitch->setTooltip (headerText (texts::modeTip));
    // Catches mode changes from the host or a preset. The callback ignores the value because the
    // switch reads the parameter itself when it paints.
    if (mode != nullptr)
        modeAttachment = std::make_unique<juce::ParameterAttachment> (
            *mode,
            [safe] (float)
            {
                if (safe == nullptr)
                    return;
                safe->modeSwitch->repaint();
                safe->content.repaint (safe->headerBounds);
            },
            nullptr);

    viewSwitch = std::make_unique<daskel::hw::LatchPair> (
        "PLAY", "DESIGN", [safe] { return safe != nullptr && safe->designView ? 1 : 0; },
        [safe] (int half)
        {
            if (safe != nullptr)
                safe->setDesignView (half == 1);
        });
    viewSwitch->setTooltip (headerText (texts::viewTip));

    bypassButton.setTooltip (headerText (texts::bypassTip));
    // ButtonAttachment needs an existing parameter, so each button is attached only when the tree
    // has its ID.
    if (tree.getParameter ("bypass") != nullptr)
        bypassAttachment =
            std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (tree, "bypass", bypassButton);
    matchButton.setTooltip (headerText (texts::matchTip));
    if (tree.getParameter ("gmBypass") != nullptr)
        matchAttachment =
            std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (tree, "gmBypass", matchButton);

    presetsButton.setTooltip (headerText (texts::presetsTip));
    presetsButton.onClick = [this] { showPresetsMenu(); };
    optionsButton.setTooltip (headerText (texts::optionsTip));
    optionsButton.setTitle ("Options");
    optionsButton.onClick = [this] { showOptionsMenu(); };

    for (juce::Component* c : std::initializer_list<juce::Component*>{
             modeSwitch.get(), viewSwitch.get(), &bypassButton, &matchButton, &presetsButton, &optionsButton })
        content.addAndMakeVisible (c);
}

void DaskelAudioProcessorEditor::setDesignView (bool design)
{
    juce::Component::SafePointer<DaskelAudioProcessorEditor> safe (this);
    cancelValueEditing ({});
    // Nothing below may run if ending the value edit took the editor with it.
    if (safe == nullptr)
        return;
    designView = design;
    screen.revealTarget = design ? 1.0f : 0.0f;
    screen.rail.designMode = design;
    screen.rail.setWantsKeyboardFocus (design);
    screen.rail.repaint();
    screen.scope.setVisible (design);
    // With glowLevel below 0.5 the reveal jumps straight to its target; otherwise it keeps its
    // present value here and only the target moves.
    if (daskel::hw::glowLevel < 0.5f)
        screen.reveal = screen.revealTarget;
    if (design)
    {
        // The rail is rebuilt before layoutScreen so that the layout works with the new rows.
        screen.rebuildSoftRail();
        if (safe == nullptr)
            return;
    }
    screen.layoutScreen();
    screen.repaint();
    pacer.wake();
    bindDeck();
    if (safe == nullptr)
        return;
    // The view is kept as a property of the state tree, not as a parameter, and the null undo
    // manager keeps the switch out of any undo history.
    processor.parameters.state.setProperty ("designView", design, nullptr);
    viewSwitch->repaint();
}

void DaskelAudioProcessorEditor::updatePresetButton()
{
    const auto shown = daskel::ui::shownPresetName (presetMenu.currentName, daskel::ui::presetNameOf (processor),
                                                    daskel::ui::userPresetShownBy (processor));
    // The button's own text serves as the record of what was last shown, so an unchanged name
    // costs no text fitting or tooltip update.
    if (shown == presetsButton.getButtonText())
        return;
    presetsButton.setButtonText (shown);
    const auto fitted =
        daskel::hw::fitPlateText (shown, (float)presetsButton.getWidth(), (float)presetsButton.getHeight());
    const auto tip = headerText (daskel::ui::texts::presetsTip);
    // A name that had to be shortened to fit the plate is given in full at the front of the
    // tooltip.
    presetsButton.setTooltip (fitted.text != shown ? shown + ". " + tip : tip);
}

void DaskelAudioProcessorEditor::stepPreset (int delta)
{
    juce::Component::SafePointer<DaskelAudioProcessorEditor> safe (this);
    cancelValueEditing ({});
    if (safe == nullptr || !chains.names)
        return;
    const bool userShown = presetMenu.currentName.isNotEmpty() || daskel::ui::userPresetShownBy (processor);
    const int index =
        daskel::ui::nextChainIndex (chains.names(), daskel::ui::presetNameOf (processor), userShown, delta);
    // A negative index means there is no chain to step to, and the shown user name must then stay
    // as it is.
    if (index < 0)
        return;
    presetMenu.clearCurrentName();
    if (chains.load)
        chains.load (index);
}

void DaskelAudioProcessorEditor::toggleParameter (const juce::String& parameterId)
{
    auto* parameter = processor.parameters.getParameter (parameterId);
    if (parameter == nullptr)
        return;
    juce::Component::SafePointer<DaskelAudioProcessorEditor> safe (this);
    // Works on the normalised value: 1.0 becomes 0.0, while 0.5 or less becomes 1.0. Listeners run
    // inside this call, hence the check of safe afterwards.
    setAsOneGesture (*parameter, parameter->getValue() > 0.5f ? 0.0f : 1.0f);
    if (safe != nullptr && parameterId == "mode")
        modeSwitch->repaint();
}

void DaskelAudioProcessorEditor::learnToggle()
{
    // States 1 and 2 count as a capture in progress and are cancelled; any other state starts a
    // new one.
    const int state = daskel::ui::captureStateOf (processor);
    if (state == 1 || state == 2)
        daskel::ui::cancelVoiceCaptureOn (processor);
    else
        daskel::ui::startVoiceCaptureOn (processor);
    dock.refresh();
}

juce::String DaskelAudioProcessorEditor::latencyReadout() const
{
    const auto* mode = processor.parameters.getParameter ("mode");
    // Without a mode parameter the text function is told so by the false flag, and 1.0 merely
    // fills the value's place.
    return daskel::ui::latencyReadoutText (mode != nullptr, mode != nullptr ? mode->getValue() : 1.0f,
                                           (double)processor.getLatencySamples(), processor.getSampleRate());
}
