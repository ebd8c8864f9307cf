/*
 * Builds a library view on a real processor inside a scaled face, and gives tests the means to
 * swap in a hand-made catalogue, send clicks or typed text and read back the listed names. The
 * constructor sizes the face before the view exists, then lays the view out and puts it on the All
 * sounds shelf. Tests swap the catalogue through useSounds, which rebuilds the rows, and read the
 * outcome through listed.
 */
#pragma once

#include "products/vesk/ui/library/LibraryList.h"
#include "products/vesk/ui/library/LibraryShelves.h"
#include "products/vesk/ui/library/LibraryView.h"
#include "products/vesk/ui/library/LibraryWords.h"
#include "tests/products/vesk/ui/ControlsFixture.h"
#include "tests/support/TempFolder.h"

#include <memory>
#include <vector>

namespace juce
{
// GoogleTest finds this by argument-dependent lookup, so it has to live in namespace juce. A
// failed comparison then prints the list as {A|B}.
inline void PrintTo (const StringArray& a, std::ostream* os)
{
    *os << "{" << a.joinIntoString ("|") << "}";
}
} // namespace juce

// The library view over the plate of a 1280-wide face (scale 1) on a real
// processor, with its own application-data folder: the user presets and the
// favourites file live in a temp folder.
namespace vesk::ui::library_test
{
using vesk::ui::library::LibraryView;
using vesk::ui::library::Sound;

struct LibraryFixture : ::testing::Test
{
    // Declared first, so the temp folder exists before the processor is created and outlives it on
    // teardown.
    talvane::test::ScopedAppDataFolder appData;
    std::unique_ptr<VeskAudioProcessor> processor{ static_cast<VeskAudioProcessor*> (vesk::createProcessor()) };
    controls_test::Face face;
    std::unique_ptr<LibraryView> view;

    explicit LibraryFixture (int width = 1280)
    {
        processor->resetToInit();
        setFaceWidth (width);
        view = std::make_unique<LibraryView> (*processor);
        face.addAndMakeVisible (*view);
        layoutView();
        view->shelf = LibraryView::allShelf;
    }

    ~LibraryFixture() override { view.reset(); }

    void setFaceWidth (int width)
    {
        // The height follows the width at the same ratio: 1920 gives 1290.
        face.setSize (width, juce::roundToInt ((float)width * 860.0f / 1280.0f));
        // The constructor calls this before it makes the view.
        if (view != nullptr)
            layoutView();
    }

    void layoutView()
    {
        const float s = (float)face.getWidth() / 1280.0f;
        view->setBounds (layout::toLocal (layout::face().plate, juce::Point<int>(), s));
    }

    // A stand-in sound (factory unless told otherwise).
    static Sound sound (const juce::String& name, const juce::String& type, const juce::String& pack = "Factory",
                        int packOrder = 0, juce::StringArray tags = {}, int rank = 1048576, int featured = -1)
    {
        Sound s;
        s.name = name;
        s.type = type;
        s.group = pack;
        s.groupOrder = packOrder;
        s.tags = tags;
        s.rank = rank;
        s.featured = featured;
        // A name other than these three makes a pack sound with a derived id: "Aurora" becomes
        // "com.test.aurora".
        if (pack != "Factory" && pack != "Legacy" && pack != "Your sounds")
        {
            s.source = 1;
            s.packId = "com.test." + pack.toLowerCase().removeCharacters (" ");
            s.packName = pack;
        }
        if (pack == "Your sounds")
            s.source = 2;
        return s;
    }

    static Sound initSound()
    {
        Sound s;
        s.source = 3;
        s.name = "Init";
        s.type = "Lead";
        s.index = -1;
        return s;
    }

    // Replaces the catalogue with these sounds (catalogue order = index).
    void useSounds (std::vector<Sound> sounds, juce::StringArray tags = {})
    {
        // The index is the position in the vector with Init counted in, so { Init, A, B } gives A
        // 1 and B 2. Init keeps its -1.
        for (size_t i = 0; i < sounds.size(); ++i)
            if (sounds[i].source != 3)
                sounds[i].index = (int)i;
        view->getCatalogue().sounds = std::move (sounds);
        view->getCatalogue().tags = tags;
        view->getCatalogue().favourites.clear();
        view->rebuild (false);
    }

    // The listed names in display order.
    juce::StringArray listed() const
    {
        juce::StringArray names;
        // Rows hold indices into the catalogue, so sorting and filtering leave the sounds
        // themselves in place.
        for (int index : view->getRows())
            names.add (view->getCatalogue().sounds[(size_t)index].name);
        return names;
    }

    // Types into the search field; the field reports the change through the message loop.
    void search (const juce::String& text)
    {
        view->getSearchField().setText (text, true);
        settleMessages();
    }

    // Runs the message loop for 30 ms so that queued notifications arrive before a test reads
    // their effect.
    static void settleMessages() { juce::MessageManager::getInstance()->runDispatchLoopUntil (30); }

    static juce::MouseEvent leftClick (juce::Component& c, juce::Point<float> at, int clicks = 1)
    {
        return talvane::test::mouseEvent (c, at, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                                          { 1000, clicks, false });
    }
};
} // namespace vesk::ui::library_test
