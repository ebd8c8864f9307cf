#pragma once

#include "products/vesk/library/Catalogue.h"
#include "products/vesk/ui/Interaction.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class VeskAudioProcessor;

namespace vesk::ui::obj
{
class KnobA;
}

namespace vesk::ui::glass
{
class LensView;
}

namespace vesk::ui::frame
{
class MacroRow;
}

namespace vesk::ui::library
{
// The library overlay over the plate: browse, load, star, save and preview
// sounds. The editor owns one, shows it with `open` and steers its list with
// the keys through the calls below. Message thread only.
class LibraryView : public juce::Component, public InteractionGroup, private juce::Timer
{
public:
    class Shelves;
    class TagWords;
    class AuditionListBox;
    class Model;
    class WordRow;
    class ActionWord;

    struct PhraseNote
    {
        int note = 60;
        double start = 0.0, length = 1.0;
        float velocity = 0.9f;
    };

    enum Shelf
    {
        featuredShelf = 0,
        favouritesShelf = 1,
        allShelf = 2
    };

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

    // Shelf items, pack note, placeholder, the filtered and sorted rows and the list.
    void rebuild (bool scrollToCurrent);
    // The catalogue sound the processor's "patchName" and "patchPack" name, or null.
    const Sound* currentSound() const;

    // Filtering and ordering (read the view's state, change nothing).
    bool matchesSearchAndTags (const Sound& sound) const;
    bool passesShelf (const Sound& sound, int shelfNumber) const;
    bool passesFilters (const Sound& sound) const;
    // Shelf item counts: kind 0 shelf (value its number), 1 type, 2 pack.
    int countFor (int kind, const juce::String& value) const;
    int countWithTag (const juce::String& tag) const;
    bool sortsBefore (int a, int b) const;
    static int typeOrder (const Sound& sound);

    // Saves the patch as a user sound; the outcome goes to the status note.
    void saveCurrent();
    // Toggles a sound's star and rewrites the favourites file.
    void toggleFavourite (int row);

    // The phrase preview for the current sound's type.
    void startPhrase();
    void stopPhrase();
    static std::vector<PhraseNote> phraseFor (const juce::String& type);

    void abandon() override;

    // The browsing state; the children change it and then call rebuild.
    int shelf = featuredShelf;
    int sortOrder = 0; // 0 Best, 1 A-Z, 2 Pack
    int saveType = 0;
    juce::String typeFilter, packFilter;
    juce::StringArray selectedTags;

    const std::vector<int>& getRows() const noexcept { return rows; }
    Catalogue& getCatalogue() noexcept { return catalogue; }
    const Catalogue& getCatalogue() const noexcept { return catalogue; }
    const juce::String& getPackNote() const noexcept { return packNote; }
    const juce::String& getStatusNote() const noexcept { return statusNote; }
    bool isStatusError() const noexcept { return statusIsError; }
    bool isPhrasePlaying() const noexcept { return phrasePlaying; }
    float getScale() const noexcept { return scale; }

    // Children, for the editor's tests and the view's own parts.
    Shelves& getShelves() noexcept { return *shelves; }
    TagWords& getTagWords() noexcept { return *tagWords; }
    AuditionListBox& getList() noexcept { return *list; }
    juce::TextEditor& getSearchField() noexcept { return searchField; }
    juce::TextEditor& getNameField() noexcept { return nameField; }
    WordRow& getSortRow() noexcept { return *sortRow; }
    WordRow& getTypeRow() noexcept { return *typeRow; }
    ActionWord& getSaveWord() noexcept { return *saveWord; }
    ActionWord& getPhraseWord() noexcept { return *phraseWord; }
    obj::KnobA& getMacroKnob (int i) noexcept { return *macroKnobs[(size_t)i]; }

    // The phrase clock in milliseconds (the high-resolution counter); tests set their own.
    std::function<double()> phraseClock;
    // Advances the phrase preview (the timer's callback).
    void tickPhrase();

    void paint (juce::Graphics& g) override;
    void resized() override;
    void visibilityChanged() override;

private:
    friend class Shelves;
    friend class TagWords;
    friend class Model;

    void timerCallback() override;
    void buildShelfItems();
    void styleTextField (juce::TextEditor& field, const juce::String& placeholder);
    void searchReturn();
    void searchEscape();
    void showStatus (const juce::String& note, bool isError);
    juce::Rectangle<int> local (juce::Rectangle<int> design) const;
    juce::String patchName() const;

    VeskAudioProcessor& processor;
    Catalogue catalogue;
    std::vector<int> rows;
    juce::String packNote, statusNote;
    bool statusIsError = false;
    bool phrasePlaying = false;
    bool openedOnce = false;
    float scale = 1.0f;

    std::unique_ptr<Shelves> shelves;
    juce::TextEditor searchField;
    std::unique_ptr<WordRow> sortRow;
    std::unique_ptr<TagWords> tagWords;
    std::unique_ptr<Model> model;
    std::unique_ptr<AuditionListBox> list;
    juce::TextEditor nameField;
    std::unique_ptr<WordRow> typeRow;
    std::unique_ptr<ActionWord> saveWord;
    std::unique_ptr<ActionWord> phraseWord;
    std::unique_ptr<glass::LensView> lens;
    // Never shown: asked for the macro titles and routes only.
    std::unique_ptr<frame::MacroRow> macroRow;
    std::array<std::unique_ptr<obj::KnobA>, 4> macroKnobs;
    std::array<bool, 4> macroRouted{ true, true, true, true };

    std::vector<PhraseNote> phraseNotes;
    std::vector<int> phraseStates;
    double phraseStartMs = 0.0;

    JUCE_DECLARE_WEAK_REFERENCEABLE (LibraryView)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LibraryView)
};
} // namespace vesk::ui::library
