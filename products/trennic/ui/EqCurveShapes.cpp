/*
 * Turns band settings into drawable paths for the graph, one list per band and one for the summed
 * response. buildResponses goes through the bands, has buildBandShapes redo those whose key
 * changed, and adds each band's decibel values into the sum. strokeResponse turns such values into
 * a line and, if wanted, a closed fill. The summed shapes are rebuilt on every call, while an
 * unchanged band keeps its shapes and response values. Version counters go up when a band's list
 * is rebuilt or emptied.
 */
#include "products/trennic/dsp/BandSettings.h"
#include "products/trennic/ui/EqCurve.h"
#include "products/trennic/ui/GraphGeometry.h"
#include "products/trennic/ui/Palette.h"

#include <cmath>

// The curves' shapes: each band's own, kept until what it shows changes, and the summed response's.
namespace corla::ui
{
namespace
{
using dsp::isGainShape;

// In proportional mode the Q rises with the size of the gain, whether boost or cut: q = 1 at 6 dB
// gives 0.0333 * 6 + 1, about 1.2. Other shapes keep q as it is.
float effectiveQ (float q, float gain, int shape, bool proportional) noexcept
{
    return proportional && isGainShape (shape) ? (std::abs (gain) * 0.0333f + 1.0f) * q : q;
}
} // namespace

// Each value takes one unit of width, with db[i] at the left edge plus i. The fill starts and ends
// on the area's middle height, so it closes against that line. A fill needs at least one value,
// because its end point uses db.size() - 1.
void EqCurve::strokeResponse (juce::Path& line, juce::Path* fill, const std::vector<float>& db,
                              juce::Rectangle<float> area) const
{
    const float y0 = area.getY() + 0.5f * area.getHeight();
    line.clear();
    if (fill != nullptr)
    {
        fill->clear();
        fill->startNewSubPath (area.getX(), y0);
    }
    for (size_t i = 0; i < db.size(); ++i)
    {
        // Extreme values are held 4 units outside the area, so steep curves leave the view without
        // producing huge coordinates. For an area from 0 to 300 the limits are -4 and 304.
        const float y = juce::jlimit (area.getY() - 4.0f, area.getBottom() + 4.0f,
                                      graph::yForGain (db[i], area.getY(), area.getHeight(), range));
        const float x = area.getX() + (float)i;
        if (i == 0)
            line.startNewSubPath (x, y);
        else
            line.lineTo (x, y);
        if (fill != nullptr)
            fill->lineTo (x, y);
    }
    if (fill != nullptr)
    {
        fill->lineTo (area.getX() + (float)(db.size() - 1), y0);
        fill->closeSubPath();
    }
}

bool EqCurve::CurveKey::operator== (const CurveKey& o) const noexcept
{
    return views == o.views && bypassed == o.bypassed && proportional == o.proportional && selected == o.selected &&
           range == o.range && opacity == o.opacity && pixelScale == o.pixelScale && area == o.area &&
           sampleRate == o.sampleRate;
}

// buildResponses keeps a band's shapes while this holds, so any new input to buildBandShapes must
// join the comparison. The ordinal is included because it picks the colour.
bool EqCurve::BandKey::operator== (const BandKey& o) const noexcept
{
    return view == o.view && isSelected == o.isSelected && bypassed == o.bypassed && proportional == o.proportional &&
           ordinal == o.ordinal && range == o.range && opacity == o.opacity && pixelScale == o.pixelScale &&
           area == o.area && sampleRate == o.sampleRate;
}

// Slots are reused: count is the live length, and setting it to 0 empties the list while the old
// entries stay in place. Callers must not add more shapes than the list has slots; the code here
// adds at most three between resets.
void EqCurve::ShapeList::addFill (const juce::Path& path, juce::FillType fill)
{
    auto& shape = shapes[(size_t)count++];
    shape.path = path;
    shape.fill = std::move (fill);
    shape.box = shape.path.getBounds().getSmallestIntegerContainer().expanded (1);
}

void EqCurve::ShapeList::addStroke (const juce::Path& path, const juce::PathStrokeType& stroke, juce::FillType fill,
                                    float pixelScale)
{
    // As Graphics::strokePath outlines it at the context's pixel scale.
    auto& shape = shapes[(size_t)count++];
    stroke.createStrokedPath (shape.path, path, {}, pixelScale);
    shape.fill = std::move (fill);
    shape.box = shape.path.getBounds().getSmallestIntegerContainer().expanded (1);
}

// Takes the band views from curveKey, so that must be up to date before the call.
void EqCurve::buildResponses (juce::Rectangle<float> area, float pixelScale)
{
    sumShapes.count = 0;
    // One value per whole unit plus the closing one: a width of 640 needs 641. If the frequency
    // grid has another size, it does not fit this area, and all lists are emptied instead of drawn
    // wrongly.
    const size_t n = (size_t)std::ceil (area.getWidth()) + 1;
    if (frequencies.size() != n)
    {
        for (auto& band : bandCurves)
        {
            // The version moves only if there was something to remove, so a band that is already
            // empty does not look changed.
            band.version += band.list.count > 0 ? 1 : 0;
            band.list.count = 0;
            band.valid = false;
        }
        return;
    }
    const bool bypassed = isSwitchOn (handles.globals.bypass);
    const bool proportional = isSwitchOn (handles.globals.propQ);
    std::fill (summed.begin(), summed.end(), 0.0f);

    for (int b = 0; b < 24; ++b)
    {
        const auto& v = curveKey.views[(size_t)b];
        auto& band = bandCurves[(size_t)b];
        if (!v.active || !v.on)
        {
            band.version += band.list.count > 0 ? 1 : 0;
            band.list.count = 0;
            // Clearing valid forces a rebuild when the band comes back, even if its key matches
            // the old one.
            band.valid = false;
            continue;
        }
        const BandKey key{ v,     b == selected, bypassed,   proportional, bandOrdinal (handles, b),
                           range, opacity,       pixelScale, area,         sampleRate };
        if (!band.valid || !(key == band.key))
        {
            // The key must be stored before buildBandShapes runs, since that reads the selection,
            // bypass, proportional and ordinal values from band.key.
            band.key = key;
            band.valid = true;
            ++band.builds;
            ++band.version;
            buildBandShapes (b, v, area, pixelScale);
        }
        // Decibel values add where gains multiply, so the total is the response of the bands in
        // series. A kept band is added too, from the values of its last build.
        juce::FloatVectorOperations::add (summed.data(), responses[(size_t)b].db().data(), (int)summed.size());
    }

    ++sumCurveBuilds;
    strokeResponse (summedCurve, &summedFill, summed, area);
    const auto round = [] (float w)
    { return juce::PathStrokeType (w, juce::PathStrokeType::curved, juce::PathStrokeType::rounded); };
    // When bypassed, only a faint thin line of the sum is kept, with no fill or halo.
    if (bypassed)
    {
        sumShapes.addStroke (summedCurve, round (1.8f), palette::textSoft.withAlpha (0.5f * opacity), pixelScale);
        return;
    }
    const float y0 = area.getY() + 0.5f * area.getHeight();
    // The gradient fades out between the top edge and the middle height and stays transparent
    // below, so only the fill above the middle shows.
    sumShapes.addFill (summedFill, juce::ColourGradient (palette::accent.withAlpha (0.18f * opacity), 0.0f, area.getY(),
                                                         palette::accent.withAlpha (0.0f), 0.0f, y0, false));
    // The two wide faint strokes go first and form a halo under the thin bright line.
    sumShapes.addStroke (summedCurve, round (9.0f), palette::accent.withAlpha (0.06f * opacity), pixelScale);
    sumShapes.addStroke (summedCurve, round (5.0f), palette::accent.withAlpha (0.18f * opacity), pixelScale);
    sumShapes.addStroke (summedCurve, round (1.8f), palette::accent.withMultipliedAlpha (opacity), pixelScale);
}

void EqCurve::buildBandShapes (int b, const BandView& v, juce::Rectangle<float> area, float pixelScale)
{
    auto& band = bandCurves[(size_t)b];
    auto& list = band.list;
    list.count = 0;
    const bool isSelected = band.key.isSelected, proportional = band.key.proportional;
    const float gain = v.gain + v.dynamicGain;
    auto& response = responses[(size_t)b];
    angles.prepare (frequencies, sampleRate);
    response.update (angles, v.shape, v.frequency, gain, effectiveQ (v.q, gain, v.shape, proportional), v.slopeIndex);
    // The return comes after the update on purpose: the band draws nothing in bypass, but
    // buildResponses still needs its values for the sum.
    if (band.key.bypassed)
        return;

    const auto colour = bandColour (band.key.ordinal);
    strokeResponse (bandCurve, &bandFill, response.db(), area);
    // The fill strengthens with the gain up to 10 dB: 5 dB gives 0.12, or 0.156 when selected,
    // before opacity. Shapes without gain use a fixed 0.11.
    const float fillAlpha = (isGainShape (v.shape) ? std::min (std::abs (gain), 10.0f) * 0.024f : 0.11f) *
                            (isSelected ? 1.3f : 1.0f) * opacity;
    // At full opacity an unselected band needs more than about 0.25 dB to pass this, so a nearly
    // flat band gets no fill.
    if (fillAlpha > 0.006f)
        list.addFill (bandFill, colour.withAlpha (fillAlpha));
    list.addStroke (
        bandCurve,
        juce::PathStrokeType (isSelected ? 1.7f : 1.35f, juce::PathStrokeType::curved, juce::PathStrokeType::butt),
        colour.withAlpha ((isSelected ? 0.85f : 0.55f) * opacity), pixelScale);

    // Once the dynamic part moves the gain by more than 0.15 dB, a thin faint line shows the curve
    // at the static gain. Its effective Q is worked out from that gain too, so in proportional
    // mode it can differ from the moving curve's.
    if (v.dynamic && std::abs (v.dynamicGain) > 0.15f)
    {
        auto& still = staticResponses[(size_t)b];
        still.update (angles, v.shape, v.frequency, v.gain, effectiveQ (v.q, v.gain, v.shape, proportional),
                      v.slopeIndex);
        strokeResponse (bandStaticCurve, nullptr, still.db(), area);
        list.addStroke (bandStaticCurve,
                        juce::PathStrokeType (1.0f, juce::PathStrokeType::curved, juce::PathStrokeType::butt),
                        colour.withAlpha (0.3f * opacity), pixelScale);
    }
}
} // namespace corla::ui
