/*
 * Shows the current tuning as a short label and offers a menu to load Scala files or go back to
 * 12-TET. A load runs from choose through readTuningFile and loadFile into the engine's tuning;
 * the host is told only when the tuning really changed. Loading, resetting and the timer all end
 * in refresh, which alone decides what the label says. A refused file leaves a message that takes
 * the label's place until its time runs out.
 */
#include "products/vesk/ui/frame/TuningTag.h"

#include "products/vesk/processor/VeskAudioProcessor.h"
#include "products/vesk/ui/Palette.h"
#include "products/vesk/ui/type/Faces.h"

namespace vesk::ui
{
namespace tuning_tag
{
constexpr juce::int64 kMaxBytes = 65536;

// Cuts at the last dot only, so "a.b.scl" gives "a.b"; a name without a dot is returned whole.
juce::String baseName (const juce::String& fileName)
{
    const int dot = fileName.lastIndexOfChar ('.');
    return dot >= 0 ? fileName.substring (0, dot) : fileName;
}
} // namespace tuning_tag

// The result holds either the text or a reason, never both; callers take an empty reason as
// success. A file of exactly 65536 bytes still passes.
TuningFileRead readTuningFile (const juce::File& file)
{
    using tuning_tag::kMaxBytes;
    if (!file.exists())
        return { {}, "file not found" };
    if (file.isDirectory())
        return { {}, "not a regular file" };
    if (file.getSize() > kMaxBytes)
        return { {}, "file is larger than 64 KB" };
    juce::FileInputStream in (file);
    if (!in.openedOk())
        return { {}, "file could not be read within 64 KB" };
    // One byte more than allowed: a file that grew since its size was read is caught here.
    juce::MemoryBlock bytes;
    if (in.readIntoMemoryBlock (bytes, kMaxBytes + 1) > (size_t)kMaxBytes)
        return { {}, "file could not be read within 64 KB" };
    const auto text = juce::String::fromUTF8 (static_cast<const char*> (bytes.getData()), (int)bytes.getSize());
    if (text.isEmpty())
        return { {}, "empty file" };
    return { text, {} };
}

TuningText tuningTextFor (bool hasMaster, bool hasTable, const juce::String& scaleFile, const juce::String& mapFile,
                          const juce::String& description)
{
    // A master outranks a local table, so the loaded scale is not named while one is present.
    if (hasMaster)
        return { "MTS-ESP", {} };
    // Both strings stay empty, which makes the tag blank and lets clicks through.
    if (!hasTable)
        return {};
    // A table without a scale file comes from a keyboard map alone, so the label reads "Scale:
    // 12-TET + Map".
    const auto base = scaleFile.isEmpty() ? juce::String ("12-TET") : tuning_tag::baseName (scaleFile);
    TuningText t;
    t.text = "Scale: " + base + (mapFile.isNotEmpty() ? " + Map" : "");
    // For "just.scl" with "c.kbm" and the description "Just", the second line reads "just.scl with
    // c.kbm (Just). The options menu loads or resets it."
    t.tooltip = "Tuning\n" + (scaleFile.isEmpty() ? juce::String ("12-TET") : scaleFile) +
                (mapFile.isNotEmpty() ? " with " + mapFile : juce::String()) +
                (description.isNotEmpty() ? " (" + description + ")" : juce::String()) +
                ". The options menu loads or resets it.";
    return t;
}

TuningTag::TuningTag (VeskAudioProcessor& p) : processor (p)
{
    setInterceptsMouseClicks (false, false);
}

TuningTag::~TuningTag()
{
    stopTimer();
}

void TuningTag::refresh()
{
    juce::String text, tip;
    bool messageShown = false;
    // The message is not cleared when its time is up; it just fails this test at the next refresh,
    // which the timer brings about.
    if (message.isNotEmpty() && clock() < messageUntil)
    {
        text = message;
        messageShown = true;
    }
    else
    {
        auto& tuning = processor.engine.tuning;
        const bool master = tuning.client() != nullptr && tuning.hasMaster();
        // With a master present the local texts are not fetched at all; an empty set stands in for
        // them.
        const auto names = master ? vesk::Tuning::Texts() : tuning.texts();
        const auto shown = tuningTextFor (master, names.hasTable, names.sclName, names.kbmName, names.scaleName);
        text = shown.text;
        tip = shown.tooltip;
    }
    if (tip.isNotEmpty() && tip != getTooltip())
        setTooltip (tip);
    // The flag is compared as well as the text because it decides the colour in paint.
    if (text != shownText || messageShown != showingMessage)
    {
        shownText = text;
        showingMessage = messageShown;
        // An empty tag must not catch clicks meant for what lies under it.
        setInterceptsMouseClicks (shownText.isNotEmpty(), false);
        repaint();
    }
}

void TuningTag::timerCallback()
{
    refresh();
}

void TuningTag::paint (juce::Graphics& g)
{
    if (shownText.isEmpty())
        return;
    g.setColour (juce::Colour (showingMessage ? palette::snow : palette::ice));
    // Size 11 for a tag 14 high, growing in proportion: 28 high gives 22.
    g.setFont (type::regularFont (11.0f * (float)getHeight() / 14.0f));
    g.drawText (shownText, getLocalBounds(), juce::Justification::centredLeft, true);
}

void TuningTag::mouseUp (const juce::MouseEvent& e)
{
    const auto at = e.getPosition();
    // Releasing the button outside the tag cancels, so a press can be dragged away without opening
    // the menu.
    if (!getLocalBounds().contains (at) || shownText.isEmpty())
        return;
    juce::PopupMenu menu;
    addMenuItems (menu);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this));
}

// Appends to a menu that may already have entries. The scan finds whether a separator is needed:
// none goes into an empty menu or after an existing one.
void TuningTag::addMenuItems (juce::PopupMenu& menu)
{
    bool lastIsSeparator = false;
    int items = 0;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        ++items;
        lastIsSeparator = it.getItem().isSeparator;
    }
    if (items > 0 && !lastIsSeparator)
        menu.addSeparator();
    menu.addSectionHeader ("Tuning");
    // The menu is shown asynchronously and may outlive the tag; the safe pointer turns null then,
    // and the action does nothing.
    juce::Component::SafePointer<TuningTag> safe (this);
    menu.addItem (juce::String::fromUTF8 ("Load scale (.scl)\xe2\x80\xa6"),
                  [safe]
                  {
                      if (safe != nullptr)
                          safe->choose (false);
                  });
    menu.addItem (juce::String::fromUTF8 ("Load keyboard map (.kbm)\xe2\x80\xa6"),
                  [safe]
                  {
                      if (safe != nullptr)
                          safe->choose (true);
                  });
    const bool installed = processor.engine.tuning.texts().hasTable;
    menu.addItem ("Reset tuning to 12-TET", installed, false,
                  [safe]
                  {
                      if (safe != nullptr)
                          safe->resetTuning();
                  });
}

void TuningTag::resetTuning()
{
    auto& tuning = processor.engine.tuning;
    // Checked again because the menu entry was enabled when the menu was built, and the tuning may
    // have changed since.
    if (tuning.texts().hasTable)
    {
        tuning.resetToEqual();
        // The tuning is not a parameter, so the host has to be told that other state changed, or
        // it may not know there is something to save.
        processor.updateHostDisplay (juce::AudioProcessor::ChangeDetails().withNonParameterStateChanged (true));
    }
    refresh();
}

void TuningTag::choose (bool keyboardMap)
{
    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    // Held in a member because the chooser must stay alive until its asynchronous callback has
    // run.
    chooser = std::make_unique<juce::FileChooser> (keyboardMap ? "Load a Scala keyboard map" : "Load a Scala scale",
                                                   documents.isDirectory() ? documents : juce::File(),
                                                   keyboardMap ? "*.kbm" : "*.scl", true);
    juce::Component::SafePointer<TuningTag> safe (this);
    chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                          [safe] (const juce::FileChooser& fc)
                          {
                              const auto file = fc.getResult();
                              // Cancelling the dialog yields an empty File, which ends the action
                              // without a message.
                              if (safe == nullptr || file == juce::File())
                                  return;
                              safe->loadFile (file);
                          });
}

void TuningTag::loadFile (const juce::File& file)
{
    const auto read = readTuningFile (file);
    juce::String reason = read.reason;
    if (reason.isEmpty())
    {
        auto& tuning = processor.engine.tuning;
        // Works on a copy that starts from the installed texts. Loading a map therefore keeps the
        // current scale and the other way round, and the two are always built together.
        auto texts = tuning.texts();
        // The extension decides, whatever the dialog's pattern was.
        if (file.getFileExtension().equalsIgnoreCase (".kbm"))
        {
            texts.kbmText = read.text;
            texts.kbmName = file.getFileName();
        }
        else
        {
            // Every extension other than .kbm is taken as a scale.
            texts.sclText = read.text;
            texts.sclName = file.getFileName();
        }
        juce::String parseReason;
        if (tuning.loadScala (texts.sclText, texts.sclName, texts.kbmText, texts.kbmName, parseReason))
            processor.updateHostDisplay (juce::AudioProcessor::ChangeDetails().withNonParameterStateChanged (true));
        else
            reason = parseReason.isNotEmpty() ? parseReason : juce::String ("the tuning could not be built");
    }
    if (reason.isNotEmpty())
    {
        // Both a failed read and a failed build end here, for example as "Tuning refused: empty
        // file". The refresh below shows it at once instead of at the next timer tick.
        message = "Tuning refused: " + reason;
        messageUntil = clock() + messageMs;
    }
    refresh();
}
} // namespace vesk::ui
