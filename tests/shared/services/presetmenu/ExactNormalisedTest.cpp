#include "shared/services/presetmenu/ExactNormalised.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace talvane::presets;

TEST (ExactNormalised, FindsANeighbourThatSnapsBackOntoTheStoredValue)
{
    // A skewed range without a grid: the float round trip through the real
    // value often lands one step off the stored normalised value.
    juce::AudioParameterFloat p ("p", "P", juce::NormalisableRange<float> (20.0f, 20000.0f, 0.0f, 0.3f), 1000.0f);
    juce::AudioProcessorParameter& base = p;

    int naiveMisses = 0, viaNeighbour = 0;
    for (int i = 0; i <= 2000; ++i)
    {
        const float stored = (float)i / 2000.0f;
        base.setValue (stored);
        const bool plainHits = base.getValue() == stored;
        naiveMisses += plainHits ? 0 : 1;

        const float sent = exactNormalised (p, stored);
        EXPECT_LE (std::abs (sent - stored), 4.0f * std::numeric_limits<float>::epsilon()) << i;
        if (plainHits)
        {
            EXPECT_EQ (sent, stored) << i;
        }
        else if (sent != stored)
        {
            ++viaNeighbour;
            base.setValue (sent);
            EXPECT_EQ (base.getValue(), stored) << i;
        }
    }
    // Some stored values only come back through a neighbour.
    EXPECT_GT (naiveMisses, 0);
    EXPECT_GT (viaNeighbour, 0);
}

TEST (ExactNormalised, OnGridValuesPassUnchanged)
{
    juce::AudioParameterFloat p ("p", "P", 0.0f, 1.0f, 0.5f);
    for (const float v : { 0.0f, 0.25f, 0.5f, 1.0f })
    {
        EXPECT_EQ (snapNormalised (p, v), v);
        EXPECT_EQ (exactNormalised (p, v), v);
    }
    EXPECT_EQ (snapNormalised (p, 2.0f), 1.0f);
}
