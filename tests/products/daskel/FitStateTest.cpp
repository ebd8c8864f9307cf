/*
 * Runs a whole DaskelAudioProcessor through the fit that moves its parameters from a measured take
 * towards a reference. Hand-made profiles go in through onProfilesMeasured; the results are read
 * back from the parameters, fitBase, fitReport and the chainRenders counter. A MATCH change is
 * refitted later, from the message loop, so changeMatch pumps messages until refitPending clears,
 * while other settings are followed by a direct refit(). The later tests send the same state
 * through save and restore, also from a second thread.
 */
#include "products/daskel/match/ChainElement.h"
#include "products/daskel/match/ChainResponse.h"
#include "tests/products/daskel/DaskelMatchHelpers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace daskel::test;
using daskel::analysis::Profile;
using talvane::test::restoreState;
using talvane::test::saveState;
using talvane::test::stateXml;

namespace
{
Profile fitTarget()
{
    Profile p;
    p.confidence = 0.9f;
    p.tonalDb.fill (20.0f);
    p.density = 0.5f;
    p.sibilanceRatioDb = -30.0f;
    p.noteSeconds = 5.0f;
    p.tuneStyle = 1;
    return p;
}

// A take whose low end (a shelf at 240 Hz, where EQ 1 is put) sits hot, looser and more sibilant than the target.
Profile fitTake (float extra = 0.0f)
{
    Profile p;
    p.confidence = 0.8f;
    p.source = 2;
    p.tonalDb.fill (20.0f);
    // The hump comes from the match code's own section response, so an EQ 1 shelf at 240 Hz has
    // the right shape to take it out again.
    const auto shelf =
        daskel::match::cascadeBandResponse ({ daskel::match::eqSection (1, 240.0, 4.0f, 0.9f, 48000.0) }, 48000.0);
    for (int b = 0; b < daskel::match::numBands; ++b)
        p.tonalDb[(size_t)b] += shelf[(size_t)b];
    // Touches band 30 alone, which gives takes that differ from each other but keep the same low
    // end.
    p.tonalDb[30] += extra;
    p.density = 0.2f;
    p.sibilanceRatioDb = -26.0f;
    return p;
}

// Returns once the queued refit has run, or fails after 2 seconds. ASSERT_TRUE needs a void
// function and leaves only this helper, so the calling test goes on after a timeout.
void changeMatch (DaskelAudioProcessor& p, float amount)
{
    setValue (p, "matchAmount", amount);
    ASSERT_TRUE (pumpUntil ([&] { return !p.refitPending.load(); }, 2.0));
}
} // namespace

TEST (DaskelFitState, ChainRenderAndItsCache)
{
    DaskelAudioProcessor p;
    prepare (p, 44100.0, 512);
    EXPECT_EQ (DaskelAudioProcessor::chainRenderPreRoll (44100.0), 4096);
    // 9600 samples are 50 ms at 192 kHz. At 44.1 kHz 50 ms would be only 2205 samples, yet 4096
    // are expected.
    EXPECT_EQ (DaskelAudioProcessor::chainRenderPreRoll (192000.0), 9600);

    daskel::match::ChainSnapshot flat;
    // High-pass and air band are switched off because they would bend the response that has to
    // read 0 dB in every band.
    flat.hpOn = false;
    flat.airOn = false;
    for (float v : p.renderChainResponse (flat))
        EXPECT_NEAR (v, 0.0f, 0.05f);
    auto shaped = flat;
    shaped.eqOn[1] = true;
    shaped.eqGain[1] = 6.0f;
    const auto bell = p.renderChainResponse (shaped);
    // Asks for a clear boost from the 6 dB bell, not for its exact peak.
    EXPECT_GT (*std::max_element (bell.begin(), bell.end()), 4.0f);

    p.onProfilesMeasured (fitTarget(), fitTake(), 0);
    EXPECT_EQ (p.chainRenders, 1);
    EXPECT_FALSE (p.fitReport.moves.empty());
    changeMatch (p, 60.0f);
    changeMatch (p, 130.0f);
    EXPECT_EQ (p.chainRenders, 1); // MATCH alone renders nothing
    setValue (p, "c1Ratio", 6.0f);
    // Called by hand so that the count is read after a fit has run with the new ratio.
    p.refit();
    EXPECT_EQ (p.chainRenders, 1); // nor does a compressor setting
    // An EQ frequency changes the response itself, so the stored one no longer fits and the count
    // goes from 1 to 2.
    setValue (p, "eq2Freq", 500.0f);
    p.refit();
    EXPECT_EQ (p.chainRenders, 2);
}

// The fit follows MATCH from the base; a hand edit survives one refit, not two.
TEST (DaskelFitState, HandEditSurvivesOneRefit)
{
    // Both get the same setup and the same fit; untouched never sees a hand edit and serves as the
    // control.
    DaskelAudioProcessor p, untouched;
    for (auto* q : { &p, &untouched })
    {
        // Set before the fit, so that EQ 1 already sits on the take's hump when its gain is worked
        // out.
        setValue (*q, "eq1Freq", 240.0f);
        q->onProfilesMeasured (fitTarget(), fitTake(), 0);
    }
    const float fittedLow = getValue (p, "eq1Gain");
    EXPECT_LT (fittedLow, -0.5f);
    // 0.35 is the amount that stays when compression is not fitted, as the test without a take
    // shows.
    EXPECT_GT (getValue (p, "c1Amount"), 0.35f);
    EXPECT_EQ (getValue (p, "tunePath"), 1.0f);
    EXPECT_NEAR (getValue (p, "tuneSpeed"), 0.7f, 1.0e-3f);

    setValue (p, "eq2Gain", 5.0f);
    changeMatch (p, 50.0f);
    EXPECT_EQ (getValue (p, "eq2Gain"), 5.0f);
    // The fitted gain scales with MATCH from a base of 0 dB: a cut of 4 dB at full match would be
    // 2 dB at 50.
    EXPECT_NEAR (getValue (p, "eq1Gain"), fittedLow / 2.0f, 0.02f);

    changeMatch (p, 70.0f);
    // This one goes straight to 70 while p went by way of 50. Equal values show that a refit
    // starts from the base and not from the previous result.
    changeMatch (untouched, 70.0f);
    EXPECT_EQ (getValue (p, "eq2Gain"), getValue (untouched, "eq2Gain"));
    EXPECT_EQ (getValue (p, "eq1Gain"), getValue (untouched, "eq1Gain"));

    changeMatch (p, 0.0f);
    EXPECT_EQ (getValue (p, "eq1Gain"), 0.0f); // back to the unfitted chain
    EXPECT_EQ (getValue (p, "eq1On"), 0.0f);
}

// A new reference keeps a base anchored at 0 and folds hand edits into it.
TEST (DaskelFitState, ANewReferenceFoldsHandEditsIntoTheBase)
{
    DaskelAudioProcessor p;
    p.onProfilesMeasured (fitTarget(), fitTake(), 0);
    setValue (p, "deAmt", 0.9f);
    auto second = fitTarget();
    second.density = 0.2f;
    // Hands back the stored take, so only the reference changes. The edit to 0.9 must enter the
    // base here, or a later refit would drop it.
    p.onProfilesMeasured (second, p.takeProfile, 0);
    EXPECT_FLOAT_EQ (p.fitBase[daskel::match::fDeAmt], 0.9f);
    EXPECT_EQ (p.fitAnchor, 0.0f);
}

// Saves a session with a target, a take, a heard take with its chain, and a fit base, then checks
// the layout, the round trip and what each kind of damage costs.
TEST (DaskelFitState, SavedWithTheSessionAndReadBackCarefully)
{
    DaskelAudioProcessor p;
    daskel::match::ChainSnapshot heardChain;
    heardChain.hpFreq = 120.0f;
    heardChain.eqOn[3] = true;
    heardChain.eqGain[3] = 2.5f;
    auto heard = fitTake (1.0f);
    p.onProfilesMeasured (fitTarget(), fitTake(), 0, &heard, &heardChain);
    EXPECT_EQ (p.chainRenders, 2); // the chain now and the chain heard
    changeMatch (p, 80.0f);
    p.refit();
    ASSERT_TRUE (p.fitBaseValid);

    const auto blob = saveState (p);
    const auto xml = stateXml (blob);
    ASSERT_NE (xml, nullptr);
    const char* order[] = { "PARAMETERS", "PROFILE", "FITBASE", "USERPROFILE" };
    ASSERT_EQ (xml->getNumChildElements(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE (xml->getChildElement (i)->hasTagName (order[i])) << i;
    const auto* fitBase = xml->getChildByName ("FITBASE");
    EXPECT_EQ (fitBase->getIntAttribute ("version"), 1);
    // Index 3 is the fourth attribute, so three come before eq1On. Adding or moving an attribute
    // changes the saved format and fails here.
    EXPECT_EQ (fitBase->getAttributeName (3), "eq1On");
    EXPECT_EQ (fitBase->getNumAttributes(), 22);
    const auto* user = xml->getChildByName ("USERPROFILE");
    ASSERT_EQ (user->getNumChildElements(), 3);
    EXPECT_EQ (user->getChildElement (1)->getStringAttribute ("role"), "heard");
    EXPECT_TRUE (user->getChildElement (2)->hasTagName ("CHAIN"));

    DaskelAudioProcessor restored;
    restoreState (restored, blob);
    EXPECT_TRUE (restored.takeProfile.isPresent());
    EXPECT_TRUE (restored.heardProfile.isPresent());
    EXPECT_EQ (restored.heardChain.toNumbers(), heardChain.toNumbers());
    EXPECT_TRUE (restored.fitBaseValid);
    EXPECT_EQ (restored.fitOrigin, 0);
    EXPECT_FLOAT_EQ (restored.fitAnchor, 0.0f);
    EXPECT_FLOAT_EQ (restored.appliedMatchAmount, 80.0f);
    // The numbers have been through XML text, hence the small tolerance.
    for (int i = 0; i < daskel::match::numFitted; ++i)
        EXPECT_NEAR (restored.fitBase[i], p.fitBase[i], 1.0e-5f) << i;
    EXPECT_EQ (restored.fitReport.texts[0], p.fitReport.texts[0].get());

    // Damaged parts drop what they carry, nothing else.
    struct Case
    {
        const char* name;
        std::function<void (juce::XmlElement&)> damage;
        // Expected after the restore: whether the fit base is valid and whether the heard take is
        // present.
        bool base, heard;
    };
    // One bad attribute in FITBASE costs the whole base, not just that value. A bad or absent
    // CHAIN costs the heard take, since the two are kept as a pair.
    const Case cases[] = {
        { "origin 2", [] (juce::XmlElement& x) { x.getChildByName ("FITBASE")->setAttribute ("origin", 2); }, false,
          true },
        { "anchor 151", [] (juce::XmlElement& x) { x.getChildByName ("FITBASE")->setAttribute ("anchor", 151); }, false,
          true },
        { "eq1Gain 40", [] (juce::XmlElement& x) { x.getChildByName ("FITBASE")->setAttribute ("eq1Gain", 40); }, false,
          true },
        { "hpFreq 500",
          [] (juce::XmlElement& x)
          { x.getChildByName ("USERPROFILE")->getChildByName ("CHAIN")->setAttribute ("hpFreq", 500); },
          true, false },
        { "no CHAIN",
          [] (juce::XmlElement& x)
          {
              auto* u = x.getChildByName ("USERPROFILE");
              // The true makes JUCE delete the element; otherwise the caller would own it.
              u->removeChildElement (u->getChildByName ("CHAIN"), true);
          },
          true, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case damages its own copy, so faults do not add up from one case to the next.
        auto copy = std::make_unique<juce::XmlElement> (*xml);
        c.damage (*copy);
        juce::MemoryBlock damaged;
        juce::AudioProcessor::copyXmlToBinary (*copy, damaged);
        DaskelAudioProcessor q;
        restoreState (q, damaged);
        EXPECT_TRUE (q.targetProfile.isPresent());
        EXPECT_TRUE (q.takeProfile.isPresent());
        EXPECT_EQ (q.fitBaseValid, c.base);
        EXPECT_EQ (q.heardProfile.isPresent(), c.heard);
    }

    // Without a target no FITBASE is written, even with a base.
    DaskelAudioProcessor bare;
    bare.storeFitBase (0);
    EXPECT_EQ (stateXml (saveState (bare))->getChildByName ("FITBASE"), nullptr);
}

// Without a take the fit says so and moves neither tone nor compression.
TEST (DaskelFitState, AStateWithoutATakeFitsTuneOnly)
{
    DaskelAudioProcessor source;
    source.onProfilesMeasured (fitTarget(), Profile{}, 0);
    DaskelAudioProcessor p;
    // Only the saved state reaches p, so the missing take has to be recognised after a restore
    // too.
    restoreState (p, saveState (source));
    EXPECT_FALSE (p.takeProfile.isPresent());
    changeMatch (p, 50.0f);
    EXPECT_EQ (p.fitReport.texts[0],
               "No take measured: tone left as set. Press LEARN while your take plays to match the reference's tone.");
    EXPECT_EQ (getValue (p, "eq1On"), 0.0f);
    EXPECT_FLOAT_EQ (getValue (p, "c1Amount"), 0.35f);
    // With no take there is no tone to compare, so no chain response is rendered.
    EXPECT_EQ (p.chainRenders, 0);
}

// With no window open a host's thread saves and restores while the plug-in's
// own message thread delivers analyses and refits: the two never interleave.
TEST (DaskelFitState, HostStateCallsAndMessageThreadFitsDoNotInterleave)
{
    DaskelAudioProcessor p;
    prepare (p, 48000.0, 512);
    p.onProfilesMeasured (fitTarget(), fitTake(), 0);
    const auto held = saveState (p);

    std::atomic<bool> stop{ false };
    std::atomic<int> restores{ 0 };
    std::thread host (
        [&]
        {
            while (!stop.load())
            {
                restoreState (p, held);
                juce::MemoryBlock saved;
                p.getStateInformation (saved);
                EXPECT_NE (stateXml (saved), nullptr);
                restores.fetch_add (1);
            }
        });
    // Each pass brings a new target name, one of five takes and a MATCH from 40 to 139, so the
    // fits keep changing while the host thread restores the same held state.
    for (int i = 0; i < 300; ++i)
    {
        auto target = fitTarget();
        target.presetTarget = "Take " + juce::String (i);
        p.onProfilesMeasured (target, fitTake ((float)(i % 5)), 0);
        setValue (p, "matchAmount", (float)(40 + i % 100));
        pumpFor (0.0);
    }
    // Makes sure the threads really overlapped, even if the 300 passes end early. No messages are
    // pumped here, so a save or restore that waited for the message thread would hang.
    while (restores.load() < 20)
        std::this_thread::yield();
    stop.store (true);
    // The thread uses p, stop and restores by reference, so it must end before they go out of
    // scope; destroying a joinable std::thread would also terminate the program.
    host.join();
    EXPECT_TRUE (p.targetProfile.isPresent());
}
