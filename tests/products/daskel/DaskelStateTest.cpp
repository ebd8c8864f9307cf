#include "tests/products/daskel/DaskelProcessorHelpers.h"

#include <gtest/gtest.h>

using namespace daskel::test;
using talvane::test::restoreState;
using talvane::test::saveState;
using talvane::test::stateXml;

namespace
{
juce::MemoryBlock blobOf (const juce::XmlElement& xml)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (xml, block);
    return block;
}

// A valid stored target profile, as an XML element.
std::unique_ptr<juce::XmlElement> profileXml (float firstBand = -2.0f)
{
    daskel::analysis::Profile p;
    p.confidence = 0.85f;
    p.tonalDb[0] = firstBand;
    p.presetTarget = "Glass Lead";
    return p.toXml().createXml();
}
} // namespace

TEST (DaskelState, AFreshInstanceSavesItsRootAndParameters)
{
    DaskelAudioProcessor p;
    const auto xml = stateXml (saveState (p));
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("DSKL"));
    EXPECT_EQ (xml->getIntAttribute ("stateVersion"), 2);
    EXPECT_EQ (xml->getIntAttribute ("dspRevision"), 2);
    ASSERT_EQ (xml->getNumChildElements(), 1);
    EXPECT_TRUE (xml->getChildElement (0)->hasTagName ("PARAMETERS"));
    EXPECT_EQ (xml->getChildElement (0)->getNumChildElements(), 131);
}

// A session from before the sound revision (no "dspRevision") plays as
// revision 1 and is saved again as such; a later state version is read too.
TEST (DaskelState, RevisionAndVersionAttributes)
{
    DaskelAudioProcessor source;
    setValue (source, "inGain", 4.5f);
    auto xml = stateXml (saveState (source));
    ASSERT_NE (xml, nullptr);

    struct Case
    {
        const char* revision; // null: absent
        const char* version;
        int expected;
    };
    for (const auto& c : { Case{ nullptr, "2", 1 }, Case{ "2", "7", 2 }, Case{ "0", "2", 1 }, Case{ "-4", "2", 1 },
                           Case{ "2.9", "2", 2 }, Case{ "5000000", "2", 1000000 }, Case{ "nonsense", "2", 1 } })
    {
        xml->removeAttribute ("dspRevision");
        if (c.revision != nullptr)
            xml->setAttribute ("dspRevision", c.revision);
        xml->setAttribute ("stateVersion", c.version);

        DaskelAudioProcessor p;
        restoreState (p, blobOf (*xml));
        SCOPED_TRACE (c.revision != nullptr ? c.revision : "absent");
        EXPECT_EQ (p.dspRevision.load(), c.expected);
        EXPECT_FLOAT_EQ (getValue (p, "inGain"), 4.5f);
        EXPECT_EQ (p.loadDepth.load(), 0);

        const auto again = stateXml (saveState (p));
        EXPECT_EQ (again->getIntAttribute ("stateVersion"), c.expected > 1 ? 2 : 1);
        EXPECT_EQ (again->hasAttribute ("dspRevision"), c.expected > 1);
    }

    // Revision 1 reaches the chain at the next block.
    DaskelAudioProcessor legacy;
    xml->removeAttribute ("dspRevision");
    restoreState (legacy, blobOf (*xml));
    prepare (legacy);
    Blocks (legacy, 64, 64, [] (int, int) { return 0.0f; });
    EXPECT_EQ (legacy.chain.dspRevision, 1);
    EXPECT_EQ (legacy.chain.level.revision, 1);
}

// Short, foreign and damaged blobs change nothing.
TEST (DaskelState, DamagedBlobsChangeNothing)
{
    DaskelAudioProcessor p;
    setValue (p, "gateOn", 1.0f);
    setValue (p, "revDecay", 3.0f);
    const auto before = saveState (p);
    const int epoch = p.analysisEpoch.load();

    std::vector<juce::MemoryBlock> blobs;
    blobs.emplace_back (before.getData(), 8);                    // shorter than a header
    blobs.emplace_back (before.getData(), before.getSize() / 2); // cut inside the XML
    auto foreignMagic = before;
    static_cast<char*> (foreignMagic.getData())[0] ^= 0x55;
    blobs.push_back (foreignMagic);
    juce::XmlElement other ("CavornReverbState");
    other.createNewChildElement ("PARAMETERS");
    blobs.push_back (blobOf (other));
    blobs.push_back (juce::MemoryBlock ("not a state at all", 18));

    DaskelAudioProcessor fresh;
    const auto freshState = saveState (fresh);
    for (size_t i = 0; i < blobs.size(); ++i)
    {
        restoreState (p, blobs[i]);
        EXPECT_EQ (saveState (p), before) << "blob " << i;
        EXPECT_EQ (p.analysisEpoch.load(), epoch) << "blob " << i;
        EXPECT_EQ (p.loadDepth.load(), 0);
    }

    // A length field past the end uses the bytes that are there.
    auto longer = before;
    const auto length = (juce::uint32) (before.getSize() - 8 + 1000);
    longer.copyFrom (&length, 4, 4);
    restoreState (fresh, longer);
    EXPECT_EQ (saveState (fresh), before);
}

// A switch the host left between its steps restores exactly as saved.
TEST (DaskelState, ASwitchSetTo027RestoresAsSaved)
{
    DaskelAudioProcessor p, other;
    auto* gate = p.parameters.getParameter ("gateOn");
    gate->setValueNotifyingHost (0.27f);
    ASSERT_FLOAT_EQ (gate->getValue(), 0.27f);
    const auto state = saveState (p);

    restoreState (other, state);
    EXPECT_EQ (other.parameters.getParameter ("gateOn")->getValue(), 0.0f);

    gate->setValueNotifyingHost (0.27f);
    restoreState (p, state);
    EXPECT_EQ (gate->getValue(), 0.0f);
}

// A held target profile is saved and restored with the fit texts; one that
// fails the checks (a tonal value of 250) is dropped, and so are its texts.
TEST (DaskelState, TargetProfileAndFitTexts)
{
    DaskelAudioProcessor source;
    source.parameters.state.setProperty ("fitTone", "Warmer low mids.", nullptr);
    source.parameters.state.setProperty ("presetName", "Glass Lead", nullptr);
    auto xml = stateXml (saveState (source));
    xml->addChildElement (profileXml().release());

    DaskelAudioProcessor p;
    restoreState (p, blobOf (*xml));
    EXPECT_TRUE (p.targetProfile.isPresent());
    EXPECT_EQ (p.targetProfile.presetTarget, "Glass Lead");
    EXPECT_EQ (p.fitReport.texts[0], "Warmer low mids.");
    EXPECT_EQ (p.parameters.state["presetName"].toString(), "Glass Lead");
    const auto saved = stateXml (saveState (p));
    ASSERT_NE (saved->getChildByName ("PROFILE"), nullptr);
    EXPECT_TRUE (saved->getChildByName ("PROFILE")->isEquivalentTo (xml->getChildByName ("PROFILE"), false));

    // The same session with one tonal value of 250.
    xml->removeChildElement (xml->getChildByName ("PROFILE"), true);
    xml->addChildElement (profileXml (250.0f).release());
    restoreState (p, blobOf (*xml));
    EXPECT_FALSE (p.targetProfile.isPresent());
    EXPECT_EQ (p.fitReport.texts[0], "");
    EXPECT_EQ (stateXml (saveState (p))->getChildByName ("PROFILE"), nullptr);
}

// Without PARAMETERS the parameters stay; the profile is still replaced.
TEST (DaskelState, AStateWithoutParametersKeepsThem)
{
    DaskelAudioProcessor p;
    setValue (p, "outGain", -3.0f);
    juce::XmlElement root ("DSKL");
    root.setAttribute ("stateVersion", 2);
    root.setAttribute ("dspRevision", 2);
    root.addChildElement (profileXml().release());
    restoreState (p, blobOf (root));
    EXPECT_FLOAT_EQ (getValue (p, "outGain"), -3.0f);
    EXPECT_TRUE (p.targetProfile.isPresent());
}

// A restore raises the load count: a matchAmount change it brings schedules
// no refit, and the latency follows the restored settings.
TEST (DaskelState, RestoreSchedulesNoRefitAndUpdatesTheLatency)
{
    DaskelAudioProcessor source;
    setValue (source, "matchAmount", 40.0f);
    setValue (source, "gateOn", 1.0f);
    const auto state = saveState (source);

    DaskelAudioProcessor p;
    prepare (p);
    ASSERT_EQ (p.getLatencySamples(), 600);
    restoreState (p, state);
    EXPECT_FALSE (p.refitPending.load());
    EXPECT_FLOAT_EQ (p.matchAmountSeen.load(), 40.0f);
    EXPECT_EQ (p.getLatencySamples(), 840);
    EXPECT_EQ (p.analysisEpoch.load(), 1);

    // Outside a load, a real change does schedule one.
    setValue (p, "matchAmount", 60.0f);
    EXPECT_TRUE (p.refitPending.load());
}

// A matchAmount change schedules a refit, but not when it keeps the value or
// a load is under way; the value seen follows either way.
TEST (DaskelState, MatchAmountChangesDuringALoadScheduleNoRefit)
{
    DaskelAudioProcessor p;
    setValue (p, "matchAmount", 100.0f);
    EXPECT_FALSE (p.refitPending.load());

    p.loadDepth.fetch_add (1);
    setValue (p, "matchAmount", 70.0f);
    EXPECT_FALSE (p.refitPending.load());
    EXPECT_FLOAT_EQ (p.matchAmountSeen.load(), 70.0f);
    p.loadDepth.fetch_sub (1);

    setValue (p, "matchAmount", 80.0f);
    EXPECT_TRUE (p.refitPending.load());
}
