/*
 * Adds one block of sample playback to left and right, one pass per unison copy. The loop bounds
 * and crossfade length are worked out once per call from the sample and settings; each copy then
 * resumes from position, steps through the frames with cubic interpolation and stores where it
 * stopped. In position, a value below -1.5 means finished and any other negative means not yet
 * begun.
 */
#include "products/vesk/engine/Oscillators.h"

#include <algorithm>
#include <cmath>

namespace vesk
{
namespace
{
// Catmull-Rom with the four indices clamped to the sample.
float cubicClamped (const float* data, int frames, int k0, float d) noexcept
{
    const auto at = [data, frames] (int k) { return data[std::clamp (k, 0, frames - 1)]; };
    const float ym1 = at (k0 - 1), y0 = at (k0), y1 = at (k0 + 1), y2 = at (k0 + 2);
    const float c1 = 0.5f * (y1 - ym1);
    const float c2 = ym1 - 2.5f * y0 + 2.0f * y1 - 0.5f * y2;
    const float c3 = 1.5f * (y0 - y1) + 0.5f * (y2 - ym1);
    return ((c3 * d + c2) * d + c1) * d + y0;
}
} // namespace

void SampleOscillator::render (float* left, float* right, int n, double frequencyHz, double sampleRate,
                               const SampleSettings& s, const SampleData* sample) noexcept
{
    if (sample == nullptr || sample->numFrames() < 16 || sample->numChannels() < 1 || !started)
        return;

    // Source frames per output sample: a 44.1 kHz sample at a 48 kHz output rate, one octave above
    // its root, steps 0.91875 × 2 = 1.8375.
    const double rate = (sample->sampleRate / sampleRate) * (frequencyHz / sample->rootFrequency);
    if (!std::isfinite (rate))
        return;

    const int frames = sample->numFrames();
    const int g = frames - 3;
    int h = (sample->loopEnd > 0 && sample->loopEnd <= g) ? sample->loopEnd : g;
    int l = sample->loopStart <= 0 ? 1 : std::min (std::max (h - 16, 1), sample->loopStart);
    // A loop under 16 frames gives way to the whole sample. With at least 16 frames g is 13 or
    // more, so length never drops below 12 and can divide.
    if (h - l < 16)
    {
        l = 1;
        h = g;
    }

    int fade = 0;
    if (s.loopMode == 2)
    {
        const int k = (int)((double)(h - l) * s.crossfade);
        const int w = k <= 15 ? 16 : std::min (std::max ((h - l) / 2, 16), k);
        // The fade needs w frames ahead of the loop start, so a start too close to the beginning
        // moves up: for l = 1, h = 1001 and crossfade 0.1, w is 100, l becomes 101 and fade 100.
        if (l - 1 < w)
            l = std::max (std::min (w + 1, h - 16), 1);
        fade = std::max (0, std::min (l - 1, w));
    }
    const double length = (double)(h - l);

    const float* ch0 = sample->audio.getReadPointer (0);
    const float* ch1 = sample->numChannels() > 1 ? sample->audio.getReadPointer (1) : ch0;
    const int count = unisonCount (s);
    for (int i = 0; i < count; ++i)
    {
        double b = position[i];
        if (b < -1.5) // finished: stays so until the voice restarts, whatever sample the slot now holds
            continue;
        if (b < 0.0)
            b = s.reverse ? (double)(frames - 4) - (double)(frames - 5) * start : (double)(frames - 5) * start + 1.0;
        // A started copy may hold a position past the end of a shorter sample swapped in since.
        b = std::clamp (b, 1.0, (double)(frames - 4));

        const auto copy = unisonCopy (i, count, s, s.level);
        const float gainL = copy.left;
        const float gainR = copy.right;
        const double step = unisonRatio (i, s) * rate * (s.reverse ? -1.0 : 1.0);

        for (int j = 0; j < n; ++j)
        {
            if (s.loopMode != 0)
            {
                if (s.reverse)
                {
                    if (b < (double)l)
                        b += std::ceil (((double)l - b) / length) * length;
                    if (b >= (double)g)
                        b = (double)(h - 1);
                }
                else
                {
                    // Wraps by whole loop lengths, so a large step may skip several; the 1.0e-9
                    // makes b = h itself go to l.
                    if (b >= (double)h)
                        b -= std::ceil ((b - (double)h + 1.0e-9) / length) * length;
                    if (b < 1.0)
                        b = (double)l;
                }
            }
            else if (b >= (double)g || b < 1.0)
            {
                b = -2.0;
                break;
            }

            const int k0 = (int)std::floor (b);
            const float d = (float)(b - (double)k0);
            float vl = cubicClamped (ch0, frames, k0, d);
            float vr = ch1 == ch0 ? vl : cubicClamped (ch1, frames, k0, d);
            if (fade > 0 && !s.reverse && k0 >= h - fade)
            {
                // The frame one loop length earlier fades in. With l = 101, h = 1001 and fade 100,
                // k0 = 901 pairs with frame 1, and as b nears 1001 its partner nears 101, where
                // the wrap lands, so the jump is smooth.
                const int other = k0 + l - h;
                if (other > 0)
                {
                    const float w = (float)((b - (double)(h - fade)) / (double)fade);
                    vl += (cubicClamped (ch0, frames, other, d) - vl) * w;
                    vr += (cubicClamped (ch1, frames, other, d) - vr) * w;
                }
            }
            left[j] += vl * gainL;
            right[j] += vr * gainR;
            b += step;
        }
        position[i] = b;
    }
}
} // namespace vesk
