/*
 * Checks what a host sees of the processor: its program list, what selecting a program does to the
 * parameters, its tail length, its bus layouts and its identity. Tests build their own processor,
 * set parameters by ID or pick a program, then read real values back and compare them with literal
 * tables or with the factory preset table itself. A selection has two effects that are checked
 * apart: parameter values move, and the shared name records which program was chosen. Programs
 * count from 0 with "Default" at 0, while preset rows count from 0 with a real preset there, so
 * the two limits differ by one.
 */
#include "products/cavorn/CavornParameters.h"
#include "products/cavorn/FactoryPresets.h"
#include "tests/products/cavorn/CavornTestHelpers.h"

#include <gtest/gtest.h>

using namespace cavorn::test;

// Pins the size of the list and a sample of names, so a preset that is added, dropped or moved
// shows up here.
TEST (CavornPrograms, FortyFourNamedPrograms)
{
    CavornReverbAudioProcessor p;
    EXPECT_EQ (p.getNumPrograms(), 44);
    EXPECT_EQ (p.getCurrentProgram(), 0);

    struct Case
    {
        int index;
        const char* name;
    };
    // The last two cases lie outside 0 to 43 and must read as "Default", the same text as program
    // 0, instead of failing.
    const Case cases[] = {
        { 0, "Default" },           { 1, "Lead Vocal Plate" }, { 9, "Drum Room 1.0" },
        { 12, "Kick Chamber" },     { 24, "Piano Hall" },      { 34, "Wide Hall Send" },
        { 43, "Tape Wobble Hall" }, { 44, "Default" },         { -1, "Default" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (p.getProgramName (c.index), c.name) << c.index;

    // Duplicates are dropped while collecting, so a size of 43 proves that programs 1 to 43 all
    // have different names. Two equal names would leave 42.
    juce::StringArray names;
    for (int i = 1; i <= 43; ++i)
        names.addIfNotAlreadyThere (p.getProgramName (i));
    EXPECT_EQ (names.size(), 43);

    // Program names are fixed: a host's rename is accepted as a call but leaves the name as it
    // was.
    p.changeProgramName (3, "Renamed");
    EXPECT_EQ (p.getProgramName (3), "Filtered Long Vocal");
}

TEST (CavornPrograms, ProgramTwelveIsKickChamber)
{
    CavornReverbAudioProcessor p;
    p.setCurrentProgram (12);

    EXPECT_EQ (p.getCurrentProgram(), 12);
    EXPECT_EQ (getValue (p, "space"), 1.0f); // Chamber
    EXPECT_FLOAT_EQ (getValue (p, "decay"), 0.7f);
    EXPECT_FLOAT_EQ (getValue (p, "predelay"), 5.0f);
    // Only the lowest band index departs from the neutral factor 1.0 in this program, so the loop
    // below covers bands 1 to 5.
    EXPECT_FLOAT_EQ (getValue (p, "decayBand0"), 1.2f);
    for (int band = 1; band < 6; ++band)
        EXPECT_FLOAT_EQ (getValue (p, "decayBand" + juce::String (band)), 1.0f) << band;
    EXPECT_FLOAT_EQ (getValue (p, "lowCut"), 45.0f);
    EXPECT_FLOAT_EQ (getValue (p, "highCut"), 8000.0f);
    EXPECT_FLOAT_EQ (getValue (p, "mix"), 20.0f);
    EXPECT_FLOAT_EQ (getValue (p, "size"), 100.0f);
    EXPECT_FLOAT_EQ (getValue (p, "earlyLate"), 65.0f);
    // The shared name keeps the program number itself, 12, which is also what getCurrentProgram
    // reports.
    EXPECT_EQ (p.sharedName.get().factoryIndex, 12);
}

TEST (CavornPrograms, TableRowsFromTheCatalogue)
{
    struct Case
    {
        int program;
        const char* id;
        float value;
    };
    // A sample of single values spread over the programs. The expected numbers are real units as
    // getValue returns them, not the normalised 0 to 1 that a host sends.
    const Case cases[] = {
        { 6, "cavornTone", 25.0f },     { 6, "cavornBloom", 8.0f },     { 7, "decayBand4", 0.7f },
        { 7, "hiTone", -2.5f },         { 8, "duckRelease", 300.0f },   { 13, "era", 1.0f },
        { 13, "space", 6.0f },          { 16, "size", 140.0f },         { 27, "era", 2.0f },
        { 29, "cavornInterval", 4.0f }, { 30, "cavornInterval", 2.0f }, { 33, "width", 120.0f },
        { 34, "width", 160.0f },        { 34, "mix", 100.0f },          { 37, "decay", 20.0f },
        { 38, "decay", 0.18f },         { 40, "cavornInterval", 3.0f }, { 40, "cavornTone", -40.0f },
        { 43, "modRate", 2.5f },        { 43, "modDepth", 70.0f },      { 42, "duckAttack", 5.0f },
    };

    for (const auto& c : cases)
    {
        // A new processor for each case, so a value left behind by an earlier program cannot make
        // a later case pass.
        CavornReverbAudioProcessor p;
        p.setCurrentProgram (c.program);
        // Values pass through the normalised range on their way in, and the conversion back may
        // differ in the last digits, hence the tolerance.
        EXPECT_NEAR (getValue (p, c.id), c.value, 1.0e-4f) << c.program << " " << c.id;
    }
}

TEST (CavornPrograms, EveryRowReachesTheParametersInOrder)
{
    // The 31 IDs a preset writes, in the order the host is notified. The two parameters left out
    // are outTrim and bypass, which programs must not touch. The mix comes last.
    const char* order[] = { "space",       "decay",       "size",           "predelay",    "predelaySync", "bloom",
                            "diffusion",   "modRate",     "modDepth",       "earlyLate",   "era",          "decayBand0",
                            "decayBand1",  "decayBand2",  "decayBand3",     "decayBand4",  "decayBand5",   "freeze",
                            "lowCut",      "highCut",     "loTone",         "hiTone",      "duckAmount",   "duckAttack",
                            "duckRelease", "cavornBloom", "cavornInterval", "cavornDecay", "cavornTone",   "width",
                            "mix" };

    for (int row = 0; row < cavorn::numFactoryPresets; ++row)
    {
        CavornReverbAudioProcessor p;
        ParameterLog log;
        // The listener is attached only around the preset call, so the log holds nothing but that
        // call's notifications.
        p.addListener (&log);
        p.applyFactoryPreset (row, false);
        p.removeListener (&log);

        // Stops the test on a wrong count, since the loop below would otherwise read past the end
        // of order. Equal counts also mean one notification per parameter, even where the preset
        // value equals the one already set.
        ASSERT_EQ (log.changes.size(), std::size (order)) << row;
        for (size_t i = 0; i < log.changes.size(); ++i)
        {
            // The log stores parameter indices, so each is looked up in the processor to get the
            // ID that order lists.
            auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (p.getParameters()[log.changes[i].index]);
            EXPECT_EQ (parameter->getParameterID(), order[i]) << row;
        }

        const auto& preset = cavorn::kFactoryPresets[row];
        // The order check says nothing about values, so a few columns are compared with the table
        // row. The two choices are compared as whole numbers.
        EXPECT_EQ ((int)getValue (p, "space"), (int)preset[cavorn::Param::space]);
        EXPECT_NEAR (getValue (p, "decay"), preset[cavorn::Param::decay], 1.0e-4f);
        EXPECT_NEAR (getValue (p, "mix"), preset[cavorn::Param::mix], 1.0e-4f);
        EXPECT_NEAR (getValue (p, "width"), preset[cavorn::Param::width], 1.0e-4f);
        EXPECT_EQ ((int)getValue (p, "cavornInterval"), (int)preset[cavorn::Param::cavornInterval]);
    }
}

TEST (CavornPrograms, OutOfRangeAndRepeatedSelectionsChangeNothing)
{
    CavornReverbAudioProcessor p;
    p.setCurrentProgram (3);
    // A mix set by hand would be overwritten if selecting program 3 a second time applied the
    // preset again.
    setValue (p, "mix", 55.0f);
    const auto before = allValues (p);
    const int selects = p.sharedName.selectCount.load();

    // 3 is already current, and the others lie outside 0 to 43. None may change a value, the
    // current program or the selection count.
    for (int index : { 3, -1, 44, 1000 })
        p.setCurrentProgram (index);

    EXPECT_EQ (allValues (p), before);
    EXPECT_EQ (p.getCurrentProgram(), 3);
    EXPECT_EQ (p.sharedName.selectCount.load(), selects);

    // Rows run from 0 to 42, so 43 is the first one past the end, although program 43 exists.
    for (int row : { -1, 43 })
        p.applyFactoryPreset (row, false);
    EXPECT_EQ (allValues (p), before);
}

TEST (CavornPrograms, ProgramZeroRecordsDefaultAndKeepsTheParameters)
{
    CavornReverbAudioProcessor p;
    p.setCurrentProgram (20);
    setValue (p, "decay", 7.0f);
    const auto before = allValues (p);

    // Program 0 has no values of its own to apply. Choosing it only changes the recorded program,
    // so the edited decay of 7 s and the rest of program 20 stay.
    p.setCurrentProgram (0);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_EQ (p.sharedName.get().factoryIndex, 0);
    EXPECT_EQ (allValues (p), before);
}

TEST (CavornPrograms, MixLockKeepsTheMix)
{
    CavornReverbAudioProcessor p;
    setValue (p, "mix", 33.0f);

    // With the lock on, program 34 must leave the mix at 33 although its own mix is 100. The width
    // of 160 shows that the rest of the program was applied.
    p.mixLock = true;
    p.setCurrentProgram (34);
    EXPECT_FLOAT_EQ (getValue (p, "mix"), 33.0f);
    EXPECT_FLOAT_EQ (getValue (p, "width"), 160.0f);

    p.mixLock = false;
    // Going through 33 first is needed because program 34 is still current, and selecting the
    // current program does nothing.
    p.setCurrentProgram (33);
    p.setCurrentProgram (34);
    EXPECT_FLOAT_EQ (getValue (p, "mix"), 100.0f);
}

TEST (CavornPrograms, ProgramsResetSyncAndFreezeButNeverTrimOrBypass)
{
    CavornReverbAudioProcessor p;
    // All four start at a value the program would visibly reset. The first two belong to a preset
    // and go back to 0, while trim and bypass are outside it and must stay.
    setValue (p, "predelaySync", 8.0f);
    setValue (p, "freeze", 1.0f);
    setValue (p, "outTrim", 6.0f);
    setValue (p, "bypass", 1.0f);

    p.setCurrentProgram (5);
    EXPECT_EQ (getValue (p, "predelaySync"), 0.0f);
    EXPECT_EQ (getValue (p, "freeze"), 0.0f);
    EXPECT_FLOAT_EQ (getValue (p, "predelay"), 12.0f);
    EXPECT_FLOAT_EQ (getValue (p, "outTrim"), 6.0f);
    EXPECT_EQ (getValue (p, "bypass"), 1.0f);
}

TEST (CavornProcessor, TailLength)
{
    struct Case
    {
        float decay;
        float band;
        int bandsSet; // how many bands take `band`
        double tail;
    };
    // The expected tails fit decay times the largest band factor, taken as at least 1, plus 0.5 s,
    // with a limit of 120 s. So 3 s with one band at 2 gives 6.5, six bands at 0.5 do not shorten
    // 10 s and give 10.5, and 60 s at factor 4 would be 240 but ends at 120.
    const Case cases[] = {
        { 2.0f, 1.0f, 0, 2.5 },
        { 60.0f, 4.0f, 1, 120.0 },
        { 10.0f, 0.5f, 6, 10.5 },
        { 3.0f, 2.0f, 1, 6.5 },
    };

    for (const auto& c : cases)
    {
        CavornReverbAudioProcessor p;
        setValue (p, "decay", c.decay);
        for (int i = 0; i < c.bandsSet; ++i)
            setValue (p, "decayBand" + juce::String (i), c.band);
        EXPECT_NEAR (p.getTailLengthSeconds(), c.tail, 1.0e-5) << c.decay;
    }
}

TEST (CavornProcessor, BusLayouts)
{
    using Set = juce::AudioChannelSet;
    struct Case
    {
        Set in, out;
        bool accepted;
    };
    // Accepted are mono or stereo in with an output at least as wide, up to stereo. Folding stereo
    // down to mono, a disabled input and anything wider than stereo are refused.
    const Case cases[] = {
        { Set::mono(), Set::mono(), true },
        { Set::mono(), Set::stereo(), true },
        { Set::stereo(), Set::stereo(), true },
        { Set::stereo(), Set::mono(), false },
        { Set::disabled(), Set::stereo(), false },
        { Set::stereo(), Set::create5point1(), false },
        { Set::quadraphonic(), Set::stereo(), false },
    };

    CavornReverbAudioProcessor p;
    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (p.checkBusesLayoutSupported (layout), c.accepted)
            << c.in.getDescription() << " -> " << c.out.getDescription();
    }
}

TEST (CavornProcessor, IdentityAndEntryPoints)
{
    // The wrapper's entry point constructs with plain new: nothing may escape.
    EXPECT_NO_THROW (CavornReverbAudioProcessor());

    CavornReverbAudioProcessor p;
    EXPECT_EQ (p.getName(), "Cavorn Reverb");
    EXPECT_FALSE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_TRUE (p.hasEditor());
    // The host must get the very parameter held in the tree, so that its bypass switch and the
    // saved state act on one object.
    EXPECT_EQ (p.getBypassParameter(), p.apvts.getParameter ("bypass"));
    EXPECT_EQ (p.getTotalNumInputChannels(), 2);
    EXPECT_EQ (p.getTotalNumOutputChannels(), 2);
    EXPECT_EQ (p.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (p.getBus (false, 0)->getName(), "Output");
    // Values before any prepareToPlay or play head: a tempo of 0 and a rate of 48000.
    EXPECT_DOUBLE_EQ (p.lastHostBpm.load(), 0.0);
    EXPECT_DOUBLE_EQ (p.currentSampleRate.load(), 48000.0);
}
