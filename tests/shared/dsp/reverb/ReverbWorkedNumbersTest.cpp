/*
 * Pins the delay lengths, taps and gains that the reverb units derive from the sample rate, space
 * row and size. Each test prepares fresh units, configures or updates them where a space is
 * needed, and reads the derived values without processing audio. Heap-allocated units keep their
 * storage off the test's stack. Whole-sample lengths are compared exactly, while gains and times
 * get a small tolerance.
 */
#include "shared/dsp/reverb/EarlyReflections.h"
#include "shared/dsp/reverb/FdnTank.h"
#include "shared/dsp/reverb/Plate.h"
#include "shared/dsp/reverb/SpaceProfiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace cavorn::dsp;

// Every length the units derive at 48 kHz, held against the worked numbers in one table.
TEST (ReverbWorkedNumbers, LengthsTapsAndLoopsAt48k)
{
    auto tank = std::make_unique<FdnTank>();
    tank->prepare (48000.0);
    tank->configure (0);

    auto plate = std::make_unique<Plate>();
    plate->prepare (48000.0);

    auto early = std::make_unique<EarlyReflections>();
    early->prepare (48000.0);
    early->update (0, 1.0f);

    // One row of the table; the name is printed on failure, since all rows share a single
    // assertion.
    struct Case
    {
        std::string what;
        double actual, expected, tolerance;
    };

    std::vector<Case> cases;
    auto add = [&cases] (std::string what, double actual, double expected, double tolerance) {
        cases.push_back (Case{ std::move (what), actual, expected, tolerance });
    };

    add ("Hall line 0", tank->getLineLength (0), 3985, 0);
    add ("Hall allpass 0", tank->getAllpassLength (0), 629, 0);
    // The plate's lengths scale with the rate from 29761 Hz, a factor of about 1.613. For example
    // 107 becomes about 172.6, expected here as 173.
    add ("plate input 0", plate->inputDiffuserLengths[0], 229, 0);
    add ("plate input 1", plate->inputDiffuserLengths[1], 173, 0);
    add ("plate input 2", plate->inputDiffuserLengths[2], 611, 0);
    add ("plate input 3", plate->inputDiffuserLengths[3], 447, 0);
    add ("plate half 0 modulated", plate->modulatedLength[0], 1085, 0);
    add ("plate half 0 delay 1", plate->delay1Length[0], 7183, 0);
    add ("plate half 0 allpass", plate->allpassLength[0], 2903, 0);
    add ("plate half 0 delay 2", plate->delay2Length[0], 6001, 0);
    add ("plate half 1 modulated", plate->modulatedLength[1], 1465, 0);
    add ("plate half 1 delay 1", plate->delay1Length[1], 6801, 0);
    add ("plate half 1 allpass", plate->allpassLength[1], 4285, 0);
    add ("plate half 1 delay 2", plate->delay2Length[1], 5101, 0);
    // A loop is the sum of its half's four lengths: 1085 + 7183 + 2903 + 6001 = 17172. Changing
    // one of those lengths must change this row too.
    add ("plate loop 0", plate->loopLength[0], 17172, 0);
    add ("plate loop 1", plate->loopLength[1], 17652, 0);
    add ("early left tap 0", early->targetDelays[0][0], 636, 0);
    add ("early left tap 1", early->targetDelays[0][1], 848, 0);
    add ("early left tap 2", early->targetDelays[0][2], 1002, 0);
    // Gains alternate in sign and shrink with delay. The tolerance is half of the last digit
    // written.
    add ("early left gain 0", early->gains[0][0], 0.449, 0.0005);
    add ("early left gain 1", early->gains[0][1], -0.419, 0.0005);
    add ("early left gain 2", early->gains[0][2], 0.398, 0.0005);
    add ("early allpass", early->allpassLength, 255, 0);

    const int leftTaps[7] = { 429, 4797, 3085, 3219, 3211, 303, 1719 };
    const int rightTaps[7] = { 569, 5851, 1981, 4311, 3405, 541, 195 };
    for (int k = 0; k < 7; ++k)
    {
        add ("plate left tap " + std::to_string (k), plate->leftTaps[k], leftTaps[k], 0);
        add ("plate right tap " + std::to_string (k), plate->rightTaps[k], rightTaps[k], 0);
    }

    // EXPECT rather than ASSERT, so one run lists every length that moved.
    for (const auto& c : cases)
        EXPECT_NEAR (c.actual, c.expected, c.tolerance) << c.what;
}

TEST (ReverbWorkedNumbers, PlateAtItsReferenceRateUsesTheReferenceLengthsMadeOdd)
{
    auto plate = std::make_unique<Plate>();
    // At this rate the scale factor is one, so the values below show the reference lengths without
    // any rounding from rate conversion.
    plate->prepare (29761.0);

    const int inputs[4] = { 143, 107, 379, 277 };
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ (plate->inputDiffuserLengths[k], inputs[k]);

    EXPECT_EQ (plate->modulatedLength[0], 673);
    EXPECT_EQ (plate->modulatedLength[1], 909);
    EXPECT_EQ (plate->delay1Length[0], 4453);
    EXPECT_EQ (plate->delay1Length[1], 4217);
    EXPECT_EQ (plate->allpassLength[0], 1801);
    EXPECT_EQ (plate->allpassLength[1], 2657);
    EXPECT_EQ (plate->delay2Length[0], 3721);
    EXPECT_EQ (plate->delay2Length[1], 3163);
    EXPECT_EQ (plate->leftTaps[0], 267);
}

TEST (ReverbWorkedNumbers, TankConfigureMasksTheSpaceIndex)
{
    auto tank = std::make_unique<FdnTank>();
    tank->prepare (48000.0);
    // Index 9 is past the eight rows and wraps to row 1, as 9 & 7 does. The seed identifies the
    // row chosen.
    tank->configure (9);
    EXPECT_EQ (tank->getProfile().seed, kSpaceProfiles[1].seed);
    EXPECT_EQ (tank->getLineLength (0), 2065); // 43 ms at 48 kHz gives 2064, made odd
}

TEST (ReverbWorkedNumbers, EarlyTapsStayInsideTheirLinesAtEveryRate)
{
    // The longest tap is Cathedral at size 200 %, about 0.2997 s; 0.29 s plus 68 samples wraps near 56 kHz.
    EXPECT_NEAR (EarlyReflections::longestTapMs(), 299.7, 0.1);

    // The rates on either side of 56 kHz matter most: at 56000 Hz the longest tap is about 16783
    // samples, while 0.29 s plus 68 samples is only 16308.
    for (double rate : { 22050.0, 44100.0, 48000.0, 56000.0, 56400.0, 88200.0, 96000.0, 192000.0 })
    {
        auto early = std::make_unique<EarlyReflections>();
        early->prepare (rate);
        // Row 5 at size 2.0 is the longest case, so shorter rows and sizes need no run of their
        // own.
        early->update (5, 2.0f);

        float longest = 0.0f;
        for (int side = 0; side < 2; ++side)
            for (float d : early->targetDelays[side])
                longest = std::max (longest, d);

        // A cubic read at d touches the sample d + 2 behind the newest.
        EXPECT_LT (longest + 2.0f, (float)early->inputLines[0].getSize()) << rate;
    }
}

TEST (ReverbWorkedNumbers, EarlyPatternIsSeededByTheRowAlone)
{
    auto a = std::make_unique<EarlyReflections>();
    auto b = std::make_unique<EarlyReflections>();
    a->prepare (48000.0);
    b->prepare (48000.0);
    a->update (3, 1.3f);
    // The second unit visits another row first. If the random sequence carried on from one update
    // to the next, its row 3 pattern would differ from that of the unit that went there directly.
    b->update (5, 0.7f);
    b->update (3, 1.3f);

    for (int side = 0; side < 2; ++side)
        for (int k = 0; k < EarlyReflections::numTaps; ++k)
        {
            // Exact float equality is intended: the same row, size and rate must repeat the same
            // arithmetic.
            EXPECT_EQ (a->targetDelays[side][k], b->targetDelays[side][k]);
            EXPECT_EQ (a->gains[side][k], b->gains[side][k]);
            EXPECT_GE (a->targetDelays[side][k], 2.0f);
        }

    // Plate row at size 50 %: nothing earlier than (offset + spread · (0.7/12)^1.6) · 0.5 ms.
    a->update (2, 0.5f);
    // Works out to (3 + 0.265) * 0.5 * 48, about 78.4 samples. The floor below lowers the bound to
    // 78, leaving room for a tap rounded to a whole sample.
    const float earliest = (float)((3.0 + 25.0 * std::pow (0.7 / 12.0, 1.6)) * 0.5 * 48.0);
    for (int side = 0; side < 2; ++side)
        for (float d : a->targetDelays[side])
            EXPECT_GE (d, std::floor (earliest));
}
