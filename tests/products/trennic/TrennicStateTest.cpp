/*
 * Saves and restores whole processors and looks at the result from three sides: the bytes and XML
 * of the blob, the live parameters, and the two slots. The helpers build state text in which the
 * live tree and slot B carry different gains for band 2, so a check can tell where a restored
 * value came from. Slots are read back through a fresh save. Parameter edits reach the tree only
 * when it is flushed, which copyState does, and several tests depend on that order.
 */
#include "products/trennic/TrennicState.h"
#include "TrennicTestHelpers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// The state blob, its older bare form, damaged blobs and the A/B slots.

using corla::BandMember;
using corla::Param;
using namespace trennic::test;
using talvane::test::blobOf;
using talvane::test::restoreState;
using talvane::test::saveState;
using talvane::test::stateXml;

namespace
{
// A parameter tree from a processor with one change, as XML text.
juce::String parametersWith (float band2Gain, bool withDynSources = true)
{
    // The processor serves only as a source of a complete tree. copyState flushes the new gain
    // into the tree before copying it, so the text includes it.
    CorlaAudioProcessor p;
    setBand (p, 2, BandMember::gain, band2Gain);
    auto tree = p.parameters.copyState();
    // Removes each band's source entry, which gives a tree of the kind that the upgrade has to
    // complete.
    if (!withDynSources)
        for (int b = 0; b < corla::numBands; ++b)
            tree.removeChild (tree.getChildWithProperty ("id", corla::bandParamId (b, "dynSource")), nullptr);
    return tree.toXmlString();
}

// Puts the same parameters in the live position and in slot A, while slot B always has -9 dB on
// band 2. The names of the root and of slot A can be varied to test how strictly they are matched.
juce::String stateWith (const juce::String& attributes, const juce::String& parameters,
                        const juce::String& slotA = "SLOT_A", const juce::String& root = "TRENNICEQ")
{
    return "<" + root + " " + attributes + ">" + parameters + "<" + slotA + ">" + parameters + "</" + slotA +
           "><SLOT_B>" + parametersWith (-9.0f) + "</SLOT_B></" + root + ">";
}

// Reads the gain out of a newly saved state, so it shows what a host would store. `b` picks slot
// B. Both slots must be in the blob, since the lookups aren't checked for null.
float slotGain (CorlaAudioProcessor& p, bool b)
{
    const auto xml = stateXml (saveState (p));
    const auto* slot = xml->getChildByName (b ? "SLOT_B" : "SLOT_A")->getChildByName ("PARAMETERS");
    return (float)talvane::test::storedValue (*slot, "band2_gain");
}
} // namespace

TEST (TrennicState, AFreshBlobsBytesAndAttributes)
{
    CorlaAudioProcessor p;
    const auto blob = saveState (p);
    const auto* bytes = static_cast<const juce::uint8*> (blob.getData());
    // Four bytes of magic, four of length and one closing zero make nine; anything beyond them is
    // the text.
    ASSERT_GT (blob.getSize(), 9u);
    EXPECT_EQ (juce::String::fromUTF8 ((const char*)bytes, 4), "VC2!");
    // The length is little-endian and counts the text alone, without the header or the closing
    // zero.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (juce::uint32) (blob.getSize() - 9));
    EXPECT_EQ (bytes[blob.getSize() - 1], 0);
    const auto text = juce::String::fromUTF8 ((const char*)bytes + 8, (int)blob.getSize() - 9);
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) << text.substring (0, 60);
    EXPECT_FALSE (text.containsChar ('\n'));

    const auto xml = stateXml (blob);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "TRENNICEQ");
    // The loop below goes by position, so it fixes the order of the attributes as well as their
    // names and values.
    ASSERT_EQ (xml->getNumAttributes(), 3);
    const char* const names[] = { "trennicVersion", "slotIsA", "dynTiming" };
    const char* const values[] = { "3", "1", "1" };
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (xml->getAttributeName (i), names[i]);
        EXPECT_EQ (xml->getAttributeValue (i), values[i]);
    }

    ASSERT_EQ (xml->getNumChildElements(), 3);
    const auto* live = xml->getChildElement (0);
    EXPECT_EQ (live->getTagName(), "PARAMETERS");
    EXPECT_EQ (live->getStringAttribute ("trennicVersion"), "3");
    // 24 bands with 14 parameters each, plus the 8 global ones: 336 + 8 = 344.
    EXPECT_EQ (live->getNumChildElements(), 344);
    for (const char* slot : { "SLOT_A", "SLOT_B" })
    {
        const auto* wrapper = xml->getChildByName (slot);
        ASSERT_NE (wrapper, nullptr);
        EXPECT_EQ (wrapper->getNumAttributes(), 0);
        ASSERT_EQ (wrapper->getNumChildElements(), 1);
        // In a new processor both slots hold the same tree as the live one. Passing false makes
        // the order of the attributes count too.
        EXPECT_TRUE (wrapper->getChildElement (0)->isEquivalentTo (live, false)) << slot;
    }
    EXPECT_EQ (p.getPresetName(), "");
    EXPECT_FALSE (p.undoManager.canUndo());
}

TEST (TrennicState, TolerantRestores)
{
    struct Case
    {
        const char* what;
        juce::MemoryBlock blob;
        bool changes;      // the live parameters take the blob's band 2 gain (4 dB)
        bool legacyTiming; // when it changes
        float slotA, slotB;
    };
    const auto bare = parametersWith (4.0f);
    const auto valid = blobOf (stateWith ("slotIsA=\"1\" dynTiming=\"1\"", bare));
    // The header still gives the full length, but only half of the bytes are there.
    auto truncated = valid;
    truncated.setSize (valid.getSize() / 2);
    auto wrongMagic = valid;
    static_cast<char*> (wrongMagic.getData())[0] = 'X';
    // The size is given explicitly because the length field contains zero bytes: 4 + 4 + 22 = 30.
    // The header claims 32 bytes of text, and the text doesn't parse.
    juce::MemoryBlock garbage ("VC2!\x20\x00\x00\x00<TRENNICEQ <<< not xml", 30);

    // A bare tree has no slots of its own, so both take its 4 dB. Upper and lower case don't
    // matter for the root or the slot, but they do for the bare tree's name. In the rows that
    // change nothing, the last three columns aren't read.
    const Case cases[] = {
        { "bare parameters", blobOf (bare), true, true, 4.0f, 4.0f },
        { "dynTiming 1", valid, true, false, 4.0f, -9.0f },
        { "dynTiming 2", blobOf (stateWith ("slotIsA=\"1\" dynTiming=\"2\"", bare)), true, false, 4.0f, -9.0f },
        { "dynTiming 0", blobOf (stateWith ("slotIsA=\"1\" dynTiming=\"0\"", bare)), true, true, 4.0f, -9.0f },
        { "dynTiming absent", blobOf (stateWith ("slotIsA=\"1\"", bare)), true, true, 4.0f, -9.0f },
        { "root in lower case", blobOf (stateWith ("dynTiming=\"1\"", bare, "SLOT_A", "trenniceq")), true, false, 4.0f,
          -9.0f },
        { "slot name in another case", blobOf (stateWith ("dynTiming=\"1\"", bare, "slot_a")), true, false, 4.0f,
          -9.0f },
        { "bare tree in lower case", blobOf (bare.replace ("PARAMETERS", "parameters")), false, false, 0.0f, 0.0f },
        { "foreign root", blobOf ("<OTHER>" + bare + "</OTHER>"), false, false, 0.0f, 0.0f },
        { "short", juce::MemoryBlock ("VC2!\x01\x00\x00", 8), false, false, 0.0f, 0.0f },
        { "wrong magic", wrongMagic, false, false, 0.0f, 0.0f },
        { "truncated", truncated, false, false, 0.0f, 0.0f },
        { "not xml", garbage, false, false, 0.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        CorlaAudioProcessor p;
        // 1 dB is found in none of the blobs. With it live and in both slots, anything that a
        // restore writes can be seen.
        setBand (p, 2, BandMember::gain, 1.0f);
        p.storeSlotState (false);
        p.storeSlotState (true);
        const auto before = saveState (p);
        p.undoManager.beginNewTransaction();
        setBand (p, 5, BandMember::gain, 1.0f);
        // Flushes the edit into the tree, which records it for undo. Without this there might be
        // no history yet for the restore to clear.
        p.parameters.copyState();
        ASSERT_TRUE (p.undoManager.canUndo());
        // Puts band 5 back to the value it had when `before` was saved. Otherwise a refused blob
        // would still leave a state that differs from it.
        setBand (p, 5, BandMember::gain, 0.0f);

        restoreState (p, c.blob);
        if (!c.changes)
        {
            EXPECT_EQ (getBand (p, 2, BandMember::gain), 1.0f);
            // A refused blob must leave everything alone, slots and attributes included, so the
            // whole saved state is compared byte by byte.
            EXPECT_TRUE (saveState (p).matches (before.getData(), before.getSize()));
            continue;
        }
        EXPECT_EQ (getBand (p, 2, BandMember::gain), 4.0f);
        EXPECT_EQ (p.legacyDynamicsTiming.load(), c.legacyTiming);
        // Some rows have no slotIsA; for them slot A stays live because it was live in the new
        // processor.
        EXPECT_TRUE (p.isSlotA());
        EXPECT_EQ (slotGain (p, false), c.slotA);
        EXPECT_EQ (slotGain (p, true), c.slotB);
        EXPECT_FALSE (p.undoManager.canUndo());

        // The older timing stays through later saves: no mark is written for it.
        const auto again = stateXml (saveState (p));
        EXPECT_EQ (again->hasAttribute ("dynTiming"), !c.legacyTiming);
        EXPECT_EQ (again->getStringAttribute ("slotIsA"), "1");
    }
}

TEST (TrennicState, UpgradeAddsMissingSourcesAndDefaultsFillTheRest)
{
    auto tree = juce::ValueTree::fromXml (parametersWith (4.0f, false));
    const int existing = tree.getNumChildren();
    const auto upgraded = corla::upgradeParameterTree (tree);
    // One source per band is added, after the existing entries and in band order, which the loop
    // checks by position.
    ASSERT_EQ (upgraded.getNumChildren(), existing + 24);
    EXPECT_EQ (tree.getNumChildren(), existing) << "the argument stays as it was";
    for (int b = 0; b < 24; ++b)
    {
        const auto child = upgraded.getChild (existing + b);
        EXPECT_EQ (child.getProperty ("id").toString(), corla::bandParamId (b, "dynSource"));
        EXPECT_EQ ((double)child.getProperty ("value"), 0.0);
    }
    // A tree of another type, even one that differs only in case, gives an invalid tree, and so
    // does an empty one.
    EXPECT_FALSE (corla::upgradeParameterTree (juce::ValueTree ("parameters")).isValid());
    EXPECT_FALSE (corla::upgradeParameterTree ({}).isValid());

    // A host state missing band 5's source restores it as Internal, one with
    // External keeps it, and a parameter missing altogether takes its default.
    CorlaAudioProcessor p;
    // The live processor keeps 1 for band 5's source and 5 dB for band 9's gain, since only the
    // copy loses the entries. Reading 0 after the restore therefore proves that missing entries
    // are reset and not just skipped.
    setBand (p, 5, BandMember::dynSource, 1.0f);
    setBand (p, 6, BandMember::dynSource, 1.0f);
    setBand (p, 9, BandMember::gain, 5.0f);
    auto saved = p.parameters.copyState();
    saved.removeChild (saved.getChildWithProperty ("id", "band5_dynSource"), nullptr);
    saved.removeChild (saved.getChildWithProperty ("id", "band9_gain"), nullptr);
    restoreState (p, blobOf (saved.toXmlString()));
    EXPECT_EQ (getBand (p, 5, BandMember::dynSource), 0.0f);
    EXPECT_EQ (getBand (p, 6, BandMember::dynSource), 1.0f);
    EXPECT_EQ (getBand (p, 9, BandMember::gain), 0.0f);
}

TEST (TrennicState, RestoreWithoutParametersOrSlotFlag)
{
    CorlaAudioProcessor p;
    setBand (p, 2, BandMember::gain, 2.0f);
    // Before the restore all three places differ: slot A has 2 dB, slot B the initial state and
    // the live parameters 3 dB. Finding 3 dB everywhere afterwards shows that the slots were
    // overwritten from the live values.
    p.storeSlotState (false);
    p.recallSlotState (true); // slot B (the initial state) is live
    ASSERT_FALSE (p.isSlotA());
    setBand (p, 2, BandMember::gain, 3.0f);

    // No PARAMETERS child: the live values stay, both slots copy them; no
    // slotIsA: slot B stays live.
    restoreState (p, blobOf ("<TRENNICEQ dynTiming=\"1\"/>"));
    EXPECT_EQ (getBand (p, 2, BandMember::gain), 3.0f);
    EXPECT_FALSE (p.isSlotA());
    EXPECT_EQ (slotGain (p, false), 3.0f);
    EXPECT_EQ (slotGain (p, true), 3.0f);
}

TEST (TrennicState, SlotsCarryPresetNameAndDisplayKeys)
{
    CorlaAudioProcessor p;
    p.setPresetName ("Warm");
    // Stored as a property of the tree and not as a parameter, to show that a slot keeps those as
    // well.
    p.parameters.state.setProperty ("dispRangeDb", 12, nullptr);
    setBand (p, 2, BandMember::gain, 5.0f);

    // The toolbar's switch to B: store A, recall B.
    p.storeSlotState (false);
    p.recallSlotState (true);
    EXPECT_FALSE (p.isSlotA());
    EXPECT_EQ (p.getPresetName(), "");
    // Slot B was filled before the property existed. Its absence now shows that recalling replaces
    // the tree's properties instead of merging them.
    EXPECT_FALSE (p.parameters.state.hasProperty ("dispRangeDb"));
    EXPECT_EQ (getBand (p, 2, BandMember::gain), 0.0f);
    EXPECT_FALSE (p.undoManager.canUndo());
    EXPECT_EQ ((int)p.parameters.state.getProperty ("trennicVersion"), 3);

    p.setPresetName ("Telephone");
    // The recall doesn't store the slot being left, so the caller does that first, or the name
    // just set would be lost.
    p.storeSlotState (true);
    p.recallSlotState (false);
    EXPECT_TRUE (p.isSlotA());
    EXPECT_EQ (p.getPresetName(), "Warm");
    EXPECT_EQ ((int)p.parameters.state.getProperty ("dispRangeDb"), 12);
    EXPECT_EQ (getBand (p, 2, BandMember::gain), 5.0f);

    // Recalling the live slot drops the edits since it was stored.
    setBand (p, 2, BandMember::gain, -7.0f);
    p.recallSlotState (false);
    EXPECT_EQ (getBand (p, 2, BandMember::gain), 5.0f);

    // The slots travel with the state, each with its own name.
    CorlaAudioProcessor other;
    restoreState (other, saveState (p));
    EXPECT_EQ (other.getPresetName(), "Warm");
    other.recallSlotState (true);
    EXPECT_EQ (other.getPresetName(), "Telephone");
}

// In a host with no window open the tree's timer flushes edits (recording
// them for undo) on the plug-in's message thread while the host calls in from
// its own: clearing the history waits for a recording in progress and leaves
// nothing behind it.
TEST (TrennicState, ClearingTheHistoryWaitsForAFlushInProgress)
{
    // Holds up the first property change it sees. The callback runs on the thread that writes to
    // the tree, so that thread stops halfway through its flush. The exchange lets exactly one call
    // wait, and the time limit keeps a failed test from hanging.
    struct Gate : juce::ValueTree::Listener
    {
        juce::WaitableEvent inside, release;
        std::atomic<bool> armed{ true };
        void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override
        {
            if (armed.exchange (false))
            {
                inside.signal();
                release.wait (5000);
            }
        }
    };

    CorlaAudioProcessor p;
    Gate gate;
    p.parameters.state.addListener (&gate);
    // The edit waits in the parameter until a flush, so the thread started below has something to
    // write and the gate is certain to be reached.
    setBand (p, 3, BandMember::gain, 2.0f);
    std::thread flusher ([&] { p.parameters.copyState(); }); // records the change, held by the gate
    // From here on the flusher is known to be inside its recording, which is the moment at which
    // the clear has to be tried.
    ASSERT_TRUE (gate.inside.wait (5000));

    std::atomic<bool> cleared{ false };
    std::thread clearer (
        [&]
        {
            p.clearEditHistory();
            cleared = true;
        });
    // Gives the clear time to go through if nothing held it back. A proper clear is still waiting
    // at this point, so a late start of its thread can't fail the check.
    juce::Thread::sleep (100);
    EXPECT_FALSE (cleared.load()) << "the history was cleared in the middle of a recording";
    // The gate has to open before the joins: the flusher waits for it, and the clearer waits for
    // the flusher.
    gate.release.signal();
    flusher.join();
    clearer.join();
    // `gate` is destroyed before `p`, so it must be taken off the tree first.
    p.parameters.state.removeListener (&gate);
    EXPECT_FALSE (p.undoManager.canUndo());
    // Clearing the history forgets how the value was reached but doesn't undo the edit.
    EXPECT_EQ (getBand (p, 3, BandMember::gain), 2.0f);
}
