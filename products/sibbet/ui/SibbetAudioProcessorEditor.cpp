/*
 * Builds the editor window, lays it out and drives its displays. The constructor wires the
 * children and their callbacks, sets the size and starts the frame pacer last. While resting, the
 * pacer asks hasNews whether something changed; while running, it calls onFrame, which refreshes
 * the analyser, the strip and the open drawer and reports whether anything still moves. Both paths
 * go through the same refresh calls, and showsForFrame keeps frames from running for a window that
 * is hidden or minimised.
 */
#include "products/sibbet/ui/SibbetAudioProcessorEditor.h"

#include "products/sibbet/ui/EditorTexts.h"
#include "products/sibbet/ui/SibbetPalette.h"
#include "shared/ui/Utf8.h"
#include "shared/ui/editor/FrameWatchdog.h"

using sibbet::Param;
using namespace sibbet::ui;

namespace
{
juce::RangedAudioParameter& parameterOf (SibbetAudioProcessor& p, Param id)
{
    // The pointer is used unchecked, so the id must be registered in the processor's parameter
    // tree.
    return *p.parameters.getParameter (sibbet::paramId (id));
}

using vantor4::ui::utf8;

// clang-format off
const KnobSpec mainKnobRows[] = {
    { "AMOUNT", Param::amount, 5.0, 1.0, 0.0, 0.0,  100.0 },
    { "RANGE",  Param::range,  0.5, 0.1, 1.0, 0.35, 6.0 },
    { "SPEED",  Param::speed,  5.0, 1.0, 0.0, 0.0,  0.0 },
    { "OUTPUT", Param::output, 0.5, 0.1, 1.0, 0.35, 0.0 },
};
// Paired with mainKnobRows by index; reordering one without the other puts tips on the wrong
// knobs.
const char* const mainKnobTips[] = { texts::amountTip, texts::rangeTip, texts::speedTip, texts::outputTip };
// clang-format on
} // namespace

SibbetAudioProcessorEditor::SibbetAudioProcessorEditor (SibbetAudioProcessor& p)
    : juce::AudioProcessorEditor (p), processor (p), tooltipHost (*this), analyzer (p), strip (p),
      styleSwitch (parameterOf (p, Param::style), parameterOf (p, Param::latencyMode)),
      listenChips (parameterOf (p, Param::listen)), learnChip ("LEARN", utf8 (texts::learnTip)),
      drawerChip ("DRAWER", utf8 (texts::drawerTip)), bypassChip ("BYPASS", utf8 (texts::bypassTip)),
      optionsChip ("OPTIONS", utf8 (texts::optionsTip)),
      bypassAttachment (parameterOf (p, Param::bypass), [this] (float v) { bypassChip.setLit (v > 0.5f); }),
      presetMenu (p.makeUserPresetAdapter(), this), presetChip (texts::defaultPresetLabel, utf8 (texts::presetTip)),
      slotAChip ("A", "Snapshot A"), slotBChip ("B", "Snapshot B"),
      copySlotChip (utf8 (texts::copyLabel), texts::copyDescription), drawer (p.parameters)
{
    // paint fills every pixel: the host's window beneath is not painted under it.
    setOpaque (true);
    // The knobs must exist before setSize below, because resized dereferences every one of them.
    for (size_t i = 0; i < mainKnobs.size(); ++i)
        mainKnobs[i] = makeKnob (p.parameters, mainKnobRows[i], false);

    for (auto* chip :
         { &learnChip, &drawerChip, &bypassChip, &optionsChip, &presetChip, &slotAChip, &slotBChip, &copySlotChip })
    {
        chip->litDeep = colours::deepAccent;
        chip->litLight = colours::litBottom;
    }

    setLookAndFeel (&lookAndFeel);
    lookAndFeel.setAccent (colours::accent, colours::brightAccent);

    // The callbacks below hold this pointer instead of a bare this, so one that runs after the
    // editor has gone does nothing.
    juce::Component::SafePointer<SibbetAudioProcessorEditor> safe (this);
    addAndMakeVisible (analyzer);
    addAndMakeVisible (strip);
    strip.onSelect = [safe] (sibbet::engine::PublishedEvent event, bool found)
    {
        if (safe != nullptr)
            safe->inspectCard.show (event, found);
    };
    for (size_t i = 0; i < mainKnobs.size(); ++i)
    {
        addAndMakeVisible (*mainKnobs[i]);
        mainKnobs[i]->setKnobTooltip (utf8 (mainKnobTips[i]));
    }

    addAndMakeVisible (styleSwitch);
    addAndMakeVisible (listenChips);
    for (auto* chip : { &learnChip, &drawerChip, &bypassChip, &optionsChip, &presetChip })
        addAndMakeVisible (*chip);
    drawerChip.setToggleable (true);
    bypassChip.setToggleable (true);
    // An attachment reports only later changes by itself; this call lights the chip for a bypass
    // that was already on when the window opened.
    bypassAttachment.sendInitialUpdate();
    installCommands();
    installPresets();
    refreshPresetChip();

    for (auto* chip : { &slotAChip, &slotBChip, &copySlotChip })
        addAndMakeVisible (*chip);
    slotAChip.setToggleable (true);
    slotBChip.setToggleable (true);
    updateSlotChips();
    copySlotChip.setTooltip (texts::copyTip);

    // The drawer and the card are added without being made visible, so both start closed. They are
    // added after the analyser and so lie above it.
    addChildComponent (drawer);
    addChildComponent (inspectCard);
    inspectCard.onClick = [safe]
    {
        if (safe != nullptr)
            safe->inspectCard.setVisible (false);
    };

    buildShortcuts();

    setWantsKeyboardFocus (true);
    setTitle ("Sibbet De-Esser");
    setDescription ("Surgical, level-tracked de-esser");

    setResizable (true, true);
    // The size before the limits: limits on an empty window lay it out once at
    // the smallest size on the way.
    setSize (EditorSize::defaultWidth, EditorSize::defaultHeight);
    setResizeLimits (EditorSize::minWidth, EditorSize::minHeight, EditorSize::maxWidth, EditorSize::maxHeight);
    startTimer (333);

    // All pacer callbacks are set before start, so the first tick already finds them.
    framePacer.minimumInterval = refreshInterval;
    // Asked on every watchdog tick: a recent "not minimised" is taken as it is.
    framePacer.isActive = [safe]
    { return safe != nullptr && safe->showsForFrame (vantor4::ui::FrameWatchdog::clockSeconds()); };
    framePacer.hasNews = [safe] { return safe != nullptr && safe->hasNews(); };
    // The shown-preset watch pauses with the frames (the restore count is news).
    framePacer.onRestingChanged = [safe] (bool resting)
    {
        if (safe == nullptr)
            return;
        if (resting)
            safe->stopTimer();
        else if (!safe->isTimerRunning())
            safe->startTimer (333);
    };
    framePacer.onFrame = [safe] (float)
    {
        if (safe != nullptr)
            safe->onFrame (vantor4::ui::FrameWatchdog::clockSeconds());
    };
    framePacer.start();
}

SibbetAudioProcessorEditor::~SibbetAudioProcessorEditor()
{
    // The look and feel is a member and is destroyed before the base component, which must not
    // point to it by then.
    setLookAndFeel (nullptr);
    stopTimer();
    keys.shortcuts.entries.clear();
}

//==============================================================================
void SibbetAudioProcessorEditor::visibilityChanged()
{
    // Applied here and on a change of parent, since the native window can appear or be replaced by
    // either route.
    rendererPreference.applyTo (*this);
}

void SibbetAudioProcessorEditor::parentHierarchyChanged()
{
    rendererPreference.applyTo (*this);
}

bool SibbetAudioProcessorEditor::isEditorShowing() const
{
    // Asks afresh on each call, unlike showsForFrame, which may reuse an answer for a short time.
    return vantor4::ui::isShowingOnScreen (*this);
}

bool SibbetAudioProcessorEditor::showsForFrame (double now)
{
    // isEditorShowing, but a window found not minimised (a round trip to the
    // display to ask) is taken as such for minimisedCheckInterval.
    const juce::Component* top = this;
    // The walk to the top runs on every call, so a hidden editor or parent is noticed at once;
    // only the minimised state is remembered.
    for (auto* c = top; c != nullptr; c = c->getParentComponent())
    {
        if (!c->isVisible())
            return false;
        top = c;
    }
    auto* peer = top->getPeer();
    if (peer == nullptr)
        return false;
    // Asked at 10.00 s, the answer serves at 10.20 s and is asked again at 10.25 s. Another
    // window, or a clock that went backwards, also forces a new question.
    if (peer == shownPeer && now >= shownAskedAt && now - shownAskedAt < minimisedCheckInterval)
        return true;
    if (peer->isMinimised())
    {
        // A minimised result is not remembered, so the next call asks again and a restored window
        // resumes without waiting out the interval.
        shownPeer = nullptr;
        return false;
    }
    shownPeer = peer;
    shownAskedAt = now;
    return true;
}

void SibbetAudioProcessorEditor::onFrame (double timestamp)
{
    if (!showsForFrame (timestamp))
        return;
    // The negative start value lets the first frame through. After a refresh at 10.000 s, a frame
    // at 10.010 s is dropped and one at 10.013 s runs.
    if (lastRefreshTime >= 0.0 && timestamp - lastRefreshTime < refreshInterval)
        return;
    lastRefreshTime = timestamp;

    // The analyser steps every frame and shows what moved at most every
    // analyzerDisplayInterval (a frame's jitter allowed).
    const bool display = lastAnalyzerDisplayTime < 0.0 ||
                         timestamp - lastAnalyzerDisplayTime >= analyzerDisplayInterval - 0.004 ||
                         timestamp < lastAnalyzerDisplayTime;
    // The limit is about 29.3 ms. With frames 16.7 ms apart, the first after a display waits and
    // the second, at 33.3 ms, shows. The time moves on only when something is shown, so the
    // waiting adds up.
    if (display)
        lastAnalyzerDisplayTime = timestamp;
    // The refresh calls may lead to the editor being closed, so each later step checks that it
    // still exists.
    juce::Component::SafePointer<SibbetAudioProcessorEditor> safe (this);
    bool moving = analyzer.refresh (display);
    if (safe == nullptr)
        return;
    // The call stands left of the || so that it runs even when the analyser has already moved;
    // swapped, the strip would stall. The drawer line below keeps the same order.
    moving = strip.refresh() || moving;
    if (safe != nullptr && drawer.isVisible())
        moving = drawer.animate() || moving;
    if (safe != nullptr)
        framePacer.frameMoved (moving);
}

bool SibbetAudioProcessorEditor::hasNews()
{
    sibbet::engine::EventRingHeader header;
    // A header that could not be read counts as -1 for both its values, so losing or regaining it
    // is itself a change.
    const bool events = processor.getEngine().events().readHeader (header);
    // Both watches are asked before either result is tested. Skipping the second when the first
    // has news would leave its change to be reported again on a later call.
    const bool parameters = parameterWatch.takeChange();
    const bool shown = published.changed (
        { processor.uiSampleRate.load (std::memory_order_relaxed), processor.essScore.load (std::memory_order_relaxed),
          processor.rideDb.load (std::memory_order_relaxed),
          processor.commandedDepthDb.load (std::memory_order_relaxed), events ? (double)header.generation : -1.0,
          events ? (double)header.count : -1.0, (double)processor.sharedName.restoreCount.load() });
    if (parameters || shown)
        return true;
    // Audio alone (silence playing too) moves the clock and fills the scopes:
    // the analyser and the strip take it in here, and only a changed picture wakes the frames.
    bool moved = analyzer.refresh();
    // As in onFrame, the refresh comes first so that the strip takes in its data whatever the
    // analyser returned.
    moved = strip.refresh() || moved;
    return moved;
}

void SibbetAudioProcessorEditor::timerCallback()
{
    // The chip is refreshed only when the restore count differs from the one last seen. While the
    // timer is stopped, the same count in hasNews wakes the frames, and they restart it.
    if (processor.sharedName.restoreCount.load() != seenPresetCounter)
        refreshPresetChip();
}

//==============================================================================
void SibbetAudioProcessorEditor::resized()
{
    // The layout is stored before any child is placed, so getLayout matches the bounds the
    // children get.
    layout = computeEditorLayout (getWidth(), getHeight());
    const auto& l = layout;

    presetChip.setBounds (l.presetChip);
    slotAChip.setBounds (l.slotA);
    slotBChip.setBounds (l.slotB);
    copySlotChip.setBounds (l.copySlot);
    analyzer.setBounds (l.analyzer);
    strip.setBounds (l.strip);
    learnChip.setBounds (l.learn);
    drawerChip.setBounds (l.drawerChip);
    bypassChip.setBounds (l.bypass);
    optionsChip.setBounds (l.options);

    // In the order of mainKnobs: amount, range, speed, output.
    const juce::Rectangle<int> knobAreas[] = { l.amount, l.range, l.speed, l.output };
    for (size_t i = 0; i < mainKnobs.size(); ++i)
    {
        mainKnobs[i]->setBounds (knobAreas[i]);
        mainKnobs[i]->setScale ((float)l.s);
    }
    styleSwitch.setBounds (l.style);
    listenChips.setBounds (l.listen);
    drawer.setBounds (l.drawer);
    inspectCard.setBounds (l.card);
}
