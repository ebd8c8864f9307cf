/*
 * Draws one oscillator's waveform inside a circle, scaled to the component's width. Parameter
 * callbacks and refreshTable only mark the cached wave stale and ask for a repaint; the next paint
 * rebuilds it through waveCache. Engine value 1 selects the analog formula, 2 the sample's
 * overview, and other values the wavetable recipe whose name matches. No parameter is listened to
 * until setOsc has run, since the constructor makes no attachments.
 */
#include "products/vesk/ui/glass/GlassWave.h"

#include "products/vesk/engine/EngineParameters.h"
#include "products/vesk/processor/VeskAudioProcessor.h"
#include "products/vesk/ui/Palette.h"
#include "products/vesk/ui/layout/ParamValue.h"
#include "products/vesk/ui/type/Faces.h"

#include <algorithm>
#include <cmath>

namespace vesk::ui::glass
{
namespace glass_wave
{
// The width at which the drawing scale is 1; the radius of 240 and the stroke and font sizes in
// the paint code are in these units.
constexpr float designWidth = 528.0f;

// The table's name is a property of the state tree, not a parameter, so no attachment reports a
// change to it and refreshTable has to compare names. A tree without the property gives "Init
// Saw".
juce::String tableOf (VeskAudioProcessor& processor, int osc)
{
    return processor.parameters.state.getProperty ("osc" + juce::String (osc) + "Table", "Init Saw").toString();
}
} // namespace glass_wave

GlassWave::GlassWave (VeskAudioProcessor& p) : processor (p)
{
    setInterceptsMouseClicks (false, false);
    setOpaque (false);
}

GlassWave::~GlassWave() = default;

void GlassWave::setOsc (int n)
{
    osc = juce::jlimit (1, 3, n);
    // Dropping the old attachments first stops the previous oscillator's parameters from marking
    // this display stale.
    attachments.clear();
    // An id the parameter tree doesn't know is skipped, so fewer than six attachments may result.
    for (const char* suffix : { "WtPos", "AnaShape", "Engine", "SmpStart", "SmpLoop", "SmpReverse" })
        if (auto* parameter = processor.parameters.getParameter (vesk::oscParamId (osc, suffix)))
        {
            juce::Component::SafePointer<GlassWave> safe (this);
            attachments.push_back (std::make_unique<juce::ParameterAttachment> (
                *parameter,
                [safe] (float)
                {
                    // The callback does nothing once the component is gone, and otherwise leaves
                    // the recomputing to the next paint, so a burst of changes costs one rebuild.
                    if (safe != nullptr)
                    {
                        safe->stale = true;
                        safe->repaint();
                    }
                },
                nullptr));
        }
    refreshTable();
}

void GlassWave::refreshTable()
{
    const auto name = glass_wave::tableOf (processor, osc);
    const auto count = processor.engine.sampleBank.generation();
    if (name != shownTable || count != seenCount)
    {
        shownTable = name;
        seenCount = count;
        stale = true;
        repaint();
    }
}

float GlassWave::paramValue (const juce::String& suffix) const
{
    return ui::paramValue (processor.parameters, vesk::oscParamId (osc, suffix));
}

// Fills one cycle by crossfading two neighbouring shapes in three lanes. At a = 0.5 the mix is
// 0.167 / 0.333, about half triangle and half saw; at u = 0.25 those are 0 and -0.5, giving about
// -0.25. The last lane divides by 0.334 so that a = 1 lands on the full pulse.
void GlassWave::analogWave (float a, Wave& out)
{
    for (int j = 0; j < waveSize; ++j)
    {
        const auto u = (float)j / (float)waveSize;
        const auto sine = std::sin (juce::MathConstants<float>::twoPi * u);
        const auto triangle = 1.0f - 4.0f * std::abs (u - 0.5f);
        const auto saw = 2.0f * u - 1.0f;
        const auto pulse = u < 0.5f ? 1.0f : -1.0f;
        if (a < 0.333f)
            out[(size_t)j] = sine + (triangle - sine) * (a / 0.333f);
        else if (a < 0.666f)
            out[(size_t)j] = triangle + (saw - triangle) * ((a - 0.333f) / 0.333f);
        else
            out[(size_t)j] = saw + (pulse - saw) * ((a - 0.666f) / 0.334f);
    }
}

void GlassWave::frameWave (const vesk::WavetableFactory::Recipe& recipe, int frame, Wave& out)
{
    // The recipe fills 2048 samples and 256 are kept, so the step is 8 and the last read is index
    // 2040. Without a generator the buffer stays zero and the wave is flat.
    std::vector<float> buffer (2048, 0.0f);
    if (recipe.generate)
        recipe.generate (buffer.data(), frame, recipe.frames);
    float peak = 0.000001f; // a silent frame stays flat
    for (auto v : buffer)
        peak = std::max (peak, std::abs (v));
    for (int j = 0; j < waveSize; ++j)
        out[(size_t)j] = buffer[(size_t)(8 * j)] / peak;
}

// Refills the cache for the current engine. The Sample engine also passes through the table
// search, though paint then draws the overview instead of this wave.
void GlassWave::rebuild()
{
    stale = false;
    const auto engine = (int)std::lround (paramValue ("Engine"));
    if (engine == 1)
    {
        analogWave (paramValue ("AnaShape"), wave);
        return;
    }
    for (const auto& recipe : vesk::WavetableFactory::tables())
        if (recipe.name == shownTable)
        {
            const auto frames = std::max (1, recipe.frames);
            // Maps the 0..1 position to the nearest frame: with 64 frames, 0.5 gives 31.5, rounded
            // to frame 32. The clamp keeps the index valid at the ends.
            const auto k = juce::jlimit (0, frames - 1, (int)std::lround ((frames - 1) * paramValue ("WtPos")));
            frameWave (recipe, k, wave);
            return;
        }
    // No recipe has the shown name: draw a flat line instead of keeping the previous table's wave.
    wave.fill (0.0f);
}

const GlassWave::Wave& GlassWave::waveCache()
{
    if (stale)
        rebuild();
    return wave;
}

void GlassWave::paint (juce::Graphics& g)
{
    const auto w = (float)getWidth(), h = (float)getHeight();
    const auto s = w / glass_wave::designWidth;
    const auto cx = w / 2.0f, cy = h / 2.0f, r = 240.0f * s;
    // The plot spans 0.82 r to each side of the centre and 0.4 r above and below. A width of 264
    // gives s = 0.5, r = 120, left = 33.6 and span = 196.8.
    const auto left = cx - 0.82f * r, top = cy - 0.4f * r, span = 1.64f * r, band = 0.8f * r;

    // Must come before the path is built, because the loop below reads the wave member directly.
    waveCache();
    juce::Graphics::ScopedSaveState saved (g);
    juce::Path circle;
    circle.addEllipse (cx - r, cy - r, 2.0f * r, 2.0f * r);
    g.reduceClipRegion (circle);

    g.setColour (juce::Colour (palette::slate).withAlpha ((juce::uint8)115));
    // The zero line sits on a whole pixel and is at least one pixel thick, so it stays visible in
    // a small glass.
    g.fillRect (left, (float)std::lround (cy), span, std::max (s, 1.0f));

    if ((int)std::lround (paramValue ("Engine")) == 2)
    {
        paintSample (g, s, left, top, span, band, cy, r);
        return;
    }

    juce::Path path;
    for (int j = 0; j < waveSize; ++j)
    {
        // Point 255 lands on the plot's right edge. The sample is subtracted because y grows
        // downwards.
        const auto x = (float)j * span / 255.0f + left, y = cy - 0.4f * r * wave[(size_t)j];
        if (j == 0)
            path.startNewSubPath (x, y);
        else
            path.lineTo (x, y);
    }
    const auto stroke = [&] (float thickness)
    { return juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded); };
    // A wide faint stroke forms a halo under the narrow bright one, which is dimmed while the
    // oscillator is off.
    g.setColour (juce::Colour (palette::accent).withAlpha ((juce::uint8)56));
    g.strokePath (path, stroke (5.0f * s));
    g.setColour (juce::Colour (palette::warmWhite).withAlpha ((juce::uint8) (paramValue ("On") > 0.5f ? 240 : 128)));
    g.strokePath (path, stroke (1.6f * s));
}

// Runs along the maxima from left to right and back along the minima, which makes one closed shape
// to fill and stroke. With a peak of 0.5 and a height of 96, a maximum of 0.25 is drawn 48 above
// cy. Surplus entries in the longer list are ignored, and no columns give an empty path.
juce::Path GlassWave::sampleOutline (const std::vector<float>& minima, const std::vector<float>& maxima, float left,
                                     float span, float cy, float height)
{
    juce::Path outline;
    const auto c = (int)std::min (maxima.size(), minima.size());
    if (c == 0)
        return outline;
    float peak = 0.000001f;
    for (int k = 0; k < c; ++k)
        peak = std::max ({ peak, std::abs (maxima[(size_t)k]), std::abs (minima[(size_t)k]) });
    const auto h = height / peak;
    // The divisor is at least 1, so a single column doesn't divide by zero.
    const auto x = [&] (int k) { return (float)k * span / (float)std::max (c - 1, 1) + left; };
    outline.startNewSubPath (x (0), cy - h * maxima[0]);
    for (int k = 1; k < c; ++k)
        outline.lineTo (x (k), cy - h * maxima[(size_t)k]);
    for (int k = c - 1; k >= 0; --k)
        outline.lineTo (x (k), cy - h * minima[(size_t)k]);
    outline.closeSubPath();
    return outline;
}

void GlassWave::paintSample (juce::Graphics& g, float s, float left, float top, float span, float band, float cy,
                             float r)
{
    // Slots count from 0, oscillators from 1.
    const auto info = processor.engine.sampleBank.getSlotInfo (osc - 1);
    const juce::Rectangle<int> box ((int)std::lround (left), (int)std::lround (top), (int)std::lround (span),
                                    (int)std::lround (band));
    if (showsDropHint (info))
    {
        g.setFont (type::regularFont (13.0f * s));
        g.setColour (juce::Colour (palette::fog));
        g.drawText (dropHint, box, juce::Justification::centred, false);
        return;
    }

    const auto outline = sampleOutline (info.minOverview, info.maxOverview, left, span, cy, 0.4f * r);
    g.setColour (juce::Colour (palette::warmWhite).withAlpha ((juce::uint8)51));
    g.fillPath (outline);
    g.setColour (juce::Colour (palette::warmWhite).withAlpha ((juce::uint8)217));
    g.strokePath (outline, juce::PathStrokeType (s, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    g.setColour (juce::Colour (palette::accent));
    // The marker is rounded to a whole pixel and reaches 6 units beyond the band at both ends:
    // with left 33.6 and span 196.8, a start of 0.25 gives 82.8, drawn at 83.
    g.fillRect ((float)std::lround (paramValue ("SmpStart") * span + left), top - 6.0f * s, std::max (1.5f * s, 1.0f),
                band + 12.0f * s);

    g.setColour (juce::Colour (palette::fog));
    g.setFont (type::regularFont (11.0f * s));
    g.drawText (info.name,
                juce::Rectangle<int> ((int)std::lround (left), (int)std::lround (top + band + 14.0f * s),
                                      (int)std::lround (span), (int)std::lround (14.0f * s)),
                juce::Justification::centred, true);
}
} // namespace vesk::ui::glass
