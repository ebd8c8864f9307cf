/*
 * Filters one band's signal in place through a cascade of second-order sections, computing in
 * double. There are two banks of sections, one active. A change of frequency, gain or Q can glide
 * the active bank's coefficients over one chunk, while a change of shape or slope designs the
 * other bank and crossfades to it. The rate must be set by prepare before update designs anything,
 * and update belongs before the chunk's first process call. The parts of a chunk must then come in
 * order, from position 0 until position plus count reaches length, because the last part ends the
 * glide and flushes the states.
 */
#include "products/trennic/dsp/BandFilter.h"

#include "products/trennic/dsp/BandSettings.h"
#include "shared/dsp/eq/EqBandDesign.h"

#include <algorithm>
#include <cmath>

namespace corla::dsp
{
// Until the first update the filter is one identity section, so it passes its input unchanged.
void BandFilter::prepare (double engineRate) noexcept
{
    rate = engineRate;
    // The crossfade's step per sample: at 48 kHz it is 1/720, so a fade takes 720 samples. The
    // lower bound of 1 keeps the step finite and no larger than a whole fade.
    crossfadeStep = 1.0f / (float)std::max (0.015 * rate, 1.0);
    active = 0;
    for (auto& bank : banks)
    {
        for (auto& s : bank.sections)
        {
            s.setIdentity();
            s.clearState();
        }
        bank.count = 1;
    }
    crossfade = 1.0f;
    designed = interpolating = disabled = false;
}

// Ends a running crossfade or glide at its target. The design stays valid, so an update with the
// same settings still returns early.
void BandFilter::reset() noexcept
{
    for (auto& bank : banks)
        bank.clearStates();
    crossfade = 1.0f;
    interpolating = false;
}

// Forgetting the design as well makes the next update compute afresh and take hold at once, with
// neither glide nor crossfade, even if the shape has changed.
void BandFilter::clearHistory() noexcept
{
    reset();
    designed = false;
}

void BandFilter::design (SectionBank& bank, int shape, double frequency, float gainDb, float q,
                         int slope) const noexcept
{
    bank.count = talvane::dsp::eqBandSectionCount (shape, slope);
    for (int k = 0; k < bank.count; ++k)
    {
        const auto c = talvane::dsp::makeEqBandCoefficientsDouble (shape, frequency, gainDb, q, slope, k, rate);
        auto& s = bank.sections[(size_t)k];
        // The sections assume a leading denominator coefficient of 1, hence the division by c[3]
        // below. When it is 0, the section is zeroed instead, which gives silence once its two
        // state values have drained, not infinities.
        if (c[3] == 0.0)
        {
            s.b0 = s.b1 = s.b2 = s.a1 = s.a2 = 0.0;
            continue;
        }
        s.b0 = c[0] / c[3];
        s.b1 = c[1] / c[3];
        s.b2 = c[2] / c[3];
        s.a1 = c[4] / c[3];
        s.a2 = c[5] / c[3];
    }
}

void BandFilter::update (int shape, double frequency, float gainDb, float q, int slope, bool mayInterpolate) noexcept
{
    // Exact comparison is enough: an unchanged setting costs nothing, and the smallest change
    // leads to a new design.
    if (designed && shape == designedShape && slope == designedSlope && frequency == designedFrequency &&
        gainDb == designedGain && q == designedQ)
        return;

    // Another shape or slope can change the number of sections and what each one does, so there is
    // no meaningful path between the old and new coefficients.
    const bool structural = designed && (shape != designedShape || slope != designedSlope);

    // A glide starts only when no crossfade is under way, so the glided path needs to run one bank
    // only. During a crossfade, new settings replace the active bank's coefficients directly.
    if (mayInterpolate && designed && !structural && crossfade >= 1.0f)
    {
        // An interpolation not yet consumed keeps its older start.
        if (!interpolating)
        {
            // The start must be saved before design overwrites this bank further down.
            const auto& bank = banks[(size_t)active];
            for (int k = 0; k < kMaxSections; ++k)
            {
                const auto& s = bank.sections[(size_t)k];
                interpolationStart[(size_t)k] = { s.b0, s.b1, s.b2, s.a1, s.a2 };
            }
            interpolating = true;
        }
    }
    else
    {
        interpolating = false;
    }

    designedShape = shape;
    designedFrequency = frequency;
    designedGain = gainDb;
    designedQ = q;
    designedSlope = slope;

    if (structural)
    {
        // The bank in use keeps its coefficients and history and becomes the one fading out. The
        // new one starts from silence, at a crossfade of 0.
        const int next = 1 - active;
        design (banks[(size_t)next], shape, frequency, gainDb, q, slope);
        banks[(size_t)next].clearStates();
        active = next;
        crossfade = 0.0f;
    }
    else
    {
        design (banks[(size_t)active], shape, frequency, gainDb, q, slope);
        if (!designed)
            crossfade = 1.0f;
    }
    designed = true;
}

namespace
{
// The longest run filtered at once, its samples held in double between the sections.
constexpr int kRun = 32;

// One section over a run, sample by sample the same arithmetic as Biquad::process, with its state and
// coefficients held in registers. A flat section at rest passes its input exactly, so it is skipped.
void runSection (Biquad& s, double* x, int count) noexcept
{
    // Equal numerator and denominator cancel: with both states at 0, y is the input and each new
    // state is a difference of equal products, so 0. The states are tested too, because a section
    // that has just become flat still has its tail to play out.
    if (s.b0 == 1.0 && s.b1 == s.a1 && s.b2 == s.a2 && s.s1 == 0.0 && s.s2 == 0.0)
        return;
    const double b0 = s.b0, b1 = s.b1, b2 = s.b2, a1 = s.a1, a2 = s.a2;
    double s1 = s.s1, s2 = s.s2;
    for (int i = 0; i < count; ++i)
    {
        const double in = x[i];
        const double y = b0 * in + s1;
        s1 = b1 * in - a1 * y + s2;
        s2 = b2 * in - a2 * y;
        x[i] = y;
    }
    s.s1 = s1;
    s.s2 = s2;
}

// Two sections over runs of their own, side by side: two independent chains the processor overlaps.
void runSectionPair (Biquad& p, Biquad& q, double* x, double* y, int count) noexcept
{
    const bool pRests = p.b0 == 1.0 && p.b1 == p.a1 && p.b2 == p.a2 && p.s1 == 0.0 && p.s2 == 0.0;
    const bool qRests = q.b0 == 1.0 && q.b1 == q.a1 && q.b2 == q.a2 && q.s1 == 0.0 && q.s2 == 0.0;
    // If either section rests, the single version can skip it, which saves more than running both
    // together.
    if (pRests || qRests)
    {
        runSection (p, x, count);
        runSection (q, y, count);
        return;
    }
    const double pb0 = p.b0, pb1 = p.b1, pb2 = p.b2, pa1 = p.a1, pa2 = p.a2;
    const double qb0 = q.b0, qb1 = q.b1, qb2 = q.b2, qa1 = q.a1, qa2 = q.a2;
    double ps1 = p.s1, ps2 = p.s2, qs1 = q.s1, qs2 = q.s2;
    for (int i = 0; i < count; ++i)
    {
        const double u = x[i], v = y[i];
        const double pu = pb0 * u + ps1;
        const double qv = qb0 * v + qs1;
        ps1 = pb1 * u - pa1 * pu + ps2;
        qs1 = qb1 * v - qa1 * qv + qs2;
        ps2 = pb2 * u - pa2 * pu;
        qs2 = qb2 * v - qa2 * qv;
        x[i] = pu;
        y[i] = qv;
    }
    p.s1 = ps1;
    p.s2 = ps2;
    q.s1 = qs1;
    q.s2 = qs2;
}
} // namespace

// The answer is taken at position 0 and held for the chunk. A fade that reaches 1 midway therefore
// keeps the old bank running to the chunk's end, however the chunk is cut into calls.
bool BandFilter::crossfadesInChunk (int position) noexcept
{
    if (position == 0)
        chunkCrossfading = crossfade < 1.0f;
    return chunkCrossfading;
}

bool BandFilter::isSteady() const noexcept
{
    return !disabled && !interpolating && !chunkCrossfading;
}

// The two-channel form of process, with one filter per channel. It takes the joint path only when
// both filters are steady and have the same number of sections; otherwise each channel goes
// through process.
void BandFilter::processPair (BandFilter& first, BandFilter& second, float* x, float* y, int count, float mixStart,
                              float mixEnd, int position, int length) noexcept
{
    // Without a length, the call counts as a whole chunk.
    if (length <= 0)
        length = count;
    auto& p = first.banks[(size_t)first.active];
    auto& q = second.banks[(size_t)second.active];
    // These come before isSteady, which reads the answer they store. The fallback asks again at
    // the same position and gets the same answer, as no fade has moved in between.
    first.crossfadesInChunk (position);
    second.crossfadesInChunk (position);
    if (!first.isSteady() || !second.isSteady() || p.count != q.count || count < 1)
    {
        first.process (x, count, mixStart, mixEnd, position, length);
        second.process (y, count, mixStart, mixEnd, position, length);
        return;
    }

    // The same arithmetic as process, for both channels at once.
    const bool fullMix = mixStart >= 1.0f && mixEnd >= 1.0f;
    double wetX[kRun], wetY[kRun];
    for (int start = 0; start < count; start += kRun)
    {
        const int n = std::min (kRun, count - start);
        float* pieceX = x + start;
        float* pieceY = y + start;
        for (int i = 0; i < n; ++i)
        {
            wetX[i] = pieceX[i];
            wetY[i] = pieceY[i];
        }
        for (int k = 0; k < p.count; ++k)
            runSectionPair (p.sections[(size_t)k], q.sections[(size_t)k], wetX, wetY, n);

        for (int i = 0; i < n; ++i)
        {
            if (fullMix)
            {
                pieceX[i] = (float)wetX[i];
                pieceY[i] = (float)wetY[i];
            }
            else
            {
                // The first sample of a chunk already takes one step and the last reaches mixEnd:
                // from 0 to 1 over 32 samples, the gains run from 1/32 to 1.
                const float g = mixStart + (mixEnd - mixStart) * (float)(position + start + i + 1) / (float)length;
                const double dx = pieceX[i], dy = pieceY[i];
                pieceX[i] = (float)(dx + (double)g * (wetX[i] - dx));
                pieceY[i] = (float)(dy + (double)g * (wetY[i] - dy));
            }
        }
    }
    if (position + count >= length)
    {
        first.flushStates (p);
        second.flushStates (q);
    }
}

void BandFilter::run (SectionBank& bank, double* x, int count) noexcept
{
    // Section after section over the run: each sample meets the sections in the same order as one by one.
    for (int k = 0; k < bank.count; ++k)
        runSection (bank.sections[(size_t)k], x, count);
}

void BandFilter::flushStates (SectionBank& bank) noexcept
{
    for (int k = 0; k < bank.count; ++k)
    {
        auto& s = bank.sections[(size_t)k];
        s.s1 = flushed (s.s1);
        s.s2 = flushed (s.s2);
    }
}

// The new bank and, during a crossfade, the old one both filter the same dry input. Their blend is
// the wet signal, which the band's own mix then sets against the dry one. A disabled filter leaves
// the samples untouched.
void BandFilter::process (float* samples, int count, float mixStart, float mixEnd, int position, int length) noexcept
{
    if (disabled || count < 1)
        return;
    if (length <= 0)
        length = count;

    // The flag stays set until a part reaches the chunk's end, so every part of a gliding chunk
    // takes this path.
    if (interpolating)
    {
        processInterpolated (samples, count, mixStart, mixEnd, position, length);
        return;
    }

    auto& current = banks[(size_t)active];
    auto& old = banks[(size_t)(1 - active)];
    const bool crossfading = crossfadesInChunk (position);
    const bool fullMix = mixStart >= 1.0f && mixEnd >= 1.0f;

    double wet[kRun], fading[kRun];
    for (int start = 0; start < count; start += kRun)
    {
        const int n = std::min (kRun, count - start);
        float* piece = samples + start;
        for (int i = 0; i < n; ++i)
            wet[i] = piece[i];
        run (current, wet, n);
        if (crossfading)
        {
            for (int i = 0; i < n; ++i)
                fading[i] = piece[i];
            run (old, fading, n);
            for (int i = 0; i < n; ++i)
            {
                // Stepped per sample and not tied to the chunk, so at 48 kHz a fade runs over 22.5
                // chunks. Once it stops at 1, the old bank no longer counts in the result.
                crossfade = std::min (crossfade + crossfadeStep, 1.0f);
                wet[i] = fading[i] + (wet[i] - fading[i]) * (double)crossfade;
            }
        }

        if (fullMix)
        {
            for (int i = 0; i < n; ++i)
                piece[i] = (float)wet[i];
        }
        else
        {
            for (int i = 0; i < n; ++i)
            {
                const double x = piece[i];
                const float g = mixStart + (mixEnd - mixStart) * (float)(position + start + i + 1) / (float)length;
                piece[i] = (float)(x + (double)g * (wet[i] - x));
            }
        }
    }

    // States are flushed only at the chunk's end; flushing after each part would make the output
    // depend on how the caller cuts its blocks.
    if (position + count < length)
        return;
    flushStates (current);
    if (crossfading)
        flushStates (old);
}

void BandFilter::processInterpolated (float* samples, int count, float mixStart, float mixEnd, int position,
                                      int length) noexcept
{
    auto& bank = banks[(size_t)active];
    std::array<Coefficients, kMaxSections> target{};
    // The bank already holds the new design. The loop below glides in local values and leaves the
    // bank's coefficients alone, so a later part of the same chunk reads the same target.
    for (int k = 0; k < bank.count; ++k)
    {
        const auto& s = bank.sections[(size_t)k];
        target[(size_t)k] = { s.b0, s.b1, s.b2, s.a1, s.a2 };
    }

    const bool ramp = mixStart < 1.0f || mixEnd < 1.0f;
    for (int start = 0; start < count; start += kRun)
    {
        const int n = std::min (kRun, count - start);
        float* piece = samples + start;
        double y[kRun];
        for (int i = 0; i < n; ++i)
            y[i] = piece[i];

        // Section after section, each gliding its coefficients sample by sample.
        for (int k = 0; k < bank.count; ++k)
        {
            const auto from = interpolationStart[(size_t)k];
            const auto to = target[(size_t)k];
            auto& section = bank.sections[(size_t)k];
            // The history carries on through the glide; only the coefficients move, which avoids a
            // jump in the output.
            double s1 = section.s1, s2 = section.s2;
            for (int i = 0; i < n; ++i)
            {
                // With a length of 32 the first sample uses 1/32 of the way, as the start was
                // already used by the chunk before, and the last uses 1. A part starting at
                // position 16 goes on at 17/32.
                const double t = (double)(position + start + i + 1) / (double)length;
                const double b0 = from.b0 + (to.b0 - from.b0) * t;
                const double b1 = from.b1 + (to.b1 - from.b1) * t;
                const double b2 = from.b2 + (to.b2 - from.b2) * t;
                const double a1 = from.a1 + (to.a1 - from.a1) * t;
                const double a2 = from.a2 + (to.a2 - from.a2) * t;
                const double in = y[i];
                const double out = b0 * in + s1;
                s1 = b1 * in - a1 * out + s2;
                s2 = b2 * in - a2 * out;
                y[i] = out;
            }
            section.s1 = s1;
            section.s2 = s2;
        }

        for (int i = 0; i < n; ++i)
        {
            double v = y[i];
            if (ramp)
            {
                const double x = piece[i];
                const float g = mixStart + (mixEnd - mixStart) * (float)(position + start + i + 1) / (float)length;
                v = x + (double)g * (v - x);
            }
            piece[i] = (float)v;
        }
    }

    // A part that ends inside the chunk returns with the glide still pending, and the next part
    // resumes it from the same start by its position.
    if (position + count < length)
        return;

    // The last sample's coefficients are the target, up to rounding: set them exactly.
    for (int k = 0; k < bank.count; ++k)
    {
        auto& s = bank.sections[(size_t)k];
        const auto& to = target[(size_t)k];
        s.b0 = to.b0;
        s.b1 = to.b1;
        s.b2 = to.b2;
        s.a1 = to.a1;
        s.a2 = to.a2;
    }
    interpolating = false;
    flushStates (bank);
}
} // namespace corla::dsp
