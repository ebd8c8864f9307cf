// JUCE's Linux desktop as the module library compiles it asks whether dark
// mode is on only once somebody wants to know: without an XSETTINGS manager
// the answer takes a `gsettings` child process. Each case is a process of its
// own, so the desktop starts inside it.

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xlib.h>
#include <pthread.h>

#include <atomic>

namespace
{
std::atomic<int> forks{ 0 };

int forksDuring (const std::function<void()>& f)
{
    static const bool counting = pthread_atfork ([] { ++forks; }, nullptr, nullptr) == 0;
    EXPECT_TRUE (counting);
    const int before = forks;
    f();
    return forks - before;
}

// Whether the desktop's answer takes a child process here.
bool answerTakesAChild()
{
    if (!juce::File ("/usr/bin/gsettings").existsAsFile())
        return false;
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return false;
    const auto owner = XGetSelectionOwner (display, XInternAtom (display, "_XSETTINGS_S0", False));
    XCloseDisplay (display);
    return owner == None;
}

struct Listener : juce::DarkModeSettingListener
{
    void darkModeSettingChanged() override {}
};
} // namespace

TEST (DarkMode, AskedWhenFirstWanted)
{
    juce::ScopedJuceInitialiser_GUI gui;
    forksDuring ([] { juce::Desktop::getInstance(); });

    const int asking = answerTakesAChild() ? 1 : 0;
    EXPECT_EQ (forksDuring ([] { juce::Desktop::getInstance().isDarkModeActive(); }), asking);
    EXPECT_EQ (forksDuring ([] { juce::Desktop::getInstance().isDarkModeActive(); }), 0) << "the answer is kept";
}

TEST (DarkMode, AskedWhenAListenerIsAdded)
{
    juce::ScopedJuceInitialiser_GUI gui;
    forksDuring ([] { juce::Desktop::getInstance(); });

    Listener listener;
    const int asking = answerTakesAChild() ? 1 : 0;
    EXPECT_EQ (forksDuring ([&] { juce::Desktop::getInstance().addDarkModeSettingListener (&listener); }), asking);
    EXPECT_EQ (forksDuring ([] { juce::Desktop::getInstance().isDarkModeActive(); }), 0);
    juce::Desktop::getInstance().removeDarkModeSettingListener (&listener);
}
