#pragma once

#include "products/vesk/ui/library/LibraryView.h"

// The library's sound list: one row per listed sound with its star, name,
// type, tags and pack; clicks and the navigation keys load.
namespace vesk::ui::library
{
class LibraryView::AuditionListBox : public juce::ListBox
{
public:
    AuditionListBox();

    // After a navigation key moved the selection to another row.
    std::function<void()> onStep;

    bool keyPressed (const juce::KeyPress&) override;
};

class LibraryView::Model : public juce::ListBoxModel
{
public:
    explicit Model (LibraryView* owner);

    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool rowIsSelected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent&) override;
    void listBoxItemDoubleClicked (int row, const juce::MouseEvent&) override;
    void returnKeyPressed (int lastRowSelected) override;
    juce::String getTooltipForRow (int row) override;

    LibraryView* owner = nullptr;
};

// The five-pointed star of the favourites column, first corner straight up.
juce::Path favouriteStar (juce::Point<float> centre, float outerRadius);
} // namespace vesk::ui::library
