/*
 * Checks that handles into a processor's parameter tree find each band's parameters, and that the
 * band helpers count, number and place bands from them, along with some fixed colours. The handles
 * are built once; later setValue calls show through them without a rebuild.
 */
#include "products/trennic/ui/ParameterHandles.h"
#include "products/trennic/CorlaAudioProcessor.h"
#include "products/trennic/TrennicParameters.h"
#include "products/trennic/ui/Palette.h"
#include "tests/support/ProcessorTestHelpers.h"

#include <gtest/gtest.h>

using namespace corla::ui;

namespace
{
} // namespace

TEST (TrennicParameterHandles, ReadTheTreesValuesAndNumberBandsByActivity)
{
    juce::ScopedJuceInitialiser_GUI gui;
    CorlaAudioProcessor p;
    ParameterHandles h (p.apvts);

    for (const auto& b : h.bands)
        for (auto v : { b.active, b.on, b.gain, b.freq, b.q, b.type, b.slope, b.channel, b.dyn, b.dynThresh, b.dynRange,
                        b.dynAttack, b.dynRelease, b.dynSource })
            EXPECT_NE (v, nullptr);
    EXPECT_FLOAT_EQ (readRaw (h.band (3).freq), 2500.0f);
    EXPECT_FLOAT_EQ (readRaw (h.globals.monoFreq), 120.0f);

    // Six default bands: the first free one is band 6.
    EXPECT_EQ (countActiveBands (h, 24), 6);
    EXPECT_EQ (firstFreeBand (h), 6);
    EXPECT_EQ (bandShape (h, 5), corla::highShelf);

    // With bands 0 and 5 the only active ones, they read 1 and 2; removing band 0 renumbers band 5 to 1.
    for (int b = 1; b < 5; ++b)
        talvane::test::setValue (p, corla::bandParamId (b, "active"), 0.0f);
    EXPECT_EQ (bandOrdinal (h, 0), 1);
    EXPECT_EQ (bandOrdinal (h, 5), 2);
    talvane::test::setValue (p, corla::bandParamId (0, "active"), 0.0f);
    EXPECT_EQ (bandOrdinal (h, 5), 1);
    // The lowest inactive index is taken, so the gap at 0 comes before 1 to 4 and 6 upward.
    EXPECT_EQ (firstFreeBand (h), 0);

    talvane::test::setValue (p, corla::bandParamId (7, "channel"), 4.0f);
    EXPECT_EQ (bandPlacement (h, 7), 4);
    EXPECT_EQ (bandPlacement (h, 99), 0); // clamped to band 23

    // The colours come round again after six: 7 gets that of 1, while 6 still has its own.
    EXPECT_EQ (bandColour (1), juce::Colour (0xffe5533a));
    EXPECT_EQ (bandColour (6), juce::Colour (0xff9b8cff));
    EXPECT_EQ (bandColour (7), juce::Colour (0xffe5533a));
}

TEST (TrennicParameterHandles, PaletteDerivedColours)
{
    // Compared as whole ARGB words, so a change of one step in any channel, alpha included, fails.
    EXPECT_EQ (palette::edgeBright.getARGB(), 0xff5f6269u);
    EXPECT_EQ (palette::accentBright.getARGB(), 0xffff7861u);
}
