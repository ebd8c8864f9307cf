/*
 * Shows and edits one engine's delay time, in milliseconds when free or as a note division when
 * synced. Parameter changes only raise a flag; tick, called repeatedly by the owner, takes the
 * flag down, has refresh rebuild the texts and repaints. An edit starts by closing whatever is
 * still open, the typed entry first and then the drag, so that each change gesture is ended once.
 * Callbacks may delete the component on the way, so a SafePointer is checked after calls that can
 * run them.
 */
#include "products/tarrow/ui/TimeBlock.h"

#include "products/tarrow/SkerrowDelayAudioProcessor.h"
#include "products/tarrow/ui/ParameterGesture.h"
#include "products/tarrow/ui/ValueText.h"
#include "shared/ui/ButtonAttachment.h"
#include "shared/ui/GlassFonts.h"

namespace skerrowui
{
namespace
{
juce::String engineLetter (int engine)
{
    return engine == 0 ? "A" : "B";
}
} // namespace

// Parameters are looked up once and kept as pointers. An id the tree doesn't know gives null, so
// each later use checks for it.
TimeBlock::TimeBlock (SkerrowDelayAudioProcessor& p, int e) : processor (p), engine (e)
{
    auto& tree = processor.parameters;
    timeId = skerrow::engineParamId (engine, "time");
    syncId = skerrow::engineParamId (engine, "sync");
    divisionId = skerrow::engineParamId (engine, "division");
    modeId = skerrow::engineParamId (engine, "timeMode");
    timeParam = tree.getParameter (timeId);
    syncParam = tree.getParameter (syncId);
    divisionParam = tree.getParameter (divisionId);
    modeParam = tree.getParameter (modeId);
    syncRaw = tree.getRawParameterValue (syncId);
    timeRaw = tree.getRawParameterValue (timeId);
    divisionRaw = tree.getRawParameterValue (divisionId);
    modeRaw = tree.getRawParameterValue (modeId);

    auto* undo = &processor.undoManager;
    coalescer.setBeforeBegin ([undo] { undo->beginNewTransaction ("Delay time"); });

    setTooltip ("TIME — drag the readout to scrub: note divisions when synced, 1–4000 ms free. Shift = fine, wheel "
                "steps, double-click resets");

    // Becomes null when the component is deleted, so a callback that runs late does nothing.
    juce::Component::SafePointer<TimeBlock> safe (this);
    syncButton.setClickingTogglesState (true);
    syncButton.setTooltip ("SYNC — locks this engine's time to the host tempo; 21 note values, triplet and dotted "
                           "included");
    addAndMakeVisible (syncButton);
    syncAttachment = vantor4::ui::makeButtonAttachment (tree, syncId, syncButton);

    tapButton.setTooltip ("TAP — tap a tempo to set this engine's free time; taps switch SYNC off");
    tapButton.onClick = [safe]
    {
        if (safe != nullptr)
            safe->tap (juce::Time::getMillisecondCounterHiRes());
    };
    addAndMakeVisible (tapButton);

    modeButton.setTooltip ("TIME MODE — REPITCH glides like a tape transport (doppler), FADE crossfades cleanly at "
                           "constant pitch");
    modeButton.onClick = [safe]
    {
        if (safe != nullptr)
            safe->toggleTimeMode();
    };
    addAndMakeVisible (modeButton);

    // All four ids share one listener and one flag; the destructor removes the same four.
    for (const auto& id : { timeId, syncId, divisionId, modeId })
        tree.addParameterListener (id, this);

    const auto prefix = "Engine " + engineLetter (engine);
    setTitle (prefix + " time");
    setDescription ("drag the readout to scrub the delay time");
    syncButton.setTitle (prefix + " sync");
    syncButton.setDescription ("sync the delay time to the host tempo");
    tapButton.setTitle (prefix + " tap tempo");
    tapButton.setDescription ("tap a tempo to set the free delay time");
    modeButton.setTitle (prefix + " time-change mode");
    modeButton.setDescription ("repitch glides like tape, fade crossfades at constant pitch");
    for (juce::Component* c : { (juce::Component*)this, (juce::Component*)&syncButton, (juce::Component*)&tapButton,
                                (juce::Component*)&modeButton })
        c->setWantsKeyboardFocus (true);

    // Without a time parameter there is no entry, so other methods test the pointer before using
    // it.
    if (timeParam != nullptr)
    {
        entry = std::make_unique<vantor4::ui::ParameterValueEntry> (*timeParam, prefix + " time", juce::String(), undo);
        entry->setShowsCaption (false);
        entry->setComponentID (timeId);
        entry->setFeel (semitoneFeel (1.0));
        // Copied so that the converter holds its own id and doesn't reach into the component.
        const auto id = timeId;
        entry->setTextConverters ([] (float v) { return juce::String (v, 2) + " ms"; },
                                  [id] (const juce::String& t) { return parseValueText (t, id); });
        entry->onBeforeEdit = [safe]
        {
            if (safe == nullptr)
                return;
            // Ends only the drag. finishPendingEdits would also cancel and hide the entry that is
            // about to be edited.
            safe->endDrag();
            // Checked again because ending a gesture runs listeners, which may have deleted the
            // component.
            if (safe != nullptr && safe->onInteraction)
                safe->onInteraction();
        };
        // Added hidden; it covers the main readout once it is shown.
        addChildComponent (*entry);
    }

    editButton.setTooltip ("Enter an exact free time, or choose a synced note division. The main readout still "
                           "scrubs and double-click resets.");
    editButton.onClick = [safe]
    {
        if (safe != nullptr)
            safe->openEdit();
    };
    addAndMakeVisible (editButton);

    // The attachment toggles SYNC; a press first ends what is open.
    syncPress = std::make_unique<PressHook> (
        [safe]
        {
            if (safe != nullptr)
                safe->beginEdit();
        });
    syncPress->attachTo (syncButton);

    setInterceptsMouseClicks (true, true);
    // Fills the texts now, as the flag is raised only by a later change and tick would not do it.
    refresh();
}

TimeBlock::~TimeBlock()
{
    // Comes first, while the parameters and the listeners are still in place, so a gesture left
    // open is ended before the component goes.
    finishPendingEdits();
    // The button keeps a plain pointer to its mouse listeners, so the hook is taken off before it
    // is destroyed.
    syncButton.removeMouseListener (syncPress.get());
    for (const auto& id : { timeId, syncId, divisionId, modeId })
        processor.parameters.removeParameterListener (id, this);
}

bool TimeBlock::isSynced() const
{
    return syncRaw != nullptr && syncRaw->load() > 0.5f;
}

int TimeBlock::currentDivision() const
{
    // The result indexes the table of divisions in refresh, so it is held to 0 to 20: a raw value
    // of 20.6 rounds to 21 and comes back as 20.
    return divisionRaw != nullptr ? juce::jlimit (0, 20, juce::roundToInt (divisionRaw->load())) : 13;
}

juce::RangedAudioParameter* TimeBlock::wheelTarget() const
{
    // Chosen afresh at each call, so it follows SYNC as it stands now. Null if that parameter was
    // not found.
    return isSynced() ? divisionParam : timeParam;
}

void TimeBlock::setAccent (juce::Colour c)
{
    accent = c;
    if (entry != nullptr)
        entry->setColours (juce::Colour (0xff171b20), juce::Colour (0xfff2f5f8), c);
    repaint();
}

void TimeBlock::parameterChanged (const juce::String&, float)
{
    // JUCE may call this from the audio thread, so no text or component is touched here; tick does
    // that work.
    dirty.store (true);
}

void TimeBlock::hideEntry()
{
    if (entry == nullptr)
        return;
    // Editing is cancelled first, then the entry's coalescer is flushed, and only then is the
    // entry hidden.
    entry->cancelEditing();
    entry->getCoalescer().flush();
    entry->setVisible (false);
}

// Can be called with nothing open or twice in a row: endDrag ends a gesture only while its flag is
// set, and clears the flag.
void TimeBlock::finishPendingEdits()
{
    juce::Component::SafePointer<TimeBlock> safe (this);
    hideEntry();
    if (safe != nullptr)
        endDrag();
}

void TimeBlock::endDrag()
{
    pressed = false;
    juce::Component::SafePointer<TimeBlock> safe (this);
    // Flushed while the gestures are still open, so a change held back lands inside its gesture.
    coalescer.flush();
    if (safe == nullptr)
        return;
    dragStarted = false;
    if (timeGestureOpen && timeParam != nullptr)
    {
        // Cleared before the gesture is ended, so a listener that leads back here doesn't end it a
        // second time.
        timeGestureOpen = false;
        timeParam->endChangeGesture();
    }
    if (safe != nullptr && divisionGestureOpen && divisionParam != nullptr)
    {
        divisionGestureOpen = false;
        divisionParam->endChangeGesture();
    }
}

void TimeBlock::refresh()
{
    if (!isSynced())
    {
        mainText = timerules::freeTimeText (timeRaw != nullptr ? timeRaw->load() : 500.0f);
        // Left empty on purpose: paint then shows the time the engine itself reports.
        subText = {};
    }
    else
    {
        const int i = currentDivision();
        mainText = skerrow::noteDivisions()[(size_t)i].label;
        subText = timerules::syncedSubText (i, (double)skerrow::DelayReadout::read (processor.core.readout.bpm));
    }
    const juce::String mode = modeRaw != nullptr && modeRaw->load() > 0.5f ? "FADE" : "REPITCH";
    // Compared first, so the button is repainted only when its mode has changed.
    if (modeButton.getButtonText() != mode)
    {
        modeButton.setButtonText (mode);
        modeButton.repaint();
    }
}

// Returns true when something shown has changed. The texts themselves change only through refresh.
bool TimeBlock::tick()
{
    // The entry sets the free time only, so it also goes when SYNC comes on while it is being
    // edited.
    if (entry != nullptr && entry->isVisible() && (!entry->isEditing() || isSynced()))
        hideEntry();

    bool changed = false;
    const float published = skerrow::DelayReadout::read (processor.core.readout.timeMs[engine]);
    // Half of the 0.1 ms step that paint shows. From 500.0 a move to 500.04 is passed over and one
    // to 500.06 is drawn as 500.1. The comparison is with the last value taken, so a slow glide
    // still shows once it adds up.
    if (std::abs (published - shownEngineTime) > 0.05f)
    {
        shownEngineTime = published;
        repaint();
        changed = true;
    }
    // Taken down before the texts are rebuilt, so a change that arrives meanwhile raises it again
    // for the next tick.
    if (dirty.exchange (false))
    {
        refresh();
        repaint();
        changed = true;
    }
    return changed;
}

// Takes the value in the parameter's own units, such as milliseconds, and converts it to the 0 to
// 1 range hosts use.
void TimeBlock::setWithGesture (juce::RangedAudioParameter* p, float realValue)
{
    if (p != nullptr)
        setAsGesture (p, p->convertTo0to1 (realValue), *this);
}

// False means the component was deleted while edits were closed or by onInteraction; the caller
// must then touch no member.
bool TimeBlock::beginEdit()
{
    juce::Component::SafePointer<TimeBlock> safe (this);
    finishPendingEdits();
    if (safe != nullptr && onInteraction)
        onInteraction();
    return safe != nullptr;
}

void TimeBlock::visibilityChanged()
{
    // A hidden component may never see the mouse released, so the drag is ended here.
    if (!isVisible())
        finishPendingEdits();
}

void TimeBlock::enablementChanged()
{
    // The same for a component disabled in the middle of a drag or while typing.
    if (!isEnabled())
        finishPendingEdits();
}

void TimeBlock::paint (juce::Graphics& g)
{
    const int w = getWidth();
    // Rows are stacked from the top with the heights resized worked out, so a change to one moves
    // those below it.
    int y = 0;
    g.setColour (juce::Colour (0xff79818c));
    g.setFont (vantor4::glass::makeKernedFont (9.5f, 0.12f, true));
    g.drawText ("TIME", 0, y, w, captionHeight, juce::Justification::centredLeft, false);
    y += captionHeight;

    g.setColour (juce::Colour (0xfff2f5f8).withAlpha ((juce::uint8) (hovered ? 255 : 240)));
    g.setFont (vantor4::glass::makeFont (mainFontSize, false));
    g.drawText (mainText, 0, y, w, mainRowHeight, juce::Justification::centredLeft, true);
    y += mainRowHeight;

    g.setColour (dragStarted ? accent : juce::Colour (0xff79818c));
    g.setFont (vantor4::glass::makeFont (11.0f, false));
    // A synced time has its own line of text; a free one shows the engine's time, which can trail
    // the set time during a glide.
    const auto sub = subText.isNotEmpty() ? subText : juce::String (shownEngineTime, 1) + " ms";
    g.drawText (sub, 0, y, w, subRowHeight, juce::Justification::centredLeft, true);
}

void TimeBlock::resized()
{
    const int width = getWidth();
    const int h = juce::jmax (getHeight(), 40);
    buttonRowHeight = juce::jlimit (20, 30, 28 * h / 100);
    captionHeight = h < 84 ? 10 : 12;
    subRowHeight = h < 84 ? 11 : 13;
    // What is left for the main text: 28 is the caption, the sub row and a gap of 3, and 4 less
    // below a height of 84. At 100 the button row is 28, the caption 12 and the sub row 13, so c
    // is 44, the font 39.6 and the main row 44.
    const int c = juce::jmax (22, h + (h < 84 ? 4 : 0) - buttonRowHeight - 28);
    mainFontSize = juce::jlimit (22.0f, 46.0f, 0.9f * (float)c);
    mainRowHeight = juce::jmin ((int)(1.18f * mainFontSize), c);

    const int b = buttonRowHeight;
    const int rowY = getHeight() - juce::jmin (getHeight(), b);
    const int rowH = juce::jmin (getHeight(), b);
    // A width of 200 gives three buttons of 64 with gaps of 4; at 300 they are 66, 66 and 70. Each
    // takes its width from what remains, so a narrow panel shortens the last one.
    const int w1 = juce::jmin (width, juce::jmin (66, (width - 8) / 3));
    syncButton.setBounds (0, rowY, w1, rowH);
    int x = w1;
    int remaining = width - w1;
    const int g1 = juce::jmin (4, remaining);
    x += g1;
    remaining -= g1;
    const int w2 = juce::jmin (remaining, juce::jmin (66, (width - 8) / 3));
    tapButton.setBounds (x, rowY, w2, rowH);
    x += w2;
    remaining -= w2;
    const int g2 = juce::jmin (4, remaining);
    x += g2;
    remaining -= g2;
    modeButton.setBounds (x, rowY, juce::jmin (remaining, 70), rowH);

    // The rows above the buttons, less the gap of 3: at a height of 100 it is 69, just the three
    // text rows.
    scrubArea = { 0, 0, width, juce::jmax (0, getHeight() - b - 3) };
    // Lies in the top right corner over the caption, and at 18 pixels or more reaches a little
    // into the main row.
    editButton.setBounds (width - 44, 0, 44, juce::jmax (18, captionHeight));
    if (entry != nullptr)
        entry->setBounds (0, captionHeight, width, juce::jmax (26, mainRowHeight));
}
} // namespace skerrowui
