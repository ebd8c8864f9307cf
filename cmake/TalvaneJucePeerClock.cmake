# JUCE 7.0.5's Linux window runs a vertical-blank timer (100 Hz when the
# display reports no refresh rate) for as long as the window exists, so every
# open editor wakes the host's message thread 100 times a second with nothing
# to draw. The module library compiles juce_gui_basics from a copy whose
# window slows that clock to once a second while no vertical-blank listener
# is attached and nothing waits to be painted or blitted, and stops it once
# the back buffer is released (JUCE releases it after 3 s unused); a repaint
# or a new listener brings the full rate back.
#
# The same copy stops the desktop's pointer poll that every text field kept
# running: each registered a global mouse listener, which makes the desktop
# ask the X server for the pointer ten times a second, though all the field
# takes from it is whether the last click was its own, and only while clicks
# outside dismiss the virtual keyboard. A field now registers only then.
#
# And a text field's caret no longer blinks for ever: its timer (2.6 ticks a
# second) ran from the first time the caret was placed, focused or not, so a
# window with a dozen value boxes woke 30 times a second for carets nobody
# saw. The caret's timer now stops once its field has lost the keyboard focus;
# focus coming back places the caret again, which starts it.
#
# The window's repaint manager no longer clears each repaint rectangle of its
# back buffer before painting when nothing can show through: the window is not
# semi-transparent and the component it shows is opaque (promises to paint
# every pixel of its bounds), as a plug-in view's content component and a
# standalone window are. The clear cost each editor several per cent of the
# message thread while playing; anything else is cleared as before.
#
# The copy is made from the installed JUCE at configure time; every other file
# of the module is the installed one.

set(windowing "native/juce_linux_Windowing.cpp")
set(attachment "windows/juce_VBlankAttachement.cpp")
set(text_editor "widgets/juce_TextEditor.cpp")
set(caret "keyboard/juce_CaretComponent.cpp")

talvane_juce_read(juce_gui_basics "${windowing}" windowing_text)
talvane_juce_read(juce_gui_basics "${attachment}" attachment_text)
talvane_juce_read(juce_gui_basics "${text_editor}" text_editor_text)
talvane_juce_read(juce_gui_basics "${caret}" caret_text)

set(peer_clock_ok TRUE)

# A repaint wakes the clock.
talvane_juce_replace(windowing_text peer_clock_ok [==[
        if (repainter != nullptr)
            repainter->repaint (area.getIntersection (bounds.withZeroOrigin()));
    }
]==] [==[
        if (repainter != nullptr)
            repainter->repaint (area.getIntersection (bounds.withZeroOrigin()));

        startVBlankClock();
    }
]==])

# The repaint manager says when it has nothing left to do.
talvane_juce_replace(windowing_text peer_clock_ok [==[
        void repaint (Rectangle<int> area)
        {
            regionsNeedingRepaint.add (area * peer.currentScaleFactor);
        }
]==] [==[
        void repaint (Rectangle<int> area)
        {
            regionsNeedingRepaint.add (area * peer.currentScaleFactor);
        }

        // Nothing waits to be painted or blitted.
        bool isIdle() const
        {
            return regionsNeedingRepaint.isEmpty()
                && XWindowSystem::getInstance()->getNumPaintsPendingForWindow (peer.windowH) == 0;
        }

        bool holdsImage() const { return ! image.isNull(); }
]==])

# The clock stops once idle with nobody listening.
talvane_juce_replace(windowing_text peer_clock_ok [==[
        if (repainter != nullptr)
            repainter->dispatchDeferredRepaints();
    }
]==] [==[
        if (repainter != nullptr)
            repainter->dispatchDeferredRepaints();

        // With nobody listening and nothing to paint, the clock ticks once a
        // second until the back buffer is released, then stops.
        if (vBlankListeners.isEmpty() && (repainter == nullptr || repainter->isIdle()))
        {
            if (repainter != nullptr && repainter->holdsImage())
                vBlankManager.startTimer (1000);
            else
                vBlankManager.stopTimer();
        }
    }

    void startVBlankClock()
    {
        if (vBlankManager.getTimerInterval() != 1000 / vBlankHz)
            vBlankManager.startTimerHz (vBlankHz);
    }

    int vBlankHz = 100;
]==])

# The rate is kept for restarts, and compared as an interval (the installed
# code compares the interval in ms with the rate in Hz and restarts the timer
# on every move).
talvane_juce_replace(windowing_text peer_clock_ok [==[
            if (vBlankManager.getTimerInterval() != frequencyToUse)
                vBlankManager.startTimerHz (frequencyToUse);
]==] [==[
            vBlankHz = frequencyToUse;

            if (vBlankManager.getTimerInterval() != 1000 / frequencyToUse)
                vBlankManager.startTimerHz (frequencyToUse);
]==])

# A new listener wakes its window's clock.
talvane_juce_replace(attachment_text peer_clock_ok [==[
            peer->addVBlankListener (this);
]==] [==[
            peer->addVBlankListener (this);
           #if JUCE_LINUX || JUCE_BSD
            peer->repaint ({});
           #endif
]==])

# A text field listens to clicks everywhere only while it needs to.
talvane_juce_replace(text_editor_text peer_clock_ok [==[
    setWantsKeyboardFocus (true);
    recreateCaret();
}
]==] [==[
    setWantsKeyboardFocus (true);
    recreateCaret();

    // Registered, the listener keeps the desktop polling the pointer.
    Desktop::getInstance().removeGlobalMouseListener ((MouseListener*) &globalMouseListener);
}
]==])

talvane_juce_replace(text_editor_text peer_clock_ok [==[
void TextEditor::setClicksOutsideDismissVirtualKeyboard (bool newValue)
{
    clicksOutsideDismissVirtualKeyboard = newValue;
}
]==] [==[
void TextEditor::setClicksOutsideDismissVirtualKeyboard (bool newValue)
{
    if (newValue != clicksOutsideDismissVirtualKeyboard)
    {
        auto* listener = (MouseListener*) &globalMouseListener;

        if (newValue)
            Desktop::getInstance().addGlobalMouseListener (listener);
        else
            Desktop::getInstance().removeGlobalMouseListener (listener);
    }

    clicksOutsideDismissVirtualKeyboard = newValue;
}
]==])

# A caret without focus stops blinking.
talvane_juce_replace(caret_text peer_clock_ok [==[
void CaretComponent::timerCallback()
{
    setVisible (shouldBeShown() && ! isVisible());
}
]==] [==[
void CaretComponent::timerCallback()
{
    setVisible (shouldBeShown() && ! isVisible());

    // Focus coming back places the caret again, which restarts the timer.
    if (owner != nullptr && ! owner->hasKeyboardFocus (false))
        stopTimer();
}
]==])

# Only what can show through is cleared; a JUCE without this clear keeps its
# own code.
set(opaque_clear_ok TRUE)
talvane_juce_replace(windowing_text opaque_clear_ok [==[
                if (XWindowSystem::getInstance()->canUseARGBImages())
                    for (auto& i : originalRepaintRegion)
                        image.clear (i - totalArea.getPosition());
]==] [==[
                // An opaque component paints every pixel it shows.
                if (XWindowSystem::getInstance()->canUseARGBImages()
                    && (isSemiTransparentWindow || ! peer.getComponent().isOpaque()))
                    for (auto& i : originalRepaintRegion)
                        image.clear (i - totalArea.getPosition());
]==])
if(NOT opaque_clear_ok)
    message(STATUS "JUCE's Linux repaint manager differs from 7.0.5's; it clears as installed")
endif()

if(NOT peer_clock_ok)
    message(STATUS "JUCE's Linux window clock, text field or caret differs from 7.0.5's; compiled as installed")
else()
    talvane_juce_write(juce_gui_basics "${windowing}" "${windowing_text}")
    talvane_juce_write(juce_gui_basics "${attachment}" "${attachment_text}")
    talvane_juce_write(juce_gui_basics "${text_editor}" "${text_editor_text}")
    talvane_juce_write(juce_gui_basics "${caret}" "${caret_text}")
endif()
