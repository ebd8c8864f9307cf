/*
 * Pins down how a Profile is stored and when a stored one is accepted. toXml writes a PROFILE
 * ValueTree and fromXml reads one leniently, clamping integers, filtering text and falling back to
 * defaults. Acceptance is a separate step: isValid judges the values, hasValidProfileCodes the
 * stored codes. On rejection readProfileTree leaves its destination as it was, while
 * readProfileChild returns a profile that is not present.
 */
#include "products/daskel/analysis/Profile.h"

#include <gtest/gtest.h>

using daskel::analysis::Profile;

namespace
{
// Holds only the properties given, so whatever fromXml reports for the rest is its fallback. Each
// juce::var keeps its type, which lets a test store 2.7 where a whole number belongs.
juce::ValueTree profileElement (std::initializer_list<std::pair<const char*, juce::var>> properties)
{
    juce::ValueTree tree ("PROFILE");
    for (const auto& [key, value] : properties)
        tree.setProperty (key, value, nullptr);
    return tree;
}

// The text form of count silent bands: two decimals, single spaces, none at the end. For 3 it
// gives "0.00 0.00 0.00".
juce::String zeros (int count)
{
    juce::StringArray words;
    for (int i = 0; i < count; ++i)
        words.add ("0.00");
    return words.joinIntoString (" ");
}
} // namespace

TEST (Profile, TheDefaultProfileWritesItsElement)
{
    const auto tree = Profile().toXml();
    EXPECT_TRUE (tree.hasType ("PROFILE"));
    EXPECT_EQ ((int)tree["version"], 2);
    EXPECT_EQ ((int)tree["source"], 0);
    EXPECT_EQ ((double)tree["confidence"], 0.0);
    EXPECT_EQ (tree["tonalDb"].toString(), zeros (40));
    // The loudness default is -23 and not 0, so a reader cannot take 0 to mean unset.
    EXPECT_EQ ((double)tree["refLoudnessLufs"], -23.0);
    for (const char* key : { "voicedFraction", "voicedSeconds", "noteSeconds", "activeSeconds", "bandBreadth" })
    {
        // Checked before the value, because a missing property converts to 0.0 and would pass the
        // comparison below.
        ASSERT_TRUE (tree.hasProperty (key)) << key;
        EXPECT_EQ ((double)tree[key], 0.0) << key;
    }
    // An empty name is left out altogether, which is why the count below is 20 and not 21.
    EXPECT_FALSE (tree.hasProperty ("presetTarget"));

    const char* order[] = { "version",          "source",      "confidence",      "tonalDb",
                            "stVarianceLu",     "crestDb",     "density",         "sibilanceRatioDb",
                            "sibTransientRate", "wetRatio",    "decayEstimateS",  "preDelayHintMs",
                            "spaceConfidence",  "tuneStyle",   "refLoudnessLufs", "voicedFraction",
                            "voicedSeconds",    "noteSeconds", "activeSeconds",   "bandBreadth" };
    // Must hold before the loop, which reads a name at each of the 20 positions.
    ASSERT_EQ (tree.getNumProperties(), 20);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ (tree.getPropertyName (i).toString(), order[i]);
}

// The version decides what is written: measures set on a version 1 profile are dropped by toXml
// and come back as 0.
TEST (Profile, VersionOneLeavesOutTheNewerMeasures)
{
    Profile p;
    p.version = 1;
    p.voicedFraction = 0.5f;
    p.bandBreadth = 12;
    const auto tree = p.toXml();
    for (const char* key : { "voicedFraction", "voicedSeconds", "noteSeconds", "activeSeconds", "bandBreadth" })
        EXPECT_FALSE (tree.hasProperty (key)) << key;
    const auto back = Profile::fromXml (tree);
    EXPECT_EQ (back.voicedFraction, 0.0f);
    EXPECT_EQ (back.bandBreadth, 0);

    // No "version" reads as 1, and is written again without the newer measures.
    auto bare = profileElement ({ { "confidence", 0.5 } });
    const auto read = Profile::fromXml (bare);
    EXPECT_EQ (read.version, 1);
    EXPECT_FALSE (read.toXml().hasProperty ("voicedSeconds"));
}

TEST (Profile, IntegersAreClampedWhereTheFormatSays)
{
    struct Case
    {
        const char* key;
        juce::var stored;
        int version, breadth;
    };
    // Out-of-range numbers go to the nearest limit and 2.7 is cut to 2. The bandBreadth rows
    // expect version 1 because their element has no version.
    for (const auto& c : { Case{ "version", 0, 1, 0 }, Case{ "version", 5000, 1000, 0 }, Case{ "version", 2.7, 2, 0 },
                           Case{ "bandBreadth", 57, 1, 40 }, Case{ "bandBreadth", -3, 1, 0 } })
    {
        const auto p = Profile::fromXml (profileElement ({ { c.key, c.stored } }));
        EXPECT_EQ (p.version, c.version) << c.key << " " << c.stored.toString();
        EXPECT_EQ (p.bandBreadth, c.breadth) << c.key << " " << c.stored.toString();
    }
    // Other numbers are taken as stored: a confidence of 3 reads as 3.
    EXPECT_EQ (Profile::fromXml (profileElement ({ { "confidence", 3 } })).confidence, 3.0f);
}

TEST (Profile, TonalBandsFromText)
{
    struct Case
    {
        juce::String text;
        // The first bands, compared one by one; bands beyond this list are covered only by the
        // count of non-zero bands.
        std::vector<float> leading;
        int nonZero;
    };
    juce::StringArray twelve, fortyFive;
    for (int i = 1; i <= 12; ++i)
        twelve.add (juce::String (i) + ".00");
    for (int i = 1; i <= 45; ++i)
        fortyFive.add (juce::String (i));
    // Twelve words fill twelve bands and the rest stay 0; of 45 words the last five are dropped.
    // Two spaces in a row enclose an empty word that takes up a band, so "1.00  2.00" gives 1, 0,
    // 2. Tab, line feed and carriage return separate words as well, and a word that is no number
    // reads as 0 but keeps its place.
    const Case cases[] = {
        { twelve.joinIntoString (" "), { 1, 2, 3 }, 12 },
        { fortyFive.joinIntoString (" "), { 1, 2 }, 40 },
        { "1.00  2.00", { 1, 0, 2 }, 2 },
        { "1.5\t-2\n3\r4", { 1.5f, -2, 3, 4 }, 4 },
        { "x 7", { 0, 7 }, 1 },
        { "", {}, 0 },
    };
    for (const auto& c : cases)
    {
        const auto p = Profile::fromXml (profileElement ({ { "tonalDb", c.text } }));
        for (size_t i = 0; i < c.leading.size(); ++i)
            EXPECT_EQ (p.tonalDb[i], c.leading[i]) << c.text << " band " << i;
        int nonZero = 0;
        for (float v : p.tonalDb)
            nonZero += v != 0.0f ? 1 : 0;
        EXPECT_EQ (nonZero, c.nonZero) << c.text;
    }
    // Band 39 holds the fortieth word, so the surplus is cut from the end and not from the start.
    EXPECT_EQ (Profile::fromXml (profileElement ({ { "tonalDb", fortyFive.joinIntoString (" ") } })).tonalDb[39],
               40.0f);
}

TEST (Profile, PresetTargetKeepsAllowedCharactersUpTo64)
{
    // A character that is not allowed is removed and the rest closes up; it neither empties the
    // name nor leaves a gap. Below, the underscore and the angle brackets go, while hyphen and
    // space stay.
    EXPECT_EQ (Profile::fromXml (profileElement ({ { "presetTarget", "Glass Lead!" } })).presetTarget, "Glass Lead");
    EXPECT_EQ (Profile::fromXml (profileElement ({ { "presetTarget", "Rap-Drill_2 <x>" } })).presetTarget,
               "Rap-Drill2 x");
    // Five allowed characters repeated 16 times make 80, so only the length limit acts. The cut at
    // 64 falls after twelve repeats and "ab-d", so the expected name does not end in a space.
    const juce::String eighty = juce::String::repeatedString ("ab-d ", 16);
    EXPECT_EQ (Profile::fromXml (profileElement ({ { "presetTarget", eighty } })).presetTarget,
               eighty.substring (0, 64));
}

TEST (Profile, OtherTreesGiveTheDefaultProfile)
{
    const auto fromChain = Profile::fromXml (juce::ValueTree ("CHAIN").setProperty ("confidence", 0.8, nullptr));
    EXPECT_EQ (fromChain.confidence, 0.0f);
    // Version 2 shows that the tree was turned away by its type: a PROFILE element without a
    // version would read as 1.
    EXPECT_EQ (fromChain.version, 2);
    EXPECT_FALSE (Profile::fromXml (juce::ValueTree()).isPresent());
}

// A measured profile comes back exactly, but for the tonal bands, kept to two decimals.
TEST (Profile, RoundTripThroughTheElementAndItsXml)
{
    Profile p;
    p.source = 2;
    p.confidence = 0.7312f;
    // The values have three decimals, so rounding to two is visible: band 0 is -3.257 and is
    // stored as -3.26.
    for (int i = 0; i < Profile::numBands; ++i)
        p.tonalDb[(size_t)i] = -3.257f + 0.731f * (float)i;
    p.stVarianceLu = 1.2345678f;
    p.crestDb = 14.1f;
    p.density = 0.8765f;
    p.sibilanceRatioDb = -17.3f;
    p.sibTransientRate = 3.3f;
    p.wetRatio = 0.21f;
    p.decayEstimateS = 1.3f;
    p.spaceConfidence = 0.6f;
    p.tuneStyle = 1;
    p.refLoudnessLufs = -16.42f;
    p.voicedFraction = 0.61f;
    p.voicedSeconds = 12.3f;
    p.noteSeconds = 8.1f;
    p.activeSeconds = 20.2f;
    p.bandBreadth = 33;
    p.presetTarget = "Glass Lead";

    // Going through real XML turns each property into text, so the exact comparisons below also
    // cover the conversion of floats to strings and back.
    const auto xml = p.toXml().createXml();
    ASSERT_NE (xml, nullptr);
    const auto back = Profile::fromXml (juce::ValueTree::fromXml (*xml));
    EXPECT_EQ (back.source, 2);
    EXPECT_EQ (back.confidence, p.confidence);
    EXPECT_EQ (back.stVarianceLu, p.stVarianceLu);
    EXPECT_EQ (back.density, p.density);
    EXPECT_EQ (back.refLoudnessLufs, p.refLoudnessLufs);
    EXPECT_EQ (back.activeSeconds, p.activeSeconds);
    EXPECT_EQ (back.tuneStyle, 1);
    EXPECT_EQ (back.bandBreadth, 33);
    EXPECT_EQ (back.presetTarget, "Glass Lead");
    EXPECT_EQ (back.tonalDb[0], -3.26f);
    EXPECT_EQ (p.toXml()["tonalDb"].toString().upToFirstOccurrenceOf (" ", false, false), "-3.26");
    EXPECT_TRUE (back.isValid());
}

TEST (Profile, AcceptanceRules)
{
    // Valid with nothing but a confidence set, so each case below is rejected for its one change.
    Profile good;
    good.confidence = 0.85f;
    ASSERT_TRUE (good.isValid());

    struct Case
    {
        const char* what;
        std::function<void (Profile&)> change;
    };
    const Case rejected[] = {
        { "confidence 0", [] (Profile& p) { p.confidence = 0.0f; } },
        { "confidence above 1", [] (Profile& p) { p.confidence = 1.5f; } },
        { "a tonal band of 250", [] (Profile& p) { p.tonalDb[7] = 250.0f; } },
        { "a tonal band not finite", [] (Profile& p) { p.tonalDb[0] = NAN; } },
        { "crest beyond 10000", [] (Profile& p) { p.crestDb = 20000.0f; } },
        { "voiced fraction above 1", [] (Profile& p) { p.voicedFraction = 1.2f; } },
        { "negative seconds", [] (Profile& p) { p.noteSeconds = -1.0f; } },
        { "transients beyond 1e6", [] (Profile& p) { p.sibTransientRate = 2.0e6f; } },
    };
    for (const auto& c : rejected)
    {
        auto p = good;
        c.change (p);
        EXPECT_FALSE (p.isValid()) << c.what;

        // The changed profile is judged again in its written form. The 99 differs from both the
        // default and the stored value, so a partial write or a reset of the target would show.
        Profile target;
        target.crestDb = 99.0f;
        EXPECT_FALSE (daskel::analysis::readProfileTree (p.toXml(), target)) << c.what;
        EXPECT_EQ (target.crestDb, 99.0f) << c.what; // untouched
    }

    // Codes must be whole numbers 0, 1 or 2.
    for (const juce::var code : { juce::var (3), juce::var (1.5), juce::var ("x"), juce::var (-1) })
    {
        auto tree = good.toXml();
        tree.setProperty ("tuneStyle", code, nullptr);
        EXPECT_FALSE (daskel::analysis::hasValidProfileCodes (tree)) << code.toString();
        EXPECT_FALSE (daskel::analysis::readProfileChild (tree).isPresent()) << code.toString();
    }
    // Absent codes are accepted, unlike wrong ones, so an element without them still gives a
    // usable profile.
    auto noCodes = good.toXml();
    noCodes.removeProperty ("source", nullptr);
    noCodes.removeProperty ("tuneStyle", nullptr);
    EXPECT_TRUE (daskel::analysis::hasValidProfileCodes (noCodes));
    EXPECT_TRUE (daskel::analysis::readProfileChild (noCodes).isPresent());
    // Attributes parsed from XML are strings, so the text "2" has to pass as a whole number
    // although "x" does not.
    EXPECT_TRUE (
        daskel::analysis::readProfileChild (juce::ValueTree::fromXml ("<PROFILE source=\"2\" confidence=\"0.5\"/>"))
            .isPresent());
}
