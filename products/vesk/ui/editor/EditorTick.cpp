/*
 * Drives the editor over time: onFrame advances the animations by the elapsed milliseconds, and
 * timerCallback brings captions, pages, title and frame parts up to date. onFrame gathers in one
 * flag whether something moved and hands it to the pacer; frameHasNews is the test that lets a
 * resting frame clock start again. The glow and low-keep rules live in plain functions, and the
 * methods here feed them processor state and push the results into components. The remaining
 * methods drop typed notes, consult the arbiter and manage keyboard focus. Several hold a local
 * weak pointer across calls so they can stop if the editor is destroyed meanwhile.
 */
#include "products/vesk/processor/VeskAudioProcessor.h"
#include "products/vesk/ui/editor/VeskAudioProcessorEditor.h"
#include "products/vesk/ui/frame/KeyGlow.h"
#include "products/vesk/ui/frame/VoiceSnapshot.h"
#include "products/vesk/ui/library/LibraryView.h"
#include "products/vesk/ui/obj/Animated.h"
#include "products/vesk/ui/obj/KnobA.h"

namespace vesk_editor_tick
{
// Levels the meter reads as silence; the frame clock may rest below them.
constexpr float kQuietDb = -96.0f;

// An id without a parameter gives nullopt rather than a default, so lowKeepMarkFor can tell a
// missing parameter from one at zero.
std::optional<float> rawValue (VeskAudioProcessor& processor, const char* id)
{
    if (auto* value = processor.parameters.getRawParameterValue (id))
        return value->load();
    return std::nullopt;
}
} // namespace vesk_editor_tick

void VeskAudioProcessorEditor::onFrame (float ms)
{
    using namespace vesk::ui;
    const juce::WeakReference<VeskAudioProcessorEditor> weak (this);
    bool moved = false;

    if (glassWindow != nullptr && glassWindow->isVisible() && glassWindow->advance (ms))
    {
        glassWindow->repaintGlass();
        moved = true;
    }

    keyboard.setOpaque (false);
    const bool keyArt = frame::hasKeyArt();
    // vectorKeys must be the opposite of keyArt, so equality means the keyboard is out of step.
    // Repainting only on that flip avoids a repaint in every frame.
    if (keyboard.vectorKeys == keyArt)
    {
        keyboard.vectorKeys = !keyArt;
        keyboard.repaint();
    }
    if (keyArt && frame::advanceKeyGlow (getFrame().keyBed.glow, processor.keyboardState, ms))
    {
        getFrame().keyBed.repaint();
        moved = true;
    }

    if (isLibraryShowing() && libraryView->advanceLens (ms))
        moved = true;

    // Each advance call sits in its own condition and not behind the moved flag, so one moving
    // control never keeps the later ones from advancing.
    for (auto* control : animatedControls)
        if (control != nullptr && control->advance (ms))
            moved = true;
    // Everything below reads members, so the frame ends here if the calls above destroyed the
    // editor.
    if (weak == nullptr)
        return;

    auto& out = getFrame().outCheek;
    // This has to be a copy taken ahead of feedMeter: the comparison below needs the steps from
    // before the new level went in. The clock also stays busy while the meter is unsettled, even
    // in a frame where no step changed.
    const auto before = out.meter();
    out.feedMeter (processor.outputPeakDb.load (std::memory_order_relaxed), ms);
    const auto& after = out.meter();
    moved = moved || after.levelSteps != before.levelSteps || after.holdSteps != before.holdSteps ||
            !vesk::ui::frame::outMeterSettled (after);

    advancePlayGlow (ms);

    if (auto* page = builtPage (currentPage); page != nullptr && page->advance (ms))
    {
        page->repaint();
        moved = true;
    }
    // The 1500 ms match the limit in the glow rule, so frames keep coming until the glow has had
    // its chance to switch off. Without this a silent, motionless editor could rest with the glow
    // still lit.
    pacer.frameMoved (moved || playGlow.msSinceSound < 1500.0f);
}

// Takes whether voices sound from a snapshot, lets the plain rule of the same name update
// playGlow, and passes the glow on to pages, knobs and library only in the frame where it flips.
void VeskAudioProcessorEditor::advancePlayGlow (float ms)
{
    const auto snapshot = vesk::ui::frame::takeVoiceSnapshot (processor);
    if (!vesk::ui::editor::advancePlayGlow (playGlow, snapshot.sounding, ms))
        return;
    pageGlow = playGlow.glow;
    for (auto& page : pages)
        if (page != nullptr)
            page->setGlow (playGlow.glow);
    if (performance != nullptr)
    {
        for (auto* knob : { performance->glideKnob, performance->outKnob })
            if (knob != nullptr)
                knob->setGlow (playGlow.glow);
        for (auto* knob : performance->macroKnobs)
            if (knob != nullptr)
                knob->setGlow (playGlow.glow);
    }
    if (libraryView != nullptr)
        libraryView->setMacroGlow (playGlow.glow);
}

bool VeskAudioProcessorEditor::frameHasNews()
{
    // Sound, a held key or the library's lens wake the resting frame clock.
    if (processor.outputPeakDb.load (std::memory_order_relaxed) > vesk_editor_tick::kQuietDb ||
        processor.engine.published.peakVoiceLevel.load (std::memory_order_relaxed) > 0.0f || isLibraryShowing())
        return true;
    // The mask 0xffff covers all 16 MIDI channels, and the loop all 128 notes, so a held key
    // counts even when it makes no sound.
    for (int note = 0; note < 128; ++note)
        if (processor.keyboardState.isNoteOnForChannels (0xffff, note))
            return true;
    return false;
}

void VeskAudioProcessorEditor::timerCallback()
{
    const juce::WeakReference<VeskAudioProcessorEditor> weak (this);
    refreshPerformanceCaptions();
    refreshPages();
    // Refreshing captions and pages may end the editor; the frame parts below belong to it.
    if (weak == nullptr)
        return;
    if (isLibraryShowing())
        libraryView->refreshMacros();
    refreshSoundTitle();
    auto& f = getFrame();
    f.rail.refresh();
    f.sill.refresh();
    f.macroRow.refresh();
    f.outCheek.refresh();
    refreshLowKeepMark();
    if (!isLibraryShowing())
    {
        setLibraryKeyLit (false);
        if (glassWindow != nullptr)
            glassWindow->setLibraryOpen (false);
    }
}

void VeskAudioProcessorEditor::refreshPages()
{
    // Play first, Source last, the shown page of the others between.
    static constexpr int order[] = { 0, 5, 3, 6, 1, 7, 2 };
    for (const int page : order)
        if (auto* plate = builtPage (page);
            plate != nullptr && vesk::ui::editor::refreshedByTimer (page, page == currentPage))
            plate->refresh();
}

// Rebuilds the mark that is on the bed now and compares it with the wanted one, so the timer
// repaints the key bed only when the mark appears, goes or changes. The glow's composite is marked
// dirty before the repaint.
void VeskAudioProcessorEditor::refreshLowKeepMark()
{
    using namespace vesk_editor_tick;
    auto wanted = vesk::ui::editor::lowKeepMarkFor (currentPage, rawValue (processor, "drvOn"),
                                                    rawValue (processor, "drvLowKeep"));
    auto& bed = getFrame().keyBed;
    std::optional<vesk::ui::editor::LowKeepMark> shown;
    if (bed.marker)
        shown = vesk::ui::editor::LowKeepMark{ bed.marker->frequency, bed.marker->label };
    if (!vesk::ui::editor::marksDiffer (wanted, shown))
        return;
    if (wanted)
        bed.marker = vesk::ui::frame::KeyBed::Marker{ wanted->frequency, wanted->label };
    else
        bed.marker.reset();
    bed.glow.compositeDirty = true;
    bed.repaint();
}

bool VeskAudioProcessorEditor::prepareControl (juce::Component* control)
{
    if (closing)
        return false;
    const juce::WeakReference<VeskAudioProcessorEditor> weak (this);
    // The weak pointer is tested after the arbiter's call, because that call may destroy the
    // editor, and before layoutPending is read. A pending layout is carried out only once the
    // arbiter has agreed.
    if (!arbiter.prepareControl (control) || weak == nullptr)
        return false;
    if (layoutPending)
        layoutWindow();
    return true;
}

bool VeskAudioProcessorEditor::idle()
{
    return !closing && arbiter.idle();
}

// False means the editor went away while the typed notes were dropped, so callers must test the
// result before they touch the editor again.
bool VeskAudioProcessorEditor::beforeTyping()
{
    const juce::WeakReference<VeskAudioProcessorEditor> weak (this);
    dropTypedNotes();
    return weak != nullptr;
}

void VeskAudioProcessorEditor::hold (bool raise)
{
    arbiter.hold (raise);
}

void VeskAudioProcessorEditor::visibilityChanged()
{
    const juce::WeakReference<VeskAudioProcessorEditor> weak (this);
    renderer.applyTo (*this);
    if (weak != nullptr && !isVisible() && beforeTyping())
        prepareControl (nullptr);
    takeFocusWhenShown();
}

void VeskAudioProcessorEditor::parentHierarchyChanged()
{
    renderer.applyTo (*this);
    takeFocusWhenShown();
}

void VeskAudioProcessorEditor::takeFocusWhenShown()
{
    // Keys reach the editor whenever no child takes them, also before the
    // first click into a host's window.
    if (isShowing() && !hasKeyboardFocus (true))
        grabKeyboardFocus();
}

void VeskAudioProcessorEditor::focusLost (FocusChangeType)
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    // Focus that moves to a child of the editor is no loss and changes nothing. Only focus going
    // outside, or to no component at all, drops the typed notes and prepares for no control.
    if (focused != this && (focused == nullptr || !isParentOf (focused)) && beforeTyping())
        prepareControl (nullptr);
}
