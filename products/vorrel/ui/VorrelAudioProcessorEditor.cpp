/*
 * Builds, lays out and tears down the editor window. The constructor binds the controls to the
 * parameters, wires their callbacks, restores the window size and starts the frame pacer, which
 * then drives onFrame(). The knobs, kEntryRows, valueEntries and the entry bounds in resized() are
 * matched by index, so all four must keep the order drive, tone, mix, output. Calls that may end
 * in the editor's deletion are followed by a SafePointer check.
 */
#include "products/vorrel/ui/VorrelAudioProcessorEditor.h"

#include "products/vorrel/ui/EditorLayout.h"
#include "products/vorrel/ui/EditorTexts.h"
#include "products/vorrel/ui/VorrelPalette.h"
#include "shared/ui/ParseNumber.h"

#include <cmath>

using namespace vorrel::ui;

namespace
{
// One knob with its typed entry. The percent flag picks the feel, the unit and the number of
// decimals; false means dB.
struct EntryRow
{
    const char* id;
    const char* name;
    bool percent;
};

const EntryRow kEntryRows[] = {
    { "drive", "Drive", true },
    { "tone", "Tone", false },
    { "mix", "Mix", true },
    { "output", "Output", false },
};
} // namespace

VorrelAudioProcessorEditor::VorrelAudioProcessorEditor (VorrelAudioProcessor& p)
    : juce::AudioProcessorEditor (p), vorrelProcessor (p), userPresets (p.makeUserPresetAdapter(), this),
      tooltips (*this), settings (vantor4::ui::detail::SharedSettingsFile::instance()), pacer (*this)
{
    // paint fills every pixel: the host's window beneath is not painted under it.
    setOpaque (true);
    lookAndFeel.setAccent (palette::red, palette::red.brighter (0.2f));
    // Only these two buttons are given the look and feel here, and the destructor takes it away
    // from both again.
    optionsButton.setLookAndFeel (&lookAndFeel);
    presetButton.setLookAndFeel (&lookAndFeel);

    // The order is also the stacking order: the coal goes in first so that it lies behind the
    // Drive knob.
    for (juce::Component* c : std::initializer_list<juce::Component*>{
             &coal, &driveKnob, &toneKnob, &mixKnob, &outputKnob, &autoButton, &powerButton, &optionsButton,
             &previousButton, &presetButton, &nextButton, &readout })
        addAndMakeVisible (c);
    // The coal and the readout only show something, so the mouse passes through them.
    coal.setInterceptsMouseClicks (false, false);
    readout.setInterceptsMouseClicks (false, false);

    // Read before anything sizes the window: every resize stores its size.
    const int storedW = p.editorW.load(), storedH = p.editorH.load();

    auto& tree = p.parameters;
    powerValue = tree.getRawParameterValue ("power");
    autoValue = tree.getRawParameterValue ("auto");

    const auto knobList = knobs();
    for (size_t i = 0; i < knobList.size(); ++i)
    {
        bindKnob (*knobList[i], kEntryRows[i].id);
        knobList[i]->setFeel (makeFeel (kEntryRows[i].id, kEntryRows[i].percent));
    }
    bindButton (autoButton, "auto");
    bindButton (powerButton, "power");

    createValueEntries();

    // The callbacks hold this pointer instead of a bare this: it turns null when the editor is
    // deleted, and a late call then does nothing.
    juce::Component::SafePointer<VorrelAudioProcessorEditor> safe (this);
    for (auto* knob : knobList)
    {
        // Set after the attachments are made, as their first sync could otherwise call it for each
        // knob; refreshPresetLabel() below gives the label its first text.
        knob->onValueChange = [safe]
        {
            if (safe != nullptr)
                safe->refreshPresetLabel();
        };
        // The counterpart of onBeforeEdit in createValueEntries(): working a knob closes the typed
        // entries, and typing ends the knob's interaction.
        knob->onInteraction = [safe]
        {
            if (safe != nullptr)
                safe->closeValueEntries();
        };
    }

    previousButton.onClick = [safe]
    {
        if (safe != nullptr)
            safe->stepStartingPoint (-1);
    };
    nextButton.onClick = [safe]
    {
        if (safe != nullptr)
            safe->stepStartingPoint (1);
    };
    presetButton.onClick = [safe]
    {
        if (safe != nullptr)
            safe->showPresetMenu();
    };

    // The titles are for screen readers, to which "<" and ">" would say little.
    previousButton.setTooltip (texts::utf8 (texts::previousTip));
    previousButton.setTitle ("Previous starting point");
    nextButton.setTooltip (texts::utf8 (texts::nextTip));
    nextButton.setTitle ("Next starting point");
    presetButton.setTooltip (texts::utf8 (texts::presetTip));
    presetButton.setTitle ("Starting points");
    readout.setName (texts::readoutName);

    refreshPresetLabel();

    // The loaded preset's name is not used here; both callbacks lead to userPresetShown().
    userPresets.onPresetLoaded = [safe] (const juce::String&)
    {
        if (safe != nullptr)
            safe->userPresetShown();
    };
    userPresets.onPresetsChanged = [safe]
    {
        if (safe != nullptr)
            safe->userPresetShown();
    };
    optionsButton.onClick = [safe]
    {
        if (safe != nullptr)
            safe->showOptionsMenu();
    };

    buildShortcuts();

    setWantsKeyboardFocus (true);
    for (juce::Component* c : std::initializer_list<juce::Component*>{ &driveKnob, &toneKnob, &mixKnob, &outputKnob,
                                                                       &autoButton, &powerButton, &optionsButton,
                                                                       &previousButton, &presetButton, &nextButton })
        c->setWantsKeyboardFocus (true);

    const std::pair<juce::Component*, std::pair<const char*, const char*>> tips[] = {
        { &driveKnob, { texts::driveTip, "Drive" } },
        { &toneKnob, { texts::toneTip, "Tone" } },
        { &mixKnob, { texts::mixTip, "Mix" } },
        { &outputKnob, { texts::outputTip, "Output" } },
        { &autoButton, { texts::autoTip, "Auto loudness compensation" } },
        { &powerButton, { texts::powerTip, "Power" } },
        { &optionsButton, { texts::optionsTip, "Options" } },
    };
    // A control that takes no tooltip still gets its accessible title.
    for (const auto& [component, text] : tips)
    {
        if (auto* tip = dynamic_cast<juce::SettableTooltipClient*> (component))
            tip->setTooltip (texts::utf8 (text.first));
        component->setTitle (text.second);
    }
    optionsButton.setDescription (texts::optionsDescription);
    coal.setName ("coal");

    setTitle (texts::editorTitle);
    setDescription (texts::editorDescription);

    // The size before the limits: limits on an empty window lay it out once at
    // the smallest size on the way.
    setResizable (true, true);
    // A stored size that fails the check gives way to the design size. Either way resized() now
    // runs with the value entries already made, so they are placed too.
    if (EditorLayout::isStoredSizeUsable (storedW, storedH))
        setSize (storedW, storedH);
    else
        setSize (EditorLayout::designWidth, EditorLayout::designHeight);
    setResizeLimits (EditorLayout::minWidth, EditorLayout::minHeight, EditorLayout::maxWidth, EditorLayout::maxHeight);
    // The ratio is fixed because resized() lays everything out from the width alone.
    getConstrainer()->setFixedAspectRatio ((double)EditorLayout::designWidth / (double)EditorLayout::designHeight);

    pacer.minimumInterval = 0.0;
    pacer.isActive = [safe] { return safe != nullptr && safe->isShowing(); };
    pacer.hasNews = [safe] { return safe != nullptr && safe->hasNews(); };
    pacer.onFrame = [safe] (float)
    {
        if (safe != nullptr)
            safe->onFrame (safe->clock());
    };
    // Started last, once the callbacks, the bound controls and the size are in place for the first
    // frame.
    pacer.start();
}

// Open edits are ended first, while the attachments can still carry knob changes to the
// parameters. Then the frame callbacks are dropped, and the attachments are cleared while the
// knobs and buttons they listen to still exist.
VorrelAudioProcessorEditor::~VorrelAudioProcessorEditor()
{
    endInteractions();
    backdropCache = {};
    pacer.onFrame = nullptr;
    pacer.isActive = nullptr;

    // JUCE expects that no component still refers to a look and feel when it is destroyed.
    optionsButton.setLookAndFeel (nullptr);
    presetButton.setLookAndFeel (nullptr);
    sliderAttachments.clear();
    buttonAttachments.clear();
}

// An unknown id leaves the knob unbound. The default is stored as 0 to 1, so it is converted to
// the knob's plain units for the double click.
void VorrelAudioProcessorEditor::bindKnob (VorrelKnob& knob, const juce::String& parameterId)
{
    auto* parameter = vorrelProcessor.parameters.getParameter (parameterId);
    if (parameter == nullptr)
        return;
    sliderAttachments.push_back (std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (
        vorrelProcessor.parameters, parameterId, knob));
    knob.setDoubleClickReturnValue (true, parameter->convertFrom0to1 (parameter->getDefaultValue()));
}

// The id is checked first because the attachment expects a parameter that exists.
void VorrelAudioProcessorEditor::bindButton (juce::Button& button, const juce::String& parameterId)
{
    if (vorrelProcessor.parameters.getParameter (parameterId) == nullptr)
        return;
    buttonAttachments.push_back (std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (
        vorrelProcessor.parameters, parameterId, button));
}

// Used for both a knob and its typed entry, so the two respond alike. Percent controls step by 5,
// or 1 when fine, with a snap grid and detent window of 0. The dB controls step by 0.5 or 0.1,
// with a grid of 1 dB and a detent window of 0.35 dB about zero. A missing parameter resets to 0.
vantor4::ui::FeelSpec VorrelAudioProcessorEditor::makeFeel (const juce::String& parameterId, bool percent) const
{
    vantor4::ui::FeelSpec f;
    f.mode = vantor4::ui::FeelSpec::offset;
    f.step = percent ? 5.0 : 0.5;
    f.fineStep = percent ? 1.0 : 0.1;
    f.reference = 0.0;
    f.fineDragFactor = 0.1;
    f.snapGrid = percent ? 0.0 : 1.0;
    f.snapWindow = 0.15;
    f.detentValue = 0.0;
    f.detentWindow = percent ? 0.0 : 0.35;
    f.resetOnDoubleClick = true;
    auto* parameter = vorrelProcessor.parameters.getParameter (parameterId);
    f.resetValue = parameter != nullptr ? parameter->convertFrom0to1 (parameter->getDefaultValue()) : 0.0;
    return f;
}

// A missing parameter leaves its slot null, which is why resized() and closeValueEntries() test
// each entry. The constructor must call this before it sets the window size, since the entries get
// their bounds in resized().
void VorrelAudioProcessorEditor::createValueEntries()
{
    const auto knobList = knobs();
    for (size_t i = 0; i < valueEntries.size(); ++i)
    {
        const auto& row = kEntryRows[i];
        auto* parameter = vorrelProcessor.parameters.getParameter (row.id);
        if (parameter == nullptr)
            continue;

        const juce::String tooltip = juce::String (row.name) + texts::utf8 (texts::entryTipMiddle) +
                                     (row.percent ? "percentage" : "dB value") + texts::entryTipEnd;
        auto entry = std::make_unique<vantor4::ui::ParameterValueEntry> (*parameter, row.name, tooltip, nullptr);
        entry->setColours (palette::entryBackground, palette::cream, palette::red);
        entry->setFeel (makeFeel (row.id, row.percent));

        juce::Component::SafePointer<VorrelKnob> knob (knobList[i]);
        entry->onBeforeEdit = [knob]
        {
            if (knob != nullptr)
                knob->endInteraction();
        };

        const bool percent = row.percent;
        entry->setTextConverters (
            [percent] (float value)
            {
                // Values that would round to zero are shown as plain zero, without a stray minus
                // sign: -0.004 dB reads "0.00 dB", not "-0.00 dB". The limits are half of the last
                // digit shown.
                const float shown = std::abs (value) < (percent ? 0.05f : 0.005f) ? 0.0f : value;
                return percent ? juce::String (shown, 1) + " %" : juce::String (shown, 2) + " dB";
            },
            [percent] (const juce::String& text) { return vantor4::ui::parseNumber (text, percent ? "%" : "dB"); });

        addAndMakeVisible (*entry);
        valueEntries[i] = std::move (entry);
    }
}

// Ending an interaction can run outside code that deletes the editor, so the pointer is checked
// after each knob, before any member is touched again.
void VorrelAudioProcessorEditor::endInteractions()
{
    juce::Component::SafePointer<VorrelAudioProcessorEditor> safe (this);
    for (auto* knob : knobs())
    {
        knob->endInteraction();
        if (safe == nullptr)
            return;
    }
    closeValueEntries();
}

void VorrelAudioProcessorEditor::closeValueEntries()
{
    juce::Component::SafePointer<VorrelAudioProcessorEditor> safe (this);
    for (auto& entry : valueEntries)
    {
        if (entry == nullptr)
            continue;
        // Flushed before the edit is cancelled, so that a change still held back goes out first.
        // Both calls may delete the editor, and the loop must then stop without reading
        // valueEntries again.
        entry->getCoalescer().flush();
        if (safe == nullptr)
            return;
        entry->cancelEditing();
        if (safe == nullptr)
            return;
    }
}

// Works on the normalised value: above 0.5 counts as on and goes to 0, while 0.5 or less goes to
// 1. The gesture calls let the host see one complete edit.
void VorrelAudioProcessorEditor::toggleParameter (const juce::String& parameterId)
{
    if (auto* parameter = vorrelProcessor.parameters.getParameter (parameterId))
    {
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (parameter->getValue() > 0.5f ? 0.0f : 1.0f);
        parameter->endChangeGesture();
    }
}

// Keeps the size in the processor, which outlives the editor, so that the next window can open at
// the same size.
void VorrelAudioProcessorEditor::resized()
{
    const int w = getWidth(), h = getHeight();
    vorrelProcessor.editorW.store (w);
    vorrelProcessor.editorH.store (h);

    const auto l = EditorLayout::forWidth (w);
    coal.setBounds (l.coal);
    driveKnob.setBounds (l.drive);
    toneKnob.setBounds (l.tone);
    mixKnob.setBounds (l.mix);
    outputKnob.setBounds (l.output);
    autoButton.setBounds (l.autoButton);
    powerButton.setBounds (l.powerButton);
    optionsButton.setBounds (l.options);
    previousButton.setBounds (l.previous);
    presetButton.setBounds (l.preset);
    nextButton.setBounds (l.next);
    readout.setBounds (l.readout);

    const juce::Rectangle<int> entryBounds[] = { l.driveEntry, l.toneEntry, l.mixEntry, l.outputEntry };
    for (size_t i = 0; i < valueEntries.size(); ++i)
        if (auto& entry = valueEntries[i])
        {
            entry->setBounds (entryBounds[i]);
            // The entries' scale is held between 0.75 and 2.5, so a layout scale of 3 still gives
            // 2.5.
            entry->setUiScale (juce::jlimit (0.75f, 2.5f, l.scale));
            // Called directly because setBounds() triggers it only when the size changes, and does
            // so before the new scale is set.
            entry->resized();
            entry->repaint();
        }

    if (shortcutSheet != nullptr)
        shortcutSheet->setBounds (getLocalBounds());

    // The kept image was made for the old size, so it is dropped here.
    backdropCache = {};
}

void VorrelAudioProcessorEditor::visibilityChanged()
{
    renderer.applyTo (*this);
}

// A component can gain or change its native window when its parents change, without a change of
// its own visibility, so the renderer choice is applied here as well.
void VorrelAudioProcessorEditor::parentHierarchyChanged()
{
    renderer.applyTo (*this);
}
