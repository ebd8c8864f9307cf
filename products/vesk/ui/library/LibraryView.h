#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class VeskAudioProcessor;

namespace vesk::ui::library
{
// The library overlay over the plate: browse, load, star, save and preview
// sounds. The editor owns one, shows it with `open` and steers its list with
// the keys through the calls below.
class LibraryView : public juce::Component
{
public:
    explicit LibraryView (VeskAudioProcessor& processor);
    ~LibraryView() override;

    // After a sound was loaded or a save succeeded.
    std::function<void()> onSoundChanged;
    // After a double-click in the list loaded a sound.
    std::function<void()> onCloseRequest;

    // Prepares the view each time the editor shows it.
    void open (bool flag);

    // The list's rows: how many are listed, which one is selected (-1: none),
    // selecting one (scrolled into view, the others deselected), loading one.
    int getNumRows() const;
    int getSelectedRow() const;
    void selectRow (int row);
    void loadRow (int row);

    // Selects the current sound's row, scrolled into view when asked.
    void selectCurrentRow (bool scroll);
    void repaintList();

    // Macro titles and routes (the editor's timed refresh), the macro knobs'
    // lens glow, the lens's animation (true when it changed and repainted).
    void refreshMacros();
    void setMacroGlow (bool glow);
    bool advanceLens (float elapsedMs);

    // The save-name field takes the keyboard focus.
    void focusSaveName();

    void paint (juce::Graphics& g) override;

private:
    VeskAudioProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LibraryView)
};
} // namespace vesk::ui::library
