#include "products/daskel/chain/TuneStage.h"

#include <cmath>

namespace daskel
{
namespace
{
// Semitones above the key in each scale, in the order of the scale choices.
constexpr int kScaleDegrees[8][12] = {
    { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 }, // Chromatic
    { 0, 2, 4, 5, 7, 9, 11, -1 },             // Major
    { 0, 2, 3, 5, 7, 8, 10, -1 },             // Minor
    { 0, 2, 3, 5, 7, 8, 11, -1 },             // Harmonic Minor
    { 0, 2, 3, 5, 7, 9, 10, -1 },             // Dorian
    { 0, 2, 4, 5, 7, 9, 10, -1 },             // Mixolydian
    { 0, 2, 4, 7, 9, -1 },                    // Major Pentatonic
    { 0, 3, 5, 7, 10, -1 },                   // Minor Pentatonic
};
} // namespace

void TuneStage::prepare (double fs, int channelCount)
{
    sampleRate = fs;
    channels = dsp::clampChannels (channelCount);
    rate = fs > 0.0 ? fs : 48000.0;
    latency = (int)std::ceil (rate / 80.0);

    tracker.prepare (rate / 2.0, true);
    grains.prepare (rate, channels);

    classicLength = 1;
    while (classicLength < (int)std::lround (0.05 * rate))
        classicLength *= 2;
    for (auto& r : classicRings)
        r.assign ((size_t)classicLength, 0.0f);
    classicWrite = 0;
    readHead = previousReadHead = classicLength - 4;
    spliceLength = std::max (1, (int)std::lround (0.002 * rate));
    spliceCountdown = 0;
    hold = true;

    int size = 1;
    while (size <= latency + 4)
        size *= 2;
    for (auto& r : dryRings)
        r.assign ((size_t)size, 0.0f);
    dryMask = size - 1;
    dryWrite = 0;

    midPower = sidePower = lp1 = lp2 = 0.0f;
    powerSmoothing = (float)(1.0 - std::exp (-1.0 / (0.2 * rate)));
    useSide = false;
    decimate = false;

    ratioTarget = ratioNow = 1.0;
    ratioSmoothing = 0.01;
    period = 0.0;
    targetNote = -1.0;
    rampStep = (float)(1.0 / (0.01 * rate));
    onRamp = pathRamp = 0.0f;
    firstBlock = true;
    lastEstimate = {};
    correctionSemitones = 0.0;
}

bool TuneStage::isNoteAllowed (int note) const noexcept
{
    const int degree = ((note - params.key) % 12 + 12) % 12;
    const int pitchClass = (note % 12 + 12) % 12;
    if (!params.noteEnabled[(size_t)pitchClass])
        return false;
    for (int d : kScaleDegrees[std::clamp (params.scale, 0, 7)])
    {
        if (d < 0)
            break;
        if (d == degree)
            return true;
    }
    return false;
}

void TuneStage::holdRatio (double frequency) noexcept
{
    ratioTarget = 1.0;
    ratioSmoothing = 1.0 - std::exp (-1.0 / (0.01 * rate));
    if (revision >= 2 && naturalPathIn() && std::abs (params.throat) > 0.001f && frequency > 0.0)
        period = rate / frequency;
    else
        period = 0.0;
}

void TuneStage::retarget() noexcept
{
    const auto& e = lastEstimate;
    const double frequency = e.frequencyHz;
    if (!e.voiced || frequency <= 0.0 || !params.tuneOn)
    {
        ratioTarget = 1.0;
        ratioSmoothing = 1.0 - std::exp (-1.0 / (0.01 * rate));
        period = 0.0;
        return;
    }
    if (params.amount <= 0.0f)
    {
        holdRatio (frequency);
        return;
    }

    const double note = 12.0 * std::log2 (frequency / 440.0) + 69.0;
    const int centre = (int)std::lround (note);
    int best = -1;
    double bestDistance = 1.0e9;
    for (int n = centre - 11; n <= centre + 11; ++n)
        if (isNoteAllowed (n) && std::abs (note - n) < bestDistance)
        {
            best = n;
            bestDistance = std::abs (note - n);
        }
    if (best < 0)
    {
        correctionSemitones = 0.0;
        targetNote = -1.0;
        holdRatio (frequency);
        return;
    }

    double target = best;
    if (targetNote > 0.0 && std::abs (targetNote - best) > 0.01 && isNoteAllowed ((int)std::lround (targetNote)) &&
        bestDistance + 0.15 > std::abs (note - targetNote))
        target = targetNote;
    targetNote = target;

    double r = (target - note) * params.amount;
    const double o = 0.2 * params.humanize;
    if (o > 1.0e-6)
        r = r * (1.0 - std::exp (-r * r / (2.0 * o * o)) * (o / std::max (o, std::abs (r))));
    correctionSemitones = r;
    ratioTarget = std::clamp (std::pow (2.0, r / 12.0), 0.5, 2.0);

    const double s = 1.0 - std::clamp ((double)params.speed, 0.0, 1.0);
    const double tau = std::max (s * s * 0.4 + 0.0005, 1.0e-4);
    ratioSmoothing = 1.0 - std::exp (-1.0 / (tau * rate));
    period = rate / frequency;
}

double TuneStage::advanceReadHead (double position, double step) const noexcept
{
    const double R = classicLength;
    double d = classicWrite - position;
    while (d > R / 2.0)
        d -= R;
    while (d <= -R / 2.0)
        d += R;
    if (d + 1.0 < step)
        step = std::max (d + 1.0, 0.0);
    double next = position + step;
    while (next >= R)
        next -= R;
    while (next < 0.0)
        next += R;
    return next;
}

float TuneStage::classicRead (int channel, double position) const noexcept
{
    const auto& r = classicRings[(size_t)channel];
    const auto whole = (int)std::floor (position);
    const auto frac = (float)(position - whole);
    const int mask = classicLength - 1;
    const float a = r[(size_t)(whole & mask)], b = r[(size_t)((whole + 1) & mask)];
    return a + (b - a) * frac;
}

void TuneStage::resetClassic (const float* x) noexcept
{
    for (int c = 0; c < channels; ++c)
        classicRings[(size_t)c][(size_t)classicWrite] = x[c];
    classicWrite = (classicWrite + 1) & (classicLength - 1);
    readHead = previousReadHead = (double)((classicWrite - 4 + classicLength) & (classicLength - 1));
    spliceCountdown = 0;
    hold = true;
}

void TuneStage::processClassic (const float* x, float* out) noexcept
{
    const double R = classicLength;
    for (int c = 0; c < channels; ++c)
        classicRings[(size_t)c][(size_t)classicWrite] = x[c];
    double delay = classicWrite - readHead;
    if (delay < 0.0)
        delay += R;
    if (hold && period > 0.0)
        hold = false;

    if (spliceCountdown <= 0 && period > 0.0 && !hold)
    {
        if (delay < 3.0)
        {
            previousReadHead = readHead;
            spliceCountdown = spliceLength;
            readHead -= period;
        }
        else if (delay > spliceLength + period + 6.0)
        {
            previousReadHead = readHead;
            spliceCountdown = spliceLength;
            readHead += period;
        }
        while (readHead < 0.0)
            readHead += R;
        while (readHead >= R)
            readHead -= R;
    }

    const float w =
        spliceCountdown > 0
            ? 0.5f - 0.5f * std::cos (3.14159265358979f * (1.0f - (float)spliceCountdown / (float)spliceLength))
            : 1.0f;
    for (int c = 0; c < channels; ++c)
    {
        float y = classicRead (c, readHead);
        if (spliceCountdown > 0)
            y = (1.0f - w) * classicRead (c, previousReadHead) + w * y;
        out[c] = y;
    }

    const double step = hold ? 1.0 : ratioNow;
    if (spliceCountdown > 0)
    {
        previousReadHead = advanceReadHead (previousReadHead, step);
        --spliceCountdown;
    }
    readHead = advanceReadHead (readHead, step);
    classicWrite = (classicWrite + 1) & (classicLength - 1);
}

void TuneStage::process (float* const* channelData, int numSamples) noexcept
{
    if (numSamples <= 0 || dryRings[0].empty())
        return;
    const auto& p = params;
    throatRatio = std::pow (2.0f, p.throat / 2.0f);
    const bool natural = p.path == 1 && !trackMode;
    if (firstBlock)
    {
        firstBlock = false;
        onRamp = p.tuneOn ? 1.0f : 0.0f;
        pathRamp = natural ? 1.0f : 0.0f;
    }

    for (int i = 0; i < numSamples; ++i)
    {
        float x[2] = { channelData[0][i], channels > 1 ? channelData[1][i] : 0.0f };
        const bool active = p.tuneOn || onRamp > 1.0e-4f;
        const float e = dsp::raisedCosine (pathRamp);

        float dryComp[2];
        for (int c = 0; c < channels; ++c)
        {
            auto& r = dryRings[(size_t)c];
            r[(size_t)dryWrite] = x[c];
            const float d4 = r[(size_t)((dryWrite - 4) & dryMask)];
            const float dL = r[(size_t)((dryWrite - latency) & dryMask)];
            dryComp[c] = e * dL + (1.0f - e) * d4;
        }

        if (active)
        {
            const bool classicNeeded = pathRamp < 0.999f || trackMode || p.path == 0;
            const bool naturalNeeded = pathRamp > 0.001f || natural;

            float input = x[0];
            if (channels > 1)
            {
                const float mid = (x[0] + x[1]) * 0.5f, side = (x[0] - x[1]) * 0.5f;
                midPower += (mid * mid - midPower) * powerSmoothing;
                sidePower += (side * side - sidePower) * powerSmoothing;
                if (sidePower > 4.0f * midPower)
                    useSide = true;
                else if (sidePower < 2.0f * midPower)
                    useSide = false;
                input = useSide ? side : mid;
            }
            lp1 += 0.55f * (input - lp1);
            lp2 += 0.55f * (lp1 - lp2);
            decimate = !decimate;
            if (decimate && tracker.pushSample (lp2))
            {
                lastEstimate = tracker.estimate();
                retarget();
            }

            ratioNow += (ratioTarget - ratioNow) * ratioSmoothing;

            float classic[2] = { 0.0f, 0.0f }, naturalOut[2] = { x[0], x[1] };
            if (classicNeeded)
                processClassic (x, classic);
            else
                resetClassic (x);

            if (naturalNeeded)
            {
                grains.period = period;
                grains.ratio = std::clamp (ratioNow, 0.5, 2.0);
                grains.formantRatio = std::clamp ((double)throatRatio, 0.66, 1.5);
                grains.process (naturalOut);
            }
            else
            {
                grains.feed (x);
                if (grains.holdsAnything())
                    grains.clearGrains();
            }

            const float u = dsp::raisedCosine (onRamp);
            for (int c = 0; c < channels; ++c)
            {
                const auto& r = dryRings[(size_t)c];
                const float cl = classicNeeded ? classic[c] : r[(size_t)((dryWrite - 4) & dryMask)];
                const float na = naturalNeeded ? naturalOut[c] : r[(size_t)((dryWrite - latency) & dryMask)];
                channelData[c][i] = u * (e * na + (1.0f - e) * cl) + (1.0f - u) * dryComp[c];
            }
            onRamp = p.tuneOn ? std::min (1.0f, onRamp + rampStep) : std::max (0.0f, onRamp - rampStep);
        }
        else
        {
            resetClassic (x);
            grains.feed (x);
            if (grains.holdsAnything())
                grains.clearGrains();
            ratioNow = ratioTarget = 1.0;
            period = 0.0;
            for (int c = 0; c < channels; ++c)
                channelData[c][i] = dryComp[c];
        }
        pathRamp = natural ? std::min (1.0f, pathRamp + rampStep) : std::max (0.0f, pathRamp - rampStep);
        dryWrite = (dryWrite + 1) & dryMask;
    }
}
} // namespace daskel
