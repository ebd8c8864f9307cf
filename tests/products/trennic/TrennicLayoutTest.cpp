/*
 * Builds processors and compares what they report to a host with values written out here:
 * parameters by index, default bands, buses, accepted channel layouts and fixed answers. Because
 * the expected values are literals, a reordered or renamed parameter fails instead of moving both
 * sides of the comparison together. Each test constructs its own processor. The only state that
 * reaches beyond one is JUCE's wrapper type for the next plug-in, which the last test sets before
 * construction and resets right after.
 */
#include "TrennicTestHelpers.h"
#include "tests/support/BusLayoutCheck.h"

#include <gtest/gtest.h>

// The parameter table as hosts see it, the buses and the host's fixed answers.

namespace
{
using Set = juce::AudioChannelSet;

// One expected parameter. A null defaultText skips the text check for that row.
struct LayoutCase
{
    // Place in the host's list. The 13 members of band b start at 13 * b, so band 7 starts at 91
    // and band 23 ends at 311. The global parameters follow from 312 to 319, and the dynamic
    // source of band b is at 320 + b.
    int index;
    const char* id;
    const char* name;
    int versionHint;
    // A step of 0 means a continuous range without snapping, as in JUCE's NormalisableRange.
    float minimum, maximum, step, defaultValue;
    const char* defaultText;
};

// Host indexes at the edges of each run of the table.
const LayoutCase kLayout[] = {
    { 0, "band0_active", "Band 1 Active", 1, 0.0f, 1.0f, 1.0f, 1.0f, "On" },
    { 2, "band0_gain", "Band 1 Gain", 1, -30.0f, 30.0f, 0.01f, 0.0f, "0.00" },
    { 3, "band0_freq", "Band 1 Freq", 1, 10.0f, 30000.0f, 0.0f, 30.0f, nullptr },
    { 5, "band0_type", "Band 1 Type", 1, 0.0f, 5.0f, 1.0f, 1.0f, "Low Shelf" },
    { 12, "band0_dynRelease", "Band 1 Dyn Release", 1, 5.0f, 2000.0f, 0.0f, 120.0f, "120.0000000" },
    { 13 * 7 + 9, "band7_dynThresh", "Band 8 Dyn Threshold", 1, -72.0f, 0.0f, 0.1f, -24.0f, "-24.0" },
    { 13 * 7 + 3, "band7_freq", "Band 8 Freq", 1, 10.0f, 30000.0f, 0.0f, 1000.0f, nullptr },
    { 13 * 7 + 5, "band7_type", "Band 8 Type", 1, 0.0f, 5.0f, 1.0f, 0.0f, "Bell" },
    { 13 * 7, "band7_active", "Band 8 Active", 1, 0.0f, 1.0f, 1.0f, 0.0f, "Off" },
    { 311, "band23_dynRelease", "Band 24 Dyn Release", 1, 5.0f, 2000.0f, 0.0f, 120.0f, "120.0000000" },
    { 312, "output", "Output", 1, -24.0f, 24.0f, 0.01f, 0.0f, "0.00" },
    { 313, "bypass", "Bypass", 1, 0.0f, 1.0f, 1.0f, 0.0f, "Off" },
    { 314, "analyzerPrePost", "Analyzer", 1, 0.0f, 1.0f, 1.0f, 1.0f, "Post" },
    { 315, "quality", "Quality", 1, 0.0f, 2.0f, 1.0f, 0.0f, "Zero Latency" },
    { 319, "monoFreq", "Mono Below", 1, 20.0f, 500.0f, 0.0f, 120.0f, "120.0000000" },
    { 320, "band0_dynSource", "Band 1 Dynamic Source", 2, 0.0f, 1.0f, 1.0f, 0.0f, "Internal" },
    { 343, "band23_dynSource", "Band 24 Dynamic Source", 2, 0.0f, 1.0f, 1.0f, 0.0f, "Internal" },
};
} // namespace

TEST (TrennicLayout, HostOrderIdsNamesRangesAndDefaults)
{
    CorlaAudioProcessor p;
    const auto& all = p.getParameters();
    // 24 bands of 13 members, 8 global parameters and 24 dynamic sources make 344. The test stops
    // here on another count, since the rows below reach up to index 343.
    ASSERT_EQ (all.size(), 344);

    for (const auto& c : kLayout)
    {
        SCOPED_TRACE (c.id);
        // The list holds pointers to the base class, while the range and the ID need the ranged
        // type. A null result ends the test before it is used.
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (all[c.index]);
        ASSERT_NE (parameter, nullptr);
        EXPECT_EQ (parameter->getParameterID(), c.id);
        EXPECT_EQ (parameter->getName (64), c.name);
        EXPECT_EQ (parameter->getVersionHint(), c.versionHint);
        EXPECT_EQ (parameter->getLabel(), "");
        EXPECT_TRUE (parameter->isAutomatable());
        const auto& range = parameter->getNormalisableRange();
        EXPECT_EQ (range.start, c.minimum);
        EXPECT_EQ (range.end, c.maximum);
        EXPECT_EQ (range.interval, c.step);
        // JUCE keeps the default normalised from 0 to 1, so it has to go back through the range:
        // 0.5 in a linear range from -24 to 24 gives 0.
        EXPECT_FLOAT_EQ (range.convertFrom0to1 (parameter->getDefaultValue()), c.defaultValue);
        // A skewed default read back through the normalised value is a hair off.
        if (c.defaultText != nullptr)
            EXPECT_EQ (parameter->getCurrentValueAsText(), c.defaultText);
    }

    // Bands count from 0 in the ID and from 1 in the name the user sees.
    EXPECT_EQ (corla::bandParamId (0, "gain"), "band0_gain");
    EXPECT_EQ (corla::bandParameterName (0, "Gain"), "Band 1 Gain");
    EXPECT_EQ (corla::slopeChoices()[2], "48 dB/oct");
    EXPECT_EQ (corla::qualityChoices().size(), 3);
}

TEST (TrennicLayout, SkewedRangesPutTheirCentreAtTheMiddle)
{
    CorlaAudioProcessor p;
    struct Centre
    {
        const char* id;
        float centre;
    };
    // A host shows the normalised 0.5 as the middle of its control. The tolerance grows with the
    // centre: 0.1 at 1000, but only 0.002 at 20.
    for (const auto& c :
         { Centre{ "band0_freq", 1000.0f }, Centre{ "band11_q", 0.707f }, Centre{ "band3_dynAttack", 20.0f },
           Centre{ "band3_dynRelease", 200.0f }, Centre{ "monoFreq", 120.0f } })
        EXPECT_NEAR (p.parameters.getParameter (c.id)->convertFrom0to1 (0.5f), c.centre, c.centre * 1e-4f) << c.id;
}

TEST (TrennicLayout, SixDefaultBandsAtZeroDecibels)
{
    CorlaAudioProcessor p;
    const float frequencies[] = { 30.0f, 100.0f, 500.0f, 2500.0f, 8000.0f, 12000.0f };
    const int shapes[] = { corla::lowShelf, corla::bell, corla::bell, corla::bell, corla::bell, corla::highShelf };
    int active = 0;
    for (int b = 0; b < corla::numBands; ++b)
    {
        using corla::BandMember;
        // The two arrays have six entries and are read only where this is true; every later band
        // is expected to be a bell at 1000 Hz.
        const bool isDefault = b < 6;
        // Switches are floats of 0 or 1 here, so anything above one half counts as on.
        active += trennic::test::getBand (p, b, BandMember::active) > 0.5f ? 1 : 0;
        EXPECT_FLOAT_EQ (trennic::test::getBand (p, b, BandMember::freq), isDefault ? frequencies[b] : 1000.0f) << b;
        EXPECT_EQ ((int)trennic::test::getBand (p, b, BandMember::type), isDefault ? shapes[b] : corla::bell) << b;
        EXPECT_EQ (trennic::test::getBand (p, b, BandMember::gain), 0.0f);
        EXPECT_FLOAT_EQ (trennic::test::getBand (p, b, BandMember::q), 0.707f);
    }
    EXPECT_EQ (active, 6);
    EXPECT_EQ (corla::defaultBands().size(), 6u);
    EXPECT_EQ (corla::defaultBands()[0].q, 0.707f);
}

TEST (TrennicLayout, BusesLayoutsAndHostAnswers)
{
    CorlaAudioProcessor p;
    // Has to hold before bus 1 is looked up below.
    ASSERT_EQ (p.getBusCount (true), 2);
    EXPECT_EQ (p.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (p.getBus (true, 1)->getName(), "Sidechain");
    // The sidechain exists from the start but is off until a host enables it.
    EXPECT_FALSE (p.getBus (true, 1)->isEnabled());
    EXPECT_EQ (p.getBus (false, 0)->getName(), "Output");

    struct SidechainCase
    {
        Set main, side;
        bool accepted;
    };
    for (const auto& c :
         { SidechainCase{ Set::stereo(), Set::mono(), true }, SidechainCase{ Set::mono(), Set::stereo(), true },
           SidechainCase{ Set::stereo(), Set::disabled(), true },
           SidechainCase{ Set::stereo(), Set::create5point1(), false } })
    {
        juce::AudioProcessor::BusesLayout layout;
        // The order matters: input bus 0 is the main input and bus 1 the sidechain.
        layout.inputBuses.add (c.main);
        layout.inputBuses.add (c.side);
        // The output repeats the main input, so only the sidechain can decide whether a row is
        // accepted.
        layout.outputBuses.add (c.main);
        EXPECT_EQ (p.checkBusesLayoutSupported (layout), c.accepted)
            << c.main.getDescription() << " + " << c.side.getDescription();
    }
    // Main input and output differ.
    juce::AudioProcessor::BusesLayout monoToStereo;
    monoToStereo.inputBuses.add (Set::mono());
    // With the sidechain disabled, the mismatch between main input and output is the only ground
    // for refusal.
    monoToStereo.inputBuses.add (Set::disabled());
    monoToStereo.outputBuses.add (Set::stereo());
    EXPECT_FALSE (p.checkBusesLayoutSupported (monoToStereo));
    // Turns the layout round to stereo in and mono out, which must be refused as well.
    monoToStereo.outputBuses.getReference (0) = Set::mono();
    monoToStereo.inputBuses.getReference (0) = Set::stereo();
    EXPECT_FALSE (p.checkBusesLayoutSupported (monoToStereo));

    EXPECT_EQ (p.getName(), "Trennic EQ");
    EXPECT_EQ (p.getTailLengthSeconds(), 0.05);
    EXPECT_FALSE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_EQ (p.getNumPrograms(), 1);
    EXPECT_EQ (p.getProgramName (0), "Default");
    // There is one program, and an index beyond it still gets the same name.
    EXPECT_EQ (p.getProgramName (5), "Default");
    ASSERT_NE (p.getBypassParameter(), nullptr);
    EXPECT_EQ (p.getBypassParameter()->getName (32), "Bypass");
}

TEST (TrennicLayout, AnAaxInstanceHasNoSidechain)
{
    // JUCE reads this setting while a processor is being constructed, so it has to come before the
    // constructor. Without the reset that follows, processors built later would take the AAX type
    // too.
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_AAX);
    CorlaAudioProcessor aax;
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

    EXPECT_EQ (aax.wrapperType, juce::AudioProcessor::wrapperType_AAX);
    ASSERT_EQ (aax.getBusCount (true), 1);
    EXPECT_EQ (aax.getBus (true, 0)->getName(), "Input");
    talvane::test::expectLayouts (aax, { { Set::mono(), Set::mono(), true },
                                         { Set::stereo(), Set::stereo(), true },
                                         { Set::mono(), Set::stereo(), false } });

    // Built after the reset, this one has its sidechain again: the missing bus belongs to the AAX
    // instance alone.
    CorlaAudioProcessor next;
    EXPECT_EQ (next.getBusCount (true), 2);
}
