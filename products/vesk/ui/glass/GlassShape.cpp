/*
 * Draws the outline of one LFO or envelope inside a circle, computed from its current parameter
 * values. setShape picks the source and attaches to the parameters that affect its outline, so a
 * change triggers a repaint. Paint then rebuilds the path from scratch: plotFor gives the drawing
 * area, and lfoPath or envelopePath fills it. No outline is cached between paints.
 */
#include "products/vesk/ui/glass/GlassShape.h"

#include "products/vesk/engine/EngineParameters.h"
#include "products/vesk/processor/VeskAudioProcessor.h"
#include "products/vesk/ui/Palette.h"
#include "products/vesk/ui/layout/ParamValue.h"

#include <cmath>
#include <cstdint>

namespace vesk::ui::glass
{
namespace glass_shape
{
constexpr float designWidth = 528.0f;

// Compresses a time to a log width so that short and long stages fit together. At scale 1, 1 s
// gives 1, 0.1 s gives about 0.28 and 0 s gives 0, which is then raised to the floor.
float logWidth (float seconds, float scale, float floor)
{
    return std::max (floor, std::log10 (seconds * scale * 9.0f + 1.0f));
}
} // namespace glass_shape

GlassShape::GlassShape (VeskAudioProcessor& p) : processor (p)
{
    setInterceptsMouseClicks (false, false);
    setOpaque (false);
    setShape (Kind::envelope, 1);
}

GlassShape::~GlassShape() = default;

void GlassShape::setShape (Kind k, int n)
{
    kind = k;
    // Out-of-range numbers are pulled into 1..4 before they are used to build parameter ids.
    number = juce::jlimit (1, 4, n);
    // Dropping the old attachments first stops the previous source from triggering repaints.
    attachments.clear();
    static const char* const lfoSuffixes[] = { "Shape", "Phase", "Smooth" };
    static const char* const envelopeSuffixes[] = { "Delay",   "Attack",   "Hold",     "Decay",   "Sustain",
                                                    "Release", "AttCurve", "DecCurve", "RelCurve" };
    const auto attach = [this] (const juce::String& id)
    {
        if (auto* parameter = processor.parameters.getParameter (id))
        {
            juce::Component::SafePointer<GlassShape> safe (this);
            attachments.push_back (std::make_unique<juce::ParameterAttachment> (
                *parameter,
                [safe] (float)
                {
                    if (safe != nullptr)
                        safe->repaint();
                },
                nullptr));
        }
    };
    if (kind == Kind::lfo)
        for (auto* suffix : lfoSuffixes)
            attach (vesk::lfoParamId (number, suffix));
    else
        for (auto* suffix : envelopeSuffixes)
            attach (vesk::envParamId (number, suffix));
    repaint();
}

float GlassShape::value (const juce::String& suffix) const
{
    // Reads from whichever source setShape chose, so the suffix must belong to that kind.
    const auto id = kind == Kind::lfo ? vesk::lfoParamId (number, suffix) : vesk::envParamId (number, suffix);
    return paramValue (processor.parameters, id);
}

GlassShape::Plot GlassShape::plotFor (float width, float height)
{
    // The scale follows the width alone; height only centres the plot. At 528 by 528, r is 240 and
    // the plot starts at 72, 163.2 with a span of 384 and a band of 201.6.
    const auto s = width / glass_shape::designWidth;
    const auto cx = width / 2.0f, cy = height / 2.0f, r = 240.0f * s;
    return { cx - 0.8f * r, cy - 0.42f * r, 1.6f * r, 0.84f * r };
}

juce::Path GlassShape::shapePath (float width, float height) const
{
    const auto plot = plotFor (width, height);
    return kind == Kind::lfo ? lfoPath (plot) : envelopePath (plot);
}

juce::Path GlassShape::lfoPath (const Plot& plot) const
{
    const auto shape = (int)std::lround (value ("Shape"));
    const auto phase = value ("Phase");
    const auto smooth = juce::jlimit (0.0f, 1.0f, value ("Smooth"));
    const auto mid = plot.top + plot.band / 2.0f;
    juce::Path path;
    float c = 0.0f;
    for (int i = 0; i < 240; ++i)
    {
        const auto u = (float)i / 239.0f;
        // Two cycles fit across the plot, shifted by the phase. With 240 samples, dividing by 239
        // puts the last one exactly on the right edge.
        const auto p = 2.0f * u + phase;
        const auto f = std::fmod (p, 1.0f);
        float h;
        switch (shape)
        {
        case 1:
            // Triangle: -1 at the start of the cycle, 1 at its middle, and back down.
            h = 1.0f - 4.0f * std::abs (f - 0.5f);
            break;
        case 2:
            h = 1.0f - 2.0f * f;
            break;
        case 3:
            h = f < 0.5f ? 1.0f : -1.0f;
            break;
        case 4:
        {
            // A new pseudo-random step every quarter cycle.
            const auto k = (std::int64_t) (4.0f * p);
            // Unsigned arithmetic wraps, and the low 32 bits are kept. Step 0 gives -1, and step 1
            // gives 761 / 500 - 1 = 0.522. The same step gives the same height, so the picture
            // does not flicker between repaints.
            const auto m = (std::uint32_t) ((std::uint64_t)k * 2654435761ull);
            h = (float)(m % 1000u) / 500.0f - 1.0f;
            break;
        }
        // Shape 0 and any value without a case draw a sine.
        default:
            h = std::sin (juce::MathConstants<float>::twoPi * f);
            break;
        }
        if (i == 0)
        {
            // The smoothing starts at the first sample's own height, so the line does not creep in
            // from the middle.
            c = h;
            path.startNewSubPath (plot.left, mid - plot.band * c / 2.0f);
        }
        else
        {
            // Moves a fraction of the way to the target: all of it when smooth is 0, and 8 % per
            // sample when it is 1.
            c += (1.0f - 0.92f * smooth) * (h - c);
            path.lineTo (plot.left + plot.span * u, mid - plot.band * c / 2.0f);
        }
    }
    return path;
}

juce::Path GlassShape::envelopePath (const Plot& plot) const
{
    using glass_shape::logWidth;
    const auto delay = value ("Delay"), hold = value ("Hold"), sustain = value ("Sustain");
    const auto attack = std::max (0.001f, value ("Attack"));
    const auto decay = std::max (0.001f, value ("Decay"));
    const auto release = std::max (0.001f, value ("Release"));
    const auto a = value ("AttCurve"), d = value ("DecCurve"), r = value ("RelCurve");
    // In order: delay, attack, hold, decay, sustain, release. Sustain has no duration, so its
    // width is fixed. Delay and hold can shrink to nothing, while the 0.05 floors keep the sloped
    // stages visible.
    const float widths[] = { logWidth (delay, 0.5f, 0.0f),
                             logWidth (attack, 1.0f, 0.05f),
                             logWidth (hold, 0.5f, 0.0f),
                             logWidth (decay, 0.125f, 0.05f),
                             0.3f,
                             logWidth (release, 0.125f, 0.05f) };
    float sum = 0.0f;
    for (auto w : widths)
        sum += w;
    // The sum is at least 0.45 from the three floors and the sustain width, so this never divides
    // by zero.
    const auto unit = plot.span / sum;
    const auto top = plot.top, base = plot.base();
    // Sustain 1 lies level with the peak and 0 on the base line.
    const auto sy = base - (base - top) * sustain;
    float x[7];
    x[0] = plot.left;
    for (int i = 0; i < 6; ++i)
        x[i + 1] = x[i] + unit * widths[i];

    juce::Path path;
    path.startNewSubPath (x[0], base);
    path.lineTo (x[1], base);
    // The curve amount moves the control point. At 0 it is the midpoint, giving a straight line;
    // at 1 it lies 15 % across and 85 % of the way up, so the rise comes early. Decay and release
    // use the same rule towards their own end levels.
    path.quadraticTo ((x[2] - x[1]) * (0.5f - 0.35f * a) + x[1], (top - base) * (0.35f * a + 0.5f) + base, x[2], top);
    path.lineTo (x[3], top);
    path.quadraticTo ((x[4] - x[3]) * (0.5f - 0.35f * d) + x[3], (sy - top) * (0.35f * d + 0.5f) + top, x[4], sy);
    path.lineTo (x[5], sy);
    path.quadraticTo ((x[6] - x[5]) * (0.5f - 0.35f * r) + x[5], (base - sy) * (0.35f * r + 0.5f) + sy, x[6], base);
    return path;
}

void GlassShape::paint (juce::Graphics& g)
{
    const auto w = (float)getWidth(), h = (float)getHeight();
    const auto s = w / glass_shape::designWidth;
    const auto cx = w / 2.0f, cy = h / 2.0f, r = 240.0f * s;
    const auto plot = plotFor (w, h);

    juce::Graphics::ScopedSaveState saved (g);
    juce::Path circle;
    circle.addEllipse (cx - r, cy - r, 2.0f * r, 2.0f * r);
    // Strokes are wider than the path itself, so the clip keeps them inside the circle; the saved
    // state restores the old clip on return.
    g.reduceClipRegion (circle);

    g.setColour (juce::Colour (palette::slate).withAlpha ((juce::uint8)115));
    g.fillRect (plot.left, (float)std::lround (plot.base()), plot.span, std::max (s, 1.0f));

    const auto path = shapePath (w, h);
    const auto stroke = [&] (float thickness)
    { return juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded); };
    // The same path is stroked twice, a wide faint glow first and the thin bright line on top.
    g.setColour (juce::Colour (palette::accent).withAlpha ((juce::uint8)56));
    g.strokePath (path, stroke (5.0f * s));
    g.setColour (juce::Colour (palette::warmWhite).withAlpha ((juce::uint8)240));
    g.strokePath (path, stroke (1.6f * s));
}
} // namespace vesk::ui::glass
