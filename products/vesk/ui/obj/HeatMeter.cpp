/*
 * Turns two dB levels into light added to a cached picture of the meter. setLevels stores targets,
 * advance eases the shown and peak values and requests a repaint when one of them reaches another
 * image pixel, and paint rebuilds the images if the area or pixel scale changed, relights a
 * working copy and draws labels and marks. Outside mode 2 setLevels moves the values itself and
 * advance just handles the repaint. Image coordinates start 5 design pixels left of and above the
 * meter.
 */
#include "products/vesk/ui/obj/HeatMeter.h"
#include "products/vesk/ui/Palette.h"

#include "products/vesk/ui/art/ArtDrawing.h"
#include "products/vesk/ui/art/ArtLight.h"
#include "products/vesk/ui/layout/ChassisSource.h"
#include "products/vesk/ui/type/Faces.h"

#include <cmath>

namespace vesk::ui::obj
{
namespace
{
juce::Rectangle<int> unionWith (juce::Rectangle<int> running, juce::Rectangle<int> r)
{
    // Empty rectangles are skipped so that an absent label does not stretch the bounds towards its
    // position.
    return r.isEmpty() ? running : running.isEmpty() ? r : running.getUnion (r);
}
} // namespace

HeatMeter::HeatMeter (Spec s) : spec (std::move (s))
{
    setTooltip ("Heat\nTop: the level going into the drive. Bottom: the level coming out of it.");
    setInterceptsMouseClicks (false, false);
    auto bounds = spec.meterRect.expanded (5);
    bounds = unionWith (bounds, spec.inLabelRect);
    bounds = unionWith (bounds, spec.outLabelRect);
    bounds = unionWith (bounds, spec.scaleRect);
    layoutBounds = bounds;
}

juce::String HeatMeter::markText (float value)
{
    // Rounding comes first, so -0.3 reads "0" with no sign.
    const int n = juce::roundToInt (value);
    if (n == 0)
        return "0";
    if (n > 0)
        return "+" + juce::String (n);
    return juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x92")) + juce::String (-n);
}

float HeatMeter::position (float db) const
{
    // Levels outside the range stop 6 pixels inside either end. With the default range and a meter
    // 212 wide, -21 dB gives t = 0.5 and position 106.
    const float t = juce::jlimit (0.0f, 1.0f, (db - spec.minDb) / (spec.maxDb - spec.minDb));
    return 6.0f + (float)(spec.meterRect.getWidth() - 12) * t;
}

int HeatMeter::imagePosition (float db, float px) const
{
    return juce::roundToInt ((position (db) + 5.0f) * scale * px);
}

void HeatMeter::setLevels (int newMode, float inDb, float outDb)
{
    if (newMode != mode)
    {
        mode = newMode;
        dirty = true;
    }
    rows[0].target = inDb;
    rows[1].target = outDb;
    if (mode == 2)
        return;
    // Without easing, level and peak jump to the target together and the hold restarts.
    for (auto& r : rows)
        if (!juce::approximatelyEqual (r.shown, r.target) || !juce::approximatelyEqual (r.peak, r.target))
        {
            r.shown = r.peak = r.target;
            r.holdMs = 0.0f;
            dirty = true;
        }
}

bool HeatMeter::advance (float d)
{
    bool moved = false;
    if (mode == 2)
        for (auto& r : rows)
        {
            // The clamp keeps a silent target of -120 from speeding up the fall, yet leaves 6 dB
            // below the scale so the bar drops past its cut-off and goes out.
            const float target = juce::jlimit (spec.minDb - 6.0f, spec.maxDb + 6.0f, r.target);
            const float before = r.shown;
            // A rise is fast and a fall slow: a 16 ms step covers about 80% of the distance
            // upwards and 5% downwards.
            const float tau = target > r.shown ? 10.0f : 300.0f;
            r.shown += (1.0f - std::exp (-d / tau)) * (target - r.shown);
            if (r.peak <= r.shown)
            {
                r.peak = r.shown;
                r.holdMs = 0.0f;
            }
            else
            {
                r.holdMs += d;
                // After 1.5 seconds above the shown level, the peak falls 12 dB per second and
                // stops at that level.
                if (r.holdMs > 1500.0f)
                    r.peak = juce::jmax (r.shown, r.peak - 0.012f * d);
            }
            moved = moved || std::abs (r.shown - before) > 0.01f;
        }

    const float px = imageScale;
    const int now[4] = { imagePosition (rows[0].shown, px), imagePosition (rows[0].peak, px),
                         imagePosition (rows[1].shown, px), imagePosition (rows[1].peak, px) };
    // Level changes too small to shift a position by an image pixel cost no repaint.
    if (!dirty && std::equal (std::begin (now), std::end (now), std::begin (painted)))
        return moved;
    std::copy (std::begin (now), std::end (now), std::begin (painted));
    dirty = false;
    if (const auto m = localRect (spec.meterRect.expanded (5), layoutBounds, scale).getIntersection (getLocalBounds());
        !m.isEmpty())
        repaint (m);
    return true;
}

void HeatMeter::settle()
{
    for (auto& r : rows)
        r.shown = r.target;
    // The flag forces a repaint at the next advance even if the positions match those last
    // painted.
    dirty = true;
}

void HeatMeter::resized()
{
    scale = frame::chassis::scaleFor (*this);
    // Dropping the housing makes the next paint rebuild both images and the mask at the new scale.
    housing = {};
}

void HeatMeter::buildImages (juce::Rectangle<int> m, float px)
{
    imageArea = m;
    imageScale = px;
    housing = working = {};
    mask.clear();
    const int w = juce::jmax (1, (int)std::ceil ((float)m.getWidth() * px));
    const int h = juce::jmax (1, (int)std::ceil ((float)m.getHeight() * px));
    juce::Image image (juce::Image::RGB, w, h, true, juce::SoftwareImageType());
    bool drawn = false;
    {
        juce::Graphics ig (image);
        ig.addTransform (juce::AffineTransform::translation ((float)-m.getX(), (float)-m.getY()).scaled (px));
        // The image has no alpha channel, so the chassis is painted in first to show around and
        // through the art.
        frame::chassis::paintBehind (ig, *this);
        drawn = art::drawThreeSlice (ig, "heat_housing_{part}", m.toFloat());
    }
    if (!drawn)
        return;
    housing = image;
    juce::Image lit (juce::Image::RGB, w, h, true, juce::SoftwareImageType());
    {
        juce::Graphics ig (lit);
        ig.fillAll (juce::Colours::black);
        ig.addTransform (juce::AffineTransform::translation ((float)-m.getX(), (float)-m.getY()).scaled (px));
        art::drawThreeSlice (ig, "heat_slit_lit_{part}", m.toFloat());
    }
    mask = art::linearCoverage (lit);
    maskWidth = w;
    maskHeight = h;
    // Images share pixels when assigned; a real copy keeps the light out of the housing.
    working = housing.createCopy();
}

void HeatMeter::light (float px)
{
    {
        // Light adds up, so each pass starts by restoring the unlit housing.
        juce::Graphics ig (working);
        ig.drawImageAt (housing, 0, 0);
    }
    if (mode == 0 || (int)mask.size() != maskWidth * maskHeight)
        return;
    const float marker = mode == 2 ? 1.0f : 0.3f;
    const float g = mode == 2 ? 0.85f : 0.0f;
    const float k = scale * px;
    const int split = juce::roundToInt (21.0f * k);
    const float span = juce::jmax ((float)(spec.meterRect.getWidth() - 12) * k, 1.0f);
    const int markerWidth = juce::jmax (juce::roundToInt (px), 1);
    std::vector<float> values (mask.size(), 0.0f);
    for (int i = 0; i < maskHeight; ++i)
    {
        // Image rows above the split show the input, the rest the output.
        const auto& r = rows[i < split ? 0 : 1];
        const float shownX = (position (r.shown) + 5.0f) * k;
        const float peakX = (position (r.peak) + 5.0f) * k;
        const bool barOn = g > 0.0f && r.shown > spec.minDb + 0.1f;
        const bool peakOn = r.peak > spec.minDb + 0.5f;
        for (int j = 0; j < maskWidth; ++j)
        {
            const float x = (float)j + 0.5f;
            float l = 0.0f;
            if (barOn && x >= 11.0f * k - 2.0f && x < shownX + 1.0f)
            {
                const float u = juce::jlimit (0.0f, 1.0f, (x - 11.0f * k) / span);
                // Brightness grows with u to the power 1.5, from 0.28 at the left to 1 at the
                // right, times g: a quarter of the way along gives 0.37 x 0.85, about 0.31.
                l = (0.28f + 0.72f * u * std::sqrt (u)) * g;
                // The last pixel fades by how far the level reaches, so the tip glides between
                // pixels: shownX = 100.2 scales the pixel centred at 100.5 by 0.7.
                if (x > shownX)
                    l *= shownX + 1.0f - x;
            }
            if (peakOn && peakX - (float)markerWidth <= x && x <= peakX)
                l = juce::jmax (l, marker);
            values[(size_t)(i * maskWidth + j)] = l * mask[(size_t)(i * maskWidth + j)];
        }
    }
    art::addLight (working, {}, values, maskWidth, maskHeight, juce::Colour (palette::accent), 1.0f);
}

void HeatMeter::paint (juce::Graphics& g)
{
    const float px = pixelScaleOf (g);
    const auto m = localRect (spec.meterRect.expanded (5), layoutBounds, scale);
    // If the housing art could not be drawn the housing stays invalid, so each paint tries again
    // and falls back to the plain shape.
    if (!(housing.isValid() && imageArea == m && sameScale (imageScale, px)))
        buildImages (m, px);

    if (housing.isValid())
    {
        light (px);
        art::drawAtScale (g, working, m.getPosition().toFloat(), px);
    }
    else
    {
        art::fillRounded (g, localRect (spec.meterRect, layoutBounds, scale).toFloat(), juce::Colour (palette::ink),
                          4.0f * scale);
    }

    g.setFont (type::regularFont (11.0f * scale));
    g.setColour (juce::Colour (palette::mist));
    if (!spec.inLabelRect.isEmpty())
        g.drawText ("In", localRect (spec.inLabelRect, layoutBounds, scale), juce::Justification::centredLeft, false);
    if (!spec.outLabelRect.isEmpty())
        g.drawText ("Out", localRect (spec.outLabelRect, layoutBounds, scale), juce::Justification::centredLeft, false);

    if (spec.scaleRect.isEmpty())
        return;
    const auto scaleRow = localRect (spec.scaleRect, layoutBounds, scale);
    const float y = (float)scaleRow.getY();
    const auto lineColour = juce::Colour (palette::mist).withAlpha ((juce::uint8)140);
    for (const float v : spec.marks)
    {
        const float t = juce::jlimit (0.0f, 1.0f, (v - spec.minDb) / (spec.maxDb - spec.minDb));
        float x = (float)m.getX() + scale * (11.0f + (float)(spec.meterRect.getWidth() - 12) * t);
        // Snapping to a physical pixel keeps the one-pixel line sharp.
        x = std::round (x * px) / px;
        g.setColour (juce::Colour (palette::pitch));
        g.fillRect (juce::Rectangle<float> (x, y - scale, juce::jmax (scale, 1.0f), 3.0f * scale));
        g.setColour (lineColour);
        g.fillRect (juce::Rectangle<float> (x + juce::jmax (scale, 1.0f), y - scale, 1.0f / px, 3.0f * scale));

        const int n = juce::roundToInt (v);
        const auto text = markText (v);
        const float w = g.getCurrentFont().getStringWidthFloat (text) + 2.0f;
        // Numbers at the two ends of the scale extend inwards from their mark instead of sticking
        // out past the meter; those between are centred on it.
        const float left = n >= juce::roundToInt (spec.maxDb)   ? (float)juce::roundToInt (x - w + 1.0f)
                           : n <= juce::roundToInt (spec.minDb) ? (float)juce::roundToInt (x - 1.0f)
                                                                : (float)juce::roundToInt (x - w / 2.0f);
        g.drawText (text, juce::Rectangle<float> (left, y + 2.0f * scale, w, (float)scaleRow.getHeight()),
                    juce::Justification::centred, false);
    }
}
} // namespace vesk::ui::obj
