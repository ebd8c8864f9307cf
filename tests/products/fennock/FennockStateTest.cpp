/*
 * Saves processors to state blobs, edits the XML inside, restores the result and compares what the
 * target then holds. A source processor supplies a valid blob, and a second one takes it back,
 * usually after being given different values so that a restore that did nothing would show. The
 * cases cover identity (mode, group, label, seed, row, lane order), the parameters of both A/B
 * slots, and input that is missing, out of range, foreign or not a finite number.
 */
#include "products/fennock/FennockSummingAudioProcessor.h"
#include "tests/support/ProcessorTestHelpers.h"

#include <gtest/gtest.h>

#include <memory>

using namespace talvane::test;
namespace group = fennock::group;

namespace
{
struct StateFixture
{
    // Processors keep a reference to this registry, so the fixture is declared before them in each
    // test and outlives them. A registry per fixture also keeps rows and lane orders independent
    // of other tests.
    std::unique_ptr<group::Registry> registry = std::make_unique<group::Registry>();
    std::unique_ptr<FennockSummingAudioProcessor> make()
    {
        return std::make_unique<FennockSummingAudioProcessor> (*registry);
    }
};

// A saved state with its root's attributes and children edited.
juce::MemoryBlock edited (FennockSummingAudioProcessor& p, const std::function<void (juce::XmlElement&)>& edit)
{
    auto xml = stateXml (saveState (p));
    edit (*xml);
    return blobOf (*xml);
}

// Null when no child has the id. The callers here use the result unchecked, so they must ask for
// an id that the state contains.
juce::XmlElement* paramChild (juce::XmlElement& parameters, const juce::String& id)
{
    for (auto* child : parameters.getChildIterator())
        if (child->getStringAttribute ("id") == id)
            return child;
    return nullptr;
}
} // namespace

TEST (FennockState, RoundTripCarriesIdentityParametersAndTheOtherSlot)
{
    StateFixture f;
    auto a = f.make();
    a->setMode (1);
    a->setGroup (6);
    char out[group::kLabelBytes];
    a->setLabel ("Drum Bus", out);
    // The 45 goes into slot A. Selecting B then makes 70 the live value, so the blob must hold 70
    // under PARAMETERS and 45 under AB_OTHER.
    setValue (*a, "push", 45.0f);
    a->selectSlot (true);
    setValue (*a, "push", 70.0f);
    a->sharedName.selectFactory (2);

    const auto blob = saveState (*a);
    const auto xml = stateXml (blob);
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("FennockSummingState"));
    EXPECT_EQ (xml->getStringAttribute ("mode"), "bus");
    EXPECT_EQ (xml->getIntAttribute ("group"), 6);
    EXPECT_EQ (xml->getStringAttribute ("label"), "Drum Bus");
    EXPECT_EQ (xml->getStringAttribute ("laneOrder"), juce::String ((juce::int64)a->record().serial.load()));
    EXPECT_EQ (xml->getIntAttribute ("tqlvShownPreset"), 2);
    EXPECT_FALSE (xml->hasAttribute ("tqlvShownUserPreset"));
    ASSERT_EQ (xml->getNumChildElements(), 2);
    EXPECT_TRUE (xml->getChildElement (0)->hasTagName ("PARAMETERS"));
    EXPECT_EQ (storedValue (*xml->getChildElement (0), "push"), 70.0);
    const auto* other = xml->getChildElement (1);
    EXPECT_TRUE (other->hasTagName ("AB_OTHER"));
    EXPECT_TRUE (other->getBoolAttribute ("usingB"));
    EXPECT_EQ (storedValue (*other->getChildElement (0), "push"), 45.0);

    auto b = f.make();
    restoreState (*b, blob);
    EXPECT_EQ (b->currentMode(), 1);
    EXPECT_EQ (b->getGroup(), 6);
    EXPECT_EQ (b->getLabel(), "Drum Bus");
    EXPECT_EQ (f.registry->readLabel (b->slotIndex()), "Drum Bus");
    // Both instances share one registry and b drew a seed and lane order of its own when it was
    // made, so equality here can only come from the blob.
    EXPECT_EQ (b->spaceSeed(), a->spaceSeed());
    EXPECT_EQ (b->record().serial.load(), a->record().serial.load());
    EXPECT_EQ (getValue (*b, "push"), 70.0f);
    EXPECT_TRUE (b->usingB.load());
    EXPECT_EQ (b->sharedName.get().factoryIndex, 2);
    // Going back to A proves that the stored slot was restored too, not just the live one.
    b->selectSlot (false);
    EXPECT_EQ (getValue (*b, "push"), 45.0f);
}

TEST (FennockState, AttributesRestoreWithTheirDefaultsAndLimits)
{
    struct Case
    {
        const char* what;
        std::function<void (juce::XmlElement&)> edit;
        int group, mode;
    };
    // Groups run from 1 to 8: 0 is raised to 1, 12 is lowered to 8, and a missing one becomes 1.
    // The mode is compared with its case, so "Bus" counts as a channel, as does a missing mode.
    const Case cases[] = {
        { "group 0", [] (juce::XmlElement& x) { x.setAttribute ("group", 0); }, 1, 0 },
        { "group 12", [] (juce::XmlElement& x) { x.setAttribute ("group", 12); }, 8, 0 },
        { "no group", [] (juce::XmlElement& x) { x.removeAttribute ("group"); }, 1, 0 },
        { "mode bus", [] (juce::XmlElement& x) { x.setAttribute ("mode", "bus"); }, 3, 1 },
        { "mode Bus", [] (juce::XmlElement& x) { x.setAttribute ("mode", "Bus"); }, 3, 0 },
        { "no mode", [] (juce::XmlElement& x) { x.removeAttribute ("mode"); }, 3, 0 },
    };
    for (const auto& c : cases)
    {
        StateFixture f;
        auto source = f.make();
        // Group 3 is neither the default nor a limit, so a result of 1 or 8 must come from the
        // edited attribute.
        source->setGroup (3);
        const auto blob = edited (*source, c.edit);
        auto p = f.make();
        // The target starts as a bus, so an expected mode of 0 shows that the restore really sets
        // the mode back.
        p->setMode (1);
        restoreState (*p, blob);
        EXPECT_EQ (p->getGroup(), c.group) << c.what;
        EXPECT_EQ (p->currentMode(), c.mode) << c.what;
    }
}

TEST (FennockState, SeedRowAndLaneOrderRestore)
{
    StateFixture f;
    auto source = f.make();
    auto p = f.make();
    const auto ownSeed = p->spaceSeed();

    restoreState (*p, edited (*source, [] (juce::XmlElement& x) { x.removeAttribute ("spaceSeed"); }));
    EXPECT_EQ (p->spaceSeed(), ownSeed);
    // A zero seed is a value like any other and is not taken for a missing attribute.
    restoreState (*p, edited (*source, [] (juce::XmlElement& x) { x.setAttribute ("spaceSeed", "0"); }));
    EXPECT_EQ (p->spaceSeed(), 0u);
    // Characters that are not hex digits are skipped: "0x1F-z2" leaves 0, 1, F and 2, which reads
    // as 0x1F2.
    restoreState (*p, edited (*source, [] (juce::XmlElement& x) { x.setAttribute ("spaceSeed", "0x1F-z2"); }));
    EXPECT_EQ (p->spaceSeed(), 0x1F2u);

    // Row 45 is lowered to 31, the last of the 32 rows. The lane order does not fit in 32 bits, so
    // it would come back changed if it were read as a plain int.
    restoreState (*p, edited (*source,
                              [] (juce::XmlElement& x)
                              {
                                  x.setAttribute ("varSlot", 45);
                                  x.setAttribute ("laneOrder", "9000000000");
                              }));
    EXPECT_EQ (p->record().varSlot.load(), 31);
    EXPECT_EQ (p->record().serial.load(), 9000000000LL);
    // Restoring a high lane order moves the registry's counter past it, so an instance made later
    // still sorts after the restored one.
    auto later = f.make();
    EXPECT_EQ (later->record().serial.load(), 9000000001LL);

    // A saved row pins it: a group change keeps it.
    p->setGroup (2);
    EXPECT_EQ (p->record().varSlot.load(), 31);
}

TEST (FennockState, ForeignOrDamagedBlobsChangeNothing)
{
    StateFixture f;
    auto p = f.make();
    p->setGroup (5);
    setValue (*p, "space", 33.0f);
    const auto before = allValues (*p);
    const auto seed = p->spaceSeed();

    const char junk[] = "not a state at all";
    p->setStateInformation (junk, (int)sizeof (junk));
    // These two are well-formed XML under a foreign root. The second carries a group and a mode
    // that would show up below if the root's tag were not checked.
    restoreState (*p, blobOf ("<MARRISH stateVersion=\"1\"><PARAMETERS/></MARRISH>"));
    restoreState (*p, blobOf ("<BrisundState group=\"2\" mode=\"bus\"/>"));
    p->setStateInformation (nullptr, 0);

    EXPECT_EQ (allValues (*p), before);
    EXPECT_EQ (p->getGroup(), 5);
    EXPECT_EQ (p->currentMode(), 0);
    EXPECT_EQ (p->spaceSeed(), seed);
}

TEST (FennockState, WithoutParametersTheyKeepTheirValuesAndWithoutABOtherSlotAIsLive)
{
    StateFixture f;
    auto p = f.make();
    setValue (*p, "width", 12.0f);
    p->selectSlot (true);
    setValue (*p, "width", 64.0f);

    // Only the group is given. The live width stays at 64, the value set in slot B, but without
    // AB_OTHER that value now belongs to slot A and the old 12 is gone.
    restoreState (*p, blobOf ("<FennockSummingState group=\"2\"/>"));
    EXPECT_EQ (getValue (*p, "width"), 64.0f);
    EXPECT_EQ (p->getGroup(), 2);
    EXPECT_FALSE (p->usingB.load());
    EXPECT_EQ (stateXml (saveState (*p))->getChildByName ("AB_OTHER"), nullptr);

    // The other slot is empty: switching keeps the live settings.
    p->selectSlot (true);
    EXPECT_EQ (getValue (*p, "width"), 64.0f);
}

TEST (FennockState, ValuesThatAreNotFiniteNumbersAreDropped)
{
    for (const char* bad : { "nan", "inf", "-inf" })
    {
        StateFixture f;
        auto source = f.make();
        setValue (*source, "push", 50.0f);
        source->selectSlot (true);
        setValue (*source, "push", 60.0f);
        setValue (*source, "mix", 40.0f);
        // One bad value goes into each slot: mix in the live one, push in the stored one. The
        // other values stay valid, to show that a bad number does not cost its neighbours.
        const auto blob = edited (*source,
                                  [&] (juce::XmlElement& x)
                                  {
                                      paramChild (*x.getChildByName ("PARAMETERS"), "mix")->setAttribute ("value", bad);
                                      auto* other = x.getChildByName ("AB_OTHER")->getChildElement (0);
                                      paramChild (*other, "push")->setAttribute ("value", bad);
                                  });

        auto p = f.make();
        // With 10 in the target and 40 in the source before the edit, the 100 expected below can
        // only be the parameter's default.
        setValue (*p, "mix", 10.0f);
        restoreState (*p, blob);
        EXPECT_EQ (getValue (*p, "mix"), 100.0f) << bad; // the default, never a non-finite value
        EXPECT_EQ (getValue (*p, "push"), 60.0f) << bad;
        p->selectSlot (false);
        // The stored slot falls back to the default as well: 0, not the 50 the source had there.
        EXPECT_EQ (getValue (*p, "push"), 0.0f) << bad;

        // An impulse through the engine checks the audio as well, since one non-finite setting
        // could spread into the samples.
        juce::MidiBuffer midi;
        p->prepareToPlay (48000.0, 64);
        juce::AudioBuffer<float> buffer (2, 64);
        buffer.clear();
        buffer.setSample (0, 3, 0.5f);
        p->processBlock (buffer, midi);
        for (int i = 0; i < 64; ++i)
            ASSERT_TRUE (std::isfinite (buffer.getSample (0, i))) << bad;
    }
}
