/*
 * Checks what the processor writes into its saved state and what it takes back from one. The
 * helpers form a chain: dress moves a processor away from its defaults, observe takes a snapshot
 * of it, and expectSame compares two snapshots. Between saving and restoring, the tests turn the
 * blob into XML to inspect or alter it, then pack it again. A blob that is refused has to leave
 * parameters, editor size and shown preset as they were.
 */
#include "products/vorrel/VorrelAudioProcessor.h"
#include "tests/support/ProcessorTestHelpers.h"

#include <gtest/gtest.h>

using namespace talvane::test;

namespace
{
// A processor away from every default, with an editor size and a shown user preset.
void dress (VorrelAudioProcessor& p)
{
    setValue (p, "drive", 55.5f);
    setValue (p, "tone", -1.25f);
    setValue (p, "mix", 80.0f);
    setValue (p, "output", 2.5f);
    setValue (p, "incal", -3.0f);
    setValue (p, "auto", 0.0f);
    setValue (p, "power", 0.0f);
    p.editorW = 900;
    p.editorH = 550;
    p.shownPreset.restore ({ 3, "Thick" });
    // Has to follow the knob settings above, because it records them as the preset's values.
    // Recorded earlier, they would differ from the knobs, and the user preset's name would be
    // dropped on saving.
    p.rememberShownPresetValues();
}

// Everything a restore may touch, copied out so that it can be compared after the processor has
// changed.
struct Observed
{
    std::vector<float> values;
    int w, h;
    talvane::presets::SharedName::Snapshot shown;
};

Observed observe (VorrelAudioProcessor& p)
{
    return { allValues (p), p.editorW.load(), p.editorH.load(), p.shownPreset.get() };
}

void expectSame (const Observed& a, const Observed& b)
{
    EXPECT_EQ (a.values, b.values);
    EXPECT_EQ (a.w, b.w);
    EXPECT_EQ (a.h, b.h);
    EXPECT_EQ (a.shown.factoryIndex, b.shown.factoryIndex);
    EXPECT_EQ (a.shown.userName, b.shown.userName);
}
} // namespace

TEST (VorrelState, RoundTripCarriesParametersEditorSizeAndShownPreset)
{
    VorrelAudioProcessor first;
    dress (first);
    const auto blob = saveState (first);

    const auto xml = stateXml (blob);
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("VORREL"));
    ASSERT_EQ (xml->getNumAttributes(), 5);
    const char* attributes[] = { "stateVersion", "editorW", "editorH", "tqlvShownPreset", "tqlvShownUserPreset" };
    // The attributes are compared by position, so the order in which they are written matters here
    // too.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (xml->getAttributeName (i), attributes[i]);
    EXPECT_EQ (xml->getIntAttribute ("stateVersion"), 1);
    ASSERT_EQ (xml->getNumChildElements(), 1);
    const auto* stored = xml->getChildElement (0);
    EXPECT_TRUE (stored->hasTagName ("PARAMETERS"));
    EXPECT_EQ (stored->getNumChildElements(), 7);
    EXPECT_NEAR (storedValue (*stored, "drive"), 55.5, 1.0e-4);

    VorrelAudioProcessor second;
    // Read before restoring, so the check below counts only this load: one load has to cause
    // exactly one restore.
    const int restores = second.shownPreset.restoreCount.load();
    restoreState (second, blob);
    expectSame (observe (second), observe (first));
    EXPECT_EQ (second.shownPreset.restoreCount.load(), restores + 1);
    // Holds only if loading also records the restored values as the preset's; otherwise the next
    // save would lose the name.
    EXPECT_TRUE (second.shownPresetValuesUnchanged());
}

TEST (VorrelState, DefaultsWriteOnlyTheVersion)
{
    VorrelAudioProcessor p;
    const auto xml = stateXml (saveState (p));
    ASSERT_NE (xml, nullptr);
    // A fresh processor has no editor size or shown preset to store, so four of the five
    // attributes are left out.
    EXPECT_EQ (xml->getNumAttributes(), 1);
}

TEST (VorrelState, AMovedKnobDropsTheShownUserPreset)
{
    VorrelAudioProcessor p;
    dress (p);
    EXPECT_EQ (stateXml (saveState (p))->getStringAttribute ("tqlvShownUserPreset"), "Thick");

    setValue (p, "incal", 5.0f); // Input Cal is not part of a preset
    EXPECT_EQ (stateXml (saveState (p))->getStringAttribute ("tqlvShownUserPreset"), "Thick");

    // One 0.1 step away from 55.5 is enough. The user name goes, but the index 3 is still written.
    setValue (p, "drive", 55.6f);
    const auto xml = stateXml (saveState (p));
    EXPECT_FALSE (xml->hasAttribute ("tqlvShownUserPreset"));
    EXPECT_EQ (xml->getIntAttribute ("tqlvShownPreset"), 3);
}

TEST (VorrelState, ForeignOtherVersionAndDamagedBlobsChangeNothing)
{
    VorrelAudioProcessor source;
    setValue (source, "drive", 90.0f);
    source.editorW = 1000;
    source.editorH = 611;
    // These values differ from those of dress (drive 90 against 55.5, editor 1000 by 611 against
    // 900 by 550), so a blob accepted by mistake would be noticed.
    const auto good = stateXml (saveState (source));

    std::vector<std::pair<std::string, juce::MemoryBlock>> blobs;
    for (const char* version : { "2", "0", "", "-1" })
    {
        auto xml = std::make_unique<juce::XmlElement> (*good);
        // The entry without characters removes the attribute, which tries a missing version as
        // well as wrong ones.
        if (*version == 0)
            xml->removeAttribute ("stateVersion");
        else
            xml->setAttribute ("stateVersion", version);
        blobs.push_back ({ std::string ("version ") + version, blobOf (*xml) });
    }
    {
        auto xml = std::make_unique<juce::XmlElement> (*good);
        xml->setTagName ("MARRISH");
        blobs.push_back ({ "foreign root", blobOf (*xml) });
    }
    const auto goodBlob = blobOf (*good);
    blobs.push_back ({ "truncated", juce::MemoryBlock (goodBlob.getData(), goodBlob.getSize() / 2) });
    blobs.push_back ({ "eight bytes", juce::MemoryBlock (goodBlob.getData(), 8) });
    blobs.push_back ({ "empty", juce::MemoryBlock() });
    juce::MemoryBlock noise (300);
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    juce::Random (3).fillBitsRandomly (noise.getData(), noise.getSize());
    blobs.push_back ({ "noise", noise });

    for (const auto& [what, blob] : blobs)
    {
        SCOPED_TRACE (what);
        VorrelAudioProcessor p;
        dress (p);
        const auto before = observe (p);
        const int restores = p.shownPreset.restoreCount.load();
        restoreState (p, blob);
        expectSame (observe (p), before);
        // The snapshots alone would miss a restore that put equal values back; the counter does
        // not.
        EXPECT_EQ (p.shownPreset.restoreCount.load(), restores);
    }
}

TEST (VorrelState, ShownIndexAndSizeWithoutParameters)
{
    struct Case
    {
        const char* what;
        int shownIndex;
        int expectedIndex;
    };
    // A negative index ends up as -1 whatever its size, so -5 becomes -1, while 7 passes through
    // unchanged.
    for (const auto& c : { Case{ "negative index", -5, -1 }, Case{ "starting point", 7, 7 } })
    {
        SCOPED_TRACE (c.what);
        juce::XmlElement xml ("VORREL");
        xml.setAttribute ("stateVersion", 1);
        xml.setAttribute ("editorW", 700);
        xml.setAttribute ("editorH", 428);
        xml.setAttribute ("tqlvShownPreset", c.shownIndex);

        VorrelAudioProcessor p;
        setValue (p, "drive", 33.0f);
        p.shownPreset.restore ({ 2, "Old" });
        restoreState (p, blobOf (xml));
        EXPECT_EQ (getValue (p, "drive"), 33.0f); // no parameters in the blob
        EXPECT_EQ (p.editorW.load(), 700);
        EXPECT_EQ (p.editorH.load(), 428);
        EXPECT_EQ (p.shownPreset.get().factoryIndex, c.expectedIndex);
        // The blob carries no user name, so the earlier "Old" has to be cleared rather than kept.
        EXPECT_EQ (p.shownPreset.get().userName, "");
    }
}
