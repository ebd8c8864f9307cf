#include "products/sibbet/SibbetAudioProcessor.h"
#include "products/sibbet/dsp/DetectorChain.h"
#include "tests/products/sibbet/SibbetTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

using sibbet::engine::DetectorChain;
using sibbet::engine::DetectorParams;

namespace
{
constexpr double kRate = 48000.0;
constexpr double kBinWidth = kRate / 256.0;

struct Tone
{
    double hz;
    float amplitude;
};

// Tones at whole kilohertz repeat every 48 samples, so every detector frame
// sees the same spectrum and every smoothed value settles exactly.
std::vector<float> tones (const std::vector<Tone>& list, int n, int offset = 0)
{
    std::vector<float> out ((size_t)n, 0.0f);
    for (int i = 0; i < n; ++i)
        for (const auto& t : list)
            out[(size_t)i] += t.amplitude * (float)std::sin (2.0 * M_PI * t.hz * (i + offset) / kRate);
    return out;
}

// |H1|^2 |H2|^2 of the BS.1770 K-weighting stages at f Hz, evaluated on the unit circle.
double kWeight (double f)
{
    const auto response = [f] (double b0, double b1, double b2, double a1, double a2)
    {
        const std::complex<double> z1 = std::polar (1.0, -2.0 * M_PI * std::max (f, 1.0) / kRate);
        return std::norm ((b0 + b1 * z1 + b2 * z1 * z1) / (1.0 + a1 * z1 + a2 * z1 * z1));
    };
    double k = std::tan (M_PI * 1681.974450955533 / kRate), q = 0.7071752369554196;
    const double vh = std::pow (10.0, 3.999843853973347 / 20.0), vb = std::pow (vh, 0.4996667741545416);
    double a0 = 1.0 + k / q + k * k;
    const double shelf =
        response ((vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
                  2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0);
    k = std::tan (M_PI * 38.13547087602444 / kRate);
    q = 0.5003270373238773;
    a0 = 1.0 + k / q + k * k;
    return shelf * response (1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0);
}

float levelDb (float amplitude)
{
    return amplitude > 0.0f ? std::max (20.0f * std::log10 (amplitude), -120.0f) : -120.0f;
}

float powerDb (double power)
{
    return power > 0.0 ? levelDb (std::sqrt ((float)power)) : -120.0f;
}

float gainOf (float db)
{
    return db <= -100.0f ? 0.0f : std::pow (10.0f, db / 20.0f);
}

// The detector's per-frame work written out from the frame's power spectrum:
// band and voice levels with their envelopes, centroid and flatness, the
// K-weighted programme level and the tilt, the ride, the score and the
// reduction request.
struct ReferenceDetector
{
    DetectorParams params;
    float bandEnvelope = 0.0f, voiceEnvelope = 0.0f, centroid = 0.0f, flatness = 0.0f, voiceHold = -120.0f;
    float total = 1.0e-12f, low = 1.0e-12f, high = 1.0e-12f, score = 0.0f, reduction = 0.0f;
    float band = -120.0f, ride = -120.0f;
    std::array<float, 129> k{};

    static float coefficient (double tau) { return (float)std::exp (-(48.0 / kRate) / tau); }

    explicit ReferenceDetector (const DetectorParams& p) : params (p)
    {
        for (int i = 0; i < 129; ++i)
            k[(size_t)i] = (float)kWeight (i * kBinWidth);
    }

    void frame (const std::array<float, 129>& P)
    {
        const auto bin = [] (double hz) { return (int)std::lround (hz / kBinWidth); };
        const int essLo = std::clamp (bin (params.bandLoHz), 1, 127);
        const int essHi = std::clamp (bin (params.bandHiHz), essLo + 1, 128);
        const auto sum = [&P] (int from, int to)
        {
            double s = 0.0;
            for (int i = from; i <= to; ++i)
                s += P[(size_t)i];
            return s;
        };
        const float C = powerDb (sum (essLo, essHi)),
                    voiceRaw = powerDb (sum (std::max (1, bin (150.0)), bin (2800.0)));
        double weighted = 0.0, upper = 0.0, logs = 0.0, flatPower = 0.0, kTotal = 0.0;
        for (int i = bin (2000.0); i <= 128; ++i)
        {
            weighted += i * (double)P[(size_t)i] * kBinWidth;
            upper += P[(size_t)i];
        }
        for (int i = essLo; i <= essHi; ++i)
        {
            logs += std::log ((double)P[(size_t)i] + 1.0e-20);
            flatPower += P[(size_t)i];
        }
        for (int i = 1; i <= 128; ++i)
            kTotal += (double)P[(size_t)i] * k[(size_t)i];
        const double n = essHi - essLo + 1;
        const float rawCentroid = upper <= 1.0e-12 ? 0.0f : (float)(weighted / upper);
        const float rawFlatness = flatPower / n <= 1.0e-20 ? 0.0f : (float)(std::exp (logs / n) / (flatPower / n));

        const float a = gainOf (C), kb = a > bandEnvelope ? coefficient (0.003) : coefficient (0.005);
        const float kf = coefficient (0.0035);
        bandEnvelope = (1.0f - kb) * a + kb * bandEnvelope;
        voiceEnvelope = (1.0f - kf) * gainOf (voiceRaw) + kf * voiceEnvelope;
        centroid = (1.0f - kf) * rawCentroid + kf * centroid;
        flatness = (1.0f - kf) * rawFlatness + kf * flatness;
        band = levelDb (bandEnvelope);
        const float V = levelDb (voiceEnvelope), kh = coefficient (0.4);
        voiceHold = V > voiceHold ? V : (1.0f - kh) * V + kh * voiceHold;

        const float k25 = (float)std::exp (-4.0 * 48.0 / kRate), k8 = coefficient (0.8);
        total = (1.0f - k25) * (float)kTotal + k25 * total;
        low = (1.0f - k8) * (float)sum (std::max (1, bin (150.0)), bin (1500.0)) + k8 * low;
        high = (1.0f - k8) * (float)sum (bin (3000.0), std::min (bin (9000.0), 128)) + k8 * high;
        const float U = powerDb (total), T = powerDb (low) - powerDb (high);
        ride = params.absoluteThreshold ? params.absThresholdDb
                                        : U - 20.0f + params.refCalDb - 0.9f * std::clamp (T - 6.0f, -14.0f, 14.0f);
        ride += params.thresholdOffsetDb;

        const auto c01 = [] (float x) { return std::clamp (x, 0.0f, 1.0f); };
        const auto sm = [] (float x) { return x * x * (3.0f - 2.0f * x); };
        const float h = c01 ((band - V + 8.0f) / 10.0f), g = c01 ((centroid - 3000.0f) / 1800.0f),
                    f = c01 ((flatness - 0.1f) / 0.18f);
        const float q = 1.7f - std::clamp (params.sensitivity, 0.0f, 100.0f) * 1.1f / 100.0f;
        const float raw = sm (c01 ((band - U + 55.0f) / 10.0f)) * std::pow (sm (g) * sm (h) * sm (f), q);
        const float ks = coefficient (0.03);
        score = raw > score ? raw : (1.0f - ks) * raw + ks * score;

        const float o = c01 ((band - ride) / 6.0f);
        const float x = std::max (0.0f, band - voiceHold - (0.06f * (100.0f - params.amount) + params.marginDb));
        const float request = std::min (x, params.rangeDb) * score * sm (o) * std::min (params.amount * 0.04f, 1.0f);
        const float kr = coefficient (0.035);
        reduction = request > reduction ? request : (1.0f - kr) * request + kr * reduction;
    }
};

// Hiss bursts (or steady hiss) over a voice tone, with a low tone and a high
// programme tone.
std::vector<float> scene (float hiss, float voice, float lowTone, float programme, bool steady = false)
{
    const auto bursts = steady ? std::vector<std::pair<int, int>>{ { 0, 48000 * 2 } }
                               : sibbet::test::Signals::every (7200, 3000, 13, 2400);
    auto x = sibbet::test::Signals::esses (48000 * 2, bursts, hiss, voice);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] += lowTone * (float)std::sin (2.0 * M_PI * 180.0 * (double)i / kRate) +
                programme * (float)std::sin (2.0 * M_PI * 16000.0 * (double)i / kRate);
    return x;
}

DetectorParams relative (float refCal, float offset = 0.0f)
{
    DetectorParams p;
    p.refCalDb = refCal;
    p.thresholdOffsetDb = offset;
    return p;
}
} // namespace

// Frame by frame, the detector's levels, ride, score and reduction against
// their formulas evaluated on the frame's power spectrum: the K-weighted
// programme level and the tilt with its clamp, the ride calibration and
// offset, the presence window, the sensitivity exponent and the amount slope.
TEST (SibbetDetectorFormulas, FramesFollowTheFormulas)
{
    struct Case
    {
        const char* what;
        std::vector<float> signal;
        DetectorParams params;
        bool scores = true, reduces = true;
    };
    // Bright: esses score fully. Voiced: the voice band holds the score back,
    // so the sensitivity exponent shows. Dark: the tilt clamps (and no ess
    // scores). Under a programme: the presence window is partly open.
    const auto bright = scene (0.5f, 0.02f, 0.0f, 0.0f), voiced = scene (0.3f, 0.05f, 0.0f, 0.0f),
               dark = scene (0.2f, 0.15f, 0.6f, 0.0f), underProgramme = scene (0.02f, 0.0f, 0.0f, 0.3f, true);
    auto sensitive = relative (0.0f);
    sensitive.sensitivity = 100.0f;
    auto dull = relative (0.0f);
    dull.sensitivity = 0.0f;
    auto gentle = relative (-6.0f);
    gentle.amount = 40.0f;
    gentle.rangeDb = 12.0f;
    auto light = relative (-10.0f);
    light.amount = 10.0f;
    DetectorParams absolute;
    absolute.absoluteThreshold = true;
    absolute.absThresholdDb = -20.0f;
    absolute.thresholdOffsetDb = 2.0f;
    auto narrow = relative (3.0f, -2.0f);
    narrow.bandLoHz = 5500.0f;
    narrow.bandHiHz = 8200.0f;

    const Case cases[] = {
        { "bright, relative", bright, relative (0.0f) },
        { "bright, calibrated up", bright, relative (7.5f) },
        { "bright, calibrated down with an offset", bright, relative (-4.5f, -3.0f) },
        { "dark, tilt clamped", dark, relative (2.0f), false, false },
        { "ess under a loud programme", underProgramme, relative (0.0f), true, false },
        { "voiced, sensitivity 100", voiced, sensitive, true, false },
        { "voiced, sensitivity 0", voiced, dull, true, false },
        { "amount 40, range 12", bright, gentle },
        { "amount 10", bright, light },
        { "absolute with an offset", bright, absolute },
        { "a narrower band", bright, narrow },
    };
    std::vector<float> meanScores;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        DetectorChain d;
        d.prepare (kRate, false);
        d.resetRunningValues();
        d.setParams (c.params);
        d.setBand (c.params.bandLoHz, c.params.bandHiHz);
        ReferenceDetector reference (c.params);
        float worstRide = 0.0f, worstScore = 0.0f, worstReduction = 0.0f, worstBand = 0.0f, worstHold = 0.0f;
        float scores = 0.0f, reductions = 0.0f;
        for (size_t i = 0; i + 48 <= c.signal.size(); i += 48)
        {
            d.process (c.signal.data() + i, 48);
            reference.frame (d.powerSpectrum());
            worstRide = std::max (worstRide, std::abs (d.rideDb() - reference.ride));
            worstScore = std::max (worstScore, std::abs (d.essScore() - reference.score));
            worstReduction = std::max (worstReduction, std::abs (d.reductionDb() - reference.reduction));
            worstBand = std::max (worstBand, std::abs (d.bandLevelDb() - reference.band));
            worstHold = std::max (worstHold, std::abs (d.voiceHoldDb() - reference.voiceHold));
            scores += reference.score;
            reductions += reference.reduction;
        }
        EXPECT_LT (worstRide, 0.01f);
        EXPECT_LT (worstScore, 2.0e-3f);
        EXPECT_LT (worstReduction, 0.01f);
        EXPECT_LT (worstBand, 0.01f);
        EXPECT_LT (worstHold, 0.01f);
        if (c.scores)
            EXPECT_GT (scores, 10.0f); // the case scores esses
        if (c.reduces)
            EXPECT_GT (reductions, 10.0f); // and asks for a reduction
        meanScores.push_back (scores);
    }
    EXPECT_GT (meanScores[5], meanScores[6] * 1.2f); // the exponent moved the voiced score
}

// Once the ess stops and its raw score is 0, the score falls by
// exp(-hop / 30 ms) per frame.
TEST (SibbetDetectorFormulas, ScoreReleasesOverThirtyMilliseconds)
{
    DetectorChain d;
    d.prepare (kRate, false);
    d.resetRunningValues();
    const auto ess = sibbet::test::Signals::hissNoise (48 * 500, 0.5f);
    d.process (ess.data(), (int)ess.size());
    ASSERT_GT (d.essScore(), 0.3f);

    const std::vector<float> silence (48, 0.0f);
    std::vector<float> scores;
    for (int frame = 0; frame < 60; ++frame)
    {
        d.process (silence.data(), 48);
        scores.push_back (d.essScore());
    }
    const double k = std::exp (-(48.0 / kRate) / 0.03);
    for (size_t i = 20; i < scores.size(); ++i)
        EXPECT_NEAR (scores[i] / scores[i - 1], k, 1.0e-4) << i;
    EXPECT_GT (scores.back(), 0.01f);
}

// The pending ess enters the ring when the next unmerged one ends, and only
// when it spans at least 10 ms with at least 8 ms active. Single esses of
// several lengths, merged pairs and esses trailing off half-scored (a long
// span with little activity) are held against that rule.
TEST (SibbetDetectorFormulas, EventsEnterTheRingWhenLongAndActiveEnough)
{
    // A loud programme tone above the band; the ess band rises from a floor
    // 17.5 dB below the bursts, so no burst counts as a click.
    const auto hiss = sibbet::test::Signals::hissNoise (48000 * 8, 1.0f, 7);
    std::vector<float> signal (hiss.size());
    struct Burst
    {
        int start, length; // samples
        float level;
    };
    std::vector<Burst> bursts;
    int at = 4800;
    for (int ms : { 2, 4, 6, 7, 8, 9, 14 }) // single esses
    {
        bursts.push_back ({ at, ms * 48, 0.03f });
        at += 4800;
    }
    for (int ms : { 3, 5 }) // pairs 15 ms apart, merged
    {
        bursts.push_back ({ at, ms * 48, 0.03f });
        bursts.push_back ({ at + ms * 48 + 15 * 48, ms * 48, 0.03f });
        at += 4800;
    }
    for (float tail : { 0.012f, 0.0123f, 0.0126f, 0.0129f, 0.0132f }) // a short ess trailing off half-scored
    {
        bursts.push_back ({ at, 2 * 48, 0.03f });
        bursts.push_back ({ at + 2 * 48, 20 * 48, tail });
        at += 4800;
    }
    bursts.push_back ({ at, 40 * 48, 0.03f }); // lets the last one in
    bursts.push_back ({ at + 4800, 40 * 48, 0.03f });
    for (size_t i = 0; i < signal.size(); ++i)
    {
        float level = 0.004f;
        for (const auto& b : bursts)
            if ((int)i >= b.start && (int)i < b.start + b.length)
                level = b.level;
        signal[i] = level * hiss[i] + 0.3f * (float)std::sin (2.0 * M_PI * 20000.0 * (double)i / kRate);
    }

    DetectorChain d;
    d.prepare (kRate, false);
    d.resetRunningValues();
    bool hadPending = false;
    sibbet::engine::DetectorEvent last;
    int accepted = 0, refused = 0, shortOnly = 0, idleOnly = 0;
    for (size_t i = 0; i + 48 <= signal.size(); i += 48)
    {
        const auto before = d.totalEvents();
        d.process (signal.data() + i, 48);
        const bool replaced = d.hasPendingEvent() && (!hadPending || d.pendingEvent().start != last.start);
        if (replaced && hadPending)
        {
            const bool longEnough = last.end - last.start >= 0.01 && last.active >= 0.008;
            EXPECT_EQ (d.totalEvents() - before, longEnough ? 1 : 0)
                << "span " << last.end - last.start << " s, active " << last.active << " s";
            (longEnough ? accepted : refused) += 1;
            shortOnly += last.end - last.start < 0.01 && last.active >= 0.008 ? 1 : 0;
            idleOnly += last.end - last.start >= 0.01 && last.active < 0.008 ? 1 : 0;
        }
        hadPending = d.hasPendingEvent();
        if (hadPending)
            last = d.pendingEvent();
    }
    EXPECT_GE (accepted, 4);
    EXPECT_GE (refused, 3);
    EXPECT_GE (shortOnly, 1); // refused for its span alone
    EXPECT_GE (idleOnly, 1);  // refused for its active time alone
}

// LEARN's ride calibration reaches the detector: in the relative ride it
// moves the published ride level dB for dB; the absolute ride ignores it.
TEST (SibbetDetectorFormulas, RideCalibrationMovesTheRelativeRide)
{
    const auto signal = tones ({ { 1000.0, 0.1f }, { 6000.0, 0.05f }, { 8000.0, 0.05f } }, 48000);
    const auto rideWith = [&signal] (float refCal, bool absolute)
    {
        SibbetAudioProcessor p;
        sibbet::test::setValue (p, "thresholdMode", absolute ? 1.0f : 0.0f);
        p.refCalDb = refCal;
        p.prepareToPlay (kRate, 480);
        sibbet::test::run (p, { signal, signal }, 480);
        return p.rideDb.load();
    };
    EXPECT_NEAR (rideWith (6.5f, false) - rideWith (0.0f, false), 6.5f, 1.0e-3f);
    EXPECT_NEAR (rideWith (-9.0f, false) - rideWith (0.0f, false), -9.0f, 1.0e-3f);
    EXPECT_EQ (rideWith (6.5f, true), rideWith (0.0f, true));
}
