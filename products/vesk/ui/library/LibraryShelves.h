#pragma once

#include "products/vesk/ui/library/LibraryView.h"

#include <map>

// The library's left column (shelves and the pack note) and the character
// words over the list.
namespace vesk::ui::library
{
class LibraryView::Shelves : public juce::Component, public juce::SettableTooltipClient
{
public:
    struct Item
    {
        int kind = -1; // -1 heading, 0 shelf, 1 type, 2 pack
        juce::String value, label;
    };

    explicit Shelves (LibraryView* owner);

    std::vector<Item> items;

    // The item's row: 34 x s high for a heading, 26 x s for any other item.
    juce::Rectangle<float> rowBounds (int index, float s) const;
    // The item under y; -1 for a heading, a miss, or a component 8 px wide or less.
    int itemAt (float y) const;
    bool isChosen (const Item& item) const;
    int getHovered() const noexcept { return hovered; }

    void paint (juce::Graphics&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;

private:
    LibraryView* owner = nullptr;
    int hovered = -1;
};

class LibraryView::TagWords : public juce::Component, public juce::SettableTooltipClient
{
public:
    explicit TagWords (LibraryView* owner);

    // The cells of the last paint, in tag order.
    std::vector<juce::Rectangle<float>> cells;

    // Lays the words out again (every paint does).
    void layoutCells();
    // The first word whose cell, padded 6 px sideways and 5 px up and down, holds the point; else -1.
    int tagAt (juce::Point<float> point) const;
    int getHovered() const noexcept { return hovered; }

    void paint (juce::Graphics&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;

private:
    LibraryView* owner = nullptr;
    int hovered = -1;
};

// What the pack note under the shelves is made from.
struct PackNoteSource
{
    struct Pack
    {
        juce::String id, version;
    };
    struct Skipped
    {
        juce::File file;
        juce::String reason;
    };

    juce::File expansionFolder; // the first default folder; empty when there is none
    juce::File home;            // shown as "~" at the start of the folder's path
    std::vector<Pack> packs;    // the loaded packs, in registry order
    std::vector<Skipped> skipped;
    std::map<juce::String, Catalogue::PackInfo> table; // catalogue name and latest version by pack id
};

// The registry's packs and skipped files, the default folder and the user's home.
PackNoteSource currentPackNoteSource();
juce::String packNoteFor (const PackNoteSource& source);

// The path with the home folder as "~", broken into lines at separators only,
// each line at most `limit` wide in the regular face at 11 px (a wider single
// part stands alone).
juce::String wrapFolderPath (const juce::String& path, const juce::String& home, float limit);

// True when the installed dotted version is older than the latest one.
bool versionIsOlder (const juce::String& installed, const juce::String& latest);
} // namespace vesk::ui::library
