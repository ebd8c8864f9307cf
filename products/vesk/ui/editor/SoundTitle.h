#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class VeskAudioProcessor;

namespace vesk::ui
{
class InteractionHost;
}
namespace vesk::ui::frame
{
class PresetTitle;
}
namespace vesk::ui::library
{
class LibraryView;
}

namespace vesk::ui::editor
{
// The header's sound title (name and detail line) and the stepping to the
// previous or next sound of the browsing list. The editor owns one, points
// it at the library overlay once that exists, and calls `refresh` from its
// timed refresh and `step` from the rocker and the "[" and "]" keys.
class SoundTitle
{
public:
    // `host` is the editor: the step asks it to prepare first, and stops
    // when the editor went away while it loaded.
    SoundTitle (VeskAudioProcessor& processor, frame::PresetTitle& title, juce::Component& editor,
                InteractionHost& host);

    // The library overlay (null until the editor makes it).
    library::LibraryView* library = nullptr;

    // Called at the end of every refresh: the macro row's titles and values.
    std::function<void()> onRefreshed;

    // Rewrites the title when the sound's name or pack changed.
    void refresh();

    // Loads the previous (-1) or next (+1) sound; wraps at both ends.
    void step (int direction);

    // The detail line of a sound: its type and where it comes from.
    static juce::String detailFor (const juce::String& name, const juce::String& pack);

    // The browsing list's index to load from current index `current` (-1:
    // the loaded sound is not listed) among `count` entries.
    static int stepTarget (int current, int direction, int count);

private:
    VeskAudioProcessor& processor;
    frame::PresetTitle& title;
    juce::Component::SafePointer<juce::Component> editor;
    InteractionHost& host;
    juce::String shownPack;
};
} // namespace vesk::ui::editor
