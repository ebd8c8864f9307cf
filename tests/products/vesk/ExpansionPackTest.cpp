/*
 * Checks how expansion packs are read, compared and scanned. Some tests hand XML text straight to
 * readPack and compare its message, where an empty one means the pack was accepted. The others
 * write files into a temporary app data folder, call scanExpansions and look at what the
 * PackRegistry then holds. That registry is a single instance shared by the tests, so each scan
 * test starts with its own ScopedAppDataFolder, and the count of files read is compared with an
 * earlier reading, not with a fixed number.
 */
#include "products/vesk/library/LibraryFolders.h"
#include "products/vesk/library/PackRegistry.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace expansion_pack_test
{
// Pastes both arguments in as they are, without escaping, so a test can also build text that the
// reader must refuse.
juce::String packText (const juce::String& rootAttributes, const juce::String& presets)
{
    return "<?xml version=\"1.0\"?>\n<VESKBANK " + rootAttributes + ">" + presets + "</VESKBANK>";
}

// Holds one valid preset, so that only the id, version or name under test can make the pack fail.
juce::String simplePack (const juce::String& id, const juce::String& version, const juce::String& name = "Pack")
{
    return packText ("version=\"2\" packId=\"" + id + "\" packName=\"" + name + "\" packVersion=\"" + version + "\"",
                     "<VESKPRESET presetName=\"One\" presetTag=\"Pad\"><P id=\"osc1Level\" v=\"0.5\"/></VESKPRESET>");
}

// Throws the parsed pack away and returns only the message.
juce::String read (const juce::String& text)
{
    vesk::ui::ExpansionPack pack;
    return vesk::library::readPack (text, pack);
}

// Call this after the ScopedAppDataFolder has been made, so the folder is looked up under the
// temporary location. It may not exist yet there, hence the createDirectory.
juce::File expansions()
{
    auto folder = vesk::library::expansionFolders()[0];
    folder.createDirectory();
    return folder;
}

// Collects the log lines while alive.
struct LogCapture : juce::Logger
{
    // JUCE keeps a plain pointer to the current logger, so the destructor must clear it before
    // this object goes away.
    LogCapture() { juce::Logger::setCurrentLogger (this); }
    ~LogCapture() override { juce::Logger::setCurrentLogger (nullptr); }
    void logMessage (const juce::String& message) override { lines.add (message); }
    juce::StringArray lines;
};
} // namespace expansion_pack_test

using namespace expansion_pack_test;

TEST (VeskExpansionPacks, WholeFileChecks)
{
    const juce::String badId = "packId is missing or invalid (use 1-64 letters, digits, '.', '-' or '_')";
    struct Case
    {
        juce::String text, message;
    };
    // "Factory" and "USER" use legal characters but are reserved, whatever their case. The lengths
    // sit on either side of the limits: an id of 64 letters passes and one of 65 fails, and a name
    // of 81 fails. Format 2.9 is accepted while 4 is not. A comment and a CDATA section also begin
    // with "<!" but must not be taken for a declaration.
    const Case cases[] = {
        { simplePack ("Factory", "1"), badId },
        { simplePack ("USER", "1"), badId },
        { simplePack (juce::String::repeatedString ("a", 65), "1"), badId },
        { simplePack ("my pack", "1"), badId },
        { simplePack ("", "1"), badId },
        { simplePack ("my.pack-1_b", "1"), "" },
        { simplePack (juce::String::repeatedString ("a", 64), "1"), "" },
        { simplePack ("p", "1", juce::String::repeatedString ("n", 81)),
          "packName is missing or longer than 80 characters" },
        { simplePack ("p", "1", "  "), "packName is missing or longer than 80 characters" },
        { packText ("version=\"4\" packId=\"p\" packName=\"P\"", "<VESKPRESET presetName=\"A\"/>"),
          "bank format version 4 is not supported by this Vesk (it reads versions 1-3)" },
        { packText ("version=\"2.9\" packId=\"p\" packName=\"P\"", "<VESKPRESET presetName=\"A\"/>"), "" },
        { packText ("packId=\"p\" packName=\"P\"", "<VESKPRESET presetName=\"A\"/>"), "VESKBANK has no version" },
        { "<?xml version=\"1.0\"?><!DOCTYPE VESKBANK [<!ENTITY big \"x\">]><VESKBANK version=\"1\" packId=\"p\" "
          "packName=\"P\"><VESKPRESET presetName=\"&big;\"/></VESKBANK>",
          "DTD or entity declarations are not allowed in a pack file" },
        { packText ("version=\"1\" packId=\"p\" packName=\"P\"",
                    "<!-- a comment --><VESKPRESET presetName=\"A\"><![CDATA[ text ]]></VESKPRESET>"),
          "" },
        { "<OTHER version=\"1\"/>", "root element is <OTHER>, not <VESKBANK>" },
        { packText ("version=\"1\" packId=\"p\" packName=\"P\"", "<VESKPRESET presetName=\"\"/><VESKPRESET/>"),
          "the pack holds no usable VESKPRESET" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (read (c.text), c.message) << c.text;

    // Only the start is compared, since the rest of the message depends on the parser.
    for (const auto* broken : { "plain text", "" })
        EXPECT_TRUE (read (broken).startsWith ("not well-formed XML")) << read (broken);
    // The root counts as an element too, so 65537 children make 65538. Its three attributes are
    // far below the limit, which shows that too many elements alone are enough to refuse the file.
    const auto crowded = "<VESKBANK version=\"1\" packId=\"p\" packName=\"P\">" +
                         juce::String::repeatedString ("<X/>", 65537) + "</VESKBANK>";
    EXPECT_EQ (read (crowded), "the file has 3 attributes and 65538 elements; a pack file may hold at most 65,536 of "
                               "each (about 500 presets). Split the pack into several files");
}

TEST (VeskExpansionPacks, PresetChecksAndNotes)
{
    vesk::ui::ExpansionPack pack;
    // Four presets go in and two come out. "keep" repeats "Keep" when case is ignored, and "Many"
    // has nine <T> entries where eight are allowed. "Keep" itself survives and loses only its two
    // bad <T> entries, one of them written in lower case.
    const auto text =
        packText ("version=\"3\" packId=\" my.pack \" packName=\" Mine \" packVersion=\" 1.2 \" author=\"" +
                      juce::String::repeatedString ("x", 90) + "\"",
                  "<VESKPRESET presetName=\" Keep \" presetTag=\"" + juce::String::repeatedString ("t", 90) +
                      "\"><T slot=\"2\" table=\"No Such Table\"/><T slot=\"1\" table=\"Tine\"/><t slot=\"5\" "
                      "table=\"Knee\"/></VESKPRESET>"
                      "<VESKPRESET presetName=\"keep\"/>"
                      "<VESKPRESET presetName=\"Many\">" +
                      juce::String::repeatedString ("<T slot=\"1\" table=\"Tine\"/>", 9) +
                      "</VESKPRESET><VESKPRESET presetName=\"NoTag\" mpe=\"1\"/>");
    ASSERT_EQ (vesk::library::readPack (text, pack), "");
    EXPECT_EQ (pack.id, "my.pack");
    EXPECT_EQ (pack.name, "Mine");
    EXPECT_EQ (pack.version, "1.2");
    EXPECT_EQ (pack.author.length(), 80);
    ASSERT_EQ (pack.presets.size(), 2u);
    EXPECT_EQ (pack.presets[0].presetName, "Keep");
    EXPECT_EQ (pack.presets[0].presetTag.length(), 80);
    // A preset without a tag gets "Init".
    EXPECT_EQ (pack.presets[1].presetTag, "Init");
    EXPECT_TRUE (pack.presets[1].mpe);
    // Counts whole presets, "keep" and "Many", and not the dropped <T> entries.
    EXPECT_EQ (pack.skipped, 2);
    // Slot 5 comes before slot 2 although it stands later in the text, so the order of the notes
    // is part of the check. The repeated name "keep" is skipped without a note.
    const juce::StringArray notes{ "Keep: dropped <T slot=\"5\" table=\"Knee\">, no such oscillator slot",
                                   "Keep: dropped <T slot=\"2\" table=\"No Such Table\">, no such wavetable",
                                   "Many: 9 <T> entries (at most 8)" };
    EXPECT_EQ (pack.notes, notes);
    // Only the entry for slot 1 is left, so the dropped ones are gone from the preset's element
    // and not merely noted.
    EXPECT_EQ (pack.presets[0].element->getNumChildElements(), 1);
}

TEST (VeskExpansionPacks, VersionOrder)
{
    struct Case
    {
        const char *other, *current;
        // Positive when `other` is the newer one, negative when it is older, 0 when they rank the
        // same.
        int order;
    };
    // Parts are compared as numbers, so 1.10 is newer than 1.9 and 01.2 equals 1.2. A suffix ranks
    // below the plain version, and numbers inside it count as numbers too: rc2 comes before rc10.
    // An empty version ranks with 0, and spaces around a version are ignored.
    const Case cases[] = { { "1.10", "1.9", 1 },     { "1.9", "1.10", -1 },
                           { "1.0", "1.0-beta", 1 }, { "01.2", "1.2", 0 },
                           { "", "1", -1 },          { "", "0", 0 },
                           { "2", "1.9.9", 1 },      { "1.0-rc2", "1.0-rc10", -1 },
                           { " 1.2 ", "1.2", 0 } };
    for (const auto& c : cases)
        EXPECT_EQ (vesk::library::compareVersions (c.other, c.current), c.order) << c.other << " vs " << c.current;
}

TEST (VeskExpansionPacks, ScanKeepsTheNewestCopyAndLogs)
{
    talvane::test::ScopedAppDataFolder appData;
    const auto folder = expansions();
    // Files a and b share an id with different versions, c and d are the same pack twice, and f
    // cannot be parsed. The hidden file and the .txt hold valid packs but must turn up neither as
    // packs nor as skipped files.
    folder.getChildFile ("a.xml").replaceWithText (simplePack ("same.pack", "1.9", "Zed"));
    folder.getChildFile ("b.xml").replaceWithText (simplePack ("same.pack", "1.10", "Zed"));
    folder.getChildFile ("c.xml").replaceWithText (simplePack ("twin", "2", "alpha 10"));
    folder.getChildFile ("d.xml").replaceWithText (simplePack ("twin", "2", "alpha 10"));
    folder.getChildFile ("e.xml").replaceWithText (simplePack ("third", "1", "Alpha 9"));
    folder.getChildFile ("f.xml").replaceWithText ("plain text");
    folder.getChildFile (".hidden.xml").replaceWithText (simplePack ("hidden", "1"));
    folder.getChildFile ("g.txt").replaceWithText (simplePack ("text", "1"));

    LogCapture log;
    const auto sources = vesk::library::scanExpansions();
    auto& registry = vesk::library::PackRegistry::instance();
    const auto packs = registry.packs();
    ASSERT_EQ (packs.size(), 3u);
    EXPECT_EQ (packs[0]->name, "Alpha 9"); // natural order, ignoring case
    // Of two equal versions the first file name wins, so c.xml stays and d.xml is skipped.
    EXPECT_EQ (packs[1]->file.getFileName(), "c.xml");
    EXPECT_EQ (packs[2]->file.getFileName(), "b.xml");

    const auto skipped = registry.skippedFiles();
    ASSERT_EQ (skipped.size(), 3u);
    // The unreadable file is listed ahead of the replaced copies, although its name sorts after
    // theirs.
    EXPECT_EQ (skipped[0].file.getFileName(), "f.xml");
    EXPECT_FALSE (skipped[0].replaced);
    EXPECT_EQ (skipped[1].message, "packId same.pack version 1.9 is superseded by version 1.10 in b.xml");
    EXPECT_TRUE (skipped[1].replaced);
    EXPECT_EQ (skipped[2].message, "packId twin version 2 is a second copy of the one in c.xml");
    // Only the unreadable file reaches the log; replaced copies are recorded in the registry
    // without a log line.
    ASSERT_EQ (log.lines.size(), 1);
    EXPECT_TRUE (log.lines[0].startsWith ("Vesk expansions: skipped " +
                                          folder.getChildFile ("f.xml").getFullPathName() + ": not well-formed XML"));

    // The 683 factory presets come first, followed by one preset for each of the three packs in
    // registry order, so index 683 belongs to "Alpha 9", whose id is "third".
    ASSERT_EQ (sources.size(), 683u + 3u);
    EXPECT_EQ (sources[683].packId, "third");
    EXPECT_EQ (sources[683].name, "One");
    EXPECT_NE (sources[683].pack, nullptr);
}

TEST (VeskExpansionPacks, FingerprintDecidesRescans)
{
    talvane::test::ScopedAppDataFolder appData;
    const auto folder = expansions();
    const auto file = folder.getChildFile ("p.xml");
    file.replaceWithText (simplePack ("p", "1"));
    auto& registry = vesk::library::PackRegistry::instance();
    vesk::library::scanExpansions();
    const int afterFirst = registry.filesRead();
    vesk::library::scanExpansions();
    // Nothing changed in the folder, so the second scan must not open the file again.
    EXPECT_EQ (registry.filesRead(), afterFirst);

    // Alters only the time, not the contents, and by five seconds, so the change shows even on a
    // file system with coarse time stamps.
    file.setLastModificationTime (juce::Time::getCurrentTime() + juce::RelativeTime::seconds (5));
    const auto before = vesk::library::expansionSignature ({ folder });
    EXPECT_TRUE (before.startsWith (folder.getFullPathName() + "|p.xml:"));
    vesk::library::scanExpansions();
    EXPECT_EQ (registry.filesRead(), afterFirst + 1);
}

TEST (VeskExpansionPacks, AtMostTwoHundredFiftySixFilesAreRead)
{
    talvane::test::ScopedAppDataFolder appData;
    const auto folder = expansions();
    // The zero padding makes name order equal number order: pack000 to pack255 fill the 256 places
    // and pack256 is the first one left out. The 44 files left over share a single skipped entry,
    // which names that first file.
    for (int i = 0; i < 300; ++i)
        folder.getChildFile ("pack" + juce::String (i).paddedLeft ('0', 3) + ".xml")
            .replaceWithText (simplePack ("p" + juce::String (i), "1"));
    vesk::library::scanExpansions();
    auto& registry = vesk::library::PackRegistry::instance();
    EXPECT_EQ (registry.packs().size(), 256u);
    const auto skipped = registry.skippedFiles();
    ASSERT_EQ (skipped.size(), 1u);
    EXPECT_EQ (skipped[0].file.getFileName(), "pack256.xml");
    EXPECT_EQ (skipped[0].message, "more than 256 files in the expansions folders; the rest were not read");
}

TEST (VeskExpansionPacks, LinksOutOfTheFolderAreNotRead)
{
    talvane::test::ScopedAppDataFolder appData;
    const auto folder = expansions();
    const auto outside = appData.get().getChildFile ("outside.xml");
    outside.replaceWithText (simplePack ("outside", "1"));
    // Asserted because without the link the folder would be empty and the test would pass without
    // checking anything. The target is a valid pack, so following the link would list it.
    ASSERT_TRUE (outside.createSymbolicLink (folder.getChildFile ("link.xml"), true));
    vesk::library::scanExpansions();
    EXPECT_TRUE (vesk::library::PackRegistry::instance().packs().empty());
}
