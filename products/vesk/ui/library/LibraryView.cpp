/*
 * Builds the library overlay, keeps its browsing state and loads the chosen sound into the
 * processor. The children change the shelf, filters, search text or sort order and then call
 * rebuild, which turns that state into `rows`, a filtered and sorted list of indices into the
 * catalogue's sounds. List rows are therefore translated through `rows` before a sound is touched,
 * and the indices hold only until the catalogue is built again, which open does before its own
 * rebuild. The current sound isn't stored here: it is looked up from the name and pack in the
 * processor's state, and its row is selected again after each rebuild.
 */
#include "products/vesk/ui/library/LibraryView.h"

#include "products/vesk/library/LibraryFolders.h"
#include "products/vesk/processor/VeskAudioProcessor.h"
#include "products/vesk/ui/Palette.h"
#include "products/vesk/ui/frame/MacroRow.h"
#include "products/vesk/ui/glass/LensView.h"
#include "products/vesk/ui/layout/ChassisSource.h"
#include "products/vesk/ui/layout/FaceLayout.h"
#include "products/vesk/ui/library/LibraryList.h"
#include "products/vesk/ui/library/LibraryShelves.h"
#include "products/vesk/ui/library/LibraryWords.h"
#include "products/vesk/ui/obj/KnobA.h"
#include "products/vesk/ui/type/Faces.h"

#include <cmath>

namespace vesk::ui::library
{
namespace library_view
{
// Design rectangles of the children, relative to the plate's design origin.
const juce::Rectangle<int> kShelves{ 16, 104, 208, 600 };
const juce::Rectangle<int> kSearch{ 232, 104, 432, 32 };
const juce::Rectangle<int> kSort{ 680, 104, 160, 32 };
const juce::Rectangle<int> kTags{ 232, 142, 608, 54 };
const juce::Rectangle<int> kList{ 232, 222, 608, 448 };
const juce::Rectangle<int> kName{ 232, 680, 200, 32 };
const juce::Rectangle<int> kTypes{ 444, 680, 320, 32 };
const juce::Rectangle<int> kSave{ 776, 680, 64, 32 };
// The lens and the phrase word share a centre line, 912 + 144 = 956 + 100 = 1056. The four macro
// grooves, from 870 to 1242, are centred on it too.
const juce::Rectangle<int> kLens{ 912, 196, 288, 288 };
const juce::Rectangle<int> kPhrase{ 956, 616, 200, 32 };

// Takes a zero-based index and shows it one-based, in the id as well as in the tip. The format
// function keeps a reference to the row, so the row must outlive the knob; the class declares
// macroRow before macroKnobs, which destroys the knobs first.
obj::KnobA::Spec macroSpec (frame::MacroRow& row, int i)
{
    obj::KnobA::Spec spec;
    spec.id = "macro" + juce::String (i + 1);
    spec.label = row.macroTitle (i);
    spec.tip = "Macro " + juce::String (i + 1) + "\nOne knob that moves everything the sound routes to it.";
    spec.size = obj::KnobA::secondary;
    // Each macro is 100 px to the right of the one before. The knob sits 8 px inside its groove,
    // and the 96 px wide texts start 12 px further left, so that everything shares the groove's
    // centre.
    spec.grooveRect = { 870 + 100 * i, 498, 72, 72 };
    spec.knobRect = { 878 + 100 * i, 506, 56, 56 };
    spec.valueRect = { 858 + 100 * i, 572, 96, 16 };
    spec.labelRect = { 858 + 100 * i, 590, 96, 14 };
    spec.dragPixels = 200.0f;
    spec.labelColour = 0xffc4cad3;
    spec.lensGain = 0.7f;
    // Asked at display time, so the text follows a macro being routed or unrouted; refreshMacros
    // repaints the knob when that happens.
    spec.format = [&row, i] (float value) {
        return row.isRouted (i) ? format::percent (value) : format::Shown{ "Not assigned", {} };
    };
    spec.parse = [] (const juce::String& text) { return format::parseValue (text, 0.0f, 1.0f, true, NAN); };
    return spec;
}
} // namespace library_view

LibraryView::LibraryView (VeskAudioProcessor& p) : processor (p)
{
    using namespace library_view;
    phraseClock = [] { return juce::Time::getMillisecondCounterHiRes(); };

    shelves = std::make_unique<Shelves> (this);
    addAndMakeVisible (*shelves);

    styleTextField (searchField, "Search sounds");
    // Goes back to the top after rebuild, not before, because rebuild may scroll to the current
    // sound and a new search should show its first matches.
    searchField.onTextChange = [this]
    {
        rebuild (false);
        list->setVerticalPosition (0.0);
    };
    searchField.onReturnKey = [this] { searchReturn(); };
    searchField.onEscapeKey = [this] { searchEscape(); };
    addAndMakeVisible (searchField);

    // The order of the words is the meaning of sortOrder: 0 Best, 1 A-Z, 2 Pack.
    sortRow =
        std::make_unique<WordRow> (juce::StringArray{ "Best", juce::String::fromUTF8 ("A\xe2\x80\x93Z"), "Pack" });
    sortRow->setTooltip (juce::String::fromUTF8 (
        "Sort\nBest: the strongest sounds first, by type. A\xe2\x80\x93Z: by name. Pack: by pack."));
    sortRow->onChange = [this] (int i)
    {
        sortOrder = i;
        rebuild (false);
    };
    addAndMakeVisible (*sortRow);

    tagWords = std::make_unique<TagWords> (this);
    tagWords->setTooltip ("Character\nPick any number; a sound must have all of them.");
    addAndMakeVisible (*tagWords);

    model = std::make_unique<Model> (this);
    list = std::make_unique<AuditionListBox>();
    list->setModel (model.get());
    list->setName ("Sounds");
    list->setTitle ("Sounds");
    list->setTooltip (
        "Click a sound to load it and play the keys. Up / Down step and load. The star keeps it in Favourites.");
    list->setRowHeight (28);
    list->setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    list->setColour (juce::ListBox::outlineColourId, juce::Colours::transparentBlack);
    list->getVerticalScrollBar().setColour (juce::ScrollBar::thumbColourId, juce::Colour (0xcc5a616c));
    list->getVerticalScrollBar().setColour (juce::ScrollBar::trackColourId, juce::Colours::transparentBlack);
    list->onStep = [this] { loadRow (list->getSelectedRow()); };
    addAndMakeVisible (*list);

    styleTextField (nameField, "Name this sound");
    nameField.onReturnKey = [this] { saveCurrent(); };
    addAndMakeVisible (nameField);

    // The words are the sound types in their own order, so saveType is an index into soundTypes().
    typeRow = std::make_unique<WordRow> (vesk::library::soundTypes());
    typeRow->setTooltip ("Type\nWhat the saved sound is filed under.");
    typeRow->onChange = [this] (int i) { saveType = i; };
    addAndMakeVisible (*typeRow);

    saveWord = std::make_unique<ActionWord> ("Save");
    saveWord->setTooltip (
        "Save\nSaves the sound as it is now under Your sounds. Factory and pack sounds never change.");
    saveWord->onClick = [this] { saveCurrent(); };
    addAndMakeVisible (*saveWord);

    phraseWord = std::make_unique<ActionWord> ("Play a phrase");
    phraseWord->setTooltip ("Play a phrase\nPlays a short line that suits the sound's type. Or play the keys.");
    phraseWord->onClick = [this]
    {
        if (phrasePlaying)
            stopPhrase();
        else
            startPhrase();
    };
    addAndMakeVisible (*phraseWord);

    lens = std::make_unique<glass::LensView> (processor);
    // Mouse clicks pass through the lens and its children to whatever lies behind.
    lens->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (*lens);

    // Created before the knobs, since each spec asks it for a title and keeps a reference to it.
    macroRow = std::make_unique<frame::MacroRow> (processor);
    for (int i = 0; i < 4; ++i)
    {
        macroKnobs[(size_t)i] = std::make_unique<obj::KnobA> (processor.parameters, macroSpec (*macroRow, i));
        addAndMakeVisible (*macroKnobs[(size_t)i]);
    }

    setTitle ("Library");
    setDescription ("Browse, play and save sounds. The keys play while it is open.");
    // Opaque promises JUCE that paint covers the whole area, so nothing behind the overlay is
    // drawn.
    setOpaque (true);
    setWantsKeyboardFocus (false);
}

// The phrase stops while all the members still exist, and the list lets go of the model before
// either is destroyed.
LibraryView::~LibraryView()
{
    stopPhrase();
    list->setModel (nullptr);
}

// Sets colours and placeholder only. Font and indents depend on the scale, so resized sets them.
void LibraryView::styleTextField (juce::TextEditor& field, const juce::String& placeholder)
{
    field.setTextToShowWhenEmpty (placeholder, juce::Colour (palette::mist));
    field.setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    field.setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    field.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0x80828a96));
    field.setColour (juce::TextEditor::textColourId, juce::Colour (palette::snow));
    // The cast picks the overload that takes alpha from 0 to 255; 0x59 is 89, about 35 per cent.
    field.setColour (juce::TextEditor::highlightColourId, juce::Colour (palette::accent).withAlpha ((juce::uint8)0x59));
    field.setColour (juce::CaretComponent::caretColourId, juce::Colour (palette::accent));
    field.setJustification (juce::Justification::centredLeft);
}

// Reads the scale member, so resized has to update that before it places a child.
juce::Rectangle<int> LibraryView::local (juce::Rectangle<int> design) const
{
    return layout::toLocal (design, layout::face().plate.getPosition(), scale);
}

void LibraryView::resized()
{
    using namespace library_view;
    scale = frame::chassis::scaleFor (*this);
    shelves->setBounds (local (kShelves));
    searchField.setBounds (local (kSearch));
    sortRow->setBounds (local (kSort));
    tagWords->setBounds (local (kTags));
    list->setBounds (local (kList));
    nameField.setBounds (local (kName));
    typeRow->setBounds (local (kTypes));
    saveWord->setBounds (local (kSave));
    lens->setBounds (local (kLens));
    phraseWord->setBounds (local (kPhrase));
    for (auto& knob : macroKnobs)
        knob->setBounds (local (knob->layoutBounds));

    const auto font = type::regularFont (13.0f * scale);
    const int left = juce::roundToInt (12.0f * scale), top = juce::roundToInt (8.0f * scale);
    for (auto* field : { &searchField, &nameField })
    {
        if (field->getFont().getHeight() != font.getHeight() ||
            field->getFont().getTypefaceName() != font.getTypefaceName())
        {
            // setFont covers only text typed from now on; applyFontToAllText restyles what is
            // already in the field. Both are skipped when height and typeface are unchanged.
            field->setFont (font);
            field->applyFontToAllText (font);
        }
        if (field->getLeftIndent() != left || field->getTopIndent() != top)
            field->setIndents (left, top);
    }
    // The row height never falls below 1 px, however small the scale.
    list->setRowHeight (juce::jmax (1, juce::roundToInt (28.0f * scale)));
}

juce::String LibraryView::patchName() const
{
    return processor.parameters.state.getProperty ("patchName", "Init").toString();
}

// Returns the first match in catalogue order. The pointer leads into catalogue.sounds, so it must
// not be kept across a catalogue rebuild.
const Sound* LibraryView::currentSound() const
{
    const auto name = patchName();
    const auto pack = processor.parameters.state.getProperty ("patchPack", "").toString();
    for (const auto& sound : catalogue.sounds)
    {
        if (sound.name != name)
            continue;
        // Names can repeat between packs, so a pack sound must also match the stored pack id, and
        // any other sound matches only when no pack is stored. The source that loadRow resets to
        // has to be named "Init" as well.
        if (sound.source == 1 ? sound.packId == pack : pack.isEmpty())
            if (sound.source != 3 || name == "Init")
                return &sound;
    }
    return nullptr;
}

// The catalogue is read first, because the choice of shelf, the search for the current sound and
// the rows all depend on it. The filters are settled before the single rebuild at the end.
void LibraryView::open (bool)
{
    if (const auto folders = vesk::library::expansionFolders(); !folders.isEmpty())
        if (!folders.getFirst().isDirectory())
            folders.getFirst().createDirectory();
    catalogue.rebuild();
    if (!openedOnce)
    {
        // Chosen on the first opening only; later ones keep the shelf the user left. Without any
        // featured sound the first view would be empty, so it starts with all sounds.
        shelf =
            catalogue.countMatching ([] (const Sound& s) { return s.featured >= 0; }) > 0 ? featuredShelf : allShelf;
        openedOnce = true;
    }
    if (const auto* sound = currentSound())
    {
        // If the current sound is hidden by the filters they are all cleared, so that its row
        // exists and can be selected. The search text is emptied without a change message, which
        // would run rebuild early.
        if (!passesFilters (*sound))
        {
            shelf = allShelf;
            typeFilter.clear();
            packFilter.clear();
            selectedTags.clear();
            searchField.setText ({}, false);
        }
        saveType = juce::jmax (0, typeOrder (*sound));
    }
    statusNote.clear();
    statusIsError = false;
    rebuild (true);
    refreshMacros();
    lens->settle();
    // JUCE expects a component to be on screen when it takes the keyboard focus.
    if (list->isShowing())
        list->grabKeyboardFocus();
}

void LibraryView::buildShelfItems()
{
    auto& items = shelves->items;
    items.clear();
    // The values are the numbers of the Shelf enum as text; isChosen and mouseDown turn them back
    // into integers.
    items.push_back ({ 0, "0", "Featured" });
    items.push_back ({ 0, "1", "Favourites" });
    items.push_back ({ 0, "2", "All sounds" });
    items.push_back ({ -1, {}, "Type" });
    for (const auto& type : vesk::library::soundTypes())
        items.push_back ({ 1, type, type });
    items.push_back ({ -1, {}, "Packs" });

    // Collects each pair of order and group name once, in order of first appearance.
    std::vector<std::pair<int, juce::String>> packs;
    for (const auto& sound : catalogue.sounds)
    {
        const std::pair<int, juce::String> entry{ sound.groupOrder, sound.group };
        if (std::find (packs.begin(), packs.end(), entry) == packs.end())
            packs.push_back (entry);
    }
    // Your sounds is listed even before the user has saved one.
    if (std::none_of (packs.begin(), packs.end(), [] (const auto& e) { return e.second == "Your sounds"; }))
        packs.push_back ({ 7, "Your sounds" });
    // Sorts by group order, then by name, so a group with order 2 stands above one with order 7
    // whatever they are called.
    std::stable_sort (packs.begin(), packs.end(),
                      [] (const auto& a, const auto& b)
                      { return a.first != b.first ? a.first < b.first : a.second.compare (b.second) < 0; });
    for (const auto& entry : packs)
        items.push_back ({ 2, entry.second, entry.second });
}

// The step after every change of the browsing state. It refills the shelf items and the note,
// works out the rows, tells the list about them and then restores the selection and the words.
void LibraryView::rebuild (bool scrollToCurrent)
{
    buildShelfItems();
    packNote = packNoteFor (currentPackNoteSource());
    searchField.setTextToShowWhenEmpty ("Search " + juce::String ((int)catalogue.sounds.size()) + " sounds",
                                        juce::Colour (palette::mist));

    // Kept so that a rebuild that changes nothing, such as a star on the All sounds shelf under an
    // unaffected order, can leave the scroll position alone.
    const auto previous = rows;
    rows.clear();
    for (int i = 0; i < (int)catalogue.sounds.size(); ++i)
        if (passesFilters (catalogue.sounds[(size_t)i]))
            rows.push_back (i);
    // Stable, so sounds that sortsBefore ranks equal stay in catalogue order.
    std::stable_sort (rows.begin(), rows.end(), [this] (int a, int b) { return sortsBefore (a, b); });

    // The old selection is a row number, which may now stand for another sound, so it is dropped
    // before the list learns its new row count.
    list->deselectAllRows();
    list->updateContent();
    const bool changed = rows != previous;
    if (changed)
        list->setVerticalPosition (0.0);
    // Comes after the jump to the top: if the current sound is listed it is scrolled into view,
    // and if not, the changed list stays at its start.
    selectCurrentRow (scrollToCurrent || changed);

    sortRow->setSelected (sortOrder);
    typeRow->setSelected (saveType);
    shelves->repaint();
    tagWords->repaint();
    sortRow->repaint();
    typeRow->repaint();
    list->repaint();
    repaint();
}

void LibraryView::selectCurrentRow (bool scroll)
{
    const auto* sound = currentSound();
    if (sound == nullptr)
        return;
    // The distance from the start of the vector is the sound's index, the same number that rows
    // holds. With rows { 4, 12, 30 }, sound 12 is found at row 1.
    const int index = (int)(sound - catalogue.sounds.data());
    const auto found = std::find (rows.begin(), rows.end(), index);
    if (found == rows.end())
        return;
    const int row = (int)(found - rows.begin());
    // The first true turns off the list's own scrolling, which is left to the test below.
    list->selectRow (row, true, true);
    if (scroll)
        list->scrollToEnsureRowIsOnscreen (row);
}

// Ignores a row outside the list, and loads nothing if the interaction can't be claimed.
// Afterwards it brings the type word, status, phrase and macros into line with the new sound.
void LibraryView::loadRow (int row)
{
    if (row < 0 || row >= (int)rows.size())
        return;
    // Claiming the interaction and loading both run code outside this class that could destroy the
    // view, so the reference is checked after each before a member is used.
    juce::WeakReference<LibraryView> self (this);
    if (!claimInteraction (*this) || self == nullptr)
        return;
    // A copy, because the sound is read again after the load, and a reference would dangle if the
    // catalogue were rebuilt in between.
    const auto sound = catalogue.sounds[(size_t)rows[(size_t)row]];
    // The source decides how to load: 0 and 1 from the element held in the catalogue, with the
    // pack id; 2 from the user's file; 3 by resetting to the initial patch.
    if (sound.source == 0 || sound.source == 1)
    {
        if (sound.element != nullptr)
            processor.loadPatch (*sound.element, sound.packId);
    }
    else if (sound.source == 2)
    {
        processor.loadUserPresetFile (sound.file);
    }
    else if (sound.source == 3)
    {
        processor.resetToInit();
    }
    if (self == nullptr)
        return;
    saveType = juce::jmax (0, typeOrder (sound));
    typeRow->setSelected (saveType);
    statusNote.clear();
    statusIsError = false;
    list->repaintRow (row);
    repaint (local ({ 856, 104, 400, 120 }));
    repaint (local ({ 856, 664, 400, 48 }));
    // A phrase that is playing starts over, so that it suits the new sound's type.
    if (phrasePlaying)
        startPhrase();
    refreshMacros();
    // Calls a copy of the function, so it stays alive even if the callback replaces onSoundChanged
    // or destroys the view. Nothing of the view is used after it.
    if (auto hook = onSoundChanged)
        hook();
}

void LibraryView::refreshMacros()
{
    for (int i = 0; i < 4; ++i)
    {
        auto& knob = *macroKnobs[(size_t)i];
        const bool routed = macroRow->isRouted (i);
        knob.setLabel (macroRow->macroTitle (i));
        knob.setDimmed (!routed);
        // The value text depends on the route, so the knob is repainted when that changes. The
        // flags start as true, which gives an unrouted macro its repaint on the first call.
        if (macroRouted[(size_t)i] != routed)
        {
            macroRouted[(size_t)i] = routed;
            knob.repaint();
        }
    }
}

void LibraryView::setMacroGlow (bool glow)
{
    for (auto& knob : macroKnobs)
        knob->setGlow (glow);
}

bool LibraryView::advanceLens (float elapsedMs)
{
    return lens->advance (elapsedMs);
}

int LibraryView::getNumRows() const
{
    return (int)rows.size();
}

int LibraryView::getSelectedRow() const
{
    return list->getSelectedRow();
}

void LibraryView::selectRow (int row)
{
    list->selectRow (row, false, true);
}

void LibraryView::repaintList()
{
    list->repaint();
}

void LibraryView::focusSaveName()
{
    nameField.grabKeyboardFocus();
}

// Moves the keyboard to the results. An existing selection is kept, and the first row is selected
// only when there is none.
void LibraryView::searchReturn()
{
    list->grabKeyboardFocus();
    if (list->getSelectedRow() < 0 && !rows.empty())
        list->selectRow (0, false, true);
}

// Hands the focus to the nearest parent that is an InteractionHost and leaves the search text as
// it is. Without such a parent the focus stays put.
void LibraryView::searchEscape()
{
    for (auto* parent = getParentComponent(); parent != nullptr; parent = parent->getParentComponent())
        if (dynamic_cast<InteractionHost*> (parent) != nullptr)
        {
            parent->grabKeyboardFocus();
            return;
        }
}

void LibraryView::toggleFavourite (int row)
{
    if (row < 0 || row >= (int)rows.size())
        return;
    // A false result means the favourites could not be written, which the user is told in the
    // status note.
    if (!catalogue.toggleFavourite (catalogue.sounds[(size_t)rows[(size_t)row]]))
        showStatus ("Your favourites could not be saved. Check the preset folder.", true);
    // Runs in either case, since a star can change the Favourites count and which sounds that
    // shelf lists.
    rebuild (false);
}

void LibraryView::showStatus (const juce::String& note, bool isError)
{
    statusNote = note;
    statusIsError = isError;
    repaint (local ({ 856, 664, 400, 48 }));
}

void LibraryView::abandon()
{
    stopPhrase();
}

// JUCE calls this for showing and for hiding; only hiding stops the phrase, which would otherwise
// play on without its word on screen.
void LibraryView::visibilityChanged()
{
    if (!isVisible())
        stopPhrase();
}
} // namespace vesk::ui::library
