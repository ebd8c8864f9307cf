#include "products/daskel/analysis/VoiceMeasure.h"
#include "products/daskel/analysis/AnalysisEngine.h"
#include "tests/products/daskel/DaskelMatchHelpers.h"

#include <gtest/gtest.h>

#include <complex>

using namespace daskel::test;
using namespace daskel::analysis;

namespace
{
constexpr double kMeasureRate = 48000.0;

// The magnitude in dB of an impulse response at one frequency.
double responseDbAt (const float* h, int n, double f, double fs)
{
    std::complex<double> sum;
    for (int i = 0; i < n; ++i)
        sum += (double)h[i] * std::polar (1.0, -2.0 * juce::MathConstants<double>::pi * f * i / fs);
    return 20.0 * std::log10 (std::abs (sum));
}
} // namespace

TEST (DaskelVoiceMeasure, SungNotesMeasureAsAHardTunedVoice)
{
    const auto voice = bufferOf (sungNotes (kMeasureRate, 12.0), 2);
    const auto p = measureVoice (voice, kMeasureRate, 0, {});
    EXPECT_GT (p.confidence, 0.5f);
    EXPECT_EQ (p.version, 2);
    EXPECT_EQ (p.tuneStyle, 2); // synthetic notes hold their pitch exactly
    EXPECT_GT (p.noteSeconds, 7.0f);
    EXPECT_LT (p.noteSeconds, 10.2f); // 9.6 s sung; the tracker hears a little past each note
    EXPECT_GT (p.activeSeconds, 8.0f);
    EXPECT_GE (p.bandBreadth, 10);
    EXPECT_GT (p.voicedFraction, 0.8f);
    EXPECT_NEAR (p.refLoudnessLufs, -25.0f, 10.0f);
    EXPECT_GT (p.crestDb, 3.0f);

    // The same with source 1 is 0.55 / 0.9 as confident, and as a take 0.8 / 0.9.
    EXPECT_NEAR (measureVoice (voice, kMeasureRate, 1, {}).confidence, p.confidence * 0.55f / 0.9f, 1.0e-5f);
    EXPECT_NEAR (measureVoice (voice, kMeasureRate, 2, {}).confidence, p.confidence * 0.8f / 0.9f, 1.0e-5f);
}

TEST (DaskelVoiceMeasure, ShortSilentAndStoppedRecordings)
{
    // Under 3 s: no short-term value, so the defaults with the source stamped.
    const auto shortTake = measureVoice (bufferOf (sungNotes (kMeasureRate, 2.5)), kMeasureRate, 2, {});
    EXPECT_EQ (shortTake.version, 2);
    EXPECT_EQ (shortTake.source, 2);
    EXPECT_EQ (shortTake.confidence, 0.0f);
    EXPECT_FLOAT_EQ (shortTake.refLoudnessLufs, -23.0f);

    const auto silence = measureVoice (bufferOf (std::vector<float> (480000, 0.0f)), kMeasureRate, 0, {});
    EXPECT_EQ (silence.confidence, 0.0f);

    // Inverted channels cancel in the mono sum.
    auto inverted = bufferOf (sungNotes (kMeasureRate, 6.0), 2);
    inverted.applyGain (1, 0, inverted.getNumSamples(), -1.0f);
    EXPECT_EQ (measureVoice (inverted, kMeasureRate, 0, {}).confidence, 0.0f);

    // A stop gives the plain default profile.
    int asked = 0;
    const auto stopped =
        measureVoice (bufferOf (sungNotes (kMeasureRate, 6.0)), kMeasureRate, 2, [&] { return ++asked > 3; });
    EXPECT_EQ (stopped.source, 0);
    EXPECT_EQ (stopped.confidence, 0.0f);
    EXPECT_GT (asked, 3);
}

TEST (DaskelVoiceMeasure, TuneStyleThresholds)
{
    struct Case
    {
        double noteSeconds, cents;
        int style;
    };
    for (const auto& c : { Case{ 3.0, 11.9, 2 }, Case{ 3.0, 12.0, 1 }, Case{ 3.0, 13.9, 1 }, Case{ 3.0, 14.0, 0 },
                           Case{ 1.9, 5.0, 0 }, Case{ 2.0, 5.0, 2 } })
        EXPECT_EQ (tuneStyleFor (c.noteSeconds, c.cents), c.style) << c.noteSeconds << " s, " << c.cents << " cents";
}

// Two high-pass and two low-pass sections, each 6 dB down at its corner.
TEST (DaskelVoiceMeasure, VocalFocusCorners)
{
    struct Case
    {
        double fs, low, high;
    };
    for (const auto& c : { Case{ 8000.0, 90.0, 3800.0 }, Case{ 48000.0, 90.0, 14000.0 } })
    {
        const int n = 1 << 16;
        juce::AudioBuffer<float> impulse (2, n);
        impulse.clear();
        impulse.setSample (0, 0, 1.0f);
        impulse.setSample (1, 0, 1.0f);
        applyVocalFocus (impulse, c.fs, {});
        const float* h = impulse.getReadPointer (0);
        EXPECT_NEAR (responseDbAt (h, n, c.low, c.fs), -11.96, 0.1) << c.fs;
        EXPECT_NEAR (responseDbAt (h, n, c.high, c.fs), -11.96, 0.1) << c.fs;
        EXPECT_NEAR (responseDbAt (h, n, 1000.0, c.fs), 0.0, 0.2) << c.fs;
        for (int i = 0; i < n; i += 997)
            ASSERT_EQ (impulse.getSample (1, i), h[i]);
    }
}

TEST (DaskelVoiceMeasure, FivePhraseEndsAndTheirTails)
{
    // Five 1.2 s phrases, each ending in a 0.5 s decaying tail, 1 s apart.
    const double fs = 16000.0;
    std::vector<float> x ((size_t)(fs * 13.0), 0.0f);
    for (int phrase = 0; phrase < 5; ++phrase)
    {
        const int start = (int)((0.5 + phrase * 2.5) * fs);
        for (int i = 0; i < (int)(1.7 * fs); ++i)
        {
            const double t = i / fs;
            const double level = t < 1.2 ? 0.5 : 0.5 * 0.3 * std::pow (10.0, -(t - 1.2) * 40.0 / 20.0);
            x[(size_t)(start + i)] = (float)(level * std::sin (2.0 * juce::MathConstants<double>::pi * 220.0 * t));
        }
    }
    Profile p;
    measureSpace (x.data(), (int)x.size(), fs, p, {});
    EXPECT_FLOAT_EQ (p.spaceConfidence, 0.625f);
    EXPECT_GT (p.wetRatio, 0.0f);
    EXPECT_NEAR (p.decayEstimateS, 1.5f, 0.3f); // 40 dB a second: 60 dB in 1.5 s

    // A sixth phrase caps the confidence at 0.7; 0.9 s writes nothing.
    Profile capped;
    std::vector<float> six (x);
    six.resize ((size_t)(fs * 16.0), 0.0f);
    std::copy (x.begin() + (int)(0.5 * fs), x.begin() + (int)(3.0 * fs), six.begin() + (int)(13.0 * fs));
    measureSpace (six.data(), (int)six.size(), fs, capped, {});
    EXPECT_FLOAT_EQ (capped.spaceConfidence, 0.7f);

    Profile untouched;
    untouched.sibTransientRate = -1.0f;
    measureSpace (x.data(), (int)(0.9 * fs), fs, untouched, {});
    EXPECT_EQ (untouched.sibTransientRate, -1.0f);
    measureSpace (x.data(), (int)(1.0 * fs), fs, untouched, {});
    EXPECT_NE (untouched.sibTransientRate, -1.0f);
    EXPECT_EQ (untouched.spaceConfidence, 0.0f);
}

// A full mix barely has a quiet block; an acapella has many; in between the hint decides.
TEST (DaskelVoiceMeasure, FullMixDecision)
{
    std::vector<float> mix ((size_t)(kMeasureRate * 8.0));
    for (size_t i = 0; i < mix.size(); ++i)
        mix[i] = 0.2f * std::sin ((float)i * 0.05f) + 0.05f * noise (0, (int)i);
    const double mixQuiet = quietFraction (bufferOf (mix, 2), kMeasureRate);
    EXPECT_LT (mixQuiet, 0.04);
    const double sungQuiet = quietFraction (bufferOf (sungNotes (kMeasureRate, 8.0, 0.3, 0.3)), kMeasureRate);
    EXPECT_GT (sungQuiet, 0.12);
    EXPECT_EQ (quietFraction (bufferOf (std::vector<float> (40000, 0.1f)), kMeasureRate), 0.0); // under 1 s

    struct Case
    {
        double quiet;
        bool hint, isMix;
    };
    for (const auto& c : { Case{ 0.039, false, true }, Case{ 0.04, false, false }, Case{ 0.04, true, true },
                           Case{ 0.12, true, true }, Case{ 0.12, false, false }, Case{ 0.121, true, false } })
        EXPECT_EQ (AnalysisEngine::decideFullMix (c.quiet, c.hint), c.isMix) << c.quiet << " " << c.hint;
}
