/*
 * Checks how a predelay is resolved from a sync index, a tempo and a manual time, and which
 * captions and limits go with a space. computePredelaySync yields a state that predelayStatusText
 * and predelayStatusColour turn into what is displayed, so the tests feed one into the other.
 * spaceHintsFor is compared against full strings, so rewording one of these hints means changing
 * it here too.
 */
#include "products/cavorn/ui/PredelaySync.h"
#include "products/cavorn/ui/SpaceHints.h"

#include <gtest/gtest.h>

using namespace cavorn::ui;

TEST (PredelaySync, StatusTexts)
{
    struct Case
    {
        int sync;
        double bpm;
        float manual;
        const char* text;
        bool active, noTempo;
        float shownMs;
    };
    // The shown time is 60000 / bpm times the fraction for the index, held to 500 ms. Index 7 is
    // 3/4 of a quarter note, so at 120 BPM 500 ms becomes 375 ms. With no usable tempo the manual
    // value is shown.
    const Case cases[] = {
        { 7, 120.0, 20.0f, "375.0 ms SYNC", true, false, 375.0f }, // 1/8D
        { 8, 100.0, 20.0f, "500.0 ms SYNC", true, false, 500.0f }, // 1/4 = 600 ms, capped
        { 6, 240.0, 20.0f, "125.0 ms SYNC", true, false, 125.0f }, // 1/8
        { 9, 120.0, 20.0f, "500.0 ms SYNC", true, false, 500.0f }, // beyond 1/4 uses 1
        { 6, 0.0, 33.0f, "NO TEMPO / MANUAL", false, true, 33.0f },
        { 6, 20.0, 33.0f, "NO TEMPO / MANUAL", false, true, 33.0f }, // 20 BPM counts as none
        { 0, 120.0, 42.0f, "PREDELAY FREE", false, false, 42.0f },
    };
    for (const auto& c : cases)
    {
        const auto s = computePredelaySync (c.sync, c.bpm, c.manual);
        EXPECT_EQ (predelayStatusText (s), juce::String (c.text)) << c.sync << " @ " << c.bpm;
        EXPECT_EQ (s.active, c.active);
        EXPECT_EQ (s.noTempo, c.noTempo);
        EXPECT_FLOAT_EQ (s.shownMs, c.shownMs);
    }
}

TEST (PredelaySync, FractionsOfAQuarterNote)
{
    const double expected[] = { 0, 1.0 / 8, 1.0 / 6, 1.0 / 4, 1.0 / 3, 3.0 / 8, 1.0 / 2, 3.0 / 4, 1 };
    for (int i = 0; i < 9; ++i)
        EXPECT_DOUBLE_EQ (predelaySyncFraction (i), expected[i]);
    // An index past the end of the table yields the last fraction.
    EXPECT_DOUBLE_EQ (predelaySyncFraction (12), 1.0);
}

TEST (PredelaySync, OnlyNoTempoIsBright)
{
    EXPECT_EQ (predelayStatusColour (computePredelaySync (6, 0.0, 20.0f)), juce::Colour (0xfff2f5f8));
    EXPECT_EQ (predelayStatusColour (computePredelaySync (6, 120.0, 20.0f)), juce::Colour (0xff79818c));
    // Index 0 is the free setting, so a missing tempo does not matter to it and the colour matches
    // the synced case.
    EXPECT_EQ (predelayStatusColour (computePredelaySync (0, 0.0, 20.0f)), juce::Colour (0xff79818c));
}

TEST (SpaceHints, CaptionsStoredStateAndCapPerSpace)
{
    using cavorn::Space;
    for (int index = 0; index < 8; ++index)
    {
        const auto space = Space (index);
        const auto h = spaceHintsFor (space);
        EXPECT_EQ (h.bloomCaption, space == Space::nonlin ? "SLOPE" : "BLOOM") << index;
        EXPECT_EQ (h.decayCaption, space == Space::nonlin ? "WINDOW" : "DECAY") << index;
        EXPECT_EQ (h.sizeCaption, space == Space::plate ? "ER SIZE" : "SIZE") << index;
        EXPECT_EQ (h.bloomStored, space == Space::plate) << index;
        // 0.0 marks a space without a cap and is not a limit itself: HALL still offers 0.1 to 60
        // s.
        EXPECT_DOUBLE_EQ (h.decayCap, space == Space::nonlin ? 1.2 : 0.0) << index;
    }
    EXPECT_EQ (spaceHintsFor (Space::plate).bloomStoredExplanation,
               juce::String ("PLATE does not use the BLOOM control. The value is retained."));
    // The literal is split after \x93 because a hex escape takes in the hex digits that follow it;
    // joined to 1.2 it would read as \x931.
    EXPECT_EQ (spaceHintsFor (Space::nonlin).decayTooltip,
               juce::String (juce::CharPointer_UTF8 (
                   "WINDOW \xe2\x80\x94 NONLIN gate length; 0.1\xe2\x80\x93"
                   "1.2 s, scaled 0.5\xe2\x80\x93"
                   "2x by SIZE. A longer DECAY from another space is kept and plays as 1.2 s here")));
    EXPECT_EQ (
        spaceHintsFor (Space::nonlin).bloomTooltip,
        juce::String (juce::CharPointer_UTF8 (
            "SLOPE \xe2\x80\x94 tail envelope in NONLIN; reverse through gated to natural. DECAY sets the gate time")));
    EXPECT_EQ (spaceHintsFor (Space::hall).decayTooltip,
               juce::String (juce::CharPointer_UTF8 (
                   "DECAY \xe2\x80\x94 reverb time (RT60); 0.1\xe2\x80\x93"
                   "60 s. The contour on the display shapes it per band. Double-click resets")));
}
