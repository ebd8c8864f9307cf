#pragma once

#include "shared/ui/editor/ShortcutList.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace vantor4::ui
{
// A dimming overlay over the whole editor with a centred glass panel listing
// the shortcut rows by section, key names drawn as keycaps.
class ShortcutSheet : public juce::Component, public juce::SettableTooltipClient
{
public:
    class ListComponent : public juce::Component
    {
    public:
        ~ListComponent() override;

        std::vector<ShortcutList::Entry> entries;
        int keyColumnWidth = 150;

        int getIdealHeight() const;
        void paint (juce::Graphics& g) override;
    };

    ShortcutSheet();
    ~ShortcutSheet() override;

    std::function<void()> onDismiss;
    juce::Rectangle<int> panelBounds;
    juce::Viewport viewport;
    ListComponent list;

    void dismiss();

    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;
    void parentSizeChanged() override;

    // Token classes shared by layout and painting: a keycap is a non-empty
    // token other than "+" without lowercase letters ("SHIFT", "ESC").
    static bool isKeycapToken (const juce::String& token);
    static float tokenWidth (const juce::String& token);
    static float keyWidth (const juce::String& keysText);

private:
    JUCE_DECLARE_NON_COPYABLE (ShortcutSheet)
};

// The owner's showing sequence: creates the sheet on first use as a child
// covering the owner, copies the current rows, lays out, shows and focuses it.
void showShortcutSheet (std::unique_ptr<ShortcutSheet>& sheet, juce::Component& owner, const ShortcutList& shortcuts);
} // namespace vantor4::ui
