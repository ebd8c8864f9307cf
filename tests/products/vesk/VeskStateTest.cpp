/*
 * Saves processor states, edits the XML inside them and restores the result, to pin down how
 * loading treats complete, old, partial and damaged input. Small helpers turn a processor into an
 * editable tree and take the tree back through the binary form a host stores, so edits arrive by
 * the normal setStateInformation path. Sample entries are also written by hand, for input an
 * ordinary save would not produce. Results are read from the engine's sample bank, tuning, effect
 * order and legacy flags, or from a second save where a value lives in a stored slot.
 */
#include "products/vesk/engine/SampleImport.h"
#include "products/vesk/processor/VeskAudioProcessor.h"
#include "tests/products/vesk/SampleFixtures.h"

#include <gtest/gtest.h>

#include <functional>

using namespace vesk::test;

namespace
{
// A Scala scale: the description, which comes back as the scale name, then the number of notes,
// then the pitches in cents. 2/1 is the octave, 1200 cents, so the five steps are 240 cents each.
const juce::String fiveNotes = "Five steps\n5\n240.0\n480.0\n720.0\n960.0\n2/1\n";

juce::MemoryBlock save (VeskAudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

std::unique_ptr<juce::XmlElement> xmlOf (const juce::MemoryBlock& block)
{
    return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int)block.getSize());
}

// Adds the binary header that JUCE's getXmlFromBinary looks for; plain XML text would be refused.
juce::MemoryBlock blobOf (const juce::XmlElement& xml)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (xml, block);
    return block;
}

void restore (VeskAudioProcessor& p, const juce::XmlElement& xml)
{
    const auto block = blobOf (xml);
    p.setStateInformation (block.getData(), (int)block.getSize());
}

// Gives the value in the parameter's own units, the counterpart of setReal, which has to convert
// to 0 to 1 first.
float realValue (VeskAudioProcessor& p, const char* id)
{
    return p.parameters.getRawParameterValue (id)->load();
}

void setReal (VeskAudioProcessor& p, const char* id, float value)
{
    auto* parameter = p.parameters.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

// Standard Base64 of a FLAC block: a 440 Hz sine, one second.
juce::String flacText (std::int64_t& bytes)
{
    talvane::test::TempFolder folder;
    juce::FlacAudioFormat flac;
    const auto file = writeWithJuce (folder / "s.flac", flac, 1, 48000.0, 48000, 24, sineAt (440.0, 48000.0, 0.5f));
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    // This is the size of the FLAC data before encoding, not the length of the Base64 text, which
    // is about a third longer. The state stores this number next to the text.
    bytes = (std::int64_t)block.getSize();
    return juce::Base64::toBase64 (block.getData(), block.getSize());
}

// The returned element belongs to samples and stays valid as long as that tree does. The slot is
// passed as text so that cases can write malformed numbers. The path is empty, so an entry whose
// embedded audio is refused has no file to fall back on and ends up missing.
juce::XmlElement* sampleElement (juce::XmlElement& samples, const juce::String& slot, const juce::String& name)
{
    auto* e = samples.createNewChildElement ("SAMPLE");
    e->setAttribute ("slot", slot);
    e->setAttribute ("name", name);
    e->setAttribute ("path", "");
    e->setAttribute ("root", 60);
    e->setAttribute ("loopStart", 0);
    e->setAttribute ("loopEnd", 0);
    return e;
}

// The byte count is passed separately from the text so that a case can make the two disagree. It
// is written as a string because XmlElement has no 64-bit integer attribute.
void embed (juce::XmlElement& sample, const juce::String& text, std::int64_t bytes, double gain = 1.0)
{
    sample.setAttribute ("gain", gain);
    auto* e = sample.createNewChildElement ("EMBEDDED");
    e->setAttribute ("format", "flac");
    e->setAttribute ("bytes", juce::String (bytes));
    e->addTextElement (text);
}
} // namespace

TEST (VeskState, ARoundTripKeepsSamplesTuningAndBothSlots)
{
    talvane::test::TempFolder folder;
    VeskAudioProcessor a;
    // Three different levels, 0.2 in slot A, 0.4 in slot B and 0.6 live, so that a mix-up between
    // the slots and the live values shows up at the end.
    setReal (a, "osc1Level", 0.2f);
    a.storeSlot (false);
    setReal (a, "osc1Level", 0.4f);
    a.storeSlot (true);
    setReal (a, "osc1Level", 0.6f);
    a.setRoute (2, "lfo1", "flt1Cutoff", 0.25f, true);

    const auto embeddedFile = writeWav (folder / "kick.wav", 1, 48000.0, 9600, 24, sineAt (60.0, 48000.0));
    // An empty string means the import succeeded. A sample brought in this way is saved with its
    // audio embedded.
    EXPECT_EQ (a.importSample (0, embeddedFile), "");
    const auto linkedFile = writeWav (folder / "pad.wav", 2, 44100.0, 4410, 16, sineAt (300.0, 44100.0));
    auto linked = vesk::loadSampleFile (linkedFile);
    vesk::SampleSlotInfo record;
    record.name = "pad.wav";
    record.path = linkedFile.getFullPathName();
    record.rootNote = 64;
    // Setting the slot directly, with a path and without embedded audio, makes the save write a
    // link instead. The file must still be on disk when the second processor restores; the folder
    // lives until the end of the test.
    a.engine.sampleBank.setSlot (2, std::move (linked.sample), record, {}, 0);
    juce::String message;
    ASSERT_TRUE (a.engine.tuning.loadScala (fiveNotes, "five.scl", {}, {}, message));

    const auto blob = save (a);
    const auto xml = xmlOf (blob);
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("VESK"));
    EXPECT_EQ (xml->getStringAttribute ("stateVersion"), "4");
    EXPECT_EQ (xml->getStringAttribute ("liveSlotIsA"), "1");
    juce::StringArray order;
    for (const auto* child : xml->getChildIterator())
        order.add (child->getTagName());
    // Fixes the order of the children in a saved state, parameters first.
    EXPECT_EQ (order.joinIntoString (","), "PARAMETERS,SLOTA,SLOTB,SAMPLES,TUNING");
    const auto* samples = xml->getChildByName ("SAMPLES");
    ASSERT_EQ (samples->getNumChildElements(), 2);
    const auto* first = samples->getChildElement (0);
    // Slots count from 1 in the state and from 0 in the sample bank: bank slot 0 is written as "1"
    // and bank slot 2 as "3".
    EXPECT_EQ (first->getStringAttribute ("slot"), "1");
    EXPECT_EQ (first->getStringAttribute ("name"), "kick.wav");
    ASSERT_NE (first->getChildByName ("EMBEDDED"), nullptr);
    EXPECT_EQ (first->getChildByName ("EMBEDDED")->getStringAttribute ("format"), "flac");
    const auto text = first->getChildByName ("EMBEDDED")->getAllSubText();
    EXPECT_EQ (samples->getChildElement (1)->getStringAttribute ("slot"), "3");
    EXPECT_EQ (samples->getChildElement (1)->getChildByName ("EMBEDDED"), nullptr);
    EXPECT_EQ (xml->getChildByName ("TUNING")->getChildByName ("SCL")->getAllSubText(), fiveNotes);

    VeskAudioProcessor b;
    b.setStateInformation (blob.getData(), (int)blob.getSize());
    EXPECT_FLOAT_EQ (realValue (b, "osc1Level"), 0.6f);
    EXPECT_EQ (b.engine.routes.acquire().count, 1);
    const auto s0 = b.engine.sampleBank.getSlotInfo (0);
    EXPECT_TRUE (s0.embedded);
    EXPECT_EQ (s0.frames, 9600);
    // The slot information and the published sample are separate. A restore has to fill both: the
    // first describes the slot, the second holds the audio.
    EXPECT_NE (b.engine.sampleBank.published (0), nullptr);
    const auto s2 = b.engine.sampleBank.getSlotInfo (2);
    EXPECT_EQ (s2.status, "restored from the file on disk");
    EXPECT_EQ (s2.rootNote, 64);
    // The root note 64 is not the usual 60, so finding it here shows that it came from the state
    // and also reached the published sample.
    EXPECT_EQ (b.engine.sampleBank.published (2)->rootNote, 64);
    EXPECT_EQ (b.engine.tuning.texts().sclText, fiveNotes);
    EXPECT_EQ (b.engine.tuning.texts().scaleName, "Five steps");

    // Saving again writes the same embedded text, and both stored slots.
    const auto again = xmlOf (save (b));
    EXPECT_EQ (again->getChildByName ("SAMPLES")->getChildElement (0)->getChildByName ("EMBEDDED")->getAllSubText(),
               text);
    // Each slot element wraps a parameter tree as its first child, with the PARAM entries inside.
    // A missing id returns -1, which matches neither expected level.
    const auto slotValue = [] (const juce::XmlElement& root, const char* slot)
    {
        for (const auto* param : root.getChildByName (slot)->getChildElement (0)->getChildWithTagNameIterator ("PARAM"))
            if (param->getStringAttribute ("id") == "osc1Level")
                return (float)param->getDoubleAttribute ("value");
        return -1.0f;
    };
    EXPECT_FLOAT_EQ (slotValue (*again, "SLOTA"), 0.2f);
    EXPECT_FLOAT_EQ (slotValue (*again, "SLOTB"), 0.4f);
}

TEST (VeskState, OlderVersionsSwitchOnTheirLegacyBehaviours)
{
    // Each flag is on for states older than the version that changed its behaviour: satMix below
    // 2, engine below 3, the other two below 4. A state without the attribute is treated as
    // version 1.
    const struct
    {
        const char* version; // nullptr: no attribute
        bool satMix, engine, chordGlide, engine10;
    } cases[] = { { nullptr, true, true, true, true },
                  { "1", true, true, true, true },
                  { "2", false, true, true, true },
                  { "3", false, false, true, true },
                  { "4", false, false, false, false } };
    for (const auto& c : cases)
    {
        VeskAudioProcessor source;
        // The content is that of a current save, with just the version changed, so any difference
        // in the flags comes from the version alone.
        auto xml = xmlOf (save (source));
        if (c.version == nullptr)
            xml->removeAttribute ("stateVersion");
        else
            xml->setAttribute ("stateVersion", c.version);

        VeskAudioProcessor p;
        restore (p, *xml);
        const auto& live = p.parameters.state;
        const auto saved = xmlOf (save (p));
        // These names and the expected values on the next line are paired by index and must stay
        // in the same order.
        const char* const names[] = { "satMixLegacy", "engineLegacy", "chordGlideLegacy", "engine10Legacy" };
        const bool expected[] = { c.satMix, c.engine, c.chordGlide, c.engine10 };
        for (int i = 0; i < 4; ++i)
        {
            const auto label = juce::String (c.version == nullptr ? "none" : c.version) + " " + names[i];
            EXPECT_EQ ((bool)live.getProperty (names[i], false), expected[i]) << label;
            // Each stored slot carries its own copy of the flags. Were they set on the live tree
            // alone, recalling a slot from an old state would lose its legacy behaviour.
            for (const char* slot : { "SLOTA", "SLOTB" })
                EXPECT_EQ (saved->getChildByName (slot)->getChildElement (0)->getBoolAttribute (names[i], false),
                           expected[i])
                    << label << " " << slot;
        }
        // The engine keeps its own atomic copies, which have to agree with the tree's properties
        // after a restore.
        EXPECT_EQ (p.engine.satMixLegacy.load(), c.satMix);
        EXPECT_EQ (p.engine.engineLegacy.load(), c.engine);
        EXPECT_EQ (p.engine.chordGlideLegacy.load(), c.chordGlide);
        EXPECT_EQ (p.engine.engine10Legacy.load(), c.engine10);
    }

    // A version-1 state without snapshots migrates the slots the processor keeps.
    VeskAudioProcessor source;
    auto bare = xmlOf (save (source));
    bare->removeAttribute ("stateVersion");
    bare->deleteAllChildElementsWithTagName ("SLOTA");
    bare->deleteAllChildElementsWithTagName ("SLOTB");
    VeskAudioProcessor p;
    restore (p, *bare);
    EXPECT_TRUE (xmlOf (save (p))->getChildByName ("SLOTA")->getChildElement (0)->getBoolAttribute ("satMixLegacy"));
}

TEST (VeskState, RestoreCases)
{
    std::int64_t bytes = 0;
    const auto text = flacText (bytes);
    using Build = std::function<void (juce::XmlElement & samples)>;
    using Check = std::function<void (VeskAudioProcessor&)>;
    // A slot counts as empty when it has no name. A missing sample keeps its name, so it is not
    // empty.
    const auto empty = [] (VeskAudioProcessor& p, int slot)
    { return p.engine.sampleBank.getSlotInfo (slot).name.isEmpty(); };

    // Each case adds SAMPLE entries to a plain state, restores it and looks at the bank. The build
    // step receives the SAMPLES element itself.
    const struct
    {
        const char* name;
        Build build;
        Check check;
    } cases[] = {
        { "slots 0, 4, -1, a letter or 13 digits are skipped",
          [] (juce::XmlElement& s)
          {
              // Valid numbers are 1 to 3, so these lie just outside either end or are negative.
              for (const auto* slot : { "0", "4", "-1" })
                  sampleElement (s, slot, "x");
          },
          [&] (VeskAudioProcessor& p)
          {
              for (int i = 0; i < 3; ++i)
                  EXPECT_TRUE (empty (p, i));
          } },
        { "a letter, 13 digits",
          [] (juce::XmlElement& s)
          {
              // A lenient number parser would read both of these as 1, which is why bank slot 0 is
              // the one checked.
              sampleElement (s, "1a", "x");
              sampleElement (s, "0000000000001", "x");
          },
          [&] (VeskAudioProcessor& p) { EXPECT_TRUE (empty (p, 0)); } },
        { "two for slot 2: the first stands",
          [] (juce::XmlElement& s)
          {
              sampleElement (s, "2", "first");
              sampleElement (s, " 2 ", "second");
          },
          [] (VeskAudioProcessor& p)
          {
              // The second entry has spaces around its number. The first must keep the slot even
              // though its own sample cannot be found: being missing does not free the slot for a
              // later entry.
              const auto info = p.engine.sampleBank.getSlotInfo (1);
              EXPECT_EQ (info.name, "first");
              EXPECT_TRUE (info.missing);
              EXPECT_EQ (info.status, "sample missing: first");
          } },
        { "the fourth is never looked at",
          [] (juce::XmlElement& s)
          {
              // The refused slot "0" still uses up one of the three entries that are read. The
              // entry for slot 1 comes fourth, so bank slot 0 stays empty although that entry is
              // valid.
              sampleElement (s, "0", "bad");
              sampleElement (s, "2", "b");
              sampleElement (s, "3", "c");
              sampleElement (s, "1", "fourth");
          },
          [&] (VeskAudioProcessor& p)
          {
              EXPECT_TRUE (empty (p, 0));
              EXPECT_FALSE (empty (p, 2));
          } },
        { "an empty name reads Sample; root 200 reads 60",
          [] (juce::XmlElement& s) { sampleElement (s, "1", "")->setAttribute ("root", 200); },
          [] (VeskAudioProcessor& p)
          {
              // A root outside the MIDI range falls back to 60; it is not clamped to 127. The slot
              // gets its name and root even without audio.
              EXPECT_EQ (p.engine.sampleBank.getSlotInfo (0).name, "Sample");
              EXPECT_EQ (p.engine.sampleBank.getSlotInfo (0).rootNote, 60);
          } },
        { "embedded audio with its root and loop",
          [&] (juce::XmlElement& s)
          {
              auto* e = sampleElement (s, "1", "sine");
              e->setAttribute ("root", 69);
              e->setAttribute ("loopStart", 100);
              e->setAttribute ("loopEnd", 5000);
              embed (*e, text, bytes, 2.0);
          },
          [] (VeskAudioProcessor& p)
          {
              const auto* sample = p.engine.sampleBank.published (0);
              // ASSERT leaves just this lambda, which is enough to keep the lines below from
              // dereferencing null.
              ASSERT_NE (sample, nullptr);
              EXPECT_EQ (sample->rootNote, 69);
              // The frequency follows from the root note: 69 is A4, 440 Hz in equal temperament.
              EXPECT_NEAR (sample->rootFrequency, 440.0, 1.0e-9);
              EXPECT_EQ (sample->loopStart, 100);
              EXPECT_EQ (sample->loopEnd, 5000);
              EXPECT_NEAR (sample->audio.getMagnitude (0, sample->numFrames()), 1.0f, 1.0e-3f); // 0.5 × gain 2
              EXPECT_TRUE (p.engine.sampleBank.getSlotInfo (0).embedded);
          } },
        { "a loop of 10 frames, or from 0, is not applied",
          [&] (juce::XmlElement& s)
          {
              // 110 - 100 gives a loop of 10 frames, too short to be used. The second entry keeps
              // the loopStart of 0 that sampleElement writes, and is refused despite its length of
              // 5000.
              auto* short10 = sampleElement (s, "1", "a");
              short10->setAttribute ("loopStart", 100);
              short10->setAttribute ("loopEnd", 110);
              embed (*short10, text, bytes);
              auto* zero = sampleElement (s, "2", "b");
              zero->setAttribute ("loopEnd", 5000);
              embed (*zero, text, bytes);
          },
          [] (VeskAudioProcessor& p)
          {
              for (int slot : { 0, 1 })
              {
                  // Refusing the loop does not refuse the sample: the audio is still published,
                  // with a loopEnd of 0 for no loop.
                  EXPECT_EQ (p.engine.sampleBank.published (slot)->loopEnd, 0) << slot;
                  EXPECT_EQ (p.engine.sampleBank.getSlotInfo (slot).loopEnd, 0) << slot;
              }
          } },
        { "a gain of 0.5 or 65, a wrong byte count or format: the path is tried",
          [&] (juce::XmlElement& s)
          {
              // These gains fall on either side of the accepted range; 1 and 2 are accepted in the
              // cases above.
              embed (*sampleElement (s, "1", "half"), text, bytes, 0.5);
              embed (*sampleElement (s, "2", "huge"), text, bytes, 65.0);
              auto* wrong = sampleElement (s, "3", "count");
              // The audio itself is intact, but the stated count is one byte too high, and that is
              // enough to refuse it.
              embed (*wrong, text, bytes + 1);
          },
          [] (VeskAudioProcessor& p)
          {
              for (int slot : { 0, 1, 2 })
              {
                  // With the embedded audio refused and the path empty, nothing is published, and
                  // the slot is marked missing so the user can be told.
                  EXPECT_EQ (p.engine.sampleBank.published (slot), nullptr) << slot;
                  EXPECT_TRUE (p.engine.sampleBank.getSlotInfo (slot).missing) << slot;
              }
          } },
    };

    for (const auto& c : cases)
    {
        // Adds the case name to failures, including those reported from inside the check
        // functions.
        SCOPED_TRACE (c.name);
        // A new processor for each case, so the slots start empty and nothing is left from the
        // case before.
        VeskAudioProcessor p;
        auto xml = xmlOf (save (p));
        c.build (*xml->createNewChildElement ("SAMPLES"));
        restore (p, *xml);
        c.check (p);
    }
}

TEST (VeskState, WhatAStateDoesNotCarryIsCleared)
{
    talvane::test::TempFolder folder;
    VeskAudioProcessor p;
    // Saved before the import and the scale load, so restoring it later brings back a state with
    // neither.
    const auto plain = xmlOf (save (p));
    EXPECT_EQ (p.importSample (1, writeWav (folder / "a.wav", 1, 48000.0, 4800, 16, sineAt (200, 48000))), "");
    juce::String message;
    ASSERT_TRUE (p.engine.tuning.loadScala (fiveNotes, "five.scl", {}, {}, message));
    restore (p, *plain);
    EXPECT_TRUE (p.engine.sampleBank.getSlotInfo (1).name.isEmpty());
    // Clearing the slot information is not enough; the published sample must go too.
    EXPECT_EQ (p.engine.sampleBank.published (1), nullptr);
    EXPECT_FALSE (p.engine.tuning.texts().hasTable);

    // A tuning that does not load gives equal temperament.
    auto broken = xmlOf (save (p));
    // A scale with no notes, which does not load. The good scale is loaded again on the next line,
    // so the check shows that a failed load replaces the old tuning instead of leaving it in
    // place.
    broken->createNewChildElement ("TUNING")->createNewChildElement ("SCL")->addTextElement ("x\n0\n");
    ASSERT_TRUE (p.engine.tuning.loadScala (fiveNotes, "five.scl", {}, {}, message));
    restore (p, *broken);
    EXPECT_FALSE (p.engine.tuning.texts().hasTable);

    // liveSlotIsA: absent reads as A, "0" as B.
    auto slots = xmlOf (save (p));
    // The "0" case comes first so that usingB is true before the attribute is removed. In the
    // other order, the final false could simply be the initial value.
    slots->setAttribute ("liveSlotIsA", "0");
    restore (p, *slots);
    EXPECT_TRUE (p.usingB.load());
    slots->removeAttribute ("liveSlotIsA");
    restore (p, *slots);
    EXPECT_FALSE (p.usingB.load());
}

TEST (VeskState, TheEffectOrderIsAFullPermutationOrTheDefault)
{
    // The nine numbers must be 0 to 8, each once. A repeated 7, a short list, an out-of-range 9 or
    // empty text gives the default order as a whole, with no partial repair. Each entry is read
    // leniently: spaces are ignored and "1x" counts as 1.
    const struct
    {
        const char* text;
        std::array<int, 9> order;
    } cases[] = { { "8,7,6,5,4,3,2,1,0", { 8, 7, 6, 5, 4, 3, 2, 1, 0 } },
                  { "0,1,2,3,4,5,6,7,7", { 0, 1, 2, 3, 4, 5, 6, 7, 8 } },
                  { "2,1,0", { 0, 1, 2, 3, 4, 5, 6, 7, 8 } },
                  { "1, 0,2,3,4,5,6,8,7", { 1, 0, 2, 3, 4, 5, 6, 8, 7 } },
                  { "1x,0,2,3,4,5,6,7,8", { 1, 0, 2, 3, 4, 5, 6, 7, 8 } },
                  { "9,0,1,2,3,4,5,6,7", { 0, 1, 2, 3, 4, 5, 6, 7, 8 } },
                  { "", { 0, 1, 2, 3, 4, 5, 6, 7, 8 } } };
    for (const auto& c : cases)
    {
        VeskAudioProcessor p;
        auto xml = xmlOf (save (p));
        // The order is an attribute of the PARAMETERS element, not of the root.
        xml->getChildByName ("PARAMETERS")->setAttribute ("fxOrder", c.text);
        restore (p, *xml);
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ (p.engine.effectOrder[(size_t)i].load(), c.order[(size_t)i]) << c.text << " at " << i;
    }
}

TEST (VeskState, DamagedOrForeignBlobsChangeNothing)
{
    talvane::test::TempFolder folder;
    VeskAudioProcessor p;
    // The level, the sample and the scale are all set away from their defaults, so a blob that
    // resets even one of them is noticed.
    setReal (p, "osc1Level", 0.3f);
    EXPECT_EQ (p.importSample (0, writeWav (folder / "a.wav", 1, 48000.0, 4800, 16, sineAt (200, 48000))), "");
    juce::String message;
    ASSERT_TRUE (p.engine.tuning.loadScala (fiveNotes, "five.scl", {}, {}, message));
    const auto good = save (p);

    juce::XmlElement foreign ("OTHER");
    // The current version number is present, so nothing but the root tag marks this state as
    // foreign.
    foreign.setAttribute ("stateVersion", 4);
    const auto foreignBlob = blobOf (foreign);
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    juce::Random random (3);
    juce::MemoryBlock noise (2000);
    for (size_t i = 0; i < noise.getSize(); ++i)
        noise[i] = (char)random.nextInt (256);
    // The right root tag, but as plain text without the binary header, so no XML is read from it.
    const auto text = juce::String ("<VESK stateVersion=\"4\"/>");

    // The third blob is the first half of a good one: its header is intact but the XML breaks off
    // partway. The fourth is empty, with size 0.
    const std::vector<juce::MemoryBlock> blobs = { foreignBlob, noise,
                                                   juce::MemoryBlock (good.getData(), good.getSize() / 2),
                                                   juce::MemoryBlock(),
                                                   juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()) };
    for (const auto& blob : blobs)
    {
        // The same processor takes the blobs one after another, so the checks follow each one; the
        // size in the message tells which blob did the damage. Together they show that a refused
        // blob is not applied in part.
        p.setStateInformation (blob.getData(), (int)blob.getSize());
        EXPECT_FLOAT_EQ (realValue (p, "osc1Level"), 0.3f) << blob.getSize();
        EXPECT_TRUE (p.engine.sampleBank.getSlotInfo (0).embedded) << blob.getSize();
        EXPECT_TRUE (p.engine.tuning.texts().hasTable) << blob.getSize();
    }
}
