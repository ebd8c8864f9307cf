/*
 * Advances the editor by one frame: frameTick moves the reveal and accent fade, feeds the engine's
 * levels to the meters and display, then compares mode, restored state and program with what was
 * last shown. The moving parts report whether they moved, and the combined result goes to
 * framePacer as the last step. Changes are found by comparison with lastMode, the two serials and
 * shownProgram, so those fields must be updated together with the controls they describe.
 * syncPresetName does this for restored names, and hasNews watches the sources that can wake a
 * resting clock.
 */
#include "products/gendle/CompressorAudioProcessor.h"
#include "products/gendle/ui/CompressorAudioProcessorEditor.h"

// One frame: reveal and accent fade, release enable, meters and display,
// threshold box, then mode, program and restored-state changes from anywhere.
// Once nothing moves the frame clock rests until hasNews sees a change.

bool CompressorAudioProcessorEditor::showsForFrame()
{
    return showingForFrames.check (*this, frameClock(), [this] { return showingCheck ? showingCheck() : isShowing(); });
}

void CompressorAudioProcessorEditor::frameTick (float dt)
{
    if (!showsForFrame())
        return;

    // Anything that moves in this frame keeps the frame clock at full rate.
    bool moving = false;
    if (reveal.state != vantor4::glass::Reveal::shown)
    {
        moving = true;
        if (reveal.state == vantor4::glass::Reveal::hidden)
            reveal.state = vantor4::glass::Reveal::running;
        reveal.elapsedMs += std::max (dt, 0.0f);
        // The reveal ends when the last item has started and finished, but not before 520 ms. With
        // 3 items staggered by 100 ms and lasting 400 ms each, that is 2 * 100 + 400 = 600 ms.
        if (reveal.elapsedMs >= std::max (520.0f, (float)(reveal.count - 1) * reveal.staggerMs + reveal.durationMs))
            reveal.state = vantor4::glass::Reveal::shown;
        // Applied after the state may have become shown, so the closing frame also puts the
        // finished look on the controls.
        applyReveal();
        repaint();
    }

    if (accentFade.durationMs > 0.0f && accentFade.elapsedMs < accentFade.durationMs)
    {
        moving = true;
        // Clamping to the duration makes the last step land exactly on the target colour and turns
        // the condition above false for the next frame.
        accentFade.elapsedMs = std::min (accentFade.durationMs, accentFade.elapsedMs + std::max (dt, 0.0f));
        applyAccent (accentFade.current());
    }

    const int mode = (int)modeValue->load();
    releaseKnob.setEnabled (!(mode == modeClean && autoReleaseValue->load() > 0.5f));

    const auto& meters = compressor.engine.meters;
    inputMeter.peakDb = meters.inputPeakDb.load (std::memory_order_relaxed);
    inputMeter.rmsDb = meters.inputRmsDb.load (std::memory_order_relaxed);
    outputMeter.peakDb = meters.outputPeakDb.load (std::memory_order_relaxed);
    outputMeter.rmsDb = meters.outputRmsDb.load (std::memory_order_relaxed);
    // The meters overlap the display: shown on its frames, neither repaints it between them.
    levelWaitMs += std::max (dt, 0.0f);
    const float levelInterval = 1000.0f / (float)levelRate;
    // The interval is 33.3 ms with 2 ms of tolerance: two 16 ms frames give 32 + 2, which is
    // enough, so levels show on the second frame and not the third. The remainder is clamped, so
    // after a long stall at most one further interval is owed.
    const bool showLevels = levelWaitMs + 2.0f >= levelInterval;
    if (showLevels)
        levelWaitMs = juce::jlimit (0.0f, levelInterval, levelWaitMs - levelInterval);
    // The call stands left of || so that it still runs when something else has already set moving;
    // swapped, short-circuiting would freeze the meter during other animations.
    moving = inputMeter.advance (showLevels) || moving;
    moving = outputMeter.advance (showLevels) || moving;

    const bool bypassed = bypassValue->load() > 0.5f;
    const bool thresholdMode = mode == modeTube || mode == modeClean;
    grDisplay.pushSample (meters.inputPeakDb.load (std::memory_order_relaxed),
                          meters.gainReductionDb.load (std::memory_order_relaxed));
    grDisplay.setBypassed (bypassed);
    grDisplay.setThreshold (thresholdValue->load(), thresholdMode);

    if (thresholdEntry != nullptr)
    {
        const bool show = thresholdMode && bypassValue->load() < 0.5f && !grDisplay.isThresholdShown();
        if (!show && thresholdEntry->isVisible())
        {
            // Editing is cancelled and the coalescer flushed before the box is hidden, so nothing
            // stays pending behind an invisible control.
            thresholdEntry->cancelEditing();
            thresholdEntry->getCoalescer().flush();
        }
        thresholdEntry->setVisible (show);
    }

    moving = grDisplay.advanceFrame (dt, showLevels) || moving;
    moving = modeSegments.animateHighlight() || moving;
    moving = fetRatioSegments.animateHighlight() || moving;

    if (mode != lastMode)
        applyMode();
    else if ((mode == modeFet && (int)fetRatioValue->load() == fetRatioAll) != fetAllShown)
    {
        // ALL changes the attack and release ranges without a mode change. refreshModeTexts stores
        // the new fetAllShown, which keeps this branch from running again on the next frame.
        refreshModeTexts();
        installTimeTexts();
    }

    auto& shown = compressor.sharedName;
    if (shown.restoreCount.load() != stateSerialSeen)
    {
        // shownProgram is set here and both serials in syncPresetName, so the program check below
        // does not take the restore for a new selection and clear the restored name.
        shownProgram = compressor.getCurrentProgram();
        syncPresetName();
    }
    const int program = compressor.getCurrentProgram();
    const int selects = shown.selectCount.load();
    // The select count also catches the same program being chosen again, which leaves the program
    // number unchanged.
    if (program != shownProgram || selects != programSerialSeen)
    {
        shownProgram = program;
        programSerialSeen = selects;
        presetMenu.clearCurrentName();
        // Item ids are the program index plus one, because a combo box uses id 0 for no selection.
        presetBox.setSelectedId (shownProgram + 1, juce::dontSendNotification);
    }

    framePacer.frameMoved (moving);
}

bool CompressorAudioProcessorEditor::hasNews()
{
    const auto& meters = compressor.engine.meters;
    const auto& shown = compressor.sharedName;
    // If a parameter changed, || skips the comparison of published values in this call and leaves
    // it for a later one.
    return parameterWatch.takeChange() ||
           published.changed ({ meters.inputPeakDb.load (std::memory_order_relaxed),
                                meters.inputRmsDb.load (std::memory_order_relaxed),
                                meters.outputPeakDb.load (std::memory_order_relaxed),
                                meters.outputRmsDb.load (std::memory_order_relaxed),
                                meters.gainReductionDb.load (std::memory_order_relaxed),
                                (double)shown.restoreCount.load(), (double)shown.selectCount.load(),
                                (double)compressor.getCurrentProgram() });
}

void CompressorAudioProcessorEditor::syncPresetName()
{
    auto& shown = compressor.sharedName;
    // The counts are read before the name: a restore arriving in between leaves a newer count
    // behind, and the next frame syncs again.
    stateSerialSeen = shown.restoreCount.load();
    programSerialSeen = shown.selectCount.load();
    const auto snapshot = shown.get();
    presetMenu.syncCurrentName();

    const int current = compressor.getCurrentProgram();
    const int count = compressor.getNumPrograms();
    if (snapshot.userName.isNotEmpty())
        presetBox.showPresetName (snapshot.userName, 0, false);
    else if (snapshot.factoryIndex < 0 || snapshot.factoryIndex >= count)
    {
        // Without a user name or a valid factory index, a non-zero program n selects id n + 1,
        // while program 0 leaves the box without a selection.
        if (current != 0)
            presetBox.setSelectedId (current + 1, juce::dontSendNotification);
        else
            presetBox.setSelectedId (0, juce::dontSendNotification);
    }
    else
        presetBox.showPresetName (compressor.getProgramName (snapshot.factoryIndex), snapshot.factoryIndex + 1,
                                  !(snapshot.factoryIndex == current && current != 0));
}
