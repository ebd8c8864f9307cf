/*
 * Computes the toolbar's rectangles from size and scale, and smooths the output meter. The layout
 * works inwards from both ends, and the preset button takes the space left between them. Lengths
 * are rounded one by one before they are added, so neighbours share whole-pixel edges.
 */
#include "products/trennic/ui/ToolbarRules.h"

namespace corla::ui::toolbar
{
namespace
{
int R (float x) noexcept
{
    return juce::roundToInt (x);
}
} // namespace

int brandWidth (int imageWidth, int imageHeight, float s) noexcept
{
    // A 200 × 100 image at scale 1 is drawn 22 high and so 44 wide.
    return imageHeight > 0 && imageWidth > 0 ? R ((float)imageWidth * (float)R (22.0f * s) / (float)imageHeight) : 0;
}

Layout computeLayout (int W, int H, float s, int bw) noexcept
{
    Layout l;
    const int ch = R (26.0f * s), y = H / 2 - ch / 2;
    const int left = R (10.0f * s) + bw + R (16.0f * s);
    l.logo = { left + R (9.0f * s), H / 2 - R (8.0f * s), R (70.0f * s), R (16.0f * s) };
    const int p = left + R (9.0f * s) + R (70.0f * s) + R (18.0f * s);

    // With W = 1000 and s = 1 the left edges run 892, 771, 690, 577 and 538, from bypass to
    // settings.
    const int x0 = W - R (16.0f * s) - R (92.0f * s);
    l.bypass = { x0, y, R (92.0f * s), ch };
    const int x1 = x0 - R (9.0f * s) - 2 * R (56.0f * s);
    l.tap = { x1, y, 2 * R (56.0f * s), ch };
    const int x2 = x1 - R (9.0f * s) - 2 * R (36.0f * s);
    l.slots = { x2, y, 2 * R (36.0f * s), ch };
    const int x3 = x2 - R (9.0f * s) - R (104.0f * s);
    l.outWell = { x3, y, R (104.0f * s), ch };
    l.outLabel = { x3 + R (10.0f * s), y, R (30.0f * s), ch - R (3.0f * s) };
    l.trim = { x3 + R (38.0f * s), y, R (104.0f * s) - R (38.0f * s) - R (9.0f * s), ch - R (3.0f * s) };
    const int x4 = x3 - R (9.0f * s) - R (30.0f * s);
    l.settings = { x4, y, R (30.0f * s), ch };
    // With the same numbers and bw = 22, p is 145 and 384 pixels are free, so the width stops at
    // 220.
    const int width = juce::jlimit (R (60.0f * s), std::max (R (60.0f * s), R (220.0f * s)), x4 - R (9.0f * s) - p);
    l.preset = { p, y, width, ch };
    return l;
}

bool MeterBallistics::step (float p, float q) noexcept
{
    // Rises faster than it falls: from -100 towards 0 the first step reaches -15, while from 0
    // towards -60 it reaches only -13.2.
    const float peak = peakDb + (p - peakDb) * (p > peakDb ? 0.85f : 0.22f);
    const float rms = rmsDb + (q - rmsDb) * (q > rmsDb ? 0.5f : 0.14f);
    float hold;
    int ticks;
    // A new top is held for 30 steps, about a second, then sinks 0.8 dB a step but not below the
    // peak.
    if (peak >= holdDb)
        hold = peak, ticks = 30;
    else if (holdTicks > 0)
        hold = holdDb, ticks = holdTicks - 1;
    else
        hold = std::max (holdDb - 0.8f, peak), ticks = 0;

    const bool moved =
        std::abs (peak - peakDb) > 0.05f || std::abs (rms - rmsDb) > 0.05f || std::abs (hold - holdDb) > 0.05f;
    peakDb = peak;
    rmsDb = rms;
    holdDb = hold;
    holdTicks = ticks;
    return moved;
}

float meterFraction (float db) noexcept
{
    return juce::jlimit (0.0f, 1.0f, (db + 60.0f) / 60.0f);
}
} // namespace corla::ui::toolbar
