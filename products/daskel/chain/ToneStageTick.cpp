/*
 * Measures the voice as it arrives and turns the measurements into de-harsh cuts, a de-ess gain
 * target and equaliser movement. analyse adds signal power to the tracker and runs the detector
 * filters into envelopes. tick then converts these to levels and hands them through tickLevels,
 * tickReferences and tickGlides, each calling the next. Because tick divides the gathered power by
 * 32, 32 samples must pass through analyse between ticks. Cuts and de-essing stay neutral until
 * references have been learned from active voice.
 */
#include "products/daskel/chain/ToneStage.h"

#include <cmath>

// The tone stage's analysis of its input and its 32-sample control tick:
// level tracking, learned references, de-harsh cuts, the de-ess target and
// the equaliser glides.

namespace daskel
{
namespace
{
float toneLevelDb (float envelope)
{
    // Zero has no logarithm, so silence takes the same -120 dB floor that an envelope of 0.000001
    // reaches.
    if (envelope <= 0.0f)
        return -120.0f;
    return std::max (-120.0f, 20.0f * std::log10 (envelope));
}

// Compares exactly, and only the two delay values: filters with equal coefficients and equal state
// give equal output from equal input.
bool sameState (const dsp::Biquad& a, const dsp::Biquad& b)
{
    return a.s1 == b.s1 && a.s2 == b.s2;
}

// A value gliding geometrically toward its target; true once it is there.
bool glideGeometric (float& value, float target, float k)
{
    // The logarithm below needs a positive ratio, so a zero or negative end point is reached by a
    // jump.
    if (value <= 0.0f || target <= 0.0f)
    {
        value = target;
        return true;
    }
    const float l = std::log (target / value);
    if (std::abs (l) < 1.0e-4f)
    {
        value = target;
        return true;
    }
    // Covers the fraction k of the logarithmic distance: from 100 toward 400 with k = 0.5 the
    // result is 200, not 250.
    value = value * std::exp (l * k);
    return false;
}
} // namespace

void ToneStage::analyse (float* const* channelData, int offset, int count) noexcept
{
    const float* x0 = channelData[0] + offset;
    const float* x1 = channels > 1 ? channelData[1] + offset : x0;
    bool identical = channels < 2 || x0 == x1;
    if (!identical)
    {
        identical = true;
        for (int i = 0; i < count && identical; ++i)
            identical = x0[i] == x1[i];
    }
    // The right detectors stand still during mono analysis. Copying the left state at the first
    // difference lets them continue as if they had heard the same signal, without a jump in the
    // envelopes.
    if (!identical)
    {
        identicalThisTick = false;
        if (monoAnalysis)
        {
            for (auto& h : harsh)
                h.detector[1] = h.detector[0];
            deEssDetector[1] = deEssDetector[0];
            monoAnalysis = false;
        }
    }

    // This coefficient is the fraction moved per sample, while the one in followDeEss is the
    // fraction kept, so the two kinds cannot be exchanged.
    const auto follow = [this] (float& e, float v) { e += (v - e) * (v > e ? attackCoefficient : releaseCoefficient); };
    const auto followDeEss = [this] (float v)
    {
        const float a = v > deEssEnvelope ? deEssAttack : deEssRelease;
        deEssEnvelope = a * deEssEnvelope + (1.0f - a) * v;
    };

    if (monoAnalysis)
    {
        for (int i = 0; i < count; ++i)
        {
            const float x = x0[i];
            tracker.accumulator += x * x;
            for (auto& h : harsh)
                follow (h.envelope, std::abs (h.detector[0].process (x)));
            float y = x;
            for (auto& s : deEssDetector[0])
                y = s.process (y);
            followDeEss (std::abs (y));
        }
        return;
    }

    for (int i = 0; i < count; ++i)
    {
        const float a = x0[i], b = x1[i];
        // Averaging the two powers makes identical channels read exactly as one: (a² + a²) × 0.5 =
        // a². Levels therefore do not shift when the analysis changes between mono and stereo.
        tracker.accumulator += (a * a + b * b) * 0.5f;
        for (auto& h : harsh)
        {
            const float ya = h.detector[0].process (a), yb = h.detector[1].process (b);
            follow (h.envelope, std::sqrt ((ya * ya + yb * yb) * 0.5f));
        }
        float ya = a, yb = b;
        for (auto& s : deEssDetector[0])
            ya = s.process (ya);
        for (auto& s : deEssDetector[1])
            yb = s.process (yb);
        followDeEss (std::sqrt ((ya * ya + yb * yb) * 0.5f));
    }
}

void ToneStage::tick() noexcept
{
    for (auto& b : bands)
        for (auto* set : { &b.current, &b.previous })
            for (auto& s : *set)
                dsp::clearDenormals (s);
    for (auto& h : harsh)
    {
        for (auto& s : h.detector)
            dsp::clearDenormals (s);
        for (auto& s : h.cut)
            dsp::clearDenormals (s);
        dsp::clearDenormal (h.envelope);
    }
    for (auto* set : { &shelf, &listen, &deEssDetector })
        for (auto& channel : *set)
            for (auto& s : channel)
                dsp::clearDenormals (s);
    dsp::clearDenormal (deEssEnvelope);

    // Equal input alone is not enough to drop the right channel: its detectors may still ring from
    // an earlier difference, so their states must match too.
    if (!monoAnalysis && identicalThisTick)
    {
        bool same = sameState (deEssDetector[0][0], deEssDetector[1][0]) &&
                    sameState (deEssDetector[0][1], deEssDetector[1][1]);
        for (const auto& h : harsh)
            same = same && sameState (h.detector[0], h.detector[1]);
        if (same)
            monoAnalysis = true;
    }
    // Each tick starts out assumed identical; analyse clears the flag at the first differing
    // sample.
    identicalThisTick = true;

    auto& t = tracker;
    t.power += (t.accumulator / 32.0f - t.power) * powerSmoothing;
    t.accumulator = 0.0f;
    const float level = 10.0f * std::log10 (std::max (t.power, 1.0e-20f));
    tickLevels (level);
}

void ToneStage::tickLevels (float level) noexcept
{
    auto& t = tracker;
    t.peak = std::max (t.peak, level);
    t.segmentMinimum = std::min (t.segmentMinimum, level);
    // The floor is the lowest of the stored segment minima. It can rise only after an older,
    // quieter segment has been overwritten in the ring.
    if (++t.segmentTicks >= segmentLength)
    {
        t.segmentMinima[(size_t)t.segmentIndex] = t.segmentMinimum;
        t.segmentIndex = (t.segmentIndex + 1) % (int)t.segmentMinima.size();
        t.segmentMinimum = 1000.0f;
        t.segmentTicks = 0;
        t.floor = *std::min_element (t.segmentMinima.begin(), t.segmentMinima.end());
    }

    bool refresh = false;
    // With a peak of -10 dB, a level of -35 counts as active voice and -45 does not.
    const bool active = level > -70.0f && level > t.peak - 30.0f;
    if (active)
    {
        t.peak -= peakDecaySlow;
        // The voice has come back more than 25 dB below the peak noted before the decay, so
        // tracking restarts at its level and the references are told to follow it down.
        if (t.decayed && level < t.levelAtDecay - 25.0f)
        {
            t.peak = level;
            refresh = true;
        }
        t.quietCounter = 0;
        t.decayed = false;
    }
    else if (level > -70.0f && level > std::min (t.segmentMinimum, t.floor) + 10.0f)
    {
        // Sound above the floor but too far under the peak to be active. Once this has lasted
        // beyond holdTicks the peak falls until the level counts as active. Ticks in silence leave
        // the counter as it is, so pauses do not restart the hold.
        if (t.quietCounter == 0 && !t.decayed)
            t.levelAtDecay = t.peak;
        ++t.quietCounter;
        if (t.quietCounter > holdTicks)
        {
            t.decayed = true;
            t.peak -= peakDecayFast;
        }
    }

    std::array<float, numHarsh> levels{};
    for (int j = 0; j < numHarsh; ++j)
        levels[(size_t)j] = toneLevelDb (harsh[(size_t)j].envelope);
    tickReferences (active, refresh, levels.data(), toneLevelDb (deEssEnvelope));
}

void ToneStage::tickReferences (bool active, bool refresh, const float* levels, float deLevel) noexcept
{
    auto& t = tracker;
    if (!t.learned)
    {
        // Learning needs an unbroken run of active ticks; a single inactive one starts the count
        // again.
        t.activeTicks = active ? t.activeTicks + 1 : 0;
        if (t.activeTicks >= learnTicks)
        {
            t.learned = true;
            t.fastCountdown = fastTicks;
            for (int j = 0; j < numHarsh; ++j)
                harsh[(size_t)j].reference = levels[j];
            deEssReference = deLevel;
        }
    }
    else if (active)
    {
        if (refresh)
            t.refreshCountdown = fastTicks;
        const auto move = [] (float& ref, float value, float rise, float fall)
        { ref += (value - ref) * (value > ref ? rise : fall); };
        // The fast phase comes first, and a refresh requested during it waits for its end. A
        // refresh speeds up only falling references, because it follows a quieter voice; rises
        // keep their slow rate.
        if (t.fastCountdown >= 1)
        {
            --t.fastCountdown;
            for (int j = 0; j < numHarsh; ++j)
                move (harsh[(size_t)j].reference, levels[j], refRise, refFall);
            move (deEssReference, deLevel, refRise, refFall);
        }
        else if (t.refreshCountdown > 0)
        {
            --t.refreshCountdown;
            for (int j = 0; j < numHarsh; ++j)
                move (harsh[(size_t)j].reference, levels[j], refSlow, refFall);
            move (deEssReference, deLevel, deRefSlow, refFall);
        }
        else
        {
            for (int j = 0; j < numHarsh; ++j)
                move (harsh[(size_t)j].reference, levels[j], refSlow, refSlow);
            move (deEssReference, deLevel, deRefSlow, deRefSlow);
        }
    }

    const auto& p = params;
    // After de-harsh is switched off the filters are still redesigned while the ramp is above
    // zero, so the cuts can glide out.
    const bool harshRuns = p.deHarshOn || dhRamp > 0.0f;
    for (int j = 0; j < numHarsh; ++j)
    {
        auto& h = harsh[(size_t)j];
        const float target =
            p.deHarshOn && t.learned ? deHarshTargetDb (levels[j], h.reference, p.deHarshAmount) : 0.0f;
        h.cutDb += (target - h.cutDb) * cutSmoothing;
        bool snapped = false;
        if (std::abs (target - h.cutDb) < 0.001f)
        {
            h.cutDb = target;
            snapped = true;
        }
        // Redesigning waits for a change of 0.05 dB: a filter designed at -2.00 stays while the
        // cut is -2.03 and is redesigned at -2.06. Arriving at the target redesigns even for less,
        // so the final cut is exact.
        if (harshRuns && h.cutDb != h.designedCut && (snapped || std::abs (h.cutDb - h.designedCut) >= 0.05f))
            designCut (j);
    }

    gainTarget = 1.0f;
    if (p.deEssOn && t.learned)
        gainTarget = dsp::gain (deEssTargetDb (deLevel, deEssReference, p.deEssAmount));

    tickGlides();
}

void ToneStage::tickGlides() noexcept
{
    const auto& p = params;
    for (int band = 0; band < numBands; ++band)
    {
        auto& b = bands[(size_t)band];
        if (!b.active)
            b.gliding = false;
        if (!b.gliding)
            continue;
        const auto i = (size_t)band;
        // Both results are stored before being combined; calling the glides inside the && would
        // leave q standing until the frequency had arrived.
        const bool f = glideGeometric (b.frequency, p.bandFrequency[i], glide);
        const bool q = glideGeometric (b.q, p.bandQ[i], glide);
        // Gain in dB can be zero or negative, so it moves linearly instead of geometrically.
        b.gainDb += (p.bandGainDb[i] - b.gainDb) * glide;
        const bool g = std::abs (p.bandGainDb[i] - b.gainDb) < 0.001f;
        if (g)
            b.gainDb = p.bandGainDb[i];
        b.gliding = !(f && q && g);
        designBand (band);
    }

    // The glide ends by assigning the target itself, which is what lets this exact comparison stop
    // the redesigns.
    if (deEssFrequencyNow != p.deEssFrequency)
    {
        glideGeometric (deEssFrequencyNow, p.deEssFrequency, glide);
        designDeEss();
    }
}
} // namespace daskel
