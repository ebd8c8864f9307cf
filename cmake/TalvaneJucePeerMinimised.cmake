# A window embedded in another application's window (a plug-in's editor in
# its host's) is no top-level window: the window manager neither minimises it
# nor sets its WM_STATE, so the round trip to the server that asked whether it
# was minimised (four a second from each playing editor's frame clock) always
# found it was not. Such a window now answers without asking; a top-level
# window asks the server as before.
#
# The copy is made from the installed JUCE at configure time, over the edits
# before it.

set(windowing "native/juce_linux_Windowing.cpp")
talvane_juce_read(juce_gui_basics "${windowing}" windowing_text)

set(embedded_minimised_ok TRUE)
talvane_juce_replace(windowing_text embedded_minimised_ok [==[
    bool isMinimised() const override
    {
        return XWindowSystem::getInstance()->isMinimised (windowH);
    }
]==] [==[
    bool isMinimised() const override
    {
        // An embedded window has no WM_STATE of its own to read.
        if (parentWindow != 0)
            return false;

        return XWindowSystem::getInstance()->isMinimised (windowH);
    }
]==])

if(embedded_minimised_ok)
    talvane_juce_write(juce_gui_basics "${windowing}" "${windowing_text}")
else()
    message(STATUS "JUCE's Linux window asks whether it is minimised differently from 7.0.5; compiled as before")
endif()
