/*
 * Runs a stereo signal through one of five filter models, chosen by number. configure turns the
 * settings into coefficients for a sub-block, and process then applies them in place, so configure
 * has to come first. Both channels share the same tuning but keep separate memory. Models 0 to 3
 * delegate to section objects, while model 4 is a bank of two-pole resonators computed here.
 */
#include "products/vesk/engine/VoiceFilter.h"

#include "products/vesk/engine/Random.h"

#include "shared/dsp/core/SmallMath.h"

#include <algorithm>
#include <cmath>

namespace vesk
{
namespace
{
using talvane::dsp::kPi;
using talvane::dsp::kTwoPi;
} // namespace

void VoiceFilter::prepare()
{
    for (auto& c : comb)
        c.prepare();
    reset (0);
}

void VoiceFilter::reset (std::uint64_t seed) noexcept
{
    for (int c = 0; c < 2; ++c)
    {
        svf[c].clear();
        ladder[c].clear();
        comb[c].clear();
        formant[c].clear();
        std::fill (std::begin (glassY1[c]), std::end (glassY1[c]), 0.0f);
        std::fill (std::begin (glassY2[c]), std::end (glassY2[c]), 0.0f);
    }
    random = hashWords (seed, 596565, 0);
    for (auto& phase : shimmer)
        phase = randomUnit (random);
    // No model has the number -1, so the next configure takes its model-change branch.
    marker = -1;
}

void VoiceFilter::configure (const FilterSettings& s, float frequencyHz, double pitch, double sampleRate) noexcept
{
    // Memory left from the last time a model ran would otherwise sound when it is selected again.
    if (marker != s.model)
    {
        reset (0);
        marker = s.model;
    }

    // Pitch 60 is the pivot: with keytrack 1, pitch 72 doubles the cutoff, and with keytrack 0 it
    // stays put.
    const float fc = s.cutoff * (float)std::pow (2.0, (pitch - 60.0) * s.keytrack / 12.0);
    switch (s.model)
    {
    case 0:
        for (auto& section : svf)
        {
            section.setup (fc, s.resonance, sampleRate);
            section.morph = std::clamp (s.morph, 0.0f, 1.0f);
            section.secondStage = s.slope24;
        }
        break;
    case 1:
        for (auto& section : ladder)
        {
            section.setup (fc, s.resonance, s.drive, sampleRate);
            section.antialiased = s.antialiasedDrive;
        }
        break;
    case 2:
    {
        // The delay is one period of the cutoff, so 480 Hz at 48 kHz gives 100 samples. Feedback
        // stops at 0.98, which keeps the loop gain below 1.
        const float delay =
            std::clamp ((float)(sampleRate / std::clamp ((double)fc, 25.0, 0.45 * sampleRate)), 2.0f, 8188.0f);
        for (auto& line : comb)
        {
            line.delay = delay;
            line.feedback = std::clamp (0.98f * s.resonance, 0.0f, 0.98f);
        }
        break;
    }
    case 3:
        for (auto& bank : formant)
            bank.setup (fc, s.resonance, s.morph, sampleRate);
        break;
    case 4:
        configureGlass (s, frequencyHz, sampleRate);
        break;
    default:
        break;
    }
    wet = s.mix;
}

void VoiceFilter::configureGlass (const FilterSettings& s, float frequencyHz, double sampleRate) noexcept
{
    const int modes = std::clamp (s.glassModes, 4, maxGlassModes);
    // Without keytracking, size sets the base from 440 Hz at 0 down to 55 Hz at 1.
    const float base = s.glassKeytrack ? frequencyHz : 55.0f * std::pow (2.0f, 3.0f * (1.0f - s.glassSize));
    const float size = 0.85f + 0.3f * (1.0f - s.glassSize);
    const float mu = s.glassMaterial;
    const float top = (float)(0.45 * sampleRate);

    // Each call advances the phases by 32 samples' worth of time, at 0.35 to 0.65 Hz depending on
    // the mode. Modes beyond the current count move too, so they are not stale when the count
    // rises.
    for (int i = 0; i < maxGlassModes; ++i)
    {
        shimmer[i] += (float)(32.0 / sampleRate) * 0.5f * (0.7f + 0.15f * (float)(i % 5));
        shimmer[i] -= std::floor (shimmer[i]);
    }

    for (int i = 0; i < modes; ++i)
    {
        const float m = (float)(i + 1);
        float ratio;
        // Material blends the mode ratios between three curves that meet at 0.5. Mode 2 sits at
        // about 2.51 for material 0, 3.20 for 0.5 and 2.07 for 1.
        if (mu <= 0.5f)
        {
            const float v = (1.0f + 0.0035f * m) * std::pow (m, 1.32f);
            ratio = v + (std::pow (m, 1.68f) - v) * 2.0f * mu;
        }
        else
        {
            ratio = std::pow (m, 1.68f) + (std::pow (m, 1.05f) - std::pow (m, 1.68f)) * 2.0f * (mu - 0.5f);
        }
        const float body = mu <= 0.5f ? 3.0f * mu + 2.5f : 4.0f - 3.4f * 2.0f * (mu - 0.5f);
        const float decay = (1.05f - s.glassDamping) * body / (1.0f + 0.08f * (float)i);
        // 6.907755 is ln 1000, so a mode falls by 60 dB in decay seconds. The 0.01 floor avoids a
        // division by zero and holds the radius below 1, which the resonator needs for stability.
        const float radius = (float)std::exp (-6.907755 / (std::max (decay, 0.01f) * sampleRate));
        const float f = std::clamp (
            (1.0f + 0.006f * s.glassShimmer * (float)std::sin (kTwoPi * shimmer[i])) * ratio * size * base, 20.0f, top);
        glassB1[i] = 2.0f * radius * (float)std::cos (kTwoPi * f / sampleRate);
        glassB2[i] = -radius * radius;
        // Position weights the modes by a sine: at 0.5 the even ones all but vanish. The factor 1
        // - radius offsets the higher resonant gain of long-ringing modes.
        glassGain[i] = (float)std::sin (kPi * s.glassPosition * m) / (1.0f + 0.25f * (float)i) * 2.0f * (1.0f - radius);
    }
    glassModeCount = modes;
    glassWet = s.glassMix;
    glassNorm = 2.2f / std::sqrt ((float)modes);
}

void VoiceFilter::process (float* left, float* right, int n, const FilterSettings& s) noexcept
{
    if (!s.on)
        return;

    float* channels[2] = { left, right };
    if (s.model == 4)
    {
        for (int c = 0; c < 2; ++c)
        {
            float* x = channels[c];
            float* y1 = glassY1[c];
            float* y2 = glassY2[c];
            for (int j = 0; j < n; ++j)
            {
                float sum = 0.0f;
                for (int m = 0; m < glassModeCount; ++m)
                {
                    const float y = glassB1[m] * y1[m] + glassB2[m] * y2[m] + glassGain[m] * x[j];
                    // The older output must be saved before y1 is overwritten.
                    y2[m] = y1[m];
                    y1[m] = y;
                    sum += y;
                }
                x[j] = x[j] + (sum * glassNorm - x[j]) * glassWet;
            }
        }
        return;
    }

    // Unknown models pass the signal through unchanged, which leaves only model 3 for the default
    // case below.
    if (s.model < 0 || s.model > 3)
        return;

    for (int c = 0; c < 2; ++c)
    {
        float* x = channels[c];
        for (int j = 0; j < n; ++j)
        {
            float y;
            switch (s.model)
            {
            case 0:
                y = svf[c].process (x[j]);
                break;
            case 1:
                y = ladder[c].tick (x[j]);
                break;
            case 2:
                y = comb[c].tick (x[j]);
                break;
            default:
                y = formant[c].tick (x[j]);
                break;
            }
            x[j] = x[j] + (y - x[j]) * wet;
        }
    }
}
} // namespace vesk
