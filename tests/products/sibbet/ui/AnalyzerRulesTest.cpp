#include "products/sibbet/ui/AnalyzerRules.h"
#include "products/sibbet/ui/SpectrumTracker.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace sibbet::ui;
using namespace sibbet::ui::analyzer;

namespace
{
const double twoSemis = std::pow (2.0, 1.0 / 6.0);

std::pair<double, double> value (const std::optional<std::pair<double, double>>& band)
{
    EXPECT_TRUE (band.has_value());
    return band.value_or (std::make_pair (0.0, 0.0));
}
} // namespace

TEST (SibbetAnalyzerRules, PlotMapping)
{
    const auto p = Plot::forSize (1100, 424);
    EXPECT_FLOAT_EQ (p.width, 1066.0f);
    EXPECT_FLOAT_EQ (p.height, 406.0f);
    EXPECT_FLOAT_EQ (p.xOf (24.0), 0.0f);
    EXPECT_FLOAT_EQ (p.xOf (20000.0), 1066.0f);
    EXPECT_FLOAT_EQ (p.xOf (10.0), 0.0f);
    EXPECT_FLOAT_EQ (p.yOf (6.0f), 0.0f);
    EXPECT_FLOAT_EQ (p.yOf (-90.0f), 406.0f);
    EXPECT_FLOAT_EQ (p.yOf (-200.0f), 406.0f);
    EXPECT_NEAR (pointFrequency (0), 24.0, 1e-9);
    EXPECT_NEAR (pointFrequency (239), 20000.0, 1e-6);
}

TEST (SibbetAnalyzerRules, TargetsWithTheLowEdgeWinningTies)
{
    const auto p = Plot::forSize (1100, 424);
    struct Case
    {
        float x, y, xLo, xHi;
        int expected;
    };
    const Case cases[] = {
        { 503.0f, 100.0f, 500.0f, 700.0f, lowEdge }, { 694.0f, 100.0f, 500.0f, 700.0f, highEdge },
        { 600.0f, 100.0f, 500.0f, 700.0f, band },    { 300.0f, 100.0f, 500.0f, 700.0f, none },
        { 600.0f, 410.0f, 500.0f, 700.0f, none },    { 505.0f, 100.0f, 500.0f, 510.0f, lowEdge },
        { 1070.0f, 100.0f, 500.0f, 1100.0f, none },
    };
    for (const auto& c : cases)
        EXPECT_EQ (targetAt (p, c.x, c.y, c.xLo, c.xHi), c.expected) << c.x << "," << c.y;
}

TEST (SibbetAnalyzerRules, EdgesStopTwoSemitonesApartAndAtTheirBounds)
{
    struct Case
    {
        const char* what;
        int edge;
        double request, lo, hi, expected;
    };
    const Case cases[] = {
        { "low past high", 0, 12000.0, 4500.0, 10000.0, std::floor (10000.0 / twoSemis) },
        { "low floor", 0, 200.0, 4500.0, 10000.0, 1000.0 },
        { "low ceiling", 0, 19000.0, 4500.0, 20000.0, 16000.0 },
        { "high past low", 1, 3000.0, 4500.0, 10000.0, std::ceil (4500.0 * twoSemis) },
        { "high floor", 1, 500.0, 1000.0, 10000.0, 2000.0 },
        { "high ceiling", 1, 30000.0, 4500.0, 10000.0, 20000.0 },
        { "inside", 1, 12000.0, 4500.0, 10000.0, 12000.0 },
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ (edgeValue (c.edge, c.request, c.lo, c.hi).value_or (-1.0), c.expected) << c.what;

    EXPECT_FALSE (edgeValue (0, std::nan (""), 4500.0, 10000.0).has_value());
    EXPECT_FALSE (edgeValue (1, 5000.0, 18000.0, 20000.0).has_value()) << "empty limits";
}

TEST (SibbetAnalyzerRules, BandMovesKeepTheirOctaves)
{
    // Whole hertz, each edge in range, the high edge two semitones up at least.
    auto b = value (bandValues (4500.4, 10000.6));
    EXPECT_DOUBLE_EQ (b.first, 4500.0);
    EXPECT_DOUBLE_EQ (b.second, 10001.0);
    b = value (bandValues (15000.0, 15500.0));
    EXPECT_DOUBLE_EQ (b.second, std::ceil (15000.0 * twoSemis));
    EXPECT_FALSE (bandValues (INFINITY, 1.0).has_value());

    // Moved up by an octave: width kept.
    b = value (scaledBand (4000.0, 8000.0, 2.0));
    EXPECT_DOUBLE_EQ (b.first, 8000.0);
    EXPECT_DOUBLE_EQ (b.second, 16000.0);
    // The factor stops where the first edge meets its bound.
    b = value (scaledBand (4000.0, 8000.0, 8.0));
    EXPECT_DOUBLE_EQ (b.first, 10000.0);
    EXPECT_DOUBLE_EQ (b.second, 20000.0);
    b = value (scaledBand (4000.0, 8000.0, 0.01));
    EXPECT_DOUBLE_EQ (b.first, 1000.0);
    EXPECT_DOUBLE_EQ (b.second, 2000.0);
    EXPECT_FALSE (scaledBand (5000.0, 5100.0, 1.5).has_value()) << "narrower than two semitones";

    // A full plot width of drag is the whole 24 Hz .. 20 kHz span; Shift makes it four times finer.
    EXPECT_NEAR (dragRatio (1066.0f, 1066.0f), 20000.0 / 24.0, 1e-6);
    EXPECT_DOUBLE_EQ (dragRatio (10.0f, 0.0f), 1.0);
}

TEST (SibbetAnalyzerRules, WheelAndArrowsStepOnTheSemitoneGrid)
{
    // 4500 .. 10000: half-width ratio sqrt (10000 / 4500), between grid points.
    const double centre = std::sqrt (4500.0 * 10000.0);
    const double r = std::sqrt (10000.0 / 4500.0);
    const double k = std::ceil (std::log (r) / std::log (semitone));
    auto b = value (wheelBand (4500.0, 10000.0, 1, false));
    EXPECT_DOUBLE_EQ (b.first, std::round (centre / std::pow (semitone, k)));
    EXPECT_NEAR (b.second, std::round (centre * std::pow (semitone, k)), 1.0);

    // Shift: tenths of a semitone.
    const double kf = std::ceil (std::log (r) / std::log (tenthSemitone));
    b = value (wheelBand (4500.0, 10000.0, 1, true));
    EXPECT_DOUBLE_EQ (b.first, std::round (centre / std::pow (tenthSemitone, kf)));

    // Narrowing stops at a band two semitones wide.
    b = value (wheelBand (4500.0, 10000.0, -40, false));
    EXPECT_NEAR (b.second / b.first, twoSemis, 0.001);

    EXPECT_DOUBLE_EQ (keyStep (false), std::pow (2.0, 1.0 / 12.0));
    EXPECT_DOUBLE_EQ (keyStep (true), std::pow (2.0, 1.0 / 120.0));
    EXPECT_FALSE (wheelBand (4500.0, 10000.0, 0, false).has_value());
}

TEST (SibbetAnalyzerRules, TypedEdgesInHertzOrKilohertz)
{
    EXPECT_EQ (parseEdgeText ("6.5 kHz", 0, 4500.0, 10000.0), std::optional<float> (6500.0f));
    EXPECT_EQ (parseEdgeText ("6500", 0, 4500.0, 10000.0), std::optional<float> (6500.0f));
    EXPECT_EQ (parseEdgeText ("7200 Hz", 1, 4500.0, 10000.0), std::optional<float> (7200.0f));
    EXPECT_EQ (parseEdgeText (" 12khz ", 1, 4500.0, 10000.0), std::optional<float> (12000.0f));
    EXPECT_FALSE (parseEdgeText ("30 kHz", 1, 4500.0, 10000.0).has_value());
    EXPECT_FALSE (parseEdgeText ("900", 0, 4500.0, 10000.0).has_value());
    EXPECT_FALSE (parseEdgeText ("abc", 0, 4500.0, 10000.0).has_value());
    // Limited by the other edge.
    EXPECT_EQ (parseEdgeText ("9.9k", 0, 4500.0, 10000.0), std::nullopt) << "no unit other than Hz or kHz";
    EXPECT_EQ (parseEdgeText ("9900", 0, 4500.0, 10000.0),
               std::optional<float> ((float)std::floor (10000.0 / twoSemis)));
}

TEST (SibbetAnalyzerRules, SpectraFallAwayWithoutAudioAndStop)
{
    SpectrumTracker tracker;
    EXPECT_FALSE (tracker.update (nullptr, 0, 48000.0)) << "already at the floor";

    // A loud tone fills the history and lifts the spectrum.
    std::vector<float> tone (4096);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = 0.5f * (float)std::sin (2.0 * juce::MathConstants<double>::pi * 1000.0 * (double)i / 48000.0);
    EXPECT_FALSE (tracker.update (tone.data(), 2000, 48000.0)) << "not 4096 samples yet";
    EXPECT_TRUE (tracker.update (tone.data() + 2000, 2096, 48000.0));
    const auto lifted = tracker.levels();
    const auto peak = *std::max_element (lifted.begin(), lifted.end());
    EXPECT_GT (peak, -20.0f);

    int frames = 0;
    for (; frames < 200 && tracker.update (nullptr, 0, 48000.0); ++frames)
    {
        const auto& now = tracker.levels();
        for (size_t i = 0; i < now.size(); ++i)
            if (lifted[i] - 1.1f * (float)frames > -89.5f)
                ASSERT_NEAR (now[i], lifted[i] - 1.1f * (float)(frames + 1), 1e-2f) << i;
    }
    EXPECT_EQ (frames, (int)std::ceil ((peak + 89.5f) / 1.1f));
    const auto rested = tracker.levels();
    EXPECT_FALSE (tracker.update (nullptr, 0, 48000.0));
    EXPECT_EQ (tracker.levels(), rested);
    for (float v : rested)
        EXPECT_LE (v, -89.5f);
}

// Pieces of any size keep the last 4096 samples in order: a tracker fed a
// stream piece by piece shows, after each piece, the levels of one handed
// the last 4096 samples whole each time.
TEST (SibbetAnalyzerRules, PiecesOfAnySizeKeepTheLastSamplesInOrder)
{
    juce::Random random (31);
    std::vector<float> stream;
    const auto more = [&] (int n)
    {
        for (int i = 0; i < n; ++i) // a rising chirp over noise, never zero
            stream.push_back (0.3f * (float)std::sin (1e-6 * (double)stream.size() * (double)stream.size()) + 0.01f +
                              0.1f * random.nextFloat());
    };
    SpectrumTracker pieces, whole;
    for (int n : { 4096, 1, 700, 2047, 4095, 3, 2048, 4096, 1500, 5000, 333, 4000, 96 })
    {
        SCOPED_TRACE (n);
        more (n);
        const bool pieceMoved = pieces.update (stream.data() + stream.size() - (size_t)n, n, 48000.0);
        const bool wholeMoved = whole.update (stream.data() + stream.size() - 4096, 4096, 48000.0);
        EXPECT_EQ (pieceMoved, wholeMoved);
        ASSERT_EQ (pieces.levels(), whole.levels());
    }
}

// A tone shows at its own place on the plot and, where the points lie closer
// than the bins, at its level.
TEST (SibbetAnalyzerRules, ToneShowsAtItsFrequencyAndLevel)
{
    struct Case
    {
        double hz; // whole bins of 4096 points at 48 kHz
        float gain;
        bool level;
    };
    for (const auto& c : { Case{ 93.75, 0.5f, true }, Case{ 152.34375, 0.1f, true }, Case{ 1007.8125, 0.25f, false },
                           Case{ 5003.90625, 0.1f, false }, Case{ 12000.0, 0.5f, false } })
    {
        SpectrumTracker tracker;
        std::vector<float> tone (4096);
        for (size_t i = 0; i < tone.size(); ++i)
            tone[i] = c.gain * (float)std::sin (2.0 * juce::MathConstants<double>::pi * c.hz * (double)i / 48000.0);
        ASSERT_TRUE (tracker.update (tone.data(), (int)tone.size(), 48000.0));
        const auto& levels = tracker.levels();
        const auto peak = (int)(std::max_element (levels.begin(), levels.end()) - levels.begin());
        EXPECT_NEAR (std::log2 (pointFrequency (peak) / c.hz), 0.0, 0.05) << c.hz;
        if (c.level) // a Hann window halves a whole-bin tone's amplitude
            EXPECT_NEAR (levels[(size_t)peak], 20.0f * std::log10 (c.gain / 2.0f), 1.0f) << c.hz;
    }
}

// One tracker through changes of rate: a tone shows at its own frequency at
// each rate (the points' bins follow the rate).
TEST (SibbetAnalyzerRules, ToneShowsAtItsFrequencyWhenTheRateChanges)
{
    SpectrumTracker tracker;
    struct Case
    {
        double rate, hz;
    };
    for (const auto& c : { Case{ 48000.0, 3000.0 }, Case{ 96000.0, 3000.0 }, Case{ 44100.0, 8000.0 },
                           Case{ 96000.0, 700.0 }, Case{ 0.0, 1500.0 } })
    {
        const double rate = c.rate > 0.0 ? c.rate : 48000.0; // no rate known yet: taken as 48 kHz
        std::vector<float> tone (4096);
        for (size_t i = 0; i < tone.size(); ++i)
            tone[i] = 0.5f * (float)std::sin (2.0 * juce::MathConstants<double>::pi * c.hz * (double)i / rate);
        // Enough frames for the last rate's levels to fall below the tone's.
        for (int frame = 0; frame < 40; ++frame)
            tracker.update (tone.data(), (int)tone.size(), c.rate);
        const auto& levels = tracker.levels();
        const auto peak = (int)(std::max_element (levels.begin(), levels.end()) - levels.begin());
        EXPECT_NEAR (std::log2 (pointFrequency (peak) / c.hz), 0.0, 0.05) << c.rate << " " << c.hz;
    }
}

TEST (SibbetAnalyzerRules, SilencePlayingSettlesAndSoundAfterItShowsAtOnce)
{
    SpectrumTracker tracker;
    const std::vector<float> silence (4096, 0.0f);
    tracker.update (silence.data(), 4096, 48000.0);
    int frames = 0;
    for (; frames < 100 && tracker.update (silence.data(), 512, 48000.0); ++frames)
    {
    }
    EXPECT_LT (frames, 100) << "silence playing never settles";
    const auto settled = tracker.levels();
    EXPECT_FALSE (tracker.update (silence.data(), 512, 48000.0));

    // A short tone after the silence: the newest samples are not all zeros.
    std::vector<float> tone (600);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = 0.5f * (float)std::sin (2.0 * juce::MathConstants<double>::pi * 3000.0 * (double)i / 48000.0);
    tone.push_back (0.0f); // ending on a zero sample
    EXPECT_TRUE (tracker.update (tone.data(), (int)tone.size(), 48000.0));
    const auto& lifted = tracker.levels();
    EXPECT_GT (*std::max_element (lifted.begin(), lifted.end()),
               *std::max_element (settled.begin(), settled.end()) + 20.0f);
}

TEST (SibbetAnalyzerRules, BallisticsRiseAtOnceAndFallByThirtyPercent)
{
    Spectrum shown, fresh;
    shown.fill (-60.0f);
    fresh.fill (-60.0f);
    fresh[100] = -20.0f;
    EXPECT_TRUE (applyBallistics (shown, fresh));
    EXPECT_FLOAT_EQ (shown[100], 0.5f * -20.0f + 0.5f * -60.0f) << "risen at once, then smoothed";
    EXPECT_FLOAT_EQ (shown[0], -60.0f);

    shown.fill (-20.0f);
    fresh.fill (-60.0f);
    applyBallistics (shown, fresh);
    EXPECT_FLOAT_EQ (shown[120], -32.0f);

    shown.fill (-40.0f);
    fresh.fill (-40.05f);
    EXPECT_FALSE (applyBallistics (shown, fresh)) << "moves of 0.1 dB or less are no change";
}

TEST (SibbetAnalyzerRules, RideLineOnlyInsideItsRangeAndAwayFromTheEdges)
{
    const auto p = Plot::forSize (1100, 424);
    EXPECT_FALSE (rideLineY (p, -84.0f).has_value());
    EXPECT_FALSE (rideLineY (p, 6.0f).has_value());
    ASSERT_TRUE (rideLineY (p, -30.0f).has_value());
    EXPECT_FLOAT_EQ (*rideLineY (p, -30.0f), p.yOf (-68.0f));
    // -83.9 raw maps to -121.9 dBFS: clamped onto the bottom line, within 4 px of it.
    EXPECT_FALSE (rideLineY (p, -83.9f).has_value());
    // Near the top: raw 5.9 is -32.1 dBFS, well inside; a plot of 10 px has no room.
    EXPECT_FALSE (rideLineY (Plot::forSize (100, 26), -30.0f).has_value());
}

TEST (SibbetAnalyzerRules, FlashFadesOverSixTenthsOfASecond)
{
    EXPECT_EQ (flashAlpha (0.0), juce::roundToInt (0.55 * 255.0));
    EXPECT_EQ (flashAlpha (0.3), juce::roundToInt (0.55 * 0.25 * 255.0));
    EXPECT_EQ (flashAlpha (0.6), 0);
    EXPECT_EQ (flashAlpha (10.0), 0);
}

TEST (SibbetAnalyzerRules, EdgeLabels)
{
    EXPECT_EQ (edgeLabel (4500.0), "4.5k");
    EXPECT_EQ (edgeLabel (10000.0), "10.0k");
    EXPECT_EQ (edgeLabel (999.7), "999");
}
