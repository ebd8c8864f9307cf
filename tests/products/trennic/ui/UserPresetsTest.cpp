/*
 * Checks how user presets are saved, listed, loaded and offered in the menu, using real files in a
 * temporary folder. A preset is the processor's state tree written as XML, with its display name
 * stored inside, so the file name needs only to be legal and may differ from the name shown.
 * Loading goes through a second processor, so the values found there must have come from the file.
 * The menu is checked by walking its items.
 */
#include "products/trennic/ui/UserPresets.h"
#include "products/trennic/CorlaAudioProcessor.h"
#include "products/trennic/FactoryPresets.h"
#include "products/trennic/TrennicParameters.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ProcessorTestHelpers.h"

#include <gtest/gtest.h>

using namespace corla::ui;

namespace
{
float plain (CorlaAudioProcessor& p, const juce::String& id)
{
    return p.apvts.getRawParameterValue (id)->load();
}


std::vector<juce::String> menuTexts (const juce::PopupMenu& menu)
{
    std::vector<juce::String> texts;
    // The iterator stands before the first item, so next() has to succeed before getItem() is
    // used. Separators carry no text and are given a marker to make their position testable.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        texts.push_back (it.getItem().isSeparator ? juce::String ("---") : it.getItem().text);
    return texts;
}
} // namespace

TEST (TrennicUserPresets, SaveTrimsNamesAndMakesLegalFileNames)
{
    talvane::test::TempFolder temp;
    // Not created here: the first save has to make the folder itself.
    const auto folder = temp / "Presets";
    CorlaAudioProcessor p;

    ASSERT_TRUE (saveUserPreset ("  Warm Air  ", p.apvts.copyState(), folder).wasOk());
    const auto warm = folder.getChildFile ("Warm Air.tnqx");
    ASSERT_TRUE (warm.existsAsFile());
    EXPECT_EQ (readUserPresetName (warm), "Warm Air");
    const auto text = warm.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<PARAMETERS"));
    EXPECT_TRUE (text.contains ("id=\"quality\""));

    ASSERT_TRUE (saveUserPreset ("A/B: test?", p.apvts.copyState(), folder).wasOk());
    // Characters not allowed in file names are dropped, so \"A/B: test?\" is stored as AB
    // test.tnqx while the file keeps the full name.
    EXPECT_EQ (readUserPresetName (folder.getChildFile ("AB test.tnqx")), "A/B: test?");
    ASSERT_TRUE (saveUserPreset ("??", p.apvts.copyState(), folder).wasOk());
    EXPECT_EQ (readUserPresetName (folder.getChildFile (".tnqx")), "??");

    // Listed by file name ignoring case, whatever names they show.
    folder.getChildFile ("alpha.tnqx").replaceWithText ("not xml");
    folder.getChildFile ("Beta.tnqx").replaceWithText ("<PARAMETERS trennicPresetName=\"Zed\"/>");
    folder.getChildFile ("other.xml").replaceWithText ("<PARAMETERS/>");
    std::vector<juce::String> listed;
    for (const auto& f : listUserPresetFiles (folder))
        listed.push_back (f.getFileName());
    // other.xml is left out for its extension, and Beta keeps its place by file name although it
    // shows as Zed.
    EXPECT_EQ (listed,
               (std::vector<juce::String>{ ".tnqx", "AB test.tnqx", "alpha.tnqx", "Beta.tnqx", "Warm Air.tnqx" }));
    // A file that cannot be parsed still gets a name, taken from its file name without the
    // extension.
    EXPECT_EQ (readUserPresetName (folder.getChildFile ("alpha.tnqx")), "alpha");
    EXPECT_EQ (readUserPresetName (folder.getChildFile ("Beta.tnqx")), "Zed");
    EXPECT_TRUE (listUserPresetFiles (temp / "missing").isEmpty());

    // Two names mapping to one file share it: the save must ask before replacing.
    EXPECT_EQ (userPresetFile ("A/B test", folder), userPresetFile ("A/B: test?", folder));
    EXPECT_TRUE (userPresetFile (" Warm Air", folder).existsAsFile());
}

TEST (TrennicUserPresets, FailureTexts)
{
    talvane::test::TempFolder temp;
    CorlaAudioProcessor p;
    EXPECT_EQ (saveUserPreset ("   ", p.apvts.copyState(), temp.get()).getErrorMessage(), "A preset needs a name.");

    const auto blocker = temp / "file";
    blocker.replaceWithText ("x");
    // The parent is an ordinary file, so no folder can be created beneath it.
    EXPECT_EQ (saveUserPreset ("X", p.apvts.copyState(), blocker.getChildFile ("Presets")).getErrorMessage(),
               "Could not create the presets folder.");
    // An invalid tree has no XML form, so the save stops before it writes anything.
    EXPECT_EQ (saveUserPreset ("X", juce::ValueTree(), temp.get()).getErrorMessage(),
               "Could not serialise the current state.");

    const auto folder = temp / "locked";
    folder.createDirectory();
    folder.getChildFile ("X.tnqx").getChildFile ("inside").create(); // a full folder where the file should go
    EXPECT_EQ (saveUserPreset ("X", p.apvts.copyState(), folder).getErrorMessage(),
               "Could not write " + folder.getChildFile ("X.tnqx").getFullPathName());
}

TEST (TrennicUserPresets, LoadingRestoresGlobalsBandsAndName)
{
    talvane::test::TempFolder temp;
    CorlaAudioProcessor p;
    talvane::test::setValue (p, "quality", 2.0f);
    talvane::test::setValue (p, "output", -3.0f);
    talvane::test::setValue (p, corla::bandParamId (4, "gain"), 5.5f);
    p.apvts.state.setProperty ("dispRangeDb", 1, nullptr);
    ASSERT_TRUE (saveUserPreset ("Mine", p.apvts.copyState(), temp.get()).wasOk());

    CorlaAudioProcessor q;
    // Gives q an edit of its own before the load. Afterwards there must be nothing to undo, so an
    // undo cannot mix the old state into the loaded preset.
    q.undoManager.beginNewTransaction ("Before");
    talvane::test::setValue (q, "output", 1.0f);
    ASSERT_TRUE (loadUserPreset (temp / "Mine.tnqx", q));
    EXPECT_FLOAT_EQ (plain (q, "quality"), 2.0f);
    EXPECT_FLOAT_EQ (plain (q, "output"), -3.0f);
    EXPECT_NEAR (plain (q, corla::bandParamId (4, "gain")), 5.5f, 1e-4f);
    EXPECT_EQ ((int)q.apvts.state.getProperty ("dispRangeDb"), 1);
    EXPECT_EQ (q.getPresetName(), "Mine");
    EXPECT_FALSE (q.undoManager.canUndo());

    // A file from before the band sources: every band's source becomes internal.
    auto xml = juce::parseXML (temp / "Mine.tnqx");
    // Takes the dynSource entry of every band out of the saved XML, which leaves a file that says
    // nothing about them.
    for (int b = 0; b < corla::numBands; ++b)
        if (auto* e = xml->getChildByAttribute ("id", corla::bandParamId (b, "dynSource")))
            xml->removeChildElement (e, true);
    xml->writeTo (temp / "Old.tnqx");
    // Set to 1 first, so the 0 read after loading shows that a missing entry resets the source
    // instead of leaving the current value.
    talvane::test::setValue (q, corla::bandParamId (3, "dynSource"), 1.0f);
    ASSERT_TRUE (loadUserPreset (temp / "Old.tnqx", q));
    EXPECT_FLOAT_EQ (plain (q, corla::bandParamId (3, "dynSource")), 0.0f);
    EXPECT_EQ (q.getPresetName(), "Mine"); // the stored name

    // Not XML, another root, a missing file: nothing changes.
    (temp / "bad.tnqx").replaceWithText ("not xml at all");
    (temp / "foreign.tnqx").replaceWithText ("<TRENNICEQ/>");
    // Marker values: a failed load that touched the parameters or the name would change one of
    // them.
    talvane::test::setValue (q, "output", 2.0f);
    q.setPresetName ("Kept");
    for (const auto* name : { "bad.tnqx", "foreign.tnqx", "none.tnqx" })
    {
        EXPECT_FALSE (loadUserPreset (temp / name, q)) << name;
        EXPECT_FLOAT_EQ (plain (q, "output"), 2.0f);
        EXPECT_EQ (q.getPresetName(), "Kept");
    }
}

TEST (TrennicUserPresets, MenuContents)
{
    talvane::test::TempFolder temp;
    const auto& factory = corla::factoryPresets();
    auto texts = menuTexts (buildPresetMenu ({}, {}, false));
    // One heading, the factory presets, then a separator and two commands. With no user files
    // there is no user section.
    ASSERT_EQ (texts.size(), 1 + factory.size() + 3);
    EXPECT_EQ (texts.front(), "Factory");
    EXPECT_EQ (texts[1], factory[0].name);
    EXPECT_EQ (texts[texts.size() - 3], "---");
    EXPECT_EQ (texts[texts.size() - 2], "Save current as...");
    EXPECT_EQ (texts.back(), "Show presets folder");

    (temp / "b.tnqx").replaceWithText (juce::String ("<PARAMETERS trennicPresetName=\"") + factory[2].name + "\"/>");
    const auto files = listUserPresetFiles (temp.get());
    // The current name matches both a factory preset and the user file, which is why two items end
    // up ticked.
    const auto menu = buildPresetMenu (factory[2].name, files, true);
    int ticked = 0;
    bool folderEnabled = false;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        ticked += item.isTicked ? 1 : 0;
        if (item.itemID == presetMenu::showFolder)
            folderEnabled = item.isEnabled;
        if (item.itemID == presetMenu::userBase)
            EXPECT_EQ (item.text, factory[2].name);
    }
    EXPECT_EQ (ticked, 2); // the factory item and the user preset of the same name
    EXPECT_TRUE (folderEnabled);
    // The user section sits between the factory items and the separator.
    const auto withUser = menuTexts (menu);
    // The user section adds two entries, its heading and the single preset, ahead of the same
    // three closing entries.
    ASSERT_EQ (withUser.size(), 1 + factory.size() + 2 + 3);
    EXPECT_EQ (withUser[1 + factory.size()], "User");
    EXPECT_EQ (withUser[2 + factory.size()], factory[2].name);
    EXPECT_EQ (withUser[3 + factory.size()], "---");
}
