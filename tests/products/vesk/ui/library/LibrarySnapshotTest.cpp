/*
 * Paints the face at two widths into PNG files and checks by pixel brightness that the list,
 * shelves and sound panel show something. The other tests check what the view reports for an empty
 * catalogue, how opening it again brings back a current sound that the filters hide, and how the
 * macro knobs follow their routes. The painting test puts the face on the desktop for keyboard
 * focus, and lets messages settle after typing before it reads the rows.
 */
#include "LibraryFixture.h"

#include "products/vesk/ui/obj/KnobA.h"

using namespace vesk::ui::library_test;

namespace library_snapshot_test
{
juce::File snapshotFolder()
{
    return juce::File (TALVANE_LIBRARY_SNAPSHOTS);
}

// The share of pixels in the area that differ from the chassis colour.
float inkIn (const juce::Image& image, juce::Rectangle<int> area)
{
    // Counts pixels brighter than 0.2 as ink, so darker marks add nothing. An empty area gives 0
    // instead of a division by zero.
    int lit = 0, total = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x, ++total)
            lit += image.getPixelAt (x, y).getBrightness() > 0.2f ? 1 : 0;
    return total > 0 ? (float)lit / (float)total : 0.0f;
}
} // namespace library_snapshot_test

using namespace library_snapshot_test;

TEST_F (LibraryFixture, PaintedAtTwoWidthsWithATypedSearch)
{
    // A component can take keyboard focus only while it is showing in a window.
    face.addToDesktop (0);
    face.setVisible (true);
    view->open (true);
    for (const int width : { 1280, 1920 })
    {
        setFaceWidth (width);
        auto& field = view->getSearchField();
        // Clears the text left by the previous width, or the second round would type onto the
        // first "pad".
        field.setText ({}, true);
        settleMessages();
        field.grabKeyboardFocus();
        for (const auto c : juce::String ("pad"))
            field.keyPressed (juce::KeyPress ((int)c, {}, c));
        settleMessages();
        EXPECT_EQ (field.getText(), "pad");
        ASSERT_FALSE (view->getRows().empty());
        for (const int index : view->getRows())
        {
            const auto& sound = view->getCatalogue().sounds[(size_t)index];
            // A match may come from the name, type, group, tags or description, in any letter
            // case.
            EXPECT_TRUE ((sound.name + sound.type + sound.group + " " + sound.type + sound.tags.joinIntoString (" ") +
                          sound.desc)
                             .containsIgnoreCase ("pad"))
                << sound.name;
        }
        // Gives the sound panel a loaded sound, whose name is looked for in the picture below.
        view->loadRow (0);

        const auto image = face.createComponentSnapshot (face.getLocalBounds(), true, 1.0f);
        ASSERT_TRUE (snapshotFolder().createDirectory());
        juce::FileOutputStream out (snapshotFolder().getChildFile ("library-" + juce::String (width) + ".png"));
        // JUCE opens an existing file for appending, so the stream goes back to the start and cuts
        // off the old picture first.
        out.setPosition (0);
        out.truncate();
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));

        // Something is drawn in the list, the shelves and the sound panel.
        const float s = (float)width / 1280.0f;
        const auto at = [s] (juce::Rectangle<int> r) { return vesk::ui::layout::toLocal (r, juce::Point<int>(), s); };
        // Rectangles in the face's coordinates (the library fills the face from its top).
        EXPECT_GT (inkIn (image, at ({ 264, 222, 200, 28 })), 0.01f) << width; // first list row
        EXPECT_GT (inkIn (image, at ({ 32, 104, 180, 26 })), 0.01f) << width;  // "Featured"
        EXPECT_GT (inkIn (image, at ({ 856, 106, 400, 32 })), 0.01f) << width; // the sound's name
    }
}

TEST_F (LibraryFixture, EmptyCatalogueAndMessages)
{
    useSounds ({});
    EXPECT_EQ (view->getSearchField().getTextToShowWhenEmpty(), "Search 0 sounds");
    EXPECT_EQ (view->getNumRows(), 0);
    EXPECT_EQ (view->currentSound(), nullptr);

    useSounds ({ initSound(), sound ("A", "Pad") });
    // Init counts as a sound, hence 2.
    EXPECT_EQ (view->getSearchField().getTextToShowWhenEmpty(), "Search 2 sounds");
    // With "patchPack" set only a pack sound of that pack is current; Init never is.
    processor->parameters.state.setProperty ("patchName", "Init", nullptr);
    // This points into the catalogue's vector, so it holds only until the sounds are replaced.
    EXPECT_EQ (view->currentSound(), &view->getCatalogue().sounds[0]);
    processor->parameters.state.setProperty ("patchPack", "com.test.x", nullptr);
    EXPECT_EQ (view->currentSound(), nullptr);
}

TEST_F (LibraryFixture, OpeningWithTheSoundHiddenClearsTheFiltersAndSelectsIt)
{
    view->open (true);
    view->typeFilter = "808";
    view->selectedTags = { "Nothing" };
    // Set without a change notification, so it is the second open that has to deal with the text.
    view->getSearchField().setText ("zzz", false);
    view->open (true);
    EXPECT_EQ (view->shelf, LibraryView::allShelf);
    EXPECT_TRUE (view->typeFilter.isEmpty());
    EXPECT_TRUE (view->selectedTags.isEmpty());
    EXPECT_TRUE (view->getSearchField().isEmpty());
    ASSERT_GE (view->getSelectedRow(), 0);
    // Takes two lookups: the selected row gives a catalogue index, and that gives the sound.
    EXPECT_EQ (view->getCatalogue().sounds[(size_t)view->getRows()[(size_t)view->getSelectedRow()]].name, "Init");
}

TEST_F (LibraryFixture, MacroKnobsFollowTheirRoutes)
{
    view->open (true);
    // Knob numbers start at 0, so knob 1 is Macro 2 and belongs to the route source "macro2".
    auto& knob = view->getMacroKnob (1);
    // Asks the knob for its spec on each call, so the same helper also sees the format that holds
    // after refreshMacros.
    const auto text = [&knob] (float v) { return knob.getSpec().format (v).text; };
    EXPECT_EQ (text (0.5f), "Not assigned");
    EXPECT_EQ (knob.getSpec().parse ("50").value_or (-1.0f), 0.5f);
    EXPECT_EQ (knob.getSpec().label, "Macro 2");
    EXPECT_TRUE (knob.isDimmed());

    // The route is given 0.0f and still counts as an assignment.
    processor->setRoute (4, "macro2", "flt1Cutoff", 0.0f, false);
    processor->parameters.state.setProperty ("macroName2", "  Air  ", nullptr);
    // The knobs are checked only after this call, which takes in both the new route and the name.
    // The name loses its outer blanks.
    view->refreshMacros();
    EXPECT_EQ (text (0.5f), "50");
    EXPECT_EQ (knob.getSpec().format (0.5f).unit, "%");
    EXPECT_EQ (view->getMacroKnob (0).getSpec().format (0.2f).text, "Not assigned");
    EXPECT_EQ (knob.getSpec().label, "Air");
    EXPECT_FALSE (knob.isDimmed());
    // Macro 1 has no route, so it must stay dimmed when its neighbour lights up.
    EXPECT_TRUE (view->getMacroKnob (0).isDimmed());
}
