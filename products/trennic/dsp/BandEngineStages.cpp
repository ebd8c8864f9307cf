/*
 * Runs on one chunk part at a time, from offset, and carries chunkPosition so that a chunk split
 * over several calls gives the same ramps as a whole one. The mid/side stage turns the two
 * channels into mid and side in place, runs the bands placed there, lets the mono maker high-pass
 * the side, then turns them back. The mono maker's fade and cutoff are moved on first, since the
 * filter loop reads the mix ends and redesigns itself when the cutoff has moved.
 */
#include "products/trennic/dsp/BandEngine.h"

#include "shared/dsp/eq/EqBandDesign.h"

#include <algorithm>
#include <cmath>

// The engine's stages around the bands: detector input, the mono maker, the
// mid/side stage and the automatic-gain estimate.

namespace corla::dsp
{
void BandEngine::deriveDetectorInput (float* destination, const float* const* block, int numChannels, int offset,
                                      int count, int placement) noexcept
{
    // With one channel the placement is ignored: left, right, mid and side bands all detect on
    // that channel.
    const float* l = block[0] + offset;
    if (numChannels < 2)
    {
        std::copy (l, l + count, destination);
        return;
    }

    const float* r = block[1] + offset;
    for (int i = 0; i < count; ++i)
    {
        switch (placement)
        {
        case left:
            destination[i] = l[i];
            break;
        case right:
            destination[i] = r[i];
            break;
        // Halved like the mid, so l = 1 and r = 0.5 give a side of 0.25 and a mid of 0.75.
        case side:
            destination[i] = (l[i] - r[i]) * 0.5f;
            break;
        default:
            destination[i] = (l[i] + r[i]) * 0.5f;
            break;
        }
    }
}

void BandEngine::updateMonoMakerFade (int count) noexcept
{
    const bool wanted = globals.monoOn && globals.monoFreq > 0.0f && channels == 2;
    const float oldFade = mono.fade;

    if (snap)
    {
        mono.currentFrequency = globals.monoFreq;
        mono.fade = mono.mixStart = mono.mixEnd = wanted ? 1.0f : 0.0f;
        return;
    }

    // Coming from fully off, the sections still hold history from their last run, so it is
    // cleared, and the cutoff can jump because nothing of it is audible yet.
    if (mono.fade <= 0.0f && wanted)
    {
        for (auto& s : mono.sections)
            s.clearState();
        mono.currentFrequency = globals.monoFreq;
        mono.fade = std::min ((float)count * f15, 1.0f);
    }
    else
    {
        // A cutoff of 0 or below counts as off, so the last cutoff is kept while the mix fades
        // out.
        if (mono.fade > 0.0f && globals.monoFreq > 0.0f)
        {
            mono.currentFrequency += (globals.monoFreq - mono.currentFrequency) * c20;
            // Landing exactly on the target ends the glide; otherwise tiny steps would keep
            // forcing a redesign.
            if (std::abs (globals.monoFreq - mono.currentFrequency) < 0.01f)
                mono.currentFrequency = globals.monoFreq;
        }
        mono.fade =
            wanted ? std::min (mono.fade + (float)count * f15, 1.0f) : std::max (mono.fade - (float)count * f15, 0.0f);
    }
    // The curve is applied to the ends only, and the samples between them run in a straight line.
    // This mixStart equals the previous mixEnd, so the mix has no step between chunks.
    mono.mixStart = smoothstep (oldFade);
    mono.mixEnd = smoothstep (mono.fade);
}

void BandEngine::runMidSide (float* const* main, int offset, int count, bool bandsNeedIt) noexcept
{
    float* m = main[0] + offset;
    float* s = main[1] + offset;
    for (int i = 0; i < count; ++i)
    {
        const float l = m[i], r = s[i];
        m[i] = (l + r) * 0.5f;
        s[i] = (l - r) * 0.5f;
    }

    if (bandsNeedIt)
        for (int b = 0; b < numBands; ++b)
        {
            const auto& st = states[(size_t)b];
            if (!st.active)
                continue;
            // Slot 0 filters the mid and slot 1 the side; bands with another placement are passed
            // over here.
            if (st.placement == mid)
                filters[(size_t)b][0].process (m, count, st.mixStart, st.mixEnd, chunkPosition, chunkSize);
            else if (st.placement == side)
                filters[(size_t)b][1].process (s, count, st.mixStart, st.mixEnd, chunkPosition, chunkSize);
        }

    // Both ends are tested because the last chunk of a fade-out ends at 0 but starts above it.
    if (mono.mixStart > 0.0f || mono.mixEnd > 0.0f)
        runMonoMaker (s, count);

    // The halves taken above make this exact in level: 0.8 and 0.2 became 0.5 and 0.3, and their
    // sum and difference give 0.8 and 0.2 again.
    for (int i = 0; i < count; ++i)
    {
        const float mv = m[i], sv = s[i];
        m[i] = mv + sv;
        s[i] = mv - sv;
    }
}

void BandEngine::runMonoMaker (float* side, int count) noexcept
{
    if (mono.currentFrequency != mono.designedFrequency)
    {
        mono.designedFrequency = mono.currentFrequency;
        const double f = std::clamp ((double)mono.currentFrequency, 10.0, 0.45 * rate);
        // A fourth-order Butterworth high pass: the 24 dB/oct cut's two sections.
        for (int k = 0; k < 2; ++k)
        {
            const auto c =
                talvane::dsp::makeEqBandCoefficientsDouble (talvane::dsp::eqHighPass, f, 0.0f, 0.707f, 1, k, rate);
            auto& section = mono.sections[(size_t)k];
            section.b0 = c[0];
            section.b1 = c[1];
            section.b2 = c[2];
            section.a1 = c[4];
            section.a2 = c[5];
        }
    }

    const bool full = mono.mixStart >= 1.0f && mono.mixEnd >= 1.0f;
    for (int i = 0; i < count; ++i)
    {
        const double x = side[i];
        const double filtered = mono.sections[1].process (mono.sections[0].process (x));
        if (full)
        {
            side[i] = (float)filtered;
        }
        else
        {
            // Ramping from 0 to 0.5, a part starting at position 16 gives its first sample 0.5 *
            // 17 / 32, about 0.27.
            const float g =
                mono.mixStart + (mono.mixEnd - mono.mixStart) * (float)(chunkPosition + i + 1) / (float)chunkSize;
            side[i] = (float)(x + (double)g * (filtered - x));
        }
    }

    if (chunkPosition + count < chunkSize)
        return;
    for (auto& section : mono.sections)
    {
        section.s1 = flushed (section.s1);
        section.s2 = flushed (section.s2);
    }
}

float BandEngine::estimateAutoGainDb() const noexcept
{
    if (!globals.autoGain)
        return 0.0f;

    const double span = std::log2 (1000.0); // octaves from 20 Hz to 20 kHz
    double sum = 0.0;
    for (const auto& s : states)
    {
        if (!s.active || !s.on || !isGainShape (s.shape))
            continue;
        // Scaling by the mix lets a band that is fading in count only as far as it is heard.
        const double d = ((double)s.gainDb + (double)s.dynamicGainDb) * (double)s.mixEnd;
        if (std::abs (d) < 0.01)
            continue;

        const double f = std::clamp ((double)s.frequency, 20.0, 20000.0);
        double weight;
        // The bell's bandwidth in octaves from its Q: a Q of 1 gives about 1.39 octaves, a weight
        // of 0.14. The floor on Q keeps the division finite.
        if (s.shape == bell)
            weight = (2.0 / std::log (2.0)) * std::asinh (1.0 / (2.0 * std::max ((double)s.q, 0.05))) / span;
        else if (s.shape == lowShelf)
            weight = std::log2 (f / 20.0) / span;
        else
            weight = std::log2 (20000.0 / f) / span;
        sum += d * std::clamp (weight, 0.0, 1.0);
    }
    return (float)-sum;
}
} // namespace corla::dsp
