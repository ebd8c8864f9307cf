/*
 * Checks how the processor saves and restores its state and how its two slots, A and B, hold
 * separate settings. Saved blobs are parsed back to XML to check their layout, and hand-written
 * forms, both acceptable and broken, are restored into fresh processors. Comparing parameter
 * values and whole saved blobs before and after shows whether a restore took effect or left things
 * alone.
 */
#include "tests/products/brisund/BrisundTestHelpers.h"

#include <gtest/gtest.h>

#include <optional>

using namespace brisund::test;

namespace
{
// Slot A holds band1_thresh -30; slot B is live with -10, mix 1.5.
void prepareSlots (MultibandCompressAudioProcessor& p)
{
    // The order matters: the switch puts -30 away in slot A, so the two edits after it belong to B
    // alone and A keeps mix at 1.0.
    setValue (p, "band1_thresh", -30.0f);
    p.selectSlot (true);
    setValue (p, "band1_thresh", -10.0f);
    setValue (p, "mix", 1.5f);
}

// The parameters sit one level below the slot's own element, so this returns that element's first
// child. The result is null both for a missing slot and for an empty one, and it points into root,
// which must outlive it.
const juce::XmlElement* slotTree (const juce::XmlElement& root, const char* slot)
{
    const auto* wrapper = root.getChildByName (slot);
    return wrapper != nullptr ? wrapper->getChildElement (0) : nullptr;
}
} // namespace

TEST (BrisundState, RoundTripWithBLiveAndLinkOn)
{
    MultibandCompressAudioProcessor p;
    prepareSlots (p);
    // Link-all goes on after the threshold edits, so band 2 is still at -18 in the save and the
    // check on it below can show that the restore moved nothing.
    p.setLinkAll (true);
    p.sharedName.selectFactory (3);
    const auto blob = saveState (p);

    // JUCE's binary XML form: four magic characters, a four-byte length, the text and a closing
    // zero byte.
    const auto* bytes = static_cast<const unsigned char*> (blob.getData());
    EXPECT_EQ (juce::String::fromUTF8 ((const char*)bytes, 4), "VC2!");
    EXPECT_EQ (bytes[blob.getSize() - 1], 0);

    const auto xml = stateXml (blob);
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("VANTOR4_MBC_STATE"));
    const char* const attributes[] = { "dspVersion", "linkAll", "usingB", "tqlvShownPreset" };
    // The count comes first so that an extra attribute fails too; the names are then compared by
    // position, which makes their order part of the check.
    ASSERT_EQ (xml->getNumAttributes(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (xml->getAttributeName (i), attributes[i]);
    EXPECT_EQ (xml->getStringAttribute ("dspVersion"), "2");
    EXPECT_EQ (xml->getStringAttribute ("linkAll"), "1");
    EXPECT_EQ (xml->getStringAttribute ("usingB"), "1");
    EXPECT_EQ (xml->getStringAttribute ("tqlvShownPreset"), "3");

    ASSERT_EQ (xml->getNumChildElements(), 3);
    EXPECT_TRUE (xml->getChildElement (0)->hasTagName ("PARAMETERS"));
    EXPECT_EQ (xml->getChildElement (0)->getNumChildElements(), 92);
    EXPECT_TRUE (xml->getChildElement (1)->hasTagName ("SLOT_A"));
    EXPECT_TRUE (xml->getChildElement (2)->hasTagName ("SLOT_B"));
    ASSERT_NE (slotTree (*xml, "SLOT_A"), nullptr);
    EXPECT_TRUE (slotTree (*xml, "SLOT_A")->hasTagName ("PARAMETERS"));
    EXPECT_NEAR (storedValue (*slotTree (*xml, "SLOT_A"), "band1_thresh"), -30.0, 1.0e-4);
    // The live slot is written out as well: -10 was set after the switch to B, yet it has to be in
    // SLOT_B and not just in the live parameters.
    EXPECT_NEAR (storedValue (*slotTree (*xml, "SLOT_B"), "band1_thresh"), -10.0, 1.0e-4);
    EXPECT_NEAR (storedValue (*xml->getChildElement (0), "mix"), 1.5, 1.0e-4);

    MultibandCompressAudioProcessor restored;
    restoreState (restored, blob);
    EXPECT_TRUE (restored.usingB.load());
    EXPECT_TRUE (restored.linkAll.load());
    EXPECT_EQ (restored.getDspVersion(), 2);
    EXPECT_EQ (restored.sharedName.get().factoryIndex, 3);
    EXPECT_EQ (allValues (restored), allValues (p));
    EXPECT_TRUE (restored.engine.resetRequested.load());
    // Saving again must give the same bytes, so a restore neither loses, adds nor reorders
    // anything that a save writes.
    EXPECT_EQ (saveState (restored), blob);

    // Restoring with link-all on propagates nothing; the reference follows.
    EXPECT_FLOAT_EQ (getValue (restored, "band2_thresh"), -18.0f);
    EXPECT_FLOAT_EQ (restored.getLinkThreshold (0), -10.0f);

    // Slot A came through the blob too: its -30 returns, and mix drops from B's 1.5 to the 1.0
    // that A never changed.
    restored.selectSlot (false);
    EXPECT_FLOAT_EQ (getValue (restored, "band1_thresh"), -30.0f);
    EXPECT_FLOAT_EQ (getValue (restored, "mix"), 1.0f);
}

// The forms a restore accepts besides the current one, and what each sets.
TEST (BrisundState, TolerantRestore)
{
    // The fields after xml are what the processor must hold afterwards, not what the text says: a
    // dspVersion of 7 is expected as 2, and 0 or a missing number as 1.
    struct Case
    {
        const char* name;
        const char* xml;
        int dspVersion;
        bool linkAll, usingB;
        std::vector<std::pair<const char*, float>> values;
    };
    // In the two wrapped forms a missing link or slot attribute means off, while the bare tree has
    // no place for them and leaves both as they were. The slot letter is case sensitive: "b" does
    // not select B. Old IDs carry the band number at the end, so threshB3 sets band3_thresh;
    // threshB7 and threshB12 match no band and must be dropped, and the latter must not land in
    // band 1.
    const Case cases[] = {
        { "dspVersion missing",
          R"(<VANTOR4_MBC_STATE linkAll="1" usingB="0"><PARAMETERS><PARAM id="band2_ratio" value="6"/></PARAMETERS></VANTOR4_MBC_STATE>)",
          1,
          true,
          false,
          { { "band2_ratio", 6.0f } } },
        { "dspVersion 7",
          R"(<VANTOR4_MBC_STATE dspVersion="7"><PARAMETERS><PARAM id="xover3" value="2000"/></PARAMETERS></VANTOR4_MBC_STATE>)",
          2,
          false,
          false,
          { { "xover3", 2000.0f } } },
        { "dspVersion 0",
          R"(<VANTOR4_MBC_STATE dspVersion="0" usingB="1"><PARAMETERS/></VANTOR4_MBC_STATE>)",
          1,
          false,
          true,
          {} },
        { "current form with old band IDs",
          R"(<VANTOR4_MBC_STATE dspVersion="2"><PARAMETERS><PARAM id="threshB3" value="-33"/><PARAM id="bandOn6" value="0"/></PARAMETERS></VANTOR4_MBC_STATE>)",
          2,
          false,
          false,
          { { "band3_thresh", -33.0f }, { "band6_on", 0.0f } } },
        { "bare tree (link and slot switch stay)",
          R"(<PARAMETERS><PARAM id="band4_makeup" value="5"/><PARAM id="muteB2" value="1"/></PARAMETERS>)",
          1,
          true,
          false,
          { { "band4_makeup", 5.0f }, { "band2_mute", 1.0f } } },
        { "legacy PARAMS with old IDs",
          R"(<VANTOR4_PLUGIN_STATE linkAllEnabled="1" activeState="B"><currentState><PARAMS><PARAM id="threshB3" value="-33"/><PARAM id="bandOn6" value="0"/><PARAM id="threshB7" value="-40"/><PARAM id="threshB12" value="-41"/><PARAM id="releaseB1" value="300"/></PARAMS></currentState></VANTOR4_PLUGIN_STATE>)",
          1,
          true,
          true,
          { { "band3_thresh", -33.0f }, { "band6_on", 0.0f }, { "band1_release", 300.0f } } },
        { "legacy activeState b",
          R"(<VANTOR4_PLUGIN_STATE activeState="b"><currentState><PARAMETERS><PARAM id="ratioB5" value="9"/></PARAMETERS></currentState></VANTOR4_PLUGIN_STATE>)",
          1,
          false,
          false,
          { { "band5_ratio", 9.0f } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        MultibandCompressAudioProcessor p;
        // Switched on beforehand so that a form without a link attribute shows whether it turns
        // linking off or leaves it.
        p.setLinkAll (true); // a bare tree keeps these two
        // No form here names a shown preset, so the 2 chosen now must give way to -1.
        p.sharedName.selectFactory (2);
        restoreState (p, blobOf (juce::String (c.xml)));

        EXPECT_EQ (p.getDspVersion(), c.dspVersion);
        EXPECT_EQ (p.linkAll.load(), c.linkAll);
        EXPECT_EQ (p.usingB.load(), c.usingB);
        for (const auto& [id, value] : c.values)
            EXPECT_FLOAT_EQ (getValue (p, id), value) << id;
        EXPECT_EQ (p.sharedName.get().factoryIndex, -1);
        EXPECT_FLOAT_EQ (getValue (p, "band1_thresh"), -18.0f); // IDs no parameter has are left out
    }
}

// A blob must be refused before any part of it is applied; a restore that fails halfway would show
// up in the comparisons below.
TEST (BrisundState, BadBlobsChangeNothing)
{
    const auto wellFormed = [] (const char* text) { return blobOf (juce::String (text)); };
    std::vector<std::pair<const char*, juce::MemoryBlock>> blobs;
    blobs.push_back ({ "empty", {} });
    // The sizes are passed explicitly because the literals contain zero bytes. Each of these
    // breaks something different: a header without text, a wrong first letter, a length of 0 in
    // front of a 13-character tree, and a tag that is cut off.
    blobs.push_back ({ "eight bytes", juce::MemoryBlock ("VC2!\x05\0\0\0", 8) });
    blobs.push_back ({ "other magic", juce::MemoryBlock ("XC2!\x05\0\0\0<a/>\0", 13) });
    blobs.push_back ({ "zero length", juce::MemoryBlock ("VC2!\0\0\0\0<PARAMETERS/>", 21) });
    blobs.push_back ({ "unparsable", juce::MemoryBlock ("VC2!\x0a\0\0\0<PARAMETE\0", 19) });
    blobs.push_back (
        { "other root", wellFormed ("<CavornReverbState usingB=\"1\"><PARAMETERS/></CavornReverbState>") });
    // The attributes here are valid and would change dspVersion from 2 to 1, so applying them
    // before looking for the parameters would be caught.
    blobs.push_back (
        { "current form without parameters",
          wellFormed (
              R"(<VANTOR4_MBC_STATE dspVersion="1" linkAll="1" usingB="1"><SLOT_A><PARAMETERS/></SLOT_A></VANTOR4_MBC_STATE>)") });
    blobs.push_back ({ "legacy without currentState", wellFormed (R"(<VANTOR4_PLUGIN_STATE activeState="B"/>)") });
    blobs.push_back (
        { "legacy with another type",
          wellFormed (
              R"(<VANTOR4_PLUGIN_STATE linkAllEnabled="1"><currentState><OTHER/></currentState></VANTOR4_PLUGIN_STATE>)") });

    MultibandCompressAudioProcessor source;
    prepareSlots (source);
    const auto good = saveState (source);
    // Half of a real save keeps its header, but the text stops partway and the stated length
    // exceeds what is there.
    juce::MemoryBlock truncated (good.getData(), good.getSize() / 2);
    blobs.push_back ({ "truncated", truncated });

    for (const auto& [name, blob] : blobs)
    {
        MultibandCompressAudioProcessor p;
        prepareSlots (p);
        p.sharedName.selectFactory (4);
        // The saved blob covers the stored slot, the switches and the shown preset; the values
        // cover the live parameters.
        const auto before = saveState (p);
        const auto values = allValues (p);
        // Lowered here because the setup may have raised it; from now on just the restore could do
        // so.
        p.engine.resetRequested.store (false);

        restoreState (p, blob);
        EXPECT_EQ (saveState (p), before) << name;
        EXPECT_EQ (allValues (p), values) << name;
        EXPECT_FALSE (p.engine.resetRequested.load()) << name;
    }
}

// A form without one or both slots makes each missing slot a copy of the
// restored parameters, never the slot of the session that was open before.
TEST (BrisundState, MissingSlotsBecomeTheRestoredParameters)
{
    // In turn: B is missing; A is missing and B holds an element of another type, which counts as
    // missing; a bare tree and an old form, neither of which has slots.
    const char* forms[] = {
        R"(<VANTOR4_MBC_STATE dspVersion="2" usingB="0"><PARAMETERS><PARAM id="band1_thresh" value="-44"/></PARAMETERS><SLOT_A><PARAMETERS><PARAM id="band1_thresh" value="-44"/></PARAMETERS></SLOT_A></VANTOR4_MBC_STATE>)",
        R"(<VANTOR4_MBC_STATE dspVersion="2" usingB="0"><PARAMETERS><PARAM id="band1_thresh" value="-44"/></PARAMETERS><SLOT_B><OTHER/></SLOT_B></VANTOR4_MBC_STATE>)",
        R"(<PARAMETERS><PARAM id="band1_thresh" value="-44"/></PARAMETERS>)",
        R"(<VANTOR4_PLUGIN_STATE><currentState><PARAMS><PARAM id="threshB1" value="-44"/></PARAMS></currentState></VANTOR4_PLUGIN_STATE>)",
    };
    for (const char* form : forms)
    {
        MultibandCompressAudioProcessor p;
        prepareSlots (p);     // B live at -10
        // A must be live before the restore because the bare tree keeps the slot switch, and the
        // check below expects A.
        p.selectSlot (false); // A live at -30, B stored at -10
        restoreState (p, blobOf (juce::String (form)));
        ASSERT_FALSE (p.usingB.load()) << form;
        EXPECT_FLOAT_EQ (getValue (p, "band1_thresh"), -44.0f) << form;

        // A leftover slot B would give -10 and mix 1.5 here instead of -44 and 1.0.
        p.selectSlot (true);
        EXPECT_FLOAT_EQ (getValue (p, "band1_thresh"), -44.0f) << form;
        EXPECT_FLOAT_EQ (getValue (p, "mix"), 1.0f) << form;
    }
}

TEST (BrisundState, SlotSwitchAndCopy)
{
    MultibandCompressAudioProcessor p;
    setValue (p, "band3_ratio", 7.0f);
    p.undoManager.beginNewTransaction();
    setValue (p, "band3_ratio", 8.0f);
    p.parameters.copyState(); // the tree takes the edit, recorded for undo
    EXPECT_TRUE (p.undoManager.canUndo());

    // Slot B has seen neither 7 nor 8 and still holds 4, while A's 8 is put away by the switch and
    // returns below.
    p.selectSlot (true);
    EXPECT_FLOAT_EQ (getValue (p, "band3_ratio"), 4.0f);
    EXPECT_FALSE (p.undoManager.canUndo()); // a whole-state apply clears the history
    const auto values = allValues (p);
    // Selecting the slot that is already live must leave its values alone.
    p.selectSlot (true);
    EXPECT_EQ (allValues (p), values);

    p.selectSlot (false);
    EXPECT_FLOAT_EQ (getValue (p, "band3_ratio"), 8.0f);
    // B still held a ratio of 4 before this copy, so finding A's values there after the switch
    // shows that the copy replaced them.
    p.copyActiveSlotToOther();
    const auto a = allValues (p);
    p.selectSlot (true);
    EXPECT_EQ (allValues (p), a);
}
