/*
 * Runs the reverb in place on a stereo buffer. process maps the settings onto the tank once per
 * call, then works in chunks: the input passes through the pre-delay into the early reflections, a
 * blend of both feeds the tank, and the tank's output plus some early signal becomes the wet
 * sound. prepare must come first, since it sizes the pre-delay lines and sets up the tank and the
 * early taps for the sample rate.
 */
#include "products/vesk/engine/ReverbEffect.h"

#include <algorithm>
#include <cmath>

namespace vesk::fx
{
namespace
{
constexpr int kPlateRow = 2;
constexpr int kHallRow = 0;
constexpr int kTankDetune = 4; // the tank's interval choice with the two detuned voices
} // namespace

ReverbParams ReverbParams::fromSettings (const EffectSettings& s) noexcept
{
    ReverbParams p;
    const float d = s.revDecay, damp = s.revDamp;
    // Damping shortens only the upper three bands. A decay of 2 s at full damping gives 1.7, 2, 2,
    // 1.3, 0.7 and 0.3 s.
    const float bands[6] = {
        0.85f * d, d, d, d * (1.0f - 0.35f * damp), d * (1.0f - 0.65f * damp), d * (1.0f - 0.85f * damp)
    };
    std::copy (bands, bands + 6, p.decayBands);
    p.sizeFactor = 0.5f + 1.5f * s.revSize;
    p.diffusion = 0.8f;
    p.modulationRate = 1.0f;
    p.modulationDepth = 1.0f;
    p.freeze = 0.0f;
    p.character = 0.5f;
    p.wanderDepth = 0.0f;
    p.shimmerOn = s.revShimmer > 0.001f;
    p.shimmerAmount = s.revShimmer;
    p.shimmerRegeneration = 0.55f * s.revShimmer;
    p.shimmerTone = 0.0f;
    p.shimmerInterval = s.revShimmerInterval;
    return p;
}

// Any setting other than 0 or 1 becomes the tank's choice 4, so the setting can't be passed
// through unchanged.
int tankShimmerInterval (int shimmerInterval) noexcept
{
    switch (shimmerInterval)
    {
    case 0:
        return 0; // an octave up
    case 1:
        return 1; // a fifth up
    default:
        return kTankDetune;
    }
}

void updateReverbTank (cavorn::dsp::FdnTank& tank, const ReverbParams& p) noexcept
{
    cavorn::dsp::LateSettings late;
    std::copy (p.decayBands, p.decayBands + 6, late.bandTimes);
    late.sizeFactor = p.sizeFactor;
    late.diffusion = p.diffusion;
    late.modRate = p.modulationRate;
    late.modDepth = p.modulationDepth;
    late.freezeAmount = p.freeze;
    late.bloom = p.character; // input-diffusion blend and per-line output weights
    late.era = p.wanderDepth;
    // The tank's pitched regeneration: feed (amount^1.5) and self-feedback (0.85 × regeneration).
    late.isCavorn = p.shimmerOn;
    // With shimmer off the tank gets zeros, even if the record holds a small amount: a setting of
    // 0.0005 is below the switch-on threshold but still stored in shimmerAmount.
    late.cavornBloom = p.shimmerOn ? p.shimmerAmount : 0.0f;
    late.cavornDecay = p.shimmerOn ? p.shimmerRegeneration : 0.0f;
    late.cavornTone = p.shimmerTone;
    late.cavornInterval = tankShimmerInterval (p.shimmerInterval);
    tank.setParameters (late);
}

ReverbStage::ReverbStage()
    : tank (std::make_unique<cavorn::dsp::FdnTank>()), early (std::make_unique<cavorn::dsp::EarlyReflections>())
{
    // Until the first update: 2 s in every band, size 1, diffusion 0.75, no shimmer.
    updateReverbTank (*tank, ReverbParams{});
}

void ReverbStage::prepare (double sampleRate, int)
{
    rate = sampleRate;
    tank->prepare (sampleRate);
    tank->configure (kPlateRow);

    // The taps start on the Hall row's pattern and glide to the Plate row's.
    early->prepare (sampleRate);
    early->update (kHallRow, 1.0f);
    early->snapTapDelays();
    early->update (kPlateRow, 1.0f);
    early->clear();

    for (auto& line : preDelay)
    {
        // At 48 kHz this asks for 12072 samples, which leaves room above the 0.24 s limit in
        // preDelaySamples (11520).
        line.setSize (72 + (int)(0.25 * sampleRate));
        line.clear();
    }
    tank->clear();
}

int ReverbStage::preDelaySamples (float milliseconds) const noexcept
{
    // At 48 kHz, 20 ms gives 960 samples, 0 ms is raised to 4 and 500 ms is cut to 11520. The last
    // step keeps the read inside the line whatever its size.
    const int p = (int)(rate * milliseconds * 0.001);
    const int limited = p >= 4 ? std::min (p, (int)(0.24 * rate)) : 4;
    return std::min (limited, preDelay[0].getSize() - 6);
}

void ReverbStage::process (float* left, float* right, int n, const EffectSettings& s) noexcept
{
    updateReverbTank (*tank, ReverbParams::fromSettings (s));
    const int p = preDelaySamples (s.revPreDelay);

    float delayed[2][chunk], early2[2][chunk], input[2][chunk], wet[2][chunk];
    for (int start = 0; start < n; start += chunk)
    {
        // The last chunk may be short: 150 frames run as 64, 64 and 22, so the local buffers never
        // hold more than one chunk.
        const int m = std::min (chunk, n - start);
        float* io[2] = { left + start, right + start };
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < m; ++i)
            {
                preDelay[c].write (io[c][i]);
                delayed[c][i] = preDelay[c].readInt (p); // written p − 1 frames before this one
            }

        early->process (delayed[0], delayed[1], early2[0], early2[1], m);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < m; ++i)
                input[c][i] = 0.6f * delayed[c][i] + 0.4f * early2[c][i];
        tank->process (input[0], input[1], wet[0], wet[1], m);

        for (int i = 0; i < m; ++i)
        {
            const float wetL = 0.35f * early2[0][i] + wet[0][i];
            const float wetR = 0.35f * early2[1][i] + wet[1][i];
            // Width scales only the difference between the sides: 0 gives mono and 1 leaves the
            // wet signal alone. Wet values of 0.8 and 0.2 at width 0.5 become 0.65 and 0.35.
            const float mid = 0.5f * (wetL + wetR);
            const float side = 0.5f * (wetL - wetR) * s.revWidth;
            // The buffer still holds the dry input here, so this crossfades from dry at mix 0 to
            // fully wet at mix 1.
            io[0][i] += (mid + side - io[0][i]) * s.revMix;
            io[1][i] += (mid - side - io[1][i]) * s.revMix;
        }
    }
}
} // namespace vesk::fx
