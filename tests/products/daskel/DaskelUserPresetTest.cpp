/*
 * Checks how a user preset captures the processor's target profile and fit texts and how applying
 * one puts them back. Both directions go through a UserPresetMenu built on the adapter the
 * processor makes, so the tests see the preset as the menu does. The target and texts travel as
 * extras beside the parameters, and the profile text has to pass isValidProfileText. Factory chain
 * 0 supplies a state with a target and chain 45 one without.
 */
#include "products/daskel/analysis/ProfileText.h"
#include "shared/services/presetmenu/UserPresetMenu.h"
#include "tests/products/daskel/DaskelProcessorHelpers.h"

#include <gtest/gtest.h>

using namespace daskel::test;
using daskel::analysis::isValidProfileText;
using talvane::presets::Preset;
using talvane::presets::UserPresetMenu;

namespace
{
// Keeps the stored order, so comparing the result with a list checks order as well as presence.
std::vector<std::string> extraKeys (const Preset& preset)
{
    std::vector<std::string> keys;
    for (const auto& e : preset.extras)
        keys.push_back (e.key);
    return keys;
}

bool storesParameter (const Preset& preset, const std::string& id)
{
    for (const auto& p : preset.params)
        if (p.id == id)
            return true;
    return false;
}
} // namespace

TEST (DaskelUserPresets, IsValidProfileTextCases)
{
    // Well formed but without tonal values: the check looks at the form of the text, not at which
    // attributes it has.
    const std::string good = "<PROFILE version=\"2\" confidence=\"0.5\"/>";
    struct Case
    {
        std::string text;
        bool valid;
    };
    // Most rows break one rule at a time. The last two straddle the size limit: 12 bytes of
    // opening, 16369 of filler and 3 of ending make 16384, which passes, and one more byte fails.
    const Case cases[] = {
        { good, true },
        { "<PROFILE />", true },                                        // 11 bytes
        { "<PROFILE/>", false },                                        // no blank, 10 bytes
        { "<PROFILEX a=\"1\"/>", false },                               // not "<PROFILE "
        { "<PROFILE a=\"1\">", false },                                 // no "/>" at the end
        { "<PROFILE a=\"1&amp;\"/>", false },                           // "&"
        { "<PROFILE a=\"1?\"/>", false },                               // "?"
        { "<PROFILE a=\"!\"/>", false },                                // "!"
        { "<PROFILE a=\"<\"/>", false },                                // "<" inside
        { "<PROFILE a=\">\"/>", false },                                // ">" inside
        { "<PROFILE a=\"\t\"/>", false },                               // control character
        { "<PROFILE a=\"\xc3\xa9\"/>", false },                         // beyond ASCII
        { "<PROFILE a=\"" + std::string (16369, 'x') + "\"/>", true },  // 16384 bytes
        { "<PROFILE a=\"" + std::string (16370, 'x') + "\"/>", false }, // 16385 bytes
    };
    // The text is cut to 40 characters to keep a failure readable; the size then tells the two 16
    // KB rows apart.
    for (const auto& c : cases)
        EXPECT_EQ (isValidProfileText (c.text), c.valid) << c.text.substr (0, 40) << " (" << c.text.size() << ")";
}

// The adapter: code "Dsq1", the mode and gain-matched bypass never stored,
// the target and texts as extras in their order.
TEST (DaskelUserPresets, SaveWritesTheTargetAndTextsAsExtras)
{
    // The processor is declared before the menu so that it outlives the adapter the menu holds.
    DaskelAudioProcessor p;
    UserPresetMenu menu (p.makeUserPresetAdapter(), nullptr);
    EXPECT_EQ (menu.adapter.productCode, "Dsq1");
    EXPECT_EQ (menu.adapter.productName, "Daskel Vocal Chain");
    EXPECT_EQ (menu.adapter.shownPreset, nullptr);

    // Captured before a chain is loaded, so there is neither target nor text and no extra is
    // written, not even an empty one.
    auto empty = menu.capturePreset ("Plain");
    EXPECT_TRUE (empty.extras.empty());
    EXPECT_FALSE (storesParameter (empty, "gmBypass"));
    EXPECT_FALSE (storesParameter (empty, "mode"));
    EXPECT_FALSE (storesParameter (empty, "bypass"));
    EXPECT_TRUE (storesParameter (empty, "matchAmount"));

    p.loadFactoryChain (0);
    // Index 2 is the third fit text. One character over 1024 leaves its key out while the texts
    // after it are still written, so extras[3] below is fitSpace, not the third text.
    p.fitReport.texts[2].set (juce::String::repeatedString ("x", 1025)); // too long: not written
    const auto saved = menu.capturePreset ("Glass");
    const std::vector<std::string> keys{ "profile", "fitTone", "fitDynamics", "fitSpace", "fitTune" };
    EXPECT_EQ (extraKeys (saved), keys);
    EXPECT_TRUE (isValidProfileText (saved.extras[0].value));
    EXPECT_EQ (saved.extras[3].value, "Space as authored.");
    for (const auto& e : saved.extras)
        EXPECT_LE (e.value.size(), 1024u);
}

TEST (DaskelUserPresets, LoadTakesTheTargetOrClearsIt)
{
    DaskelAudioProcessor source;
    source.loadFactoryChain (0);
    UserPresetMenu sourceMenu (source.makeUserPresetAdapter(), nullptr);
    const auto withTarget = sourceMenu.capturePreset ("Mine");
    // Chain 45 has no target, so loading it on the same instance must also clear what chain 0
    // left, or the second capture would carry it.
    source.loadFactoryChain (45);
    const auto withoutTarget = sourceMenu.capturePreset ("Bare");
    EXPECT_TRUE (withoutTarget.extras.empty());

    DaskelAudioProcessor p;
    // The preset doesn't store the mode, so this value has to survive the load; at its default, a
    // wrong reset would go unnoticed.
    setValue (p, "mode", 0.0f); // away from its default (Mix)
    UserPresetMenu menu (p.makeUserPresetAdapter(), nullptr);
    ASSERT_TRUE (menu.applyPreset (withTarget).isOk());
    EXPECT_EQ (p.targetProfile.presetTarget, "Glass Lead");
    // The same origin a factory chain with a target gives.
    EXPECT_EQ (p.fitOrigin, 1);
    EXPECT_FALSE (p.fitBaseValid);
    EXPECT_EQ (p.fitReport.texts[4], "Tune as authored.");
    EXPECT_EQ (p.parameters.state["fitTune"].toString(), "Tune as authored.");
    EXPECT_EQ (p.getPresetName(), "Mine");
    EXPECT_TRUE (p.isUserPresetShown());
    EXPECT_EQ (getValue (p, "mode"), 0.0f);
    EXPECT_EQ (p.loadDepth.load(), 0);
    EXPECT_EQ (p.dspRevision.load(), 2);

    // A damaged profile keeps the target and drops the texts.
    auto damaged = withTarget;
    // The profile is the first extra. The "&" makes isValidProfileText refuse it, while the other
    // extras stay as they were, so the lost texts below follow from the profile alone.
    damaged.extras[0].value = "<PROFILE confidence=\"0.5\" tonalDb=\"x & y\"/>";
    ASSERT_TRUE (menu.applyPreset (damaged).isOk());
    EXPECT_EQ (p.targetProfile.presetTarget, "Glass Lead");
    EXPECT_EQ (p.fitReport.texts[4], "");
    EXPECT_EQ (p.parameters.state["fitTune"].toString(), "");

    // No profile: the target goes.
    ASSERT_TRUE (menu.applyPreset (withoutTarget).isOk());
    // Unlike the damaged profile, a missing one is taken as "no target", and the property itself
    // is removed.
    EXPECT_FALSE (p.targetProfile.isPresent());
    EXPECT_FALSE (p.parameters.state.hasProperty ("fitTune"));
    EXPECT_EQ (p.getPresetName(), "Bare");

    // A factory chain afterwards shows its own name.
    p.loadFactoryChain (1);
    // Chain 1 has to take over from the user preset "Bare" loaded just before, both in the flag
    // and in the name.
    EXPECT_FALSE (p.isUserPresetShown());
    EXPECT_EQ (p.getPresetName(), "Warm Center");
}
