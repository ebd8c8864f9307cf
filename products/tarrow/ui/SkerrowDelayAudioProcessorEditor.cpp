/*
 * Builds the delay's editor, then keeps engine selection, open gestures and layout in step. The
 * constructor makes the header, the stage, the two engine columns and the strip, gives the window
 * its size and starts the frame clock last. Selecting a lane on the stage or pressing a column
 * leads to the same pair of updates, the accent and the column focus. Ending a gesture can destroy
 * the editor, so the callbacks wired here hold a SafePointer.
 */
#include "products/tarrow/ui/SkerrowDelayAudioProcessorEditor.h"

#include "products/tarrow/ui/ParameterGesture.h"
#include "products/tarrow/ui/SpriteBlend.h"
#include "shared/ui/ButtonAttachment.h"
#include "shared/ui/GlassFonts.h"
#include "shared/ui/editor/BrandMark.h"

using skerrowui::EditorLayout;

namespace
{
using vantor4::ui::FeelSpec;

// One knob of the global strip. The row's position in the table is its index in stripKnobs and in
// layout.knobs.
struct StripKnobRow
{
    const char* label;
    const char* id;
    double reset;
    skerrowui::ValueTextFunction text;
    FeelSpec feel;
    const char* tooltip;
};

// Each row states its reset value twice, as reset and as the fifth argument of makeFeel (250 and
// 250 for REL), so a new default has to go into both.
std::vector<StripKnobRow> stripRows()
{
    using skerrowui::decimalsText;
    const auto percent = decimalsText (1, " %");
    const auto ms = decimalsText (1, " ms");
    return {
        { "SWING", "swing", 50, percent, skerrowui::makeFeel (FeelSpec::offset, 5, 1, 0, 50),
          "SWING — shuffles synced repeats; 50 % straight, 66.7 % triplet feel. Double-click resets" },
        { "NUDGE", "nudge", 0, ms, skerrowui::makeFeel (FeelSpec::offset, 1, 0.1, 0, 0),
          "NUDGE — every repeat ahead of (-) or behind (+) the pocket; ±30 ms. Double-click resets" },
        { "AMT", "duckAmount", 0, percent, skerrowui::makeFeel (FeelSpec::offset, 5, 1, 0, 0),
          "DUCK — how far repeats dip under the dry signal; 0–100 %. Double-click resets" },
        { "ATK", "duckAttack", 5, ms, skerrowui::makeFeel (FeelSpec::logRatio, 1.1, 1.02, 1, 5),
          "DUCK ATTACK — how fast the dip clamps on when the dry hits; 0.1–100 ms. Double-click resets" },
        { "REL", "duckRelease", 250, decimalsText (0, " ms"),
          skerrowui::makeFeel (FeelSpec::logRatio, 1.1, 1.02, 1, 250),
          "DUCK RELEASE — how fast repeats bloom back after the dry drops; 20–2000 ms. Double-click resets" },
        { "MIX", "mix", 22, percent, skerrowui::makeFeel (FeelSpec::offset, 5, 1, 0, 22),
          "MIX — dry is preserved to 50 %, wet reaches unity from 50 % (send-friendly). Double-click resets" },
        { "WIDTH", "globalWidth", 100, percent, skerrowui::makeFeel (FeelSpec::offset, 5, 1, 0, 100),
          "WIDTH — stereo width of the whole output, dry and wet; 0–200 %. Double-click resets" },
        { "OUTPUT", "outTrim", 0, decimalsText (1, " dB"),
          skerrowui::makeFeel (FeelSpec::offset, 0.5, 0.1, 0, 0, 1, 0.35),
          "OUTPUT — final trim after the mix; ±24 dB. Double-click resets" },
    };
}
} // namespace

juce::Colour SkerrowDelayAudioProcessorEditor::characterColour (int character)
{
    return skerrowui::EchoStageDisplay::characterColour (character);
}

SkerrowDelayAudioProcessorEditor::SkerrowDelayAudioProcessorEditor (SkerrowDelayAudioProcessor& p)
    : juce::AudioProcessorEditor (p), processor (p), presets (p, p.makeUserPresetAdapter(), *this), stage (p)
{
    // paint fills every pixel: the host's window beneath is not painted under it.
    setOpaque (true);
    setLookAndFeel (&lookAndFeel);
    auto& tree = processor.parameters;
    // getRawParameterValue gives null for an unknown id; tickFrame then reads that engine's
    // character as 0.
    characterSources = { tree.getRawParameterValue ("a_character"), tree.getRawParameterValue ("b_character") };

    setUpHeader();

    if (vantor4::ui::detail::SharedSettingsFile::getBool (tooltipHost.settings, "reduceVisualEffects", false))
    {
        framePacer.minimumInterval = 0.03;
        stage.setReducedEffects (true);
    }

    juce::Component::SafePointer<SkerrowDelayAudioProcessorEditor> safe (this);
    addAndMakeVisible (stage);
    stage.onLaneSelected = [safe] (int)
    {
        if (safe == nullptr)
            return;
        safe->updateAccent (true);
        safe->updateColumnFocus();
    };
    stage.onLaneTouched = [safe] (int lane)
    {
        if (safe != nullptr)
            safe->finishEngineEdits (lane);
    };

    addAndMakeVisible (floatingBar);
    for (int i = 0; i < 2; ++i)
    {
        auto column = std::make_unique<skerrowui::EngineColumn> (processor, i);
        column->onMouseDown = [safe, i]
        {
            if (safe != nullptr)
                safe->focusEngine (i);
        };
        column->onInteract = [safe, i]
        {
            if (safe == nullptr)
                return;
            // A press in a column closes a drag still open on the stage before the focus moves.
            // Closing it can destroy the editor, hence the second test.
            safe->stage.endInteraction();
            if (safe != nullptr)
                safe->focusEngine (i);
        };
        floatingBar.addAndMakeVisible (*column);
        columns[(size_t)i] = std::move (column);
    }
    updateColumnFocus();

    setUpStrip();

    // The header opens as the host poll leaves it: no change mid-reveal.
    syncSlotButtons();
    undoButton.setEnabled (processor.undoManager.canUndo());
    redoButton.setEnabled (processor.undoManager.canRedo());
    // Both engineCharacter entries are still -1 and the window is not showing, so the fallback
    // colour is set without a fade. The first frame reads the real characters and snaps too,
    // because -1 counts as unknown.
    updateAccent (true);
    buildShortcuts();
    setWantsKeyboardFocus (true);

    setTitle ("Talvane Tarrow Delay");
    setDescription ("Dual-engine character delay with depth staging");

    // The size before the limits: limits on an empty window lay it out once at
    // the smallest size on the way.
    setResizable (true, true);
    // setSize runs resized() at once, and that uses columns and stripKnobs without null tests, so
    // both must be filled by now.
    setSize (EditorLayout::defaultWidth, EditorLayout::defaultHeight);
    setResizeLimits (EditorLayout::minWidth, EditorLayout::minHeight, EditorLayout::maxWidth, EditorLayout::maxHeight);
    if (auto* sizeRule = getConstrainer())
        sizeRule->setFixedAspectRatio ((double)EditorLayout::defaultWidth / (double)EditorLayout::defaultHeight);

    reveal.staggerMs = 40.0f;
    reveal.durationMs = 280.0f;
    reveal.travel = 8.0f;
    // applyReveal uses index 0 for the header and 2 for the floating bar and the strip, so count
    // must stay above 2.
    reveal.count = 3;
    reveal.elapsedMs = 0.0f;
    reveal.state = vantor4::glass::Reveal::hidden;
    for (int group = 0; group < 2; ++group)
    {
        // revealGroup leaves out null controls, so the routing selector and the knobs must exist
        // before the layers take their lists.
        revealLayers[(size_t)group].setComponents (*this, revealGroup (group));
        revealLayers[(size_t)group].blit = &skerrowui::blitSpriteAt;
    }
    // Puts the items in their hidden state before a first paint; tickFrame advances the reveal
    // from here.
    applyReveal();

    framePacer.isActive = [safe] { return safe != nullptr && safe->isShowing(); };
    framePacer.hasNews = [safe] { return safe != nullptr && safe->hasNews(); };
    framePacer.onFrame = [safe] (float ms)
    {
        if (safe != nullptr)
            safe->tickFrame (ms);
    };
    framePacer.start();
}

SkerrowDelayAudioProcessorEditor::~SkerrowDelayAudioProcessorEditor()
{
    // The children and the processor are still alive here, so a gesture the host has seen begin
    // can still be ended.
    finishPendingGestures();
    framePacer.onFrame = nullptr;
    // lookAndFeel is a member and goes before the Component base, which must not keep pointing at
    // it.
    setLookAndFeel (nullptr);
}

void SkerrowDelayAudioProcessorEditor::setUpStrip()
{
    auto& tree = processor.parameters;
    // The row count must equal numStripKnobs: a row too many writes past the end of stripKnobs, a
    // row too few leaves a null knob that resized() dereferences.
    const auto rows = stripRows();
    juce::Component::SafePointer<SkerrowDelayAudioProcessorEditor> safe (this);
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const auto& row = rows[i];
        auto knob = std::make_unique<skerrowui::UtilityKnob> (tree, row.id, row.label, row.reset, row.feel);
        knob->setValueText (row.text);
        knob->getSlider().setTooltip (row.tooltip);
        knob->onInteraction = [safe]
        {
            if (safe != nullptr)
                safe->stage.endInteraction();
        };
        addAndMakeVisible (*knob);
        stripKnobs[i] = std::move (knob);
    }

    freezeButton.setTooltip ("FREEZE — holds the loops forever: input mutes, repeats sustain, click-free in and out");
    killDryButton.setTooltip ("KILL DRY — mutes the dry path; for send/return use");
    lockButton.setTooltip ("LOCK — keeps MIX where it is when presets or A/B load");
    for (auto* b : { &freezeButton, &killDryButton, &lockButton })
    {
        // The attachment writes the toggle state after a click, so a click has to flip it; without
        // this the parameter would keep its value.
        b->setClickingTogglesState (true);
        addAndMakeVisible (*b);
    }
    freezeAttachment = vantor4::ui::makeButtonAttachment (tree, "freeze", freezeButton);
    killDryAttachment = vantor4::ui::makeButtonAttachment (tree, "killDry", killDryButton);
    lockAttachment = vantor4::ui::makeButtonAttachment (tree, "mixLock", lockButton);
}

// Closes the stage's gesture, then the columns', then the strip knobs'. The SafePointer is a
// local, so it can still be tested after a call that deleted the editor, before a member is read
// again. Callers must stop at false and leave the members alone.
bool SkerrowDelayAudioProcessorEditor::finishPendingGestures()
{
    juce::Component::SafePointer<SkerrowDelayAudioProcessorEditor> safe (this);
    stage.endInteraction();
    if (safe == nullptr)
        return false;
    for (auto& column : columns)
        if (column != nullptr && (!column->finishPendingEdits() || safe == nullptr))
            return false;
    for (auto& knob : stripKnobs)
    {
        if (knob != nullptr)
            knob->endInteraction();
        if (safe == nullptr)
            return false;
    }
    return true;
}

// Closes a column's open edits when its lane is touched on the stage. An engine outside 0 and 1 is
// clamped: -1 gives column 0, 5 gives column 1.
void SkerrowDelayAudioProcessorEditor::finishEngineEdits (int engine)
{
    if (auto& column = columns[(size_t)juce::jlimit (0, 1, engine)])
        column->finishPendingEdits();
}

// The early return keeps a press in the selected engine's column from starting the accent fade
// again. The updates below do not depend on selectLane calling onLaneSelected.
void SkerrowDelayAudioProcessorEditor::focusEngine (int engine)
{
    if (engine == stage.getSelectedLane())
        return;
    stage.selectLane (engine);
    updateAccent (true);
    updateColumnFocus();
}

// Compares each index with the stage's selected lane, where the selection is kept, so at most one
// column is focused.
void SkerrowDelayAudioProcessorEditor::updateColumnFocus()
{
    for (int i = 0; i < 2; ++i)
        if (columns[(size_t)i] != nullptr)
            columns[(size_t)i]->setFocused (stage.getSelectedLane() == i);
}

void SkerrowDelayAudioProcessorEditor::showEnginePage (int page)
{
    if (auto& column = columns[(size_t)juce::jlimit (0, 1, stage.getSelectedLane())])
        column->showPage (page);
}

void SkerrowDelayAudioProcessorEditor::visibilityChanged()
{
    if (!isVisible())
        finishPendingGestures();
    rendererPreference.applyTo (*this);
}

void SkerrowDelayAudioProcessorEditor::parentHierarchyChanged()
{
    showingForFrames.forget(); // another window: asked again at the next frame
    rendererPreference.applyTo (*this);
}

void SkerrowDelayAudioProcessorEditor::resized()
{
    const bool mark = vantor4::glass::brandMarkImage().isValid();
    layout = EditorLayout::compute (
        getWidth(), getHeight(), mark,
        [] (float height, float kerning)
        { return vantor4::glass::makeKernedFont (height, kerning, true).getStringWidthFloat ("TARROW"); });

    if (routing != nullptr)
        routing->setBounds (layout.routing);
    presets.presetBox.setBounds (layout.presetBox);
    previousButton.setVisible (layout.stepButtonsVisible);
    nextButton.setVisible (layout.stepButtonsVisible);
    previousButton.setBounds (layout.previous);
    nextButton.setBounds (layout.next);
    presets.slotA.setBounds (layout.slotA);
    presets.slotB.setBounds (layout.slotB);
    presets.copyButton.setBounds (layout.copy);
    undoButton.setBounds (layout.undo);
    redoButton.setBounds (layout.redo);
    bypassButton.setBounds (layout.bypass);
    optionsButton.setBounds (layout.options);

    for (size_t i = 0; i < stripKnobs.size(); ++i)
        stripKnobs[i]->setBounds (layout.knobs[i]);
    freezeButton.setBounds (layout.freeze);
    killDryButton.setBounds (layout.killDry);
    lockButton.setBounds (layout.lock);

    stage.setBounds (layout.stage);
    stage.setBottomInset (layout.stageBottomInset);
    floatingBar.setBounds (layout.floatingBar);
    for (size_t i = 0; i < columns.size(); ++i)
        columns[i]->setBounds (layout.columns[i]);
    // Uses the new bounds of both the bar and the stage, so it comes last. With the stage at (0,
    // 50) and the bar at (20, 300) sized 800 by 200, the covered area in stage coordinates is (37,
    // 267) sized 766 by 166, once the reveal is over.
    coverStage();
}
