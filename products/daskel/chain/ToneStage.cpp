/*
 * Runs the voice through the EQ bands, a series of de-harsh cuts and a de-ess shelf, with a listen
 * path that can replace the shelf's output. blockStart takes in the parameters once per block,
 * then process alternates analyse and audio on pieces that end at each 32-sample tick. audio moves
 * gainC towards gainTarget and ramps the switches, so changes arrive without steps. prepare must
 * run first, since the designs and time constants depend on rate.
 */
#include "products/daskel/chain/ToneStage.h"

#include <cmath>

// Preparation, designs and the audio path of the tone stage; the analysis
// and the 32-sample control tick are in ToneStageTick.cpp.

namespace daskel
{
namespace
{
constexpr double kPi = 3.141592653589793;

// Smoothing factor for a value updated once per 32 samples: 0.01 s at 48 kHz gives 1 -
// e^(-32/480), about 0.064.
float toneTickCoefficient (double seconds, double fs)
{
    return (float)(1.0 - std::exp (-32.0 / (seconds * fs)));
}

// Constant-peak band-pass at f with Q, as the detectors use it.
void designDetectorBandPass (dsp::Biquad& b, double f, double q, double fs)
{
    // Keeps the tangent positive and finite by staying above 0 and below half the sample rate.
    f = std::clamp (f, 10.0, 0.475 * fs);
    const double N = 1.0 / std::tan (kPi * f / fs);
    const double c = 1.0 / (1.0 + N / q + N * N);
    b.b0 = (float)(c * N / q);
    b.b1 = 0.0f;
    b.b2 = (float)(-c * N / q);
    b.a1 = (float)(2.0 * c * (1.0 - N * N));
    b.a2 = (float)(c * (1.0 - N / q + N * N));
}

// The array holds b0, b1, b2, a0, a1, a2. A zero a0 cannot be divided out, so the section gets
// all-zero coefficients instead.
void setNormalised (dsp::Biquad& b, const std::array<float, 6>& c)
{
    if (c[3] == 0.0f)
    {
        b.b0 = b.b1 = b.b2 = b.a1 = b.a2 = 0.0f;
        return;
    }
    const float inv = 1.0f / c[3];
    b.b0 = c[0] * inv;
    b.b1 = c[1] * inv;
    b.b2 = c[2] * inv;
    b.a1 = c[4] * inv;
    b.a2 = c[5] * inv;
}
} // namespace

// Cuts dB for dB once the level is more than 6 dB above the reference, down to -10 dB times
// amount. Level -20, reference -30 and amount 0.5 give 4 dB over, so -4 dB, within the -5 dB
// limit.
float ToneStage::deHarshTargetDb (float levelDb, float referenceDb, float amount) noexcept
{
    const float over = levelDb - (referenceDb + 6.0f);
    return over > 0.0f ? std::max (-over, -10.0f * amount) : 0.0f;
}

// Steeper than the de-harsh rule: 1.5 dB of cut per dB above a 4 dB margin. Level -20, reference
// -30 and amount 0.5 ask for -9 dB, but the limit holds it at -7.
float ToneStage::deEssTargetDb (float levelDb, float referenceDb, float amount) noexcept
{
    const float over = levelDb - (referenceDb + 4.0f);
    const float g = over > 0.0f ? -1.5f * over : 0.0f;
    return std::max (g, -14.0f * amount);
}

// Only the outer bands have a choice of shape. Type 2 gives 4 or 5, the codes designBand treats as
// cuts; type 1 gives the same code 0 as the inner bands.
int ToneStage::bandCode (int band, int type) noexcept
{
    if (band == 0)
        return type == 2 ? 4 : (type == 1 ? 0 : 1);
    if (band == numBands - 1)
        return type == 2 ? 5 : (type == 1 ? 0 : 2);
    return 0;
}

// Resets all running state but reads no tone settings; firstBlock makes the next process call
// adopt them at once, without fades.
void ToneStage::prepare (double fs, int channelCount)
{
    sampleRate = fs;
    channels = dsp::clampChannels (channelCount);
    rate = fs > 0.0 ? fs : 48000.0;

    refSlow = toneTickCoefficient (0.8, rate);
    deRefSlow = toneTickCoefficient (1.0, rate);
    refFall = toneTickCoefficient (0.1, rate);
    refRise = toneTickCoefficient (0.02, rate);
    cutSmoothing = toneTickCoefficient (0.02088, rate);
    powerSmoothing = toneTickCoefficient (0.01, rate);
    glide = (float)(1.0 - std::exp (-(32.0 / rate) / 0.02));
    peakDecaySlow = (float)(32.0 / rate);
    peakDecayFast = (float)(192.0 / rate);
    rampStep = (float)(1.0 / (0.01 * rate));
    learnTicks = std::max (1, (int)std::ceil (0.03 * rate / 32.0));
    fastTicks = holdTicks = std::max (1, (int)std::ceil (0.5 * rate / 32.0));
    segmentLength = std::max (1, (int)std::round (0.05 * rate / 32.0));
    deEssAttack = (float)std::exp (-1.0 / (0.0005 * rate));
    deEssRelease = (float)std::exp (-1.0 / (0.04 * rate));

    for (auto& b : bands)
        b = Band{};
    for (int j = 0; j < numHarsh; ++j)
    {
        auto& h = harsh[(size_t)j];
        h = Harsh{};
        // Centres lie 0.4 octave apart from 2200 Hz, so j = 1 sits near 2903 Hz. designCut repeats
        // this formula, and the two must stay equal for each cut to act where its detector
        // listens.
        const double f = 2200.0 * std::pow (2.0, 0.4 * j);
        for (auto& d : h.detector)
            designDetectorBandPass (d, f, 4.5, rate);
    }
    // Negative times cannot come from a speed between 0 and 1, so the next updateDeHarshTimes is
    // sure to compute its coefficients.
    attackMs = releaseMs = -1.0f;
    dhRamp = listenRamp = 0.0f;

    deEssFrequencyNow = -1.0f;
    for (auto* set : { &shelf, &listen, &deEssDetector })
        for (auto& channel : *set)
            for (auto& b : channel)
            {
                b.setIdentity();
                b.clearState();
            }
    deEssEnvelope = deEssReference = 0.0f;
    gainC = gainTarget = 1.0f;
    shelfActive = false;

    tracker = Tracker{};
    tracker.segmentMinima.fill (1000.0f);
    monoAnalysis = identicalThisTick = true;
    tickCounter = 0;
    deHarshCutDb.fill (0.0f);
    deEssGain = 1.0f;
    updateSmoothing();
    firstBlock = true;
}

// Revision 2 keeps the gain's glide time constant across sample rates: the factor is 0.005 at 48
// kHz and about 0.0025 at 96 kHz, whereas revision 1 uses 0.005 per sample at any rate. The cut
// bands and the de-esser are redesigned too, because their designs depend on the revision.
void ToneStage::updateSmoothing() noexcept
{
    gainSmoothing = revision >= 2 ? (float)(1.0 - std::pow (0.995, 48000.0 / rate)) : 0.005f;
    if (deEssFrequencyNow > 0.0f)
        designDeEss();
    for (int band = 0; band < numBands; ++band)
        if (bands[(size_t)band].code == 4 || bands[(size_t)band].code == 5)
            designBand (band);
}

// Revision 1 ignores the band's Q for cuts and uses 0.7071. Only coefficients are replaced, for
// both channels; callers that need a fresh start must clear the filter state themselves.
void ToneStage::designBand (int index) noexcept
{
    auto& b = bands[(size_t)index];
    std::array<float, 6> c;
    if (b.code == 4 || b.code == 5)
    {
        if (revision < 2)
            c = dsp::makeEqBandCoefficients (b.code, b.frequency, 0.0f, 0.70710677f, 12, 0, rate);
        else
            c = dsp::makeCutCoefficients (b.code, b.frequency, b.q, rate);
    }
    else
    {
        c = dsp::makeEqBandCoefficients (b.code, b.frequency, b.gainDb, b.q, 0, 0, rate);
    }
    for (auto& section : b.current)
        setNormalised (section, c);
}

// Builds the parts that depend on frequency but not on gain. The shelf's denominators are set here
// and the intermediate terms kept, so setShelfGain has only numerators to compute.
void ToneStage::designDeEss() noexcept
{
    const double f = std::clamp ((double)deEssFrequencyNow, 10.0, 0.475 * rate);
    const double K = std::tan (kPi * f / rate);
    kSquared = K * K;
    for (size_t i = 0; i < 2; ++i)
    {
        // The two sections get the Q values of a fourth-order Butterworth filter, about 0.541 and
        // 1.307.
        const double Q = 1.0 / (2.0 * std::cos ((2.0 * (double)i + 1.0) * kPi / 8.0));
        kOverQ[i] = K / Q;
        const double m = 1.0 + K / Q + kSquared;
        inverseM[i] = 1.0 / m;
        const auto listenSection = dsp::makeCutCoefficients (talvane::dsp::eqHighPass, f, (float)Q, rate);
        std::array<float, 6> detector;
        if (revision >= 2)
            detector = listenSection;
        else
            detector = dsp::makeCutCoefficients (talvane::dsp::eqHighPass, f,
                                                 1.0f / (2.0f * std::cos (3.14159265358979f / 32.0f)), rate);
        for (int c = 0; c < 2; ++c)
        {
            auto& s = shelf[(size_t)c][i];
            s.a1 = (float)(2.0 * (kSquared - 1.0) / m);
            s.a2 = (float)((1.0 - K / Q + kSquared) / m);
            dsp::setCoefficients (listen[(size_t)c][i], listenSection);
            dsp::setCoefficients (deEssDetector[(size_t)c][i], detector);
        }
    }
    // A running shelf would otherwise combine new denominators with numerators made for the old
    // frequency.
    if (shelfActive)
        setShelfGain (gainC);
}

void ToneStage::setShelfGain (float c) noexcept
{
    const double A = std::sqrt ((double)c), s = std::sqrt (A);
    for (size_t i = 0; i < 2; ++i)
    {
        const double m = inverseM[i];
        const auto b0 = (float)((A + s * kOverQ[i] + kSquared) * m);
        const auto b1 = (float)(2.0 * (kSquared - A) * m);
        const auto b2 = (float)((A - s * kOverQ[i] + kSquared) * m);
        for (int ch = 0; ch < 2; ++ch)
        {
            auto& section = shelf[(size_t)ch][i];
            section.b0 = b0;
            section.b1 = b1;
            section.b2 = b2;
        }
    }
}

void ToneStage::designCut (int j) noexcept
{
    auto& h = harsh[(size_t)j];
    // Remembers which cut the coefficients stand for, so blockStart can tell when they are out of
    // date.
    h.designedCut = h.cutDb;
    const double f = 2200.0 * std::pow (2.0, 0.4 * j);
    const auto c = dsp::makeEqBandCoefficients (talvane::dsp::eqPeak, f, h.cutDb, 4.5f, 0, 0, rate);
    for (auto& section : h.cut)
        setNormalised (section, c);
}

void ToneStage::updateDeHarshTimes() noexcept
{
    // Speed 0 gives 10 ms attack and 300 ms release; speed 1 gives 1.5 ms and 60 ms.
    const float attack = 10.0f - 8.5f * params.deHarshSpeed;
    const float release = 300.0f - 240.0f * params.deHarshSpeed;
    if (attack == attackMs && release == releaseMs)
        return;
    attackMs = attack;
    releaseMs = release;
    attackCoefficient = (float)(1.0 - std::exp (-1.0 / (std::max ((double)attack, 0.01) * 0.001 * rate)));
    releaseCoefficient = (float)(1.0 - std::exp (-1.0 / (std::max ((double)release, 0.01) * 0.001 * rate)));
}

int ToneStage::targetCode (int band) const noexcept
{
    const int type = band == 0 ? params.band1Type : (band == numBands - 1 ? params.band5Type : 1);
    return bandCode (band, std::clamp (type, 0, 2));
}

void ToneStage::blockStart() noexcept
{
    const auto& p = params;
    for (int band = 0; band < numBands; ++band)
    {
        auto& b = bands[(size_t)band];
        const auto i = (size_t)band;
        const int code = targetCode (band);
        const auto take = [&]
        {
            b.code = code;
            b.frequency = p.bandFrequency[i];
            b.gainDb = p.bandGainDb[i];
            b.q = p.bandQ[i];
        };

        if (firstBlock)
        {
            take();
            b.onRamp = p.bandOn[i] ? 1.0f : 0.0f;
            b.typeFade = 1.0f;
            b.active = p.bandOn[i];
            b.gliding = false;
            designBand (band);
        }
        else if (b.active && code == b.code)
        {
            // A change within the same shape is only flagged here; the coefficients in use stay as
            // they are, so the sound does not jump at the block edge.
            if (b.frequency != p.bandFrequency[i] || b.gainDb != p.bandGainDb[i] || b.q != p.bandQ[i])
                b.gliding = true;
        }
        else if (b.active)
        {
            // The old filter is copied with its state and keeps running, while the new one starts
            // from silence. audio crossfades between them as typeFade climbs from 0.
            b.previous = b.current;
            for (auto& s : b.current)
                s.clearState();
            take();
            b.gliding = false;
            designBand (band);
            b.typeFade = 0.0f;
        }
        else if (p.bandOn[i])
        {
            // An inactive band has not been processed, so its settings and state are stale. Its
            // onRamp has run down to 0, so it fades in from the unfiltered signal.
            take();
            designBand (band);
            for (auto& s : b.current)
                s.clearState();
            b.typeFade = 1.0f;
            b.gliding = false;
            b.active = true;
        }
    }

    const bool listenWanted = p.deEssOn && p.deEssListen;
    if (firstBlock)
    {
        dhRamp = p.deHarshOn ? 1.0f : 0.0f;
        listenRamp = listenWanted ? 1.0f : 0.0f;
        deEssFrequencyNow = p.deEssFrequency;
        designDeEss();
        firstBlock = false;
    }
    else
    {
        // At ramp 0 audio skips these filters, so their state belongs to older sound and would be
        // heard when they rejoin. A cut that moved in the meantime also needs new coefficients.
        if (p.deHarshOn && dhRamp <= 0.0f)
            for (int j = 0; j < numHarsh; ++j)
            {
                auto& h = harsh[(size_t)j];
                for (auto& s : h.cut)
                    s.clearState();
                if (h.cutDb != h.designedCut)
                    designCut (j);
            }
        if (listenWanted && listenRamp <= 0.0f)
            for (auto& channel : listen)
                for (auto& s : channel)
                    s.clearState();
    }
    updateDeHarshTimes();
}

void ToneStage::process (float* const* channelData, int numSamples) noexcept
{
    if (numSamples <= 0)
        return;
    blockStart();
    for (int offset = 0; offset < numSamples;)
    {
        // tickCounter carries over between calls, so ticks fall every 32 samples whatever the
        // block size. With 48-sample blocks the first call splits into 32 and 16, the next into 16
        // and 32.
        const int count = std::min (32 - tickCounter, numSamples - offset);
        // Must come before audio, which overwrites the same buffer; analyse therefore sees the
        // stage's input.
        analyse (channelData, offset, count);
        audio (channelData, offset, count);
        offset += count;
        tickCounter += count;
        if (tickCounter >= 32)
        {
            tickCounter = 0;
            tick();
        }
    }
    for (int j = 0; j < numHarsh; ++j)
        deHarshCutDb[(size_t)j] = harsh[(size_t)j].cutDb;
    deEssGain = gainC;
}

void ToneStage::audio (float* const* channelData, int offset, int count) noexcept
{
    const auto& p = params;
    const bool listenWanted = p.deEssOn && p.deEssListen;
    for (int i = offset; i < offset + count; ++i)
    {
        const float before = gainC;
        gainC += (gainTarget - gainC) * gainSmoothing;
        // A smoothed gain may only creep towards 1 or stall on rounding just below it. Snapping it
        // to exactly 1 lets the shelf switch off.
        if (gainTarget >= 1.0f && (gainC == before || 1.0f - gainC < 1.0e-6f))
            gainC = 1.0f;
        // The shelf is redesigned on each sample while it cuts. Once the gain is back at 1 its
        // state is cleared, so the next cut does not begin with remnants; shelfActive still
        // describes the previous sample here and is updated afterwards.
        if (gainC < 1.0f)
            setShelfGain (gainC);
        else if (shelfActive)
            for (auto& channel : shelf)
                for (auto& s : channel)
                    s.clearState();
        shelfActive = gainC < 1.0f;

        dhRamp = p.deHarshOn ? std::min (1.0f, dhRamp + rampStep) : std::max (0.0f, dhRamp - rampStep);
        listenRamp = listenWanted ? std::min (1.0f, listenRamp + rampStep) : std::max (0.0f, listenRamp - rampStep);
        const bool harshRuns = p.deHarshOn || dhRamp > 0.0f;
        const bool listenRuns = listenWanted || listenRamp > 0.0f;
        // Ramps and weights are worked out once per sample, ahead of the channel loop, so both
        // channels fade together and the ramps do not run at double speed in stereo.
        const float wHarsh = dsp::raisedCosine (dhRamp), wListen = dsp::raisedCosine (listenRamp);

        std::array<float, numBands> wOn{}, wType{};
        for (int band = 0; band < numBands; ++band)
        {
            auto& b = bands[(size_t)band];
            if (!b.active)
                continue;
            b.onRamp =
                p.bandOn[(size_t)band] ? std::min (1.0f, b.onRamp + rampStep) : std::max (0.0f, b.onRamp - rampStep);
            b.typeFade = std::min (1.0f, b.typeFade + rampStep);
            wOn[(size_t)band] = dsp::raisedCosine (b.onRamp);
            wType[(size_t)band] = dsp::raisedCosine (b.typeFade);
        }

        for (int c = 0; c < channels; ++c)
        {
            const auto ch = (size_t)c;
            float x = channelData[c][i];
            for (int band = 0; band < numBands; ++band)
            {
                auto& b = bands[(size_t)band];
                if (!b.active)
                    continue;
                float y = b.current[ch].process (x);
                if (b.typeFade < 1.0f || wType[(size_t)band] < 1.0f)
                {
                    // The outgoing filter gets the same input as the new one, so its state stays
                    // continuous throughout the fade.
                    const float old = b.previous[ch].process (x);
                    y = old + (y - old) * wType[(size_t)band];
                }
                x = b.onRamp >= 1.0f ? y : x + (y - x) * wOn[(size_t)band];
            }
            if (harshRuns)
            {
                float y = x;
                for (auto& h : harsh)
                    y = h.cut[ch].process (y);
                x = dhRamp >= 1.0f ? y : x + (y - x) * wHarsh;
            }
            float e = x;
            if (gainC < 1.0f)
                for (auto& s : shelf[ch])
                    e = s.process (e);
            if (listenRuns)
            {
                // Listening starts from the signal before the shelf, so it plays the high-passed
                // band scaled by the current de-ess gain. The shelf keeps running underneath,
                // ready for the fade back.
                float h = x;
                for (auto& s : listen[ch])
                    h = s.process (h);
                h *= gainC;
                e = listenRamp >= 1.0f ? h : e + (h - e) * wListen;
            }
            channelData[c][i] = e;
        }

        // Runs after both channels have used the band. A band that was just enabled is not caught,
        // because its ramp has already taken a step above 0.
        for (auto& b : bands)
            if (b.active && b.onRamp <= 0.0f)
                b.active = false;
    }
}
} // namespace daskel
