/*
 * Checks an ess detector by feeding it synthetic signals and reading back its levels, scores,
 * events and band bins. Each case pairs a sample rate with a check, and the loop at the end hands
 * that check a new DetectorChain, prepared at the rate and with its running values reset, so no
 * case depends on another. Checks that need audio send it through feed, which gathers peaks and
 * last readings. Parameters are set before the audio they are meant to affect.
 */
#include "products/sibbet/dsp/DetectorChain.h"
#include "tests/products/sibbet/SibbetTestHelpers.h"

#include <gtest/gtest.h>

#include <functional>

using sibbet::engine::DetectorChain;
using sibbet::engine::DetectorParams;
using sibbet::test::Signals;

namespace
{
// scoreSum adds one score per chunk, so it grows with the signal's length as well as with the
// scores: compare sums only between signals of equal length. The maxima start at 0, so a reading
// below 0 would not show in them.
struct Run
{
    float maxScore = 0.0f;
    double scoreSum = 0.0;
    float maxReduction = 0.0f;
    float lastBandDb = 0.0f, lastRideDb = 0.0f;
};

Run feed (DetectorChain& d, const std::vector<float>& signal)
{
    Run r;
    // The last chunk takes what is left, so a signal of 100 samples goes in as 48, 48 and 4. An
    // empty signal processes nothing and the last readings are the detector's present ones.
    for (size_t i = 0; i < signal.size(); i += 48)
    {
        d.process (signal.data() + i, (int)std::min<size_t> (48, signal.size() - i));
        r.maxScore = std::max (r.maxScore, d.essScore());
        r.scoreSum += d.essScore();
        r.maxReduction = std::max (r.maxReduction, d.reductionDb());
    }
    r.lastBandDb = d.bandLevelDb();
    r.lastRideDb = d.rideDb();
    return r;
}

DetectorParams absoluteRide()
{
    DetectorParams p;
    p.absoluteThreshold = true;
    p.absThresholdDb = -60.0f;
    return p;
}
} // namespace

TEST (SibbetDetector, Cases)
{
    struct Case
    {
        const char* name;
        double rate;
        std::function<void (DetectorChain&)> check;
    };

    const Case cases[] = {
        { "silence", 48000.0,
          [] (DetectorChain& d)
          {
              const auto r = feed (d, std::vector<float> (48000, 0.0f));
              EXPECT_EQ (r.lastBandDb, -120.0f);
              EXPECT_EQ (d.voiceHoldDb(), -120.0f);
              EXPECT_EQ (r.maxScore, 0.0f);
              EXPECT_EQ (r.maxReduction, 0.0f);
              EXPECT_FALSE (d.hasPendingEvent());
              EXPECT_EQ (d.totalEvents(), 0);
          } },
        { "a click is dropped, an ess of the same hiss is kept", 48000.0,
          [] (DetectorChain& d)
          {
              d.setParams (absoluteRide());
              feed (d, Signals::esses (24000, { { 4800, 96 } }, 0.9f, 0.0f));
              // 96 samples are 2 ms, the 2880 below are 60 ms. Nothing may be pending here, or the
              // check after the second signal would prove nothing, as the detector is not reset in
              // between.
              EXPECT_FALSE (d.hasPendingEvent());
              feed (d, Signals::esses (24000, { { 4800, 2880 } }, 0.9f, 0.0f));
              EXPECT_TRUE (d.hasPendingEvent());
          } },
        { "esses 20 ms apart merge", 48000.0,
          [] (DetectorChain& d)
          {
              // Two 50 ms esses 20 ms apart, then a third that lets the merged one into the ring.
              feed (d, Signals::esses (48000, { { 4800, 2400 }, { 8160, 2400 }, { 28800, 2400 } }));
              // Leaves the check before ringEvent (0) is read from an empty ring. The merged event
              // runs from 4800 / 48000 = 0.1 s to (8160 + 2400) / 48000 = 0.22 s.
              ASSERT_EQ (d.totalEvents(), 1);
              const auto& merged = d.ringEvent (0);
              EXPECT_NEAR (merged.start, 0.1, 0.006);
              EXPECT_NEAR (merged.end, 0.22, 0.008);
              EXPECT_GT (merged.active, 0.09);
              EXPECT_GT (merged.centroidHz, 3000.0f);
          } },
        { "band bins at 44.1 kHz", 44100.0,
          [] (DetectorChain& d)
          {
              EXPECT_EQ (d.essLowBin(), 26);
              EXPECT_EQ (d.essHighBin(), 58);
          } },
        { "band bins at 96 kHz", 96000.0,
          [] (DetectorChain& d)
          {
              EXPECT_EQ (d.essLowBin(), 12);
              EXPECT_EQ (d.essHighBin(), 27);
          } },
        { "a band too narrow is widened to two bins", 48000.0,
          [] (DetectorChain& d)
          {
              // A bin is 187.5 Hz wide here, so 5000 Hz (26.67) and 5010 Hz (26.72) both round to
              // bin 27 and the upper edge has to move to 28.
              d.setBand (5000.0f, 5010.0f);
              EXPECT_EQ (d.essLowBin(), 27);
              EXPECT_EQ (d.essHighBin(), 28);
              d.setBand (16000.0f, 20000.0f);
              EXPECT_EQ (d.essLowBin(), 85);
              EXPECT_EQ (d.essHighBin(), 107);
          } },
        { "absolute threshold with offset +3", 48000.0,
          [] (DetectorChain& d)
          {
              DetectorParams p;
              p.absoluteThreshold = true;
              p.absThresholdDb = -30.0f;
              p.thresholdOffsetDb = 3.0f;
              d.setParams (p);
              EXPECT_EQ (feed (d, Signals::hissNoise (4800, 0.3f)).lastRideDb, -27.0f);
          } },
        { "sensitivity 100 % scores higher than 0 %", 48000.0,
          [] (DetectorChain& d)
          {
              // The voice tone keeps the ess-against-voice feature partial.
              const auto signal = Signals::esses (48000, Signals::every (9600, 2400, 4), 0.3f, 0.05f);
              DetectorParams p;
              p.sensitivity = 0.0f;
              d.setParams (p);
              const auto low = feed (d, signal);
              d.prepare (48000.0, false);
              d.resetRunningValues();
              p.sensitivity = 100.0f;
              d.setParams (p);
              const auto high = feed (d, signal);
              // Without this floor a low run that scored nothing would let any high score above 0
              // pass the ratio below.
              EXPECT_GT (low.scoreSum, 1.0);
              EXPECT_GT (high.scoreSum, low.scoreSum * 2.0);
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        DetectorChain d;
        d.prepare (c.rate, false);
        d.resetRunningValues();
        c.check (d);
    }
}
