/*
 * Scores how ess-like the signal is, frame by frame, and derives from that a gain reduction in dB.
 * process() feeds samples to the frame processor, which calls analyseFrame() with a spectrum; that
 * updates the smoothed levels, the threshold (the ride), the score and the reduction, then hands
 * them to trackEvents(), which groups frames into events. prepare() sets the bins and coefficients
 * for the sample rate and must come before setBand(), since it puts the default band back. The
 * envelopes, voice hold and onset ring are cleared in resetRunningValues() instead.
 */
#include "products/sibbet/dsp/DetectorChain.h"

#include "products/sibbet/dsp/KWeighting.h"
#include "products/sibbet/dsp/PowerSums.h"
#include "products/sibbet/dsp/SpectralMath.h"
#include "shared/dsp/core/SimdClones.h"

#include <algorithm>
#include <cmath>

namespace sibbet::engine
{
namespace
{
// The share of the old value a one-pole smoother keeps per hop: after tauSeconds, about 37 % of a
// step is still to go.
float coefficient (double hopSeconds, double tauSeconds)
{
    return (float)std::exp (-hopSeconds / tauSeconds);
}

int roundBin (float hz, float binWidth) noexcept
{
    return (int)std::lround (hz / binWidth);
}

} // namespace

DetectorChain::DetectorChain()
{
    prepare (48000.0, false);
}

// Stopping at 127 leaves room for a high bin above it, so the clamp in highBinFor never gets
// crossed limits. With 100 Hz bins, 16000 Hz gives 160, held to 127, and the high bin is then 128.
int DetectorChain::lowBinFor (float loHz, float binWidth) noexcept
{
    return std::clamp (roundBin (loHz, binWidth), 1, 127);
}

int DetectorChain::highBinFor (float hiHz, float binWidth, int lowBin) noexcept
{
    return std::clamp (roundBin (hiHz, binWidth), lowBin + 1, 128);
}

void DetectorChain::prepare (double sampleRate, bool capture)
{
    capturing = capture;
    rate = sampleRate;
    hopSeconds = FrameProcessor::hop / sampleRate;

    scoreRelease = coefficient (hopSeconds, 0.03);
    voiceHoldRelease = coefficient (hopSeconds, 0.4);
    reductionRelease = coefficient (hopSeconds, 0.035);
    bandAttack = coefficient (hopSeconds, 0.003);
    bandRelease = coefficient (hopSeconds, 0.005);
    featureCoef = coefficient (hopSeconds, 0.0035);

    bw = (float)(sampleRate / FrameProcessor::fftLength);
    // Below about 5.6 kHz the fixed bands would reach past the last bin.
    const auto lastBin = [] (int bin) { return std::min (bin, numBins - 1); };
    voiceLo = std::max (1, roundBin (150.0f, bw));
    voiceHi = lastBin (roundBin (2800.0f, bw));
    centroidStart = lastBin (roundBin (2000.0f, bw));
    essLo = lowBinFor (4500.0f, bw);
    essHi = highBinFor (10000.0f, bw, essLo);
    fillKWeightingTable (kWeights.data(), numBins, FrameProcessor::fftLength, sampleRate);
    lowLo = std::max (1, roundBin (150.0f, bw));
    lowHi = lastBin (roundBin (1500.0f, bw));
    highLo = lastBin (roundBin (3000.0f, bw));
    highHi = std::min (roundBin (9000.0f, bw), 128);
    // The same as a time constant of 0.25 s.
    coef025 = (float)std::exp (-4.0 * hopSeconds);
    coef08 = coefficient (hopSeconds, 0.8);
    smoothedTotal = smoothedLow = smoothedHigh = 1.0e-12f;

    eventOpen = false;
    pendingValid = false;
    quiet = 0.0;
    ringWriteIndex = 0;
    totalCount = 0;
    records.clear();
    // Reserved here so that push_back in analyseFrame need not allocate during the first 65536
    // frames.
    if (capturing)
        records.reserve (65536);
    scoreEnvelope = 0.0f;
    frameCounter = 0;
    outBandLevelDb = outVoiceHoldDb = outRideDb = -120.0f;
    outEssScore = outReductionDb = 0.0f;

    // The callback holds this object's address, so it is tied to this instance.
    frames.setFrameCallback ([this] (float* spectrum) { analyseFrame (spectrum); });
    frames.setAnalysisOnly (true);
}

void DetectorChain::resetRunningValues() noexcept
{
    frames.reset();
    bandEnvelope = voiceEnvelope = 0.0f;
    centroid = flatness = 0.0f;
    reduction = 0.0f;
    voiceHold = -120.0f;
    onsetRing.fill (-120.0f);
    onsetIndex = 0;
    smoothedTotal = smoothedLow = smoothedHigh = 1.0e-12f;
    eventOpen = false;
    ringWriteIndex = 0;
    totalCount = 0;
}

void DetectorChain::setBand (float loHz, float hiHz) noexcept
{
    essLo = lowBinFor (loHz, bw);
    essHi = highBinFor (hiHz, bw, essLo);
}

// The frame processor needs somewhere to write its output, so the input is cut into pieces no
// longer than discard, whose content is not used.
void DetectorChain::process (const float* samples, int count) noexcept
{
    while (count > 0)
    {
        const int n = std::min (count, (int)discard.size());
        frames.process (samples, discard.data(), n);
        samples += n;
        count -= n;
    }
}

TALVANE_SIMD_CLONES void DetectorChain::analyseFrame (float* spectrum) noexcept
{
    // Seconds since prepare(); resetRunningValues() does not restart this clock.
    const double t = (double)frameCounter * hopSeconds;

    for (int i = 0; i < numBins; ++i)
    {
        const float re = spectrum[2 * i], im = spectrum[2 * i + 1];
        power[(size_t)i] = re * re + im * im;
    }
    const float* powers = power.data();
    const auto powerSum = [powers] (int from, int to) { return sumOfPowers (powers, from, to); };
    // Band limits are inclusive bins while the sum's end is exclusive, hence the + 1.
    const double essPower = powerSum (essLo, essHi + 1);
    const double voicePower = powerSum (voiceLo, voiceHi + 1);

    const int upperStart = std::max (centroidStart, 0);
    double upperPower = 0.0, weightedBins = 0.0;
    sumsOfPowersAndBinPowers (powers, upperStart, numBins, bw, upperPower, weightedBins);
    double logSum = 0.0, flatPower = 0.0;
    int flatCount = 0;
    // Flatness is measured where the band lies above 2 kHz. If the whole band is below that, no
    // bin is counted and the flatness comes out as 0.
    const int flatFrom = std::max ({ centroidStart, essLo, 0 });
    std::array<double, numBins> logs;
    if (essHi >= flatFrom)
        logsOfPowers (powers + flatFrom, logs.data() + flatFrom, essHi + 1 - flatFrom);
    for (int i = flatFrom; i <= essHi; ++i)
    {
        const double p = power[(size_t)i];
        logSum += logs[(size_t)i];
        flatPower += p;
        ++flatCount;
    }

    const float bandRawDb = amplitudeDb ((float)essPower);
    const float voiceRawDb = amplitudeDb ((float)voicePower);
    const float rawCentroid = upperPower <= 1.0e-12 ? 0.0f : (float)(weightedBins / upperPower);
    const double n = std::max (1, flatCount);
    const double meanPower = flatPower / n;
    // Geometric over arithmetic mean: near 1 for noise, near 0 for a few strong partials. Powers 1
    // and 4 give 2 / 2.5 = 0.8. Near silence it is set to 0 rather than divided.
    const float rawFlatness = meanPower <= 1.0e-20 ? 0.0f : (float)(std::exp (logSum / n) / meanPower);

    // The slot about to be overwritten holds the level from four frames ago, so this is the rise
    // over four hops.
    const float onsetDb = bandRawDb - onsetRing[(size_t)onsetIndex];
    onsetRing[(size_t)onsetIndex] = bandRawDb;
    onsetIndex = (onsetIndex + 1) % 4;

    const float bandAmplitude = gainFromDb (bandRawDb);
    const float kBand = bandAmplitude > bandEnvelope ? bandAttack : bandRelease;
    bandEnvelope = (1.0f - kBand) * bandAmplitude + kBand * bandEnvelope;
    voiceEnvelope = (1.0f - featureCoef) * gainFromDb (voiceRawDb) + featureCoef * voiceEnvelope;
    centroid = (1.0f - featureCoef) * rawCentroid + featureCoef * centroid;
    flatness = (1.0f - featureCoef) * rawFlatness + featureCoef * flatness;

    const float bandDb = levelDb (bandEnvelope);
    const float voiceDb = levelDb (voiceEnvelope);
    // Jumps up at once but sinks with a 0.4 s time constant, so the voice level before an ess
    // still serves as the reference during it.
    voiceHold = voiceDb > voiceHold ? voiceDb : (1.0f - voiceHoldRelease) * voiceDb + voiceHoldRelease * voiceHold;

    const double weighted = sumOfWeightedPowers (powers, kWeights.data(), 1, numBins);
    const double low = powerSum (lowLo, lowHi + 1);
    const double high = powerSum (highLo, highHi + 1);
    smoothedTotal = (1.0f - coef025) * (float)weighted + coef025 * smoothedTotal;
    smoothedLow = (1.0f - coef08) * (float)low + coef08 * smoothedLow;
    smoothedHigh = (1.0f - coef08) * (float)high + coef08 * smoothedHigh;
    const float programDb = amplitudeDb (smoothedTotal);
    const float tiltDb = amplitudeDb (smoothedLow) - amplitudeDb (smoothedHigh);

    // The darker the voice (more low than high energy), the lower the ride.
    float ride = params.absoluteThreshold
                     ? params.absThresholdDb
                     : programDb - 20.0f + params.refCalDb - 0.9f * std::clamp (tiltDb - 6.0f, -14.0f, 14.0f);
    // The offset moves both kinds of threshold. In relative mode, a programme at -20 dB with a 12
    // dB tilt and no calibration gives -20 - 20 - 0.9 * 6 = -45.4 dB; the clamp keeps the tilt's
    // share within 12.6 dB either way.
    ride += params.thresholdOffsetDb;

    const float h = clamp01 ((bandDb - voiceDb + 8.0f) / 10.0f);
    const float g = clamp01 ((centroid - 3000.0f) / 1800.0f);
    const float f = clamp01 ((flatness - 0.1f) / 0.18f);
    // The exponent runs from 1.7 at sensitivity 0 to 0.6 at 100. A feature product of 0.5 thus
    // scores about 0.31 at the lowest setting and 0.66 at the highest.
    const float q = 1.7f - std::clamp (params.sensitivity, 0.0f, 100.0f) * 1.1f / 100.0f;
    const float presence = clamp01 ((bandDb - programDb + 55.0f) / 10.0f);
    // The features multiply, so one at zero vetoes the frame however strong the others are.
    const float rawScore = smoothstep (presence) * std::pow (smoothstep (g) * smoothstep (h) * smoothstep (f), q);
    scoreEnvelope =
        rawScore > scoreEnvelope ? rawScore : (1.0f - scoreRelease) * rawScore + scoreRelease * scoreEnvelope;

    // Amount 100 % removes the band's excess over the held voice plus 2 dB;
    // each 1 % less keeps 0.06 dB more, and below 25 % the request scales down.
    const float over = bandDb - ride;
    const float o = clamp01 (over / 6.0f);
    const float excess = std::max (0.0f, bandDb - voiceHold - (0.06f * (100.0f - params.amount) + params.marginDb));
    // With an excess of 8 dB, a range of 6 dB, a score of 0.5 and a band at least 6 dB over the
    // ride, the request is 6 * 0.5 = 3 dB. At or below the ride it is zero.
    const float request =
        std::min (excess, params.rangeDb) * scoreEnvelope * smoothstep (o) * std::min (params.amount * 0.04f, 1.0f);
    reduction = request > reduction ? request : (1.0f - reductionRelease) * request + reductionRelease * reduction;

    // Must follow the updates above: it reads this frame's score envelope, reduction, band
    // envelope and centroid.
    trackEvents (t, rawScore, bandRawDb, onsetDb);

    outBandLevelDb = bandDb;
    outVoiceHoldDb = voiceHold;
    outEssScore = scoreEnvelope;
    outRideDb = ride;
    outReductionDb = reduction;
    if (capturing)
        records.push_back ({ bandDb, centroid, voiceHold, scoreEnvelope, over });
    ++frameCounter;
}

// Opening takes a raw score of 0.5 but staying open just 0.3, so a wavering score does not split
// an event. Once open, it closes after 12 ms in a row below 0.3.
void DetectorChain::trackEvents (double t, float rawScore, float bandRawDb, float onsetDb) noexcept
{
    if (!eventOpen)
    {
        if (rawScore < 0.5f)
            return;
        eventOpen = true;
        quiet = 0.0;
        current = DetectorEvent{};
        current.start = current.end = t;
        weightSum = weightedCentroidSum = 0.0;
        largestOnsetDb = 0.0f;
        peakRawDb = -120.0f;
        nearPeakTime = t;
    }

    current.peakScore = std::max (current.peakScore, scoreEnvelope);
    current.peakReductionDb = std::max (current.peakReductionDb, reduction);
    if (rawScore >= 0.35f)
        current.active += hopSeconds;
    if (t - current.start < 0.008)
        largestOnsetDb = std::max (largestOnsetDb, onsetDb);
    peakRawDb = std::max (peakRawDb, bandRawDb);
    // The last time the level was within 12 dB of the peak so far; for a click this stops moving
    // early, which endEvent() tests.
    if (bandRawDb >= peakRawDb - 12.0f)
        nearPeakTime = t;

    if (rawScore >= 0.3f)
    {
        current.end = t;
        quiet = 0.0;
        const double w = gainFromDb (levelDb (bandEnvelope));
        weightSum += w;
        weightedCentroidSum += centroid * w;
        return;
    }

    // The end time is left at the last frame that scored enough, so the closing silence does not
    // lengthen the event.
    quiet += hopSeconds;
    if (quiet >= 0.012)
        endEvent();
}

void DetectorChain::endEvent() noexcept
{
    eventOpen = false;

    // A sharp onset whose level falls away within 15 ms is a plosive or click.
    if (largestOnsetDb > 20.0f && nearPeakTime - current.start < 0.015)
        return;

    if (weightSum > 0.0)
        current.centroidHz = (float)(weightedCentroidSum / weightSum);

    // A gap under 25 ms continues the same ess: one ending at 1.05 s absorbs an event starting at
    // 1.07 s, but not one at 1.10 s. The merged event keeps the first one's start and centroid.
    if (pendingValid && current.start - pending.end < 0.025)
    {
        pending.end = current.end;
        pending.active += current.active;
        pending.peakScore = std::max (pending.peakScore, current.peakScore);
        pending.peakReductionDb = std::max (pending.peakReductionDb, current.peakReductionDb);
        return;
    }

    // The previous ess goes into the ring only now that it can merge no more.
    if (pendingValid && pending.end - pending.start >= 0.01 && pending.active >= 0.008)
    {
        ring[(size_t)ringWriteIndex] = pending;
        ringWriteIndex = (ringWriteIndex + 1) % ringSize;
        ++totalCount;
    }
    pending = current;
    pendingValid = true;
}
} // namespace sibbet::engine
