/*
 * Draws the library's two filter panels, the shelf column and the character words, and composes
 * the note shown under the shelves. Both panels keep only a hovered index of their own; the
 * browsing state lives in the owning view, which they read while painting. A left click finds the
 * item under the mouse, changes that state and calls the owner's rebuild, which filters the list
 * again and repaints both panels. The note is made in two steps: one function gathers plain values
 * from the registry and catalogue, another turns them into text without touching either.
 */
#include "products/vesk/ui/library/LibraryShelves.h"

#include "products/vesk/library/LibraryFolders.h"
#include "products/vesk/ui/Palette.h"
#include "products/vesk/ui/layout/ChassisSource.h"
#include "products/vesk/ui/type/Faces.h"

#include <cmath>

namespace vesk::ui::library
{
namespace library_shelves
{
// isPopupMenu is tested as well because on macOS a left click with Ctrl held counts as a popup
// click.
bool leftOnly (const juce::MouseEvent& e)
{
    return e.mods.isLeftButtonDown() && !e.mods.isRightButtonDown() && !e.mods.isPopupMenu();
}

// Position and size are rounded separately, so the right edge can differ from the rounded float
// edge: x 10.4 and width 5.4 give 10 and 5, ending at 15, while 15.8 would round to 16.
juce::Rectangle<int> rounded (juce::Rectangle<float> r)
{
    return { juce::roundToInt (r.getX()), juce::roundToInt (r.getY()), juce::roundToInt (r.getWidth()),
             juce::roundToInt (r.getHeight()) };
}

// The break goes in front of a line and only when text is already there, so a note never starts
// with an empty line.
void appendLine (juce::String& note, const juce::String& line)
{
    if (note.isNotEmpty())
        note << "\n";
    note << line;
}
} // namespace library_shelves

LibraryView::Shelves::Shelves (LibraryView* o) : owner (o) {}

// Adds up the heights of the items before the index. With three shelves and then a heading, item 4
// starts at 3 x 26 + 34 = 112 at scale 1. An index past the end gives a plain row just below the
// last item.
juce::Rectangle<float> LibraryView::Shelves::rowBounds (int index, float s) const
{
    float y = 0.0f;
    for (int i = 0; i < index && i < (int)items.size(); ++i)
        y += (items[(size_t)i].kind < 0 ? 34.0f : 26.0f) * s;
    const bool heading = index >= 0 && index < (int)items.size() && items[(size_t)index].kind < 0;
    return { 0.0f, y, (float)getWidth(), (heading ? 34.0f : 26.0f) * s };
}

// Uses the same scale and rowBounds as paint, so hits match what is drawn. Rows include their top
// edge and exclude their bottom one: at scale 1, y = 26 belongs to the second item.
int LibraryView::Shelves::itemAt (float y) const
{
    if (getWidth() <= 8)
        return -1;
    const float s = frame::chassis::scaleFor (*this);
    for (int i = 0; i < (int)items.size(); ++i)
    {
        const auto r = rowBounds (i, s);
        if (y >= r.getY() && y < r.getBottom())
            return items[(size_t)i].kind < 0 ? -1 : i;
    }
    return -1;
}

// One shelf number is held at a time, while the type and pack filters are strings that mouseDown
// empties when their item is clicked again. A heading is never chosen.
bool LibraryView::Shelves::isChosen (const Item& item) const
{
    if (owner == nullptr)
        return false;
    switch (item.kind)
    {
    case 0:
        return item.value.getIntValue() == owner->shelf;
    case 1:
        return item.value == owner->typeFilter;
    case 2:
        return item.value == owner->packFilter;
    default:
        return false;
    }
}

void LibraryView::Shelves::paint (juce::Graphics& g)
{
    if (owner == nullptr)
        return;
    const float s = frame::chassis::scaleFor (*this);
    const float width = (float)getWidth();
    // Ends up as the bottom of the last row, which is where the pack note is hung.
    float bottom = 0.0f;
    for (int i = 0; i < (int)items.size(); ++i)
    {
        const auto& item = items[(size_t)i];
        const auto row = rowBounds (i, s);
        bottom = row.getBottom();
        // Labels start 16 x s from the left, which leaves room for the accent bar at 6 x s. The
        // width is held at zero or more for a very narrow component.
        const auto labelArea =
            library_shelves::rounded ({ 16.0f * s, row.getY(), juce::jmax (0.0f, width - 16.0f * s), row.getHeight() });
        if (item.kind < 0)
        {
            g.setFont (type::regularFont (11.0f * s));
            g.setColour (juce::Colour (palette::mist));
            g.drawText (item.label, labelArea, juce::Justification::bottomLeft, false);
            continue;
        }
        const int n = owner->countFor (item.kind, item.value);
        const bool chosen = isChosen (item);
        g.setFont (type::regularFont (13.0f * s));
        // Chosen or hovered wins over an empty count, so an item without sounds still lights up
        // under the mouse.
        g.setColour (juce::Colour (chosen || i == hovered ? palette::snow : n < 1 ? palette::mist : palette::fog));
        g.drawText (item.label, labelArea, juce::Justification::centredLeft, false);
        g.setFont (type::regularFont (11.0f * s));
        g.setColour (juce::Colour (palette::mist));
        g.drawText (
            juce::String (n),
            library_shelves::rounded ({ 0.0f, row.getY(), juce::jmax (0.0f, width - 8.0f * s), row.getHeight() }),
            juce::Justification::centredRight, false);
        if (chosen)
        {
            g.setColour (juce::Colour (palette::accent));
            // The bar's corner is rounded to whole pixels; 7 x s is half its height, which centres
            // it on the row.
            g.fillRect (juce::Rectangle<float> ((float)juce::roundToInt (6.0f * s),
                                                (float)juce::roundToInt (row.getCentreY() - 7.0f * s), 2.0f * s,
                                                14.0f * s));
        }
    }
    if (owner->packNote.isNotEmpty())
    {
        g.setFont (type::regularFont (11.0f * s));
        g.setColour (juce::Colour (palette::mist));
        // The width leaves 16 x s on the left and 8 x s on the right, the same margins as the
        // rows. A minimum horizontal scale of 1 keeps the text from being squeezed to fit its four
        // lines.
        g.drawFittedText (owner->packNote,
                          { juce::roundToInt (16.0f * s), juce::roundToInt (bottom + 14.0f * s),
                            juce::roundToInt (width - 24.0f * s), juce::roundToInt (60.0f * s) },
                          juce::Justification::topLeft, 4, 1.0f);
    }
}

void LibraryView::Shelves::mouseMove (const juce::MouseEvent& e)
{
    if (owner == nullptr)
        return;
    const int i = itemAt (e.position.y);
    // Repaints only when the hovered item changes, since every paint asks the owner for a count
    // per item.
    if (i != hovered)
    {
        hovered = i;
        repaint();
    }
}

void LibraryView::Shelves::mouseExit (const juce::MouseEvent&)
{
    hovered = -1;
    repaint();
}

void LibraryView::Shelves::mouseDown (const juce::MouseEvent& e)
{
    if (owner == nullptr || !library_shelves::leftOnly (e))
        return;
    const int i = itemAt (e.position.y);
    if (i < 0)
        return;
    // Taken by value because the rebuild below clears and refills items.
    const auto item = items[(size_t)i];
    // A shelf click replaces the shelf, so one is always set. Clicking the chosen type or pack
    // again empties its filter.
    if (item.kind == 0)
        owner->shelf = item.value.getIntValue();
    else if (item.kind == 1)
        owner->typeFilter = owner->typeFilter == item.value ? juce::String() : item.value;
    else if (item.kind == 2)
        owner->packFilter = owner->packFilter == item.value ? juce::String() : item.value;
    owner->rebuild (false);
}

LibraryView::TagWords::TagWords (LibraryView* o) : owner (o) {}

// Flows the words from left to right and starts a new line, 26 x s lower, when the next word would
// pass the right edge. The x > 0 test keeps a word wider than the component on the current line
// instead of leaving an empty one.
void LibraryView::TagWords::layoutCells()
{
    cells.clear();
    if (owner == nullptr)
        return;
    const float s = frame::chassis::scaleFor (*this);
    const auto font = type::regularFont (13.0f * s);
    float x = 0.0f, y = 2.0f * s;
    for (const auto& tag : owner->catalogue.tags)
    {
        const float w = font.getStringWidthFloat (tag);
        if (x > 0.0f && x + w > (float)getWidth())
        {
            x = 0.0f;
            y += 26.0f * s;
        }
        // The cell is a little wider than its word, but the next word starts 18 x s after the
        // text. At scale 1 a 40.3 px word gets a 47 px cell and the next begins at 58.3.
        cells.push_back ({ x, y, std::ceil (w) + 6.0f * s, 16.0f * s });
        x += w + 18.0f * s;
    }
}

int LibraryView::TagWords::tagAt (juce::Point<float> p) const
{
    if (owner == nullptr || getWidth() <= 8)
        return -1;
    // The padding isn't scaled and neighbouring cells can overlap once padded (the 11.3 px gap
    // above is less than 6 + 6), so the lower index wins there.
    for (int i = 0; i < (int)cells.size(); ++i)
        if (cells[(size_t)i].expanded (6.0f, 5.0f).contains (p))
            return i;
    return -1;
}

void LibraryView::TagWords::paint (juce::Graphics& g)
{
    if (owner == nullptr)
        return;
    // Laid out before drawing so that the cells left for tagAt are the ones on screen. Until the
    // first layout there are none and every hit test misses.
    layoutCells();
    const float s = frame::chassis::scaleFor (*this);
    g.setFont (type::regularFont (13.0f * s));
    const auto& tags = owner->catalogue.tags;
    for (int i = 0; i < (int)cells.size() && i < tags.size(); ++i)
    {
        const auto cell = library_shelves::rounded (cells[(size_t)i]);
        const bool chosen = owner->selectedTags.contains (tags[i]);
        const auto colour = chosen || i == hovered              ? palette::snow
                            : owner->countWithTag (tags[i]) < 1 ? palette::mist
                                                                : palette::fog;
        g.setColour (juce::Colour (colour));
        g.drawText (tags[i], cell, juce::Justification::centredLeft, false);
        if (chosen)
        {
            g.setColour (juce::Colour (palette::accent));
            // The underline has a fixed length whatever the word's width.
            g.fillRect (juce::Rectangle<float> (
                (float)cell.getX(), (float)juce::roundToInt (cell.getBottom() + 2.0f * s), 20.0f * s, 2.0f * s));
        }
    }
}

void LibraryView::TagWords::mouseMove (const juce::MouseEvent& e)
{
    const int i = tagAt (e.position);
    if (i != hovered)
    {
        hovered = i;
        repaint();
    }
}

void LibraryView::TagWords::mouseExit (const juce::MouseEvent&)
{
    hovered = -1;
    repaint();
}

void LibraryView::TagWords::mouseDown (const juce::MouseEvent& e)
{
    if (owner == nullptr || !library_shelves::leftOnly (e))
        return;
    const int i = tagAt (e.position);
    // The cells date from the last layout, so the index is checked against the tags as they are
    // now.
    if (i < 0 || i >= owner->catalogue.tags.size())
        return;
    const auto tag = owner->catalogue.tags[i];
    if (owner->selectedTags.contains (tag))
        owner->selectedTags.removeString (tag);
    else
        owner->selectedTags.add (tag);
    owner->rebuild (false);
}

// Compares part by part as numbers, not as text: 1.9 is older than 1.10 because 9 < 10. A missing
// part counts as 0, so 1.2 and 1.2.0 are equal and the result is false.
bool versionIsOlder (const juce::String& installed, const juce::String& latest)
{
    juce::StringArray a, b;
    a.addTokens (installed, ".", {});
    b.addTokens (latest, ".", {});
    for (int i = 0; i < juce::jmax (a.size(), b.size()); ++i)
    {
        const int x = i < a.size() ? a[i].getIntValue() : 0;
        const int y = i < b.size() ? b[i].getIntValue() : 0;
        if (x != y)
            return x < y;
    }
    return false;
}

juce::String wrapFolderPath (const juce::String& fullPath, const juce::String& home, float limit)
{
    auto path = fullPath;
    if (home.isNotEmpty())
    {
        const auto base = home.trimCharactersAtEnd ("/\\");
        // The home folder must match as a whole folder: with /home/a as home, /home/a/x becomes
        // ~/x but /home/ab stays as it is.
        if (path == base || path.startsWith (base + "/") || path.startsWith (base + "\\"))
            path = "~" + path.substring (base.length());
    }
    const juce::String separator = path.containsChar ('\\') ? "\\" : "/";
    juce::StringArray parts;
    parts.addTokens (path, separator, {});
    const auto font = type::regularFont (11.0f);
    juce::String text, line;
    for (int i = 0; i < parts.size(); ++i)
    {
        // The separator stays at the end of its part, so /a/b is rebuilt from "/", "a/" and "b"
        // and no character is lost at a break.
        const auto piece = parts[i] + (i + 1 < parts.size() ? separator : juce::String());
        if (line.isNotEmpty() && font.getStringWidthFloat (line + piece) > limit)
        {
            text << line << "\n";
            line.clear();
        }
        line << piece;
    }
    return text + line;
}

// Puts the folder hint first, then the first skipped file, then a line for each outdated pack.
// With nothing to say the result is empty and paint draws no note.
juce::String packNoteFor (const PackNoteSource& source)
{
    juce::String note;
    if (source.packs.empty())
    {
        const auto path = source.expansionFolder.getFullPathName();
        // The limit of 180 fits the note's width at scale 1: the 208 px column less 24 px of
        // margins is 184.
        note = "Packs you own go in:\n" +
               (path.isEmpty() ? juce::String() : wrapFolderPath (path, source.home.getFullPathName(), 180.0f));
    }
    if (!source.skipped.empty())
    {
        const auto& first = source.skipped.front();
        library_shelves::appendLine (note, "Skipped " + first.file.getFileName() + ": " + first.reason);
    }
    for (const auto& pack : source.packs)
    {
        // Packs the catalogue table doesn't know, or lists without a latest version, get no update
        // line.
        const auto found = source.table.find (pack.id);
        if (found == source.table.end() || found->second.latest.isEmpty())
            continue;
        if (versionIsOlder (pack.version, found->second.latest))
            library_shelves::appendLine (note, found->second.name + " " + found->second.latest + " is out (you have " +
                                                   pack.version + "). Download it from your account.");
    }
    return note;
}

PackNoteSource currentPackNoteSource()
{
    PackNoteSource source;
    // Without a default folder the file stays empty, and packNoteFor then leaves the path out.
    const auto folders = vesk::library::expansionFolders();
    if (!folders.isEmpty())
        source.expansionFolder = folders.getFirst();
    source.home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    auto& registry = vesk::library::PackRegistry::instance();
    for (const auto& pack : registry.packs())
        source.packs.push_back ({ pack->id, pack->version });
    for (const auto& skipped : registry.skippedFiles())
        source.skipped.push_back ({ skipped.file, skipped.message });
    source.table = Catalogue::data().packs;
    return source;
}
} // namespace vesk::ui::library
