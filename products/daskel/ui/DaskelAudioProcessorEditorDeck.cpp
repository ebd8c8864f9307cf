/*
 * Rebinding runs in a fixed order: open entries are closed, each slot's well and attachment are
 * dropped and built again for the shown view and stage, then the lock and dormant states are
 * worked out and the canvas is laid out. The display frame repeats only the state step. A touch on
 * a knob or its well settles the other editors of the same parameter and may switch an EQ band on.
 * Many of these calls run callbacks that could close the window, so the editor is held through a
 * SafePointer and checked before members are used again.
 */
#include "products/daskel/ui/DaskelAudioProcessorEditor.h"

#include "products/daskel/ui/EditorGeometry.h"
#include "products/daskel/ui/PanelPalette.h"
#include "products/daskel/ui/ParameterReadouts.h"
#include "products/daskel/ui/StageTable.h"

// The deck's six slots: their binding to the view, their locked and dormant
// states with the explaining tooltips, and closing open value entries.

namespace
{
// Revisions 0 and 1 take the older wording. frameUpdate uses the same threshold for
// screen.olderDspRevision, so both have to change together.
bool usesLegacyTexts (const DaskelAudioProcessor& processor)
{
    return processor.dspRevision.load() < 2;
}
} // namespace

juce::String DaskelAudioProcessorEditor::slotBaseTooltip (int slot) const
{
    // DESIGN looks its text up by the bound parameter, so deckIds must already hold the slot's new
    // id; PLAY goes by slot number and revision.
    if (designView)
        return daskel::hw::describeParameter (deckIds[(size_t)slot], usesLegacyTexts (processor));
    return daskel::ui::playTooltip (slot, processor.dspRevision.load());
}

void DaskelAudioProcessorEditor::bindDeck()
{
    juce::Component::SafePointer<DaskelAudioProcessorEditor> safe (this);
    // An empty id matches every slot, so all open entries end while their wells still exist.
    cancelValueEditing ({});
    if (safe == nullptr)
        return;

    for (int i = 0; i < daskel::ui::numDeckSlots; ++i)
    {
        deckKnobs[(size_t)i]->cancelPendingInteraction();
        if (safe == nullptr)
            return;
        // bindSlot returns early for a slot without a parameter, so the old well and attachment
        // have to go here. It also keeps two attachments from listening to one knob while the new
        // one sets its range.
        deckWells[(size_t)i].reset();
        deckAttachments[(size_t)i].reset();
        bindSlot (i);
        // 0 equals neither 1 (free) nor 2 (locked), so the refresh below builds the tooltip even
        // when lock and badge already match.
        deckHoldState[(size_t)i] = 0;
    }

    refreshDeckAvailability();
    if (safe == nullptr)
        return;
    layoutContent();
    markFaceplateDirty();
    content.repaint();
}

void DaskelAudioProcessorEditor::bindSlot (int i)
{
    auto& knob = *deckKnobs[(size_t)i];
    const auto id = daskel::ui::slotParameterId (designView, screen.shownStage, i);
    deckIds[(size_t)i] = id;
    knob.setComponentID (id);

    auto* parameter = id.isNotEmpty() ? processor.parameters.getParameter (id) : nullptr;
    // A slot without a parameter stays as a locked, blank knob with no well. Its callback is
    // cleared because it still carries the former id.
    if (parameter == nullptr)
    {
        knob.setLocked (true);
        knob.setDormant (false, {});
        knob.setTooltip ({});
        knob.onInteraction = nullptr;
        return;
    }

    deckAttachments[(size_t)i] =
        std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (processor.parameters, id, knob);
    const auto feel = daskel::hw::feelFor (*parameter);
    knob.setFeel (feel);
    // Set after the attachment is made, because the JUCE attachment's constructor installs its own
    // text function on the slider and would overwrite this one.
    knob.textFromValueFunction = [id] (double v) { return daskel::hw::shortValueText (id, (float)v); };
    knob.setLocked (false);
    knob.setDormant (false, {});

    const auto base = slotBaseTooltip (i);
    knob.setTooltip (base);
    deckTooltipReason[(size_t)i] = {};

    auto well = std::make_unique<daskel::hw::ValueWell> (*parameter, parameter->getName (64),
                                                         base + daskel::ui::wellHint, false);
    well->formatter = [id] (float v) { return daskel::hw::shortValueText (id, v); };
    well->setColours (daskel::hw::colours::wellFill, daskel::hw::colours::readout,
                      designView ? daskel::hw::colours::stageAccent (screen.shownStage) : daskel::hw::colours::accent);
    well->hideCaption();
    well->setUiScale (1.0f);
    vantor4::ui::setEntryFeel (well.get(), feel);
    well->setTextConverters ([id] (float v) { return daskel::hw::preciseValueText (id, v); },
                             [id] (const juce::String& t) { return daskel::hw::parseValueText (id, t); });
    well->setComponentID (id);

    juce::Component::SafePointer<DaskelAudioProcessorEditor> safe (this);
    juce::Component::SafePointer<daskel::hw::ValueWell> safeWell (well.get());
    // The callback passes its own control as the source, so that touching it settles the
    // parameter's other editors but not the one being used.
    well->onBeforeEdit = [safe, safeWell, id]
    {
        if (safe != nullptr)
            safe->controlTouched (id, safeWell.getComponent());
    };
    juce::Component::SafePointer<daskel::hw::FilmStripKnob> safeKnob (&knob);
    knob.onInteraction = [safe, safeKnob, id]
    {
        if (safe != nullptr)
            safe->controlTouched (id, safeKnob.getComponent());
    };

    // The canvas keeps only a plain pointer; deckWells owns the well, and destroying it there also
    // takes it off the canvas.
    content.addAndMakeVisible (*well);
    deckWells[(size_t)i] = std::move (well);
}

// Runs on every shown frame, so it compares first and touches a control, its tooltip or the
// faceplate only where something differs.
void DaskelAudioProcessorEditor::refreshDeckAvailability()
{
    juce::Component::SafePointer<DaskelAudioProcessorEditor> safe (this);
    const daskel::ui::RawValue raw = [this] (const juce::String& id) { return rawValue (id); };
    const int revision = processor.dspRevision.load();

    for (int i = 0; i < daskel::ui::numDeckSlots; ++i)
    {
        const auto id = deckIds[(size_t)i];
        auto* knob = deckKnobs[(size_t)i].get();
        auto* well = deckWells[(size_t)i].get();
        if (id.isEmpty() || knob == nullptr || well == nullptr)
            continue;

        const auto state = daskel::ui::slotState (id, designView, revision, raw);
        if (state.locked != knob->isLocked())
        {
            // A lock change in either direction first ends open edits of this parameter.
            cancelValueEditing (id);
            if (safe == nullptr)
                return;
            knob->setLocked (state.locked);
            if (safe == nullptr)
                return;
            well->setEnabled (!state.locked);
            // Scale marks, label strength and badge are baked into the cached faceplate, so a
            // repaint alone would show the old state.
            markFaceplateDirty();
            content.repaint();
        }

        const bool dormant = state.badge.isNotEmpty();
        bool rebuild = false;
        if (dormant != knob->isDormant() || state.badge != knob->getBadge())
        {
            rebuild = state.badge != knob->getBadge();
            knob->setDormant (dormant, state.badge);
            markFaceplateDirty();
            content.repaint();
        }
        // A new reason under the same badge (CLEAN's two texts) is shown at once too.
        if (dormant && state.reason != deckTooltipReason[(size_t)i])
            rebuild = true;
        // A lock change alone also gets past this test: a slot held as 1 that is now locked needs
        // 2.
        if (!rebuild && deckHoldState[(size_t)i] == (state.locked ? 2 : 1))
            continue;

        deckHoldState[(size_t)i] = state.locked ? 2 : 1;
        deckTooltipReason[(size_t)i] = state.reason;
        const auto tip = daskel::ui::slotTooltip (slotBaseTooltip (i), state);
        knob->setTooltip (tip);
        well->setTooltip (tip + daskel::ui::wellHint);
    }
}

void DaskelAudioProcessorEditor::controlTouched (const juce::String& id, juce::Component* source)
{
    juce::Component::SafePointer<DaskelAudioProcessorEditor> safe (this);
    cancelValueEditing (id, source);
    if (safe == nullptr)
        return;

    // Band 0 means the parameter is not an EQ gain, and nothing more is to be done.
    const int band = daskel::ui::eqGainBand (id);
    if (band == 0)
        return;
    // For bands 1 and 5 a raw type of 2 or more leaves the band switch alone; types 0 and 1 go on.
    if (band == 1 || band == 5)
        if (const auto* type = processor.parameters.getRawParameterValue (band == 1 ? "eq1Type" : "eq5Type");
            type != nullptr && type->load() > 1.5f)
            return;
    auto* bandSwitch = processor.parameters.getParameter ("eq" + juce::String (band) + "On");
    if (bandSwitch == nullptr || bandSwitch->getValue() > 0.5f)
        return;
    // The gesture pair lets the host record the switch as one complete edit. The value is
    // normalised, so 1.0 is on.
    bandSwitch->beginChangeGesture();
    bandSwitch->setValueNotifyingHost (1.0f);
    bandSwitch->endChangeGesture();
    if (safe != nullptr)
        refreshDeckAvailability();
}

// Settles the deck, the screen's cells and the dock for one parameter, or for all of them when the
// id is empty. The control given as leaveAlone is skipped.
void DaskelAudioProcessorEditor::cancelValueEditing (const juce::String& id, juce::Component* leaveAlone)
{
    juce::Component::SafePointer<DaskelAudioProcessorEditor> safe (this);
    for (int i = 0; i < daskel::ui::numDeckSlots; ++i)
    {
        if (id.isNotEmpty() && deckIds[(size_t)i] != id)
            continue;
        if (auto* knob = deckKnobs[(size_t)i].get(); knob != nullptr && knob != leaveAlone)
        {
            knob->cancelPendingInteraction();
            if (safe == nullptr)
                return;
        }
        if (auto* well = deckWells[(size_t)i].get(); well != nullptr && well != leaveAlone)
        {
            // Flushed first, so a value still held back goes out before the entry closes.
            well->getCoalescer().flush();
            if (safe == nullptr || deckWells[(size_t)i] == nullptr)
                return;
            well->cancelEditing();
        }
    }
    screen.settleCells (id, leaveAlone);
    if (safe == nullptr)
        return;
    // Of the single parameters only matchAmount reaches the dock.
    if (id.isEmpty() || id == "matchAmount")
        dock.settleEdits();
}
