/*
 * Draws the sound list's rows and turns clicks and keys into calls on the owning LibraryView. A
 * row number leads through the owner's rows to an index into its catalogue, and the owner does the
 * loading and starring. Without an owner the model reports no rows and ignores input. The list box
 * handles the navigation keys through its base class and then tells the view through onStep if the
 * selection moved.
 */
#include "products/vesk/ui/library/LibraryList.h"

#include "products/vesk/ui/Palette.h"
#include "products/vesk/ui/type/Faces.h"

#include <cmath>

namespace vesk::ui::library
{
namespace library_list
{
bool isNavigationKey (const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    return code == juce::KeyPress::pageUpKey || code == juce::KeyPress::pageDownKey ||
           code == juce::KeyPress::homeKey || code == juce::KeyPress::endKey || code == juce::KeyPress::upKey ||
           code == juce::KeyPress::downKey;
}

void fillRowWell (juce::Graphics& g, float width, float height, float s, juce::uint32 colour)
{
    const juce::Rectangle<float> r (0.0f, 1.0f, width, height - 2.0f);
    g.setColour (juce::Colour (colour));
    if (3.0f * s > 0.0f)
        g.fillRoundedRectangle (r, 3.0f * s);
    else
        g.fillRect (r);
}
} // namespace library_list

juce::Path favouriteStar (juce::Point<float> centre, float outer)
{
    juce::Path star;
    const float inner = outer * 0.45f;
    for (int k = 0; k < 10; ++k)
    {
        // Ten corners 36 degrees apart alternate between the two radii: with outer 5.5, k = 0 is
        // straight up at 5.5, k = 1 at 36 degrees and 2.475, k = 2 at 72 degrees and 5.5 again.
        // Sine for x and minus cosine for y make the angle run clockwise from the top, as y grows
        // downwards.
        const float angle = juce::degreesToRadians (36.0f * (float)k);
        const float r = (k % 2) == 0 ? outer : inner;
        const juce::Point<float> p (centre.x + r * std::sin (angle), centre.y - r * std::cos (angle));
        if (k == 0)
            star.startNewSubPath (p);
        else
            star.lineTo (p);
    }
    star.closeSubPath();
    return star;
}

LibraryView::AuditionListBox::AuditionListBox() : juce::ListBox ("Sounds", nullptr) {}

bool LibraryView::AuditionListBox::keyPressed (const juce::KeyPress& key)
{
    if (!library_list::isNavigationKey (key))
        return juce::ListBox::keyPressed (key);
    // The base class moves the selection, so only a comparison before and after tells a real step
    // from a key without effect, such as Down on the last row, which must not call the hook.
    const int before = getSelectedRow();
    const bool result = juce::ListBox::keyPressed (key);
    if (getSelectedRow() != before)
        if (auto hook = onStep)
            hook();
    return result;
}

LibraryView::Model::Model (LibraryView* o) : owner (o) {}

int LibraryView::Model::getNumRows()
{
    return owner == nullptr ? 0 : (int)owner->rows.size();
}

void LibraryView::Model::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool rowIsSelected)
{
    if (owner == nullptr || row < 0 || row >= (int)owner->rows.size())
        return;
    const auto& sound = owner->catalogue.sounds[(size_t)owner->rows[(size_t)row]];
    const float s = owner->scale;
    const float w = (float)width, h = (float)height;
    // The match is by address, so another catalogue entry with the same name is not marked as
    // current. A row that is both current and selected is drawn as current.
    const bool current = owner->currentSound() == &sound;
    if (current)
    {
        library_list::fillRowWell (g, w, h, s, 0xd907080a);
        g.setColour (juce::Colour (palette::accent));
        // The marker is 14 design units high and centred: in a row 32 pixels high at scale 1 it
        // starts at 9 and ends at 23.
        g.fillRect (juce::Rectangle<float> (0.0f, (float)juce::roundToInt (h / 2.0f - 7.0f * s), 2.0f * s, 14.0f * s));
    }
    else if (rowIsSelected)
    {
        library_list::fillRowWell (g, w, h, s, 0x9907080a);
    }

    const auto star = favouriteStar ({ 16.0f * s, h / 2.0f }, 5.5f * s);
    if (owner->catalogue.favourites.contains (sound.key()))
    {
        g.setColour (juce::Colour (palette::accent));
        g.fillPath (star);
    }
    else
    {
        g.setColour (juce::Colour (0xcc828a96));
        g.strokePath (star, juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }

    const auto column = [&] (float left, float columnWidth)
    { return juce::Rectangle<int> (juce::roundToInt (left), 0, juce::roundToInt (columnWidth), height); };
    g.setFont (type::regularFont (13.0f * s));
    g.setColour (juce::Colour (current ? palette::snow : palette::fog));
    g.drawText (sound.name, column (32.0f * s, 226.0f * s), juce::Justification::centredLeft, true);
    g.setFont (type::regularFont (11.0f * s));
    g.setColour (juce::Colour (palette::mist));
    g.drawText (sound.type, column (264.0f * s, 70.0f * s), juce::Justification::centredLeft, true);
    g.drawText (sound.tags.joinIntoString (", "), column (340.0f * s, 144.0f * s), juce::Justification::centredLeft,
                true);
    // The pack column takes what is left of the row and stops 8 design units before its right
    // edge: at scale 1 a row 608 wide gives 492 to 600.
    g.drawText (sound.group, column (492.0f * s, w - 500.0f * s), juce::Justification::centredLeft, true);
}

void LibraryView::Model::listBoxItemClicked (int row, const juce::MouseEvent& e)
{
    // On macOS a ctrl-click has the left button down and still counts as a popup-menu click, so it
    // is ruled out separately and neither loads nor stars.
    if (owner == nullptr || !e.mods.isLeftButtonDown() || e.mods.isRightButtonDown() || e.mods.isPopupMenu())
        return;
    // The split lies between the star, which ends near 21.5 design units, and the name at 32. At
    // scale 1.5 a click at x 45 or beyond loads the row.
    if (e.position.x >= 30.0f * owner->scale)
        owner->loadRow (row);
    else
        owner->toggleFavourite (row);
}

void LibraryView::Model::listBoxItemDoubleClicked (int row, const juce::MouseEvent& e)
{
    if (owner == nullptr || e.position.x < 30.0f * owner->scale)
        return;
    // The load can run code that deletes the view, so the close hook is looked up through the weak
    // reference afterwards and not through owner.
    juce::WeakReference<LibraryView> view (owner);
    owner->loadRow (row);
    if (view != nullptr)
        if (auto hook = view->onCloseRequest)
            hook();
}

void LibraryView::Model::returnKeyPressed (int lastRowSelected)
{
    if (owner != nullptr)
        owner->loadRow (lastRowSelected);
}

juce::String LibraryView::Model::getTooltipForRow (int)
{
    return "Click to load and play. Up / Down step. Double-click loads and closes. The star keeps it in Favourites.";
}
} // namespace vesk::ui::library
