/*
 * Paints the view from its current state, back to front: the chassis, the fixed headings and
 * wells, then the parts that depend on rows, the current sound and the status note. Rectangles are
 * written in design coordinates and passed through local, while font heights and corner radii are
 * multiplied by the same scale, so text and boxes grow together.
 */
#include "products/vesk/ui/library/LibraryView.h"

#include "products/vesk/processor/VeskAudioProcessor.h"
#include "products/vesk/ui/Palette.h"
#include "products/vesk/ui/layout/ChassisSource.h"
#include "products/vesk/ui/type/Faces.h"

// The library's own drawing: headings, wells, the empty-list message, the
// sound panel and the status note.

namespace vesk::ui::library
{
namespace library_paint
{
void well (juce::Graphics& g, juce::Rectangle<int> r, float s)
{
    g.setColour (juce::Colour (0xd907080a));
    if (4.0f * s > 0.0f)
        g.fillRoundedRectangle (r.toFloat(), 4.0f * s);
    else
        g.fillRect (r);
}
} // namespace library_paint

void LibraryView::paint (juce::Graphics& g)
{
    const float s = scale;
    // This has to come first: it covers the area behind the view, and outside any chassis it fills
    // the whole clip with one colour, which would hide anything drawn earlier.
    frame::chassis::paintBehind (g, *this);

    g.setFont (type::regularFont (11.0f * s));
    g.setColour (juce::Colour (palette::mist));
    g.drawText ("Name", local ({ 264, 204, 200, 14 }), juce::Justification::centredLeft, false);
    g.drawText ("Type", local ({ 496, 204, 70, 14 }), juce::Justification::centredLeft, false);
    g.drawText ("Character", local ({ 572, 204, 150, 14 }), juce::Justification::centredLeft, false);
    g.drawText ("Pack", local ({ 724, 204, 100, 14 }), juce::Justification::centredLeft, false);

    library_paint::well (g, local ({ 232, 104, 432, 32 }), s);
    library_paint::well (g, local ({ 232, 680, 200, 32 }), s);

    if (rows.empty())
    {
        // Only the shelf is tested here, without search, tags, type or pack. With three favourites
        // that a search has all hidden, the count is 3 and the message asks to clear the search
        // instead of saying there are no favourites.
        const bool noFavourites =
            shelf == favouritesShelf &&
            catalogue.countMatching ([this] (const Sound& sound) { return passesShelf (sound, favouritesShelf); }) == 0;
        g.setFont (type::regularFont (13.0f * s));
        g.setColour (juce::Colour (palette::mist));
        g.drawText (noFavourites ? "No favourites yet. Click a sound's star to keep it here."
                                 : "No sounds match. Clear a word or the search.",
                    local ({ 232, 260, 608, 20 }), juce::Justification::centred, false);
    }

    g.setFont (type::lightFont (24.0f * s));
    g.setColour (juce::Colour (palette::snow));
    g.drawText (patchName(), local ({ 856, 106, 400, 32 }), juce::Justification::centredLeft, true);
    // The patch name above is drawn in any case; the lines below need a catalogue entry and are
    // left out when there is no current sound.
    if (const auto* sound = currentSound())
    {
        // The bytes c2 b7 are a middle dot in UTF-8, so they go through fromUTF8 rather than the
        // plain char constructor, which expects ASCII. A sound without tags ends after its group,
        // with no trailing dot.
        auto line = sound->type + juce::String::fromUTF8 ("  \xc2\xb7  ") + sound->group;
        if (!sound->tags.isEmpty())
            line << juce::String::fromUTF8 ("  \xc2\xb7  ") << sound->tags.joinIntoString (", ");
        g.setFont (type::regularFont (11.0f * s));
        g.setColour (juce::Colour (palette::mist));
        g.drawText (line, local ({ 856, 140, 400, 14 }), juce::Justification::centredLeft, true);
        if (sound->desc.isNotEmpty())
        {
            g.setFont (type::regularFont (13.0f * s));
            g.setColour (juce::Colour (palette::fog));
            g.drawText (sound->desc, local ({ 856, 162, 400, 16 }), juce::Justification::centredLeft, true);
        }
    }

    if (statusNote.isNotEmpty())
    {
        g.setFont (type::regularFont (11.0f * s));
        g.setColour (statusIsError
                         ? juce::Colour (palette::accent).interpolatedWith (juce::Colour (palette::snow), 0.35f)
                         : juce::Colour (palette::mist));
        // The note may wrap to three lines, and the minimum horizontal scale of 1.0 keeps the
        // letters from being squeezed to fit.
        g.drawFittedText (statusNote, local ({ 856, 664, 400, 48 }), juce::Justification::centredLeft, 3, 1.0f);
    }
}
} // namespace vesk::ui::library
