/*
 * Checks what the processor writes into its saved state and how it reads one back, including the
 * two snapshot slots A and B. Most tests save one processor, edit the XML or the raw bytes,
 * restore the result and compare parameters, slots and calibration. A slot switch stores the
 * values being left and loads the other slot's, or keeps the current ones if that slot is empty.
 * The last test covers user presets, which go through the menu's adapter instead.
 */
#include "shared/services/presetmenu/UserPresetMenu.h"
#include "tests/products/sibbet/SibbetTestHelpers.h"

#include <gtest/gtest.h>

using namespace sibbet::test;

namespace
{
// A state as an older version wrote it: no abLive, no other snapshot.
std::unique_ptr<juce::XmlElement> versionOneState (float amount)
{
    SibbetAudioProcessor source;
    setValue (source, "amount", amount);
    auto xml = stateXml (saveState (source));
    xml->setAttribute ("stateVersion", "1");
    xml->removeAttribute ("abLive");
    return xml;
}
} // namespace

TEST (SibbetState, RoundTripWithBLiveAndTheOtherSnapshot)
{
    SibbetAudioProcessor p;
    setValue (p, "amount", 50.0f);
    p.selectSlot (false); // B: nothing stored yet, so the values stay
    EXPECT_FALSE (p.slotAIsLive());
    EXPECT_EQ (getValue (p, "amount"), 50.0f);
    setValue (p, "amount", 80.0f);
    setValue (p, "style", 0.0f);
    p.refCalDb = -4.5f;
    p.sharedName.restore ({ 3, "Bright Vox" });

    const auto blob = saveState (p);
    const auto xml = stateXml (blob);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "SIBBET");
    // The attributes are compared by position as well as by name, so adding or reordering one in
    // the saved state fails here.
    const juce::StringArray order{ "stateVersion", "refCalDb", "abLive", "tqlvShownPreset", "tqlvShownUserPreset" };
    ASSERT_EQ (xml->getNumAttributes(), order.size());
    for (int i = 0; i < order.size(); ++i)
        EXPECT_EQ (xml->getAttributeName (i), order[i]);
    EXPECT_EQ (xml->getStringAttribute ("stateVersion"), "2");
    EXPECT_EQ (xml->getStringAttribute ("abLive"), "B");
    EXPECT_FLOAT_EQ ((float)xml->getDoubleAttribute ("refCalDb"), -4.5f);
    ASSERT_EQ (xml->getNumChildElements(), 2);
    // The first child holds the live slot's values, B at 80, while AB_OTHER wraps those of A,
    // stored as 50 when the switch left it.
    EXPECT_EQ (storedValue (*xml->getChildElement (0), "amount"), 80.0);
    auto* other = xml->getChildByName ("AB_OTHER");
    ASSERT_NE (other, nullptr);
    EXPECT_EQ (storedValue (*other->getChildElement (0), "amount"), 50.0);

    SibbetAudioProcessor q;
    restoreState (q, blob);
    EXPECT_FALSE (q.slotAIsLive());
    EXPECT_EQ (getValue (q, "amount"), 80.0f);
    EXPECT_EQ (getValue (q, "style"), 0.0f);
    EXPECT_FLOAT_EQ (q.refCalDb.load(), -4.5f);
    EXPECT_EQ (q.sharedName.get().factoryIndex, 3);
    EXPECT_EQ (q.sharedName.get().userName, "Bright Vox");
    q.selectSlot (true);
    EXPECT_EQ (getValue (q, "amount"), 50.0f);
    // Style was set to 0 only after the switch to B, so A still carries the 2 it had from the
    // start.
    EXPECT_EQ (getValue (q, "style"), 2.0f);
    q.selectSlot (false);
    EXPECT_EQ (getValue (q, "amount"), 80.0f);

    // Copying the live snapshot over the other one.
    q.copyActiveSlotToOther();
    q.selectSlot (true);
    EXPECT_EQ (getValue (q, "amount"), 80.0f);
}

TEST (SibbetState, VersionOneKeepsTheLegacyTimesAndSlotA)
{
    SibbetAudioProcessor p;
    setValue (p, "speed", -50.0f);
    setValue (p, "attackTrim", 50.0f);
    // With B live beforehand, ending on A shows that a state without abLive selects A rather than
    // leaving the slot alone.
    p.selectSlot (false);
    restoreState (p, blobOf (*versionOneState (42.0f)));

    EXPECT_TRUE (p.slotAIsLive());
    EXPECT_TRUE (p.legacyTimes.load());
    EXPECT_EQ (getValue (p, "amount"), 42.0f);
    // The old state was saved with speed untouched, so 0 here means the restore replaced the -50
    // set above and not just the amount.
    EXPECT_EQ (getValue (p, "speed"), 0.0f);

    // Legacy attack limit 2 ms: speed -50 % and trim +50 % ask for 3.2 ms.
    setValue (p, "speed", -50.0f);
    setValue (p, "attackTrim", 50.0f);
    p.prepareToPlay (48000.0, 480);
    run (p, { std::vector<float> (480, 0.0f) }, 480);
    // The coefficient is for steps of 1 ms: exp(-1/2) is about 0.607 at the 2 ms limit, against
    // exp(-1/3.2), about 0.732, for the time asked for. The tolerance easily tells the two apart.
    EXPECT_NEAR (p.getEngine().attackCoefficient(), std::exp (-0.001 / 0.002), 1.0e-6);

    const auto xml = stateXml (saveState (p));
    EXPECT_EQ (xml->getStringAttribute ("stateVersion"), "1");
    EXPECT_EQ (xml->getStringAttribute ("abLive"), "A");

    // A version 2 state lifts the limit again.
    auto modern = stateXml (saveState (p));
    // Only the version number differs from the state just saved; speed -50 and trim +50 come back
    // with it, so the changed coefficient is due to the version alone.
    modern->setAttribute ("stateVersion", "2");
    restoreState (p, blobOf (*modern));
    EXPECT_FALSE (p.legacyTimes.load());
    // A block of silence runs before the coefficient is read again, with no new prepareToPlay, so
    // the limit must lift during ordinary processing.
    run (p, { std::vector<float> (480, 0.0f) }, 480);
    EXPECT_NEAR (p.getEngine().attackCoefficient(), std::exp (-0.001 / 0.0032), 1.0e-6);
}

TEST (SibbetState, WithoutTheOtherSnapshotTheOtherSlotEmpties)
{
    SibbetAudioProcessor p;
    setValue (p, "amount", 20.0f);
    p.selectSlot (false);
    setValue (p, "amount", 90.0f); // A holds 20, B (live) 90

    restoreState (p, blobOf (*versionOneState (60.0f)));
    EXPECT_EQ (getValue (p, "amount"), 60.0f);
    EXPECT_EQ (stateXml (saveState (p))->getChildByName ("AB_OTHER"), nullptr);
    p.selectSlot (false); // the other slot is empty: values stay
    EXPECT_EQ (getValue (p, "amount"), 60.0f);
    p.selectSlot (true);
    // Slot A must not bring back its old 20: the restore made 60 the live value of A, and that was
    // stored on leaving it.
    EXPECT_EQ (getValue (p, "amount"), 60.0f);
}

TEST (SibbetState, BadBlobsChangeNothing)
{
    SibbetAudioProcessor p;
    setValue (p, "amount", 33.0f);
    p.selectSlot (false);
    setValue (p, "amount", 77.0f);
    p.refCalDb = 2.0f;
    const auto good = saveState (p);

    auto withoutParameters = stateXml (good);
    withoutParameters->deleteAllChildElementsWithTagName ("PARAMETERS");
    // The processor has B live, so a restore that applied attributes before finding the parameters
    // missing would show up as a switch to A.
    withoutParameters->setAttribute ("abLive", "A");
    auto foreignRoot = stateXml (good);
    foreignRoot->setTagName ("CavornReverbState");

    // In order: no data, a blob cut in half, one cut to 7 bytes, a state without live parameters,
    // another root tag, and 18 bytes of plain text without the terminator.
    const std::vector<juce::MemoryBlock> bad{
        juce::MemoryBlock(),
        juce::MemoryBlock (good.getData(), good.getSize() / 2),
        juce::MemoryBlock (good.getData(), 7),
        blobOf (*withoutParameters),
        blobOf (*foreignRoot),
        juce::MemoryBlock ("not a state at all", 18),
    };
    for (size_t i = 0; i < bad.size(); ++i)
    {
        restoreState (p, bad[i]);
        EXPECT_EQ (getValue (p, "amount"), 77.0f) << i;
        EXPECT_FALSE (p.slotAIsLive()) << i;
        EXPECT_EQ (p.refCalDb.load(), 2.0f) << i;
        // Comparing the whole blob also covers what is not checked singly, such as the 33 stored
        // in slot A. The same processor takes each bad blob in turn, so damage from one would
        // still show after the next.
        EXPECT_EQ (saveState (p), good) << i;
    }
}

// Values a damaged state would carry in are made harmless: a calibration
// that is not a number and another snapshot that is not a parameter tree.
TEST (SibbetState, DamagedCalibrationAndForeignSnapshotAreDropped)
{
    SibbetAudioProcessor source;
    setValue (source, "amount", 70.0f);
    source.selectSlot (false);
    auto xml = stateXml (saveState (source));
    xml->setAttribute ("refCalDb", "nan");
    auto* other = xml->getChildByName ("AB_OTHER");
    other->deleteAllChildElements();
    other->addChildElement (new juce::XmlElement ("SOMETHING_ELSE"));

    SibbetAudioProcessor p;
    restoreState (p, blobOf (*xml));
    EXPECT_EQ (p.refCalDb.load(), 0.0f);
    EXPECT_EQ (getValue (p, "amount"), 70.0f);
    p.selectSlot (true);
    // The foreign tree counts as an empty slot, so switching to A keeps the live 70.
    EXPECT_EQ (getValue (p, "amount"), 70.0f);
}

TEST (SibbetState, UserPresetsLeaveOutBypassListenAndOutput)
{
    SibbetAudioProcessor p;
    setValue (p, "listen", 2.0f);
    setValue (p, "output", -6.0f);
    setValue (p, "bypass", 1.0f);
    setValue (p, "amount", 64.0f);
    talvane::presets::UserPresetMenu menu (p.makeUserPresetAdapter(), nullptr);

    auto preset = menu.capturePreset ("Soft");
    EXPECT_EQ (preset.product, "Sbqt");
    EXPECT_EQ (preset.params.size(), 15u);
    for (const auto& v : preset.params)
        EXPECT_TRUE (v.id != "bypass" && v.id != "listen" && v.id != "output") << v.id;

    // Applying one leaves the three as they are.
    setValue (p, "amount", 10.0f);
    // An output value is slipped into the preset by hand, so applying has to ignore it too;
    // leaving it out at capture would not be enough to keep -6.
    preset.params.push_back ({ "output", 1.0f });
    EXPECT_TRUE (menu.applyPreset (preset).isOk());
    EXPECT_NEAR (getValue (p, "amount"), 64.0f, 1.0e-3f);
    EXPECT_EQ (getValue (p, "output"), -6.0f);
    EXPECT_EQ (getValue (p, "listen"), 2.0f);
    EXPECT_EQ (getValue (p, "bypass"), 1.0f);

    const auto adapter = p.makeUserPresetAdapter();
    EXPECT_EQ (adapter.productName, "Sibbet De-Esser");
    EXPECT_EQ (adapter.shownPreset, &p.sharedName);
}
