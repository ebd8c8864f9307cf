// Speed of the kit's trace stroker on an analyser's frames: a curve 1200 px
// wide through 279 noisy levels stroked as glow, line and peak within column
// strips (by the kit's per-segment sequence, and by its column stroker for rising
// traces), and a
// polyline through 192 bins within strips of rows.
#include "shared/ui/RisingTraceStroke.h"
#include "shared/ui/TraceStroke.h"
#include "tools/bench/NoisyLevels.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
using talvane::bench::noisyLevels;
using vantor4::glass::PolylineStroke;
using vantor4::glass::strokeTrace;

// Column strips `strip` wide, each over the rows its stretch of line reaches.
juce::RectangleList<int> stripsAround (const std::vector<juce::Point<float>>& line, int strip, int width, int height)
{
    juce::RectangleList<int> clip;
    for (int x0 = 0; x0 < width; x0 += strip)
    {
        float top = 1.0e9f, bottom = -1.0e9f;
        for (const auto p : line)
            if (p.x >= (float)x0 - 8.0f && p.x <= (float)(x0 + strip) + 8.0f)
            {
                top = std::min (top, p.y);
                bottom = std::max (bottom, p.y);
            }
        if (bottom >= top)
            clip.add (juce::Rectangle<int>::leftTopRightBottom (
                x0, std::max (0, (int)top - 6), std::min (width, x0 + strip), std::min (height, (int)bottom + 7)));
    }
    return clip;
}

// Argument 1: by the column stroker for rising traces, 0: by strokeTrace.
void analyserFrame (benchmark::State& state)
{
    constexpr int w = 1200, h = 676;
    juce::Image image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
    PolylineStroke main, peak;
    const auto mainPoints = noisyLevels (279, (float)w, (float)h, 3),
               peakPoints = noisyLevels (279, (float)w, (float)h * 0.8f, 4);
    main.setCatmullRom (mainPoints.data(), (int)mainPoints.size());
    peak.setCatmullRom (peakPoints.data(), (int)peakPoints.size());
    auto clip = stripsAround (main.line(), 32, w, h);
    clip.add (stripsAround (peak.line(), 32, w, h));
    const bool byColumns = state.range (0) != 0;
    for (auto _ : state)
    {
        juce::Graphics g (image);
        g.reduceClipRegion (clip);
        const std::initializer_list<vantor4::glass::TracePass> glow = { { 3.6f, juce::Colour (0x125ab6e6) },
                                                                        { 1.3f, juce::Colour (0x85aec6da) } };
        const juce::Colour peakColour (0x38c08040);
        if (byColumns)
        {
            vantor4::glass::strokeRisingTrace (g, main, glow, PolylineStroke::Ends::rounded, 32);
            vantor4::glass::strokeRisingTrace (g, peak, { { 1.0f, peakColour } }, PolylineStroke::Ends::rounded, 32);
            continue;
        }
        strokeTrace (g, main, glow, PolylineStroke::Ends::rounded, 32);
        g.setColour (peakColour);
        strokeTrace (g, peak, 1.0f, PolylineStroke::Ends::rounded, 32);
    }
    state.counters["points"] = (double)main.line().size();
}
BENCHMARK (analyserFrame)->ArgName ("byColumns")->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);

// A bins display's frames: its pre line, then its post line's glow and the line over it, within the clip.
void strokeBinsFrames (benchmark::State& state, juce::Image& image, const juce::RectangleList<int>& clip,
                       PolylineStroke& pre, PolylineStroke& post)
{
    for (auto _ : state)
    {
        juce::Graphics g (image);
        g.reduceClipRegion (clip);
        g.setColour (juce::Colour (0x52a0a0a0));
        strokeTrace (g, pre, 1.0f, PolylineStroke::Ends::butt);
        strokeTrace (g, post, { { 4.0f, juce::Colour (0x1a80c0f0) }, { 1.2f, juce::Colour (0x8c80c0f0) } },
                     PolylineStroke::Ends::butt);
    }
}

void binsFrame (benchmark::State& state)
{
    constexpr int w = 1120, h = 392;
    juce::Image image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
    PolylineStroke pre, post;
    const auto prePoints = noisyLevels (192 * 3, 1024.0f, (float)h, 5),
               postPoints = noisyLevels (192 * 3, 1024.0f, (float)h, 6);
    pre.setPolyline (prePoints.data(), (int)prePoints.size());
    post.setPolyline (postPoints.data(), (int)postPoints.size());
    auto clip = stripsAround (pre.line(), 43, w, h);
    clip.add (stripsAround (post.line(), 43, w, h));
    // A gain bar's strip across the whole width.
    clip.add ({ 0, 300, w, 6 });
    strokeBinsFrames (state, image, clip, pre, post);
}
BENCHMARK (binsFrame)->Unit (benchmark::kMicrosecond);

// A smooth spectrum through 192 bins, each stretch between bins two
// quadratic pieces, stroked as line, glow and line over it within strips of
// eight bins around the curve.
void smoothBinsFrame (benchmark::State& state)
{
    constexpr int w = 1120, h = 392, n = 192;
    juce::Image image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
    juce::Random random (8);
    std::vector<float> levels;
    float level = 0.5f;
    for (int i = 0; i < n; ++i)
        levels.push_back (level = juce::jlimit (0.1f, 0.9f, level + 0.03f * (random.nextFloat() - 0.5f)));
    const float step = 1024.0f / (float)(n - 1);
    const auto point = [&] (int i)
    { return juce::Point<float> (48.0f + (float)i * step, (float)h * levels[(size_t)i]); };
    std::vector<juce::Point<float>> points{ point (0) };
    auto from = point (0);
    for (int i = 1; i < n - 1; ++i)
    {
        const auto control = point (i), to = (control + point (i + 1)) * 0.5f;
        for (int k = 1; k <= 2; ++k)
        {
            const float t = (float)k / 2.0f, u = 1.0f - t;
            points.push_back (from * (u * u) + control * (2.0f * u * t) + to * (t * t));
        }
        from = to;
    }
    points.push_back (point (n - 1));
    PolylineStroke pre, post;
    pre.setPolyline (points.data(), (int)points.size());
    for (auto& p : points)
        p.y = juce::jlimit (0.0f, (float)h, p.y + 20.0f);
    post.setPolyline (points.data(), (int)points.size());
    auto clip = stripsAround (post.line(), (int)std::ceil (8.0f * step), w, h);
    strokeBinsFrames (state, image, clip, pre, post);
}
BENCHMARK (smoothBinsFrame)->Unit (benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
