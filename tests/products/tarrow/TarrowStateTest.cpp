/*
 * Checks how the processor saves and restores its state: the blob's layout, the two slots with
 * their values and programs, the DSP revision and the shown preset's name. Several tests save one
 * processor, take the XML out of the blob, edit it to imitate an older, altered or foreign state,
 * wrap it again and load it into a fresh processor. Values are read through the live parameters,
 * so a slot that is not live has to be selected, or looked up in the saved XML, before it can be
 * checked.
 */
#include "shared/services/presets/ShownPresetState.h"
#include "tests/products/tarrow/TarrowTestHelpers.h"

#include <gtest/gtest.h>

using namespace tarrow::test;

namespace
{
std::unique_ptr<juce::XmlElement> savedXml (SkerrowDelayAudioProcessor& p)
{
    return stateXml (saveState (p));
}

// Returns the tree stored inside a slot's wrapper element, or null if the wrapper is absent or
// empty. The pointer belongs to root and lives only as long as it does.
juce::XmlElement* slotOf (juce::XmlElement& root, const char* wrapper)
{
    auto* w = root.getChildByName (wrapper);
    return w != nullptr ? w->getChildElement (0) : nullptr;
}
} // namespace

TEST (TarrowState, BlobLayout)
{
    SkerrowDelayAudioProcessor p;
    p.setCurrentProgram (3);
    const auto blob = saveState (p);
    // Eight bytes come before the XML: a four-byte mark and a four-byte length.
    ASSERT_GT (blob.getSize(), 8u);
    // Read as little-endian, this is the bytes 56 43 32 21 in hex, the text "VC2!".
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (blob.getData()), 0x21324356u);

    const auto xml = stateXml (blob);
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("PARAMETERS"));
    EXPECT_EQ (xml->getStringAttribute ("slotIsB"), "0");
    EXPECT_EQ (xml->getIntAttribute ("program"), 3);
    EXPECT_EQ (xml->getIntAttribute ("skerrowDspRev"), 1);
    EXPECT_EQ (xml->getIntAttribute ("tqlvShownPreset"), 3);
    EXPECT_FALSE (xml->hasAttribute ("tqlvShownUserPreset"));

    // 55 parameters followed by the two slot wrappers. The order matters to the index checks
    // below, and a new parameter changes all of these numbers.
    ASSERT_EQ (xml->getNumChildElements(), 57);
    for (int i = 0; i < 55; ++i)
        EXPECT_TRUE (xml->getChildElement (i)->hasTagName ("PARAM")) << i;
    EXPECT_TRUE (xml->getChildElement (55)->hasTagName ("skerrowSlotA"));
    EXPECT_TRUE (xml->getChildElement (56)->hasTagName ("skerrowSlotB"));

    // The check covers the PARAM children as saved.
    auto tree = juce::ValueTree::fromXml (*xml);
    EXPECT_EQ (xml->getStringAttribute ("tqlvShownPresetCheck"), talvane::presets::makeShownPresetCheck (tree));
    EXPECT_FALSE (xml->getStringAttribute ("tqlvShownPresetCheck").isEmpty());

    // Nothing shown: no shown-preset keys at all.
    p.sharedName.restore ({});
    const auto plain = savedXml (p);
    EXPECT_FALSE (plain->hasAttribute ("tqlvShownPreset"));
    EXPECT_FALSE (plain->hasAttribute ("tqlvShownPresetCheck"));
}

TEST (TarrowState, RoundTripRestoresValuesSlotsProgramRevisionAndShownPreset)
{
    SkerrowDelayAudioProcessor source;
    // Slot A is left with program 5 and an edited time, then slot B becomes live with program 9
    // and an edited level, so each slot has something of its own to lose.
    source.setCurrentProgram (5);
    setValue (source, "a_time", 777.0f);
    source.selectSlot (true);
    source.setCurrentProgram (9);
    setValue (source, "b_level", -12.0f);
    source.dspRevision = 1;

    SkerrowDelayAudioProcessor copy;
    restoreState (copy, saveState (source));
    EXPECT_TRUE (copy.slotIsB.load());
    EXPECT_EQ (copy.getCurrentProgram(), 9);
    EXPECT_EQ (copy.dspRevision.load(), 1);
    // The name survives although b_level was changed after the program was loaded: an edit made
    // before saving does not drop it.
    EXPECT_EQ (copy.sharedName.get().factoryIndex, 9);
    for (auto* parameter : source.getParameters())
        EXPECT_EQ (copy.getParameters()[parameter->getParameterIndex()]->getValue(), parameter->getValue())
            << parameter->getName (64);

    // Slot A must bring back its own values, including a level untouched by the -12 set in B.
    copy.selectSlot (false);
    EXPECT_EQ (copy.getCurrentProgram(), 5);
    EXPECT_NEAR (getValue (copy, "a_time"), 777.0f, 1.0e-3f);
    EXPECT_NEAR (getValue (copy, "b_level"), -3.0f, 1.0e-4f);
}

TEST (TarrowState, OlderFormsLoad)
{
    SkerrowDelayAudioProcessor source;
    setValue (source, "a_feedback", 61.0f);
    auto xml = savedXml (source);
    // Taking away the revision, the slot keys and both slot trees leaves a state with little more
    // than the parameters.
    xml->removeAttribute ("skerrowDspRev");
    xml->removeAttribute ("slotIsB");
    xml->removeAttribute ("program");
    xml->deleteAllChildElementsWithTagName ("skerrowSlotA");
    xml->deleteAllChildElementsWithTagName ("skerrowSlotB");

    SkerrowDelayAudioProcessor p;
    restoreState (p, blobOf (*xml));
    EXPECT_EQ (p.dspRevision.load(), 0);
    EXPECT_NEAR (getValue (p, "a_feedback"), 61.0f, 1.0e-4f);

    // The first revision's state keeps revision 0 from then on.
    const auto again = savedXml (p);
    EXPECT_EQ (again->getIntAttribute ("skerrowDspRev", -1), 0);
    // With no slot trees to load, both slots must hold the loaded values instead of defaults or
    // what the processor had before.
    for (const auto* wrapper : { "skerrowSlotA", "skerrowSlotB" })
    {
        auto* slot = slotOf (*again, wrapper);
        ASSERT_NE (slot, nullptr) << wrapper;
        EXPECT_NEAR (paramElement (*slot, "a_feedback")->getDoubleAttribute ("value"), 61.0, 1.0e-4) << wrapper;
    }
    p.selectSlot (true);
    EXPECT_NEAR (getValue (p, "a_feedback"), 61.0f, 1.0e-4f);
}

TEST (TarrowState, RepairsBooleansAndNonFiniteValues)
{
    SkerrowDelayAudioProcessor source;
    auto xml = savedXml (source);
    // Switches are rounded to the nearer end: 0.7 loads as 1 and 0.3 as 0.
    paramElement (*xml, "freeze")->setAttribute ("value", 0.7);
    paramElement (*xml, "a_reverse")->setAttribute ("value", 0.7);
    paramElement (*xml, "a_on")->setAttribute ("value", 0.3);
    paramElement (*xml, "a_time")->setAttribute ("value", "nan");
    paramElement (*xml, "mix")->setAttribute ("value", "inf");
    paramElement (*slotOf (*xml, "skerrowSlotB"), "b_feedback")->setAttribute ("value", "-inf");

    SkerrowDelayAudioProcessor p;
    restoreState (p, blobOf (*xml));
    EXPECT_EQ (p.parameters.getParameter ("freeze")->getValue(), 1.0f);
    EXPECT_EQ (p.parameters.getParameter ("a_reverse")->getValue(), 1.0f);
    EXPECT_EQ (p.parameters.getParameter ("a_on")->getValue(), 0.0f);
    // Non-finite numbers are replaced, here by 500, the time a fresh processor also shows.
    EXPECT_NEAR (getValue (p, "a_time"), 500.0f, 1.0e-3f);
    EXPECT_NEAR (getValue (p, "mix"), 22.0f, 1.0e-4f);

    // The bad value was placed in slot B's stored tree, so its repair shows only once that slot is
    // live.
    p.selectSlot (true);
    EXPECT_NEAR (getValue (p, "b_feedback"), 25.0f, 1.0e-4f);
    for (auto* parameter : p.getParameters())
        EXPECT_TRUE (std::isfinite (parameter->getValue()));
}

TEST (TarrowState, AnAlteredValueDropsTheShownPreset)
{
    SkerrowDelayAudioProcessor source;
    source.setCurrentProgram (12);
    const auto blob = saveState (source);

    SkerrowDelayAudioProcessor intact;
    restoreState (intact, blob);
    EXPECT_EQ (intact.sharedName.get().factoryIndex, 12);

    auto xml = stateXml (blob);
    // The value changes but the stored check does not, so the two no longer agree: the name must
    // go, while the value itself still loads.
    paramElement (*xml, "a_feedback")->setAttribute ("value", 31.0);
    SkerrowDelayAudioProcessor altered;
    const int before = altered.sharedName.restoreCount.load();
    // Gives the processor a preset to show, so that the -1 below proves loading cleared it.
    altered.sharedName.selectFactory (4);
    restoreState (altered, blobOf (*xml));
    EXPECT_EQ (altered.sharedName.get().factoryIndex, -1);
    EXPECT_TRUE (altered.sharedName.get().userName.isEmpty());
    EXPECT_GT (altered.sharedName.restoreCount.load(), before);
    EXPECT_NEAR (getValue (altered, "a_feedback"), 31.0f, 1.0e-4f);

    // A user preset name comes back the same way.
    source.sharedName.set ("My Echo");
    SkerrowDelayAudioProcessor named;
    restoreState (named, saveState (source));
    EXPECT_EQ (named.sharedName.get().userName, "My Echo");
}

TEST (TarrowState, SlotsKeepTheirValuesAndPrograms)
{
    SkerrowDelayAudioProcessor p;
    p.setCurrentProgram (5);
    const float programTime = getValue (p, "a_time");
    setValue (p, "a_time", 1234.0f);

    p.selectSlot (true);
    EXPECT_EQ (p.getCurrentProgram(), 0); // slot B never had a program
    EXPECT_NEAR (getValue (p, "a_time"), 500.0f, 1.0e-3f);
    p.setCurrentProgram (9);

    p.selectSlot (false);
    EXPECT_EQ (p.getCurrentProgram(), 5);
    EXPECT_NEAR (getValue (p, "a_time"), 1234.0f, 1.0e-3f);
    // Had the program's time been 1234 as well, the check above could not tell a kept edit from a
    // reloaded program.
    EXPECT_NE (programTime, 1234.0f);

    p.selectSlot (true);
    EXPECT_EQ (p.getCurrentProgram(), 9);
    p.selectSlot (true); // already live: nothing happens
    EXPECT_EQ (p.getCurrentProgram(), 9);

    // Copy B onto A: A now holds B's values and program.
    p.copyActiveSlotToOther();
    // B is live during the copy, so this is B's time, which A must then match exactly.
    const float bTime = getValue (p, "a_time");
    p.selectSlot (false);
    EXPECT_EQ (p.getCurrentProgram(), 9);
    EXPECT_EQ (getValue (p, "a_time"), bTime);
}

TEST (TarrowState, MixLockHoldsTheMixAcrossSlots)
{
    for (const bool lock : { true, false })
    {
        SCOPED_TRACE (lock);
        SkerrowDelayAudioProcessor p;
        p.selectSlot (true);
        setValue (p, "mix", 70.0f);
        p.selectSlot (false);
        setValue (p, "mix", 40.0f);
        // Set last, while A is live with 40 and B holds 70. Going to B then gives 40 with the lock
        // on and 70 with it off.
        setValue (p, "mixLock", lock ? 1.0f : 0.0f);
        p.selectSlot (true);
        EXPECT_NEAR (getValue (p, "mix"), lock ? 40.0f : 70.0f, 1.0e-4f);
    }
}

TEST (TarrowState, DamagedBlobsChangeNothing)
{
    SkerrowDelayAudioProcessor p;
    setValue (p, "a_time", 321.0f);
    p.setCurrentProgram (7);
    // Set again so that the saved state has program 7 with an edited time, whatever time the
    // program brings.
    setValue (p, "a_time", 321.0f);
    const auto before = saveState (p);

    auto foreignXml = savedXml (p);
    // A well-formed blob whose root tag is not ours, so only the tag can give it away.
    foreignXml->setTagName ("CavornReverbState");
    const auto foreign = blobOf (*foreignXml);

    // Copies the good blob and writes a false length into bytes 4 to 7, lowest byte first:
    // 0x80000010 becomes 10 00 00 80, which is negative as a signed 32-bit number.
    const auto withLength = [&before] (juce::uint32 length)
    {
        auto copy = before;
        juce::ByteOrder::littleEndianInt (copy.getData());
        auto* bytes = static_cast<juce::uint8*> (copy.getData());
        for (int i = 0; i < 4; ++i)
            bytes[4 + i] = (juce::uint8) (length >> (8 * i));
        return copy;
    };
    auto wrongMagic = before;
    static_cast<char*> (wrongMagic.getData())[0] = 'X';
    juce::MemoryBlock garbage;
    // A correct mark and a correct length of 5, followed by five bytes that are not XML: 4 + 4 + 5
    // = 13. The size is passed because the text contains zero bytes.
    garbage.append ("VC2!\x05\0\0\0<<<<<", 13);

    const juce::MemoryBlock blobs[] = {
        juce::MemoryBlock (before.getData(), 8), wrongMagic, withLength (0), withLength (0x80000010u), garbage, foreign
    };
    for (const auto& blob : blobs)
    {
        restoreState (p, blob);
        // Compares whole blobs byte by byte, so a change to any saved value, slot, program or name
        // fails. The processor is reused, so each blob meets the state the previous one left.
        EXPECT_EQ (saveState (p), before);
    }
    EXPECT_EQ (p.getCurrentProgram(), 7);
}

// A slot holding something other than a parameter tree is kept as it is;
// switching to it changes only which slot is live (leaving it then stores the
// live values there, as leaving any slot does).
TEST (TarrowState, AForeignSlotTreeIsKeptAndNeverApplied)
{
    SkerrowDelayAudioProcessor source;
    auto xml = savedXml (source);
    auto* wrapper = xml->getChildByName ("skerrowSlotB");
    // Replaces slot B's parameter tree with an unknown element that still carries a program
    // number.
    wrapper->deleteAllChildElements();
    auto* stray = wrapper->createNewChildElement ("SOMETHING");
    stray->setAttribute ("program", 6);
    stray->setAttribute ("note", "kept");

    SkerrowDelayAudioProcessor p;
    restoreState (p, blobOf (*xml));
    const auto saved = savedXml (p);
    auto* keptSlot = slotOf (*saved, "skerrowSlotB");
    ASSERT_NE (keptSlot, nullptr);
    EXPECT_TRUE (keptSlot->hasTagName ("SOMETHING"));
    EXPECT_EQ (keptSlot->getStringAttribute ("note"), "kept");

    setValue (p, "a_time", 900.0f);
    p.selectSlot (true);
    EXPECT_TRUE (p.slotIsB.load());
    // The program number is taken from the stray element, while the time stays at the 900 set in
    // slot A because there are no parameters to apply.
    EXPECT_EQ (p.getCurrentProgram(), 6);
    EXPECT_NEAR (getValue (p, "a_time"), 900.0f, 1.0e-3f);
    // The stray tree must not have replaced the live one, or the next save would have the wrong
    // root tag.
    EXPECT_EQ (p.parameters.state.getType().toString(), "PARAMETERS");
    EXPECT_TRUE (savedXml (p)->hasTagName ("PARAMETERS"));
}
