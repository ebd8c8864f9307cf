/*
 * Applies chorus, phaser and flanger to a stereo pair in place, each driven by a sine LFO whose
 * phase runs from 0 to 1. Chorus and flanger sweep the read position of delay lines, while the
 * phaser sweeps a chain of all-pass sections. prepare sizes the lines and resets the history, so
 * it must come before process.
 */
#include "products/vesk/engine/ModulationEffects.h"

#include "shared/dsp/core/SmallMath.h"

#include <algorithm>
#include <cmath>

namespace vesk::fx
{
namespace
{
using talvane::dsp::kTwoPi;
// A single subtraction is enough as long as step stays below 1, that is, the LFO rate stays below
// the sample rate.
inline void advancePhase (float& phase, float step) noexcept
{
    phase += step;
    if (phase >= 1.0f)
        phase -= 1.0f;
}
} // namespace

void ChorusStage::prepare (double sampleRate)
{
    rate = sampleRate;
    for (auto& line : lines)
    {
        // The longest read is voice 3 at 22 ms plus 3.5 ms of sweep at depth 1, well within the 50
        // ms held.
        line.setSize (72 + (int)(0.05 * sampleRate));
        line.clear();
    }
    phase = 0.0f;
}

void ChorusStage::process (float* left, float* right, int n, const EffectSettings& s) noexcept
{
    const int voices = std::clamp (s.choVoices, 2, 4);
    const auto step = (float)(s.choRate / rate);
    const double depth = 0.0035 * rate * s.choDepth;
    for (int i = 0; i < n; ++i)
    {
        lines[0].write (left[i]);
        lines[1].write (right[i]);
        advancePhase (phase, step);

        double sumL = 0.0, sumR = 0.0;
        for (int j = 0; j < voices; ++j)
        {
            const double base = baseDelay (j);
            // Voices sit evenly around the cycle, a quarter turn apart with four of them. The
            // right channel subtracts the offset the left one adds, so their delays move in
            // opposite directions and widen the sound.
            const double m = std::sin (kTwoPi * (phase + (double)j / voices)) * depth;
            sumL += lines[0].readLagrange (base + m);
            sumR += lines[1].readLagrange (base - m);
        }
        left[i] += ((float)(sumL / voices) - left[i]) * s.choMix;
        right[i] += ((float)(sumR / voices) - right[i]) * s.choMix;
    }
}

void PhaserStage::prepare (double sampleRate)
{
    rate = sampleRate;
    phase = 0.0f;
    for (auto& channel : sections)
        std::fill (std::begin (channel), std::end (channel), 0.0f);
    std::fill (std::begin (previousOutput), std::end (previousOutput), 0.0f);
}

void PhaserStage::process (float* left, float* right, int n, const EffectSettings& s) noexcept
{
    // The upper limit matches the eight states held per channel.
    const int stages = std::clamp (s.phsStages, 2, 8);
    const auto step = (float)(s.phsRate / rate);
    float* io[2] = { left, right };
    for (int i = 0; i < n; ++i)
    {
        advancePhase (phase, step);
        // At full depth the corner runs from 300 Hz up to 300 · 2^3.5 ≈ 3394 Hz.
        const double sweep = 300.0 * std::pow (2.0, (0.5 + 0.5 * std::sin (kTwoPi * phase)) * 3.5 * s.phsDepth);
        const double k = std::tan (0.5 * kTwoPi * sweep / rate);
        const auto c = (float)((k - 1.0) / (k + 1.0));
        for (int ch = 0; ch < 2; ++ch)
        {
            const float x = io[ch][i];
            float v = x + s.phsFeedback * previousOutput[ch];
            for (int k2 = 0; k2 < stages; ++k2)
            {
                float& z = sections[ch][k2];
                const float y = c * v + z;
                z = v - c * y;
                v = y;
            }
            previousOutput[ch] = v;
            // A mix of 1 means equal parts of input and shifted signal, since the notches come
            // from the two cancelling; the shifted signal alone would have none without feedback.
            io[ch][i] = x + (v - x) * 0.5f * s.phsMix;
        }
    }
}

void FlangerStage::prepare (double sampleRate)
{
    rate = sampleRate;
    for (auto& line : lines)
    {
        line.setSize (72 + (int)(0.02 * sampleRate));
        line.clear();
    }
    phase = 0.0f;
}

void FlangerStage::process (float* left, float* right, int n, const EffectSettings& s) noexcept
{
    const auto step = (float)(s.flgRate / rate);
    float* io[2] = { left, right };
    for (int i = 0; i < n; ++i)
    {
        advancePhase (phase, step);
        // At full depth the delay runs from 0.7 to 6.7 ms, or 33.6 to 321.6 samples at 48 kHz. The
        // 0.7 ms minimum keeps the read behind the newest sample.
        const double ms = (0.5 + 0.5 * std::sin (kTwoPi * phase)) * 6.0 * s.flgDepth + 0.7;
        const double d = ms * 0.001 * rate;
        // The lines are read before they are written because the written value contains the
        // feedback. The right delay is 2 % longer, which sets the channels apart.
        const float reads[2] = { lines[0].readLagrange (d), lines[1].readLagrange (1.02 * d) };
        for (int c = 0; c < 2; ++c)
        {
            const float x = io[c][i];
            lines[c].write (x + s.flgFeedback * reads[c]);
            io[c][i] = x + reads[c] * 0.7f * s.flgMix;
        }
    }
}
} // namespace vesk::fx
