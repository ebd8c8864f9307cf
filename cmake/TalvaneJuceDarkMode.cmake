# JUCE 7.0.5's desktop on Linux asks whether dark mode is on as it starts, and
# without an XSETTINGS manager (most window managers other than GNOME's) that
# means running `gsettings` as a child process: the plug-in's own desktop
# forked the host's process on every first window, for an answer no editor
# asks for. The module library compiles juce_gui_basics from a copy that asks
# the first time the answer is wanted: by Desktop::isDarkModeActive() or by a
# dark-mode listener being added (a listener is told of changes from the
# setting it was added under). The copy is made from the installed JUCE at
# configure time; every other file of the module is the installed one.

set(windowing "native/juce_linux_Windowing.cpp")
set(desktop "desktop/juce_Desktop.cpp")

talvane_juce_read(juce_gui_basics "${windowing}" windowing_text)
talvane_juce_read(juce_gui_basics "${desktop}" desktop_text)

set(dark_mode_ok TRUE)

talvane_juce_replace(windowing_text dark_mode_ok [==[
        if (auto* xSettings = windowSystem->getXSettings())
            xSettings->addListener (this);

        darkModeEnabled = windowSystem->isDarkModeActive();
    }
]==] [==[
        if (auto* xSettings = windowSystem->getXSettings())
            xSettings->addListener (this);
    }
]==])

talvane_juce_replace(windowing_text dark_mode_ok [==[
    bool isDarkModeEnabled() const noexcept  { return darkModeEnabled; }

private:
    void settingChanged (const XWindowSystemUtilities::XSetting& settingThatHasChanged) override
    {
        if (settingThatHasChanged.name == XWindowSystem::getThemeNameSettingName())
        {
            const auto wasDarkModeEnabled = std::exchange (darkModeEnabled, XWindowSystem::getInstance()->isDarkModeActive());

            if (darkModeEnabled != wasDarkModeEnabled)
                Desktop::getInstance().darkModeChanged();
        }
    }

    bool darkModeEnabled = false;
]==] [==[
    bool isDarkModeEnabled() const
    {
        if (! darkModeKnown)
        {
            darkModeEnabled = XWindowSystem::getInstance()->isDarkModeActive();
            darkModeKnown = true;
        }

        return darkModeEnabled;
    }

private:
    void settingChanged (const XWindowSystemUtilities::XSetting& settingThatHasChanged) override
    {
        // Unasked, nobody can hear of a change.
        if (settingThatHasChanged.name == XWindowSystem::getThemeNameSettingName() && darkModeKnown)
        {
            const auto wasDarkModeEnabled = std::exchange (darkModeEnabled, XWindowSystem::getInstance()->isDarkModeActive());

            if (darkModeEnabled != wasDarkModeEnabled)
                Desktop::getInstance().darkModeChanged();
        }
    }

    mutable bool darkModeEnabled = false, darkModeKnown = false;
]==])

talvane_juce_replace(desktop_text dark_mode_ok [==[
void Desktop::addDarkModeSettingListener    (DarkModeSettingListener* l)  { darkModeSettingListeners.add (l); }
]==] [==[
void Desktop::addDarkModeSettingListener    (DarkModeSettingListener* l)
{
    // Changes are told from the setting as it is now.
    isDarkModeActive();
    darkModeSettingListeners.add (l);
}
]==])

if(NOT dark_mode_ok)
    message(STATUS "JUCE's Linux dark-mode detector differs from 7.0.5's; compiled as installed")
else()
    talvane_juce_write(juce_gui_basics "${windowing}" "${windowing_text}")
    talvane_juce_write(juce_gui_basics "${desktop}" "${desktop_text}")
endif()
