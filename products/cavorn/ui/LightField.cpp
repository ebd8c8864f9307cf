#include "products/cavorn/ui/LightField.h"

#include "shared/ui/DrawValueWithUnit.h"
#include "shared/ui/GlassBodies.h"
#include "shared/ui/GlassFonts.h"
#include "shared/ui/Palette.h"

#include <cmath>

namespace
{
const juce::String viewTooltip = juce::String::fromUTF8 (
    "DECAY CONTOUR \xe2\x80\x94 the wet tail as light; drag a node to shape decay per band. Shift = fine, wheel steps "
    "the band under the pointer, double-click resets");

const juce::String nonlinTooltip = juce::String::fromUTF8 (
    "CONTOUR STORED \xe2\x80\x94 NONLIN uses a time window without a feedback contour. Ratios are retained for other "
    "spaces.");

namespace neutral = vantor4::glass::palette;
constexpr juce::uint32 faintLineColour = 0xff1a1e25;

float truncToInt (float v) noexcept
{
    return static_cast<float> (static_cast<int> (v));
}

juce::Rectangle<float> truncated (float x, float y, float w, float h) noexcept
{
    return { truncToInt (x), truncToInt (y), truncToInt (w), truncToInt (h) };
}

float finiteOr (float v, float fallback) noexcept
{
    return std::isfinite (v) ? v : fallback;
}
} // namespace

//==============================================================================
LightField::LightField (juce::AudioProcessorValueTreeState& parameters, EngineTap engineTap)
    : tap (std::move (engineTap))
{
    setOpaque (false);
    setWantsKeyboardFocus (true);
    setName ("Light field");
    setTooltip (viewTooltip);

    spaceValue = parameters.getRawParameterValue ("space");
    decayValue = parameters.getRawParameterValue ("decay");
    mixValue = parameters.getRawParameterValue ("mix");
    bypassValue = parameters.getRawParameterValue ("bypass");

    fft = std::make_unique<juce::dsp::FFT> (fftOrder);
    scopeWindow.assign (fftSize, 0.0f);
    scopeChunk.assign (fftSize, 0.0f);
    fftBuffer.assign (2 * fftSize, 0.0f);
    hannWindow.resize (fftSize);
    for (int n = 0; n < fftSize; ++n)
        hannWindow[(size_t)n] =
            0.5f - 0.5f * std::cos (juce::MathConstants<float>::twoPi * (float)n / (float)(fftSize - 1));
    binLow.fill (1);
    binHigh.fill (1);
    lightImage = juce::Image (juce::Image::ARGB, numColumns, lightRows, true, juce::SoftwareImageType());
    lightPalette.assign ((size_t)(numColumns * paletteSize), juce::Colour());

    for (int j = 0; j < numBands; ++j)
    {
        auto& band = bands[(size_t)j];
        band.parameter = dynamic_cast<juce::RangedAudioParameter*> (
            parameters.getParameter (cavorn::ui::kDecayBands[j].parameterId));

        if (band.parameter == nullptr)
            continue;

        band.attachment = std::make_unique<juce::ParameterAttachment> (
            *band.parameter,
            [this, j] (float value)
            {
                bands[(size_t)j].ratio = value;
                repaint();
            },
            nullptr);
        band.attachment->sendInitialUpdate();
    }

    makeEntries();

    palette = cavorn::ui::spacePalette (0);
    lightImage.clear (lightImage.getBounds());
}

LightField::~LightField()
{
    settle (true);
}

float LightField::readValue (std::atomic<float>* value, float fallback) const noexcept
{
    return value != nullptr ? finiteOr (value->load (std::memory_order_relaxed), fallback) : fallback;
}

//==============================================================================
float LightField::xForFrequencyIn (juce::Rectangle<float> plot, float f) noexcept
{
    return plot.getX() + plot.getWidth() * juce::jlimit (0.0f, 1.0f, std::log (f / 30.0f) / std::log (600.0f));
}

float LightField::yForRatioIn (juce::Rectangle<float> plot, float r) noexcept
{
    const float h = plot.getHeight();
    return plot.getY() + 0.52f * h - std::log2 (juce::jlimit (0.25f, 4.0f, r)) * 0.18f * h;
}

float LightField::ratioForYIn (juce::Rectangle<float> plot, float v) noexcept
{
    const float h = plot.getHeight();
    const float u = (0.52f * h + plot.getY() - v) / (0.36f * h);
    // An empty plot divides by zero; the middle of the axis is the answer then.
    return std::pow (2.0f, 2.0f * juce::jlimit (-1.0f, 1.0f, std::isfinite (u) ? u : 0.0f));
}

float LightField::xForFrequency (float f) const noexcept
{
    return xForFrequencyIn (plotArea, f);
}
float LightField::yForRatio (float r) const noexcept
{
    return yForRatioIn (plotArea, r);
}
float LightField::ratioForY (float v) const noexcept
{
    return ratioForYIn (plotArea, v);
}

juce::Point<float> LightField::nodePosition (int band) const noexcept
{
    return { xForFrequency (cavorn::ui::kDecayBands[band].nodeFrequency), yForRatio (bands[(size_t)band].ratio) };
}

int LightField::nodeAt (juce::Point<float> p) const noexcept
{
    const auto& a = plotArea;
    if (!(p.x >= a.getX() && p.x < a.getRight() && p.y >= a.getY() && p.y < a.getBottom()))
        return -1;

    float best = juce::jmax (18.0f * scale, 18.0f);
    int found = -1;

    for (int i = 0; i < numBands; ++i)
    {
        const float d = nodePosition (i).getDistanceFrom (p);
        if (d < best)
        {
            best = d;
            found = i;
        }
    }

    return found;
}

int LightField::bandAt (juce::Point<float> p) const noexcept
{
    const auto& a = plotArea;
    if (!(p.x >= a.getX() && p.x < a.getRight() && p.y >= a.getY() && p.y < a.getBottom()))
        return -1;

    if (const int node = nodeAt (p); node >= 0)
        return node;

    for (int d = 0; d < numBands - 1; ++d)
        if (xForFrequency (cavorn::ui::kDecayBandUpperEdges[d]) > p.x)
            return d;

    return numBands - 1;
}

juce::Path LightField::contourPath() const
{
    std::array<juce::Point<float>, numBands + 2> pts;
    pts[0] = { plotArea.getX(), yForRatio (bands[0].ratio) };
    for (int i = 0; i < numBands; ++i)
        pts[(size_t)i + 1] = nodePosition (i);
    pts[numBands + 1] = { plotArea.getRight(), yForRatio (bands[numBands - 1].ratio) };

    juce::Path path;
    path.startNewSubPath (pts[0]);

    const int last = (int)pts.size() - 1;
    for (int i = 0; i < last; ++i)
    {
        const auto p0 = pts[(size_t)juce::jlimit (0, last, i - 1)];
        const auto p1 = pts[(size_t)i];
        const auto p2 = pts[(size_t)juce::jlimit (0, last, i + 1)];
        const auto p3 = pts[(size_t)juce::jlimit (0, last, i + 2)];

        for (int j = 1; j <= 12; ++j)
        {
            const float t = (float)j / 12.0f;
            const float t2 = t * t, t3 = t2 * t;
            const auto q = (p1 * 2.0f + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
                            (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3) *
                           0.5f;
            path.lineTo (q);
        }
    }

    return path;
}

//==============================================================================
juce::String LightField::secondsText (float seconds)
{
    return juce::String (seconds, seconds < 10.0f ? 2 : 1);
}

juce::String LightField::nodeReadoutText (float ratio, float decay)
{
    return "x" + juce::String (ratio, 2) + "   " + secondsText (ratio * decay) + " s";
}

juce::String LightField::targetText (float decay, float ratio)
{
    return juce::String (decay * ratio, 3) + " s target";
}

juce::String LightField::mixText (float mixPercent)
{
    return juce::String ((int)std::nearbyint (mixPercent));
}

//==============================================================================
bool LightField::isGestureOpen() const
{
    return coalescer.isGestureOpen();
}

void LightField::advanceFrame()
{
    juce::Component::SafePointer<LightField> self (this);

    // 1. Space.
    if (const int s = (int)readValue (spaceValue, 0.0f); s != space)
    {
        settle (false);
        if (self == nullptr)
            return;
        space = s;
    }

    // 2. Readout of the selected band.
    if (selectedBand >= 0)
    {
        const auto text = targetText (readValue (decayValue, 2.0f), bands[(size_t)selectedBand].ratio);
        if (text != readoutText)
        {
            readoutText = text;
            repaint();
        }

        if (auto* e = entry (selectedBand))
        {
            e->setColours (neutral::ink, neutral::text, palette.primary);
            if (self == nullptr)
                return;
            e->repaint();
            if (!e->isEditing())
            {
                placeEntry();
                if (self == nullptr)
                    return;
            }
        }
    }

    // 3. Values.
    decaySeconds = readValue (decayValue, 2.0f);
    mixPercent = readValue (mixValue, 25.0f);
    bypassed = readValue (bypassValue, 0.0f) > 0.5f;
    freezeAmount = tap.freezeLevel ? juce::jlimit (0.0f, 1.0f, finiteOr (tap.freezeLevel(), 0.0f)) : 0.0f;
    duckDepth = tap.duckReductionDb ? juce::jlimit (0.0f, 1.0f, finiteOr (tap.duckReductionDb(), 0.0f) / 24.0f) : 0.0f;

    // 4. Palette.
    if (!paletteKey.built || paletteKey.cavornLook != cavornLook || paletteKey.colours != palette)
    {
        rebuildPalette();
        idleFrames = 0;
    }

    // 5. Analysis.
    if (!reducedEffects)
        pollScope();

    // 6. Quiet count.
    float peak = 0.0f;
    for (auto v : smoothedLevels)
        peak = juce::jmax (peak, v);
    quietFrames = peak > 0.003f ? 0 : juce::jmin (quietFrames + 1, 1 << 30);
    const bool lightActive = !reducedEffects && quietFrames < 200;

    // 7. Scroll.
    if (!bypassed && lightActive)
        scrollLight();

    // 8. Change detection.
    if (std::abs (decaySeconds - previousDecay) > 0.0005f || std::abs (mixPercent - previousMix) > 0.05f ||
        std::abs (duckDepth - previousDuck) > (reducedEffects ? 0.05f : 0.003f) ||
        std::abs (freezeAmount - previousFreeze) > 0.003f || bypassed != previousBypassed)
        idleFrames = 0;

    previousDecay = decaySeconds;
    previousMix = mixPercent;
    previousDuck = duckDepth;
    previousFreeze = freezeAmount;
    previousBypassed = bypassed;

    // 9. Gesture highlight.
    const bool open = isGestureOpen();
    const bool hadChangedBand = lastChangedBand >= 0;
    if (!open && lastChangedBand >= 0)
        lastChangedBand = -1;

    // 10.
    if ((lightActive && !bypassed) || hoverBand >= 0 || dragBand >= 0 || open || hadChangedBand)
        idleFrames = 0;

    // 11. Repaint pacing.
    idleFrames = juce::jmin (idleFrames, idleLimit) + 1;
    if (idleFrames <= idleLimit)
    {
        slowFrameCount = 0;
        repaint();
    }
    else if (++slowFrameCount >= slowRepaintInterval)
    {
        slowFrameCount = 0;
        repaint();
    }
}

void LightField::setReducedEffects (bool on)
{
    if (on == reducedEffects)
        return;

    reducedEffects = on;

    if (on)
    {
        lightImage.clear (lightImage.getBounds());
        levels.fill (0.0f);
        smoothedLevels.fill (0.0f);
        quietFrames = 232;
    }

    idleFrames = 0;
    repaint();
}

void LightField::resized()
{
    plotArea = { 0.0f, 0.0f, (float)juce::jmax (getWidth() - sideReserve, 0),
                 (float)juce::jmax (getHeight() - bottomReserve, 0) };
    gridDirty = true;

    juce::Component::SafePointer<LightField> self (this);
    settle (true);
    if (self != nullptr)
        placeEntry();
}

juce::String LightField::getTooltip()
{
    if (space == nonlinSpace)
        return nonlinTooltip;

    if (hoverBand >= 0 && hoverBand < numBands)
        return juce::String::fromUTF8 (cavorn::ui::kDecayBands[hoverBand].tooltip);

    return viewTooltip;
}

//==============================================================================
juce::Colour LightField::atAlpha (juce::Colour c, float alpha)
{
    return c.withAlpha ((juce::uint8)juce::jlimit (0, 255, (int)std::lround (alpha * 255.0f)));
}

void LightField::drawAxisLabel (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> r, float T)
{
    const juce::Rectangle<int> areaInt ((int)r.getX(), (int)r.getY(), (int)r.getWidth(), (int)r.getHeight());

    g.setColour (atAlpha (neutral::ink, 0.6f * T));
    g.drawText (text, areaInt.translated (-1, 0), juce::Justification::centred, true);
    g.drawText (text, areaInt.translated (1, 0), juce::Justification::centred, true);
    g.drawText (text, areaInt.translated (0, -1), juce::Justification::centred, true);
    g.drawText (text, areaInt.translated (0, 1), juce::Justification::centred, true);
    g.setColour (atAlpha (neutral::textSoft, 0.9f * T));
    g.drawText (text, areaInt, juce::Justification::centred, true);
}

void LightField::rebuildGrid (float r)
{
    const float x = plotArea.getX(), y = plotArea.getY(), w = plotArea.getWidth(), h = plotArea.getHeight();
    const float s = scale;

    gridImage = juce::Image (juce::Image::ARGB, juce::jmax (1, (int)std::ceil ((float)getWidth() * r)),
                             juce::jmax (1, (int)std::ceil ((float)getHeight() * r)), true);
    juce::Graphics g (gridImage);
    g.addTransform (juce::AffineTransform::scale (r));

    for (float f : { 50.0f, 100.0f, 200.0f, 500.0f, 1000.0f, 2000.0f, 5000.0f, 10000.0f })
    {
        const bool major = f == 100.0f || f == 1000.0f || f == 10000.0f;
        const float top = y + 6.0f, bottom = y + h - 4.0f;
        if (bottom - top <= 0.0f)
            continue;
        g.setColour (major ? atAlpha (neutral::rim, 0.55f) : atAlpha (juce::Colour (faintLineColour), 0.5f));
        g.fillRect (juce::Rectangle<float> (truncToInt (xForFrequency (f)), top, 1.0f, bottom - top));
    }

    for (float ratio : { 4.0f, 2.0f, 1.0f, 0.5f, 0.25f })
    {
        g.setColour (ratio == 1.0f ? neutral::rim : atAlpha (neutral::rim, 0.8f));
        g.fillRect (juce::Rectangle<float> (x + 6.0f, yForRatio (ratio) - 0.5f, w - 40.0f * s - 12.0f, 1.0f));
    }

    g.setColour (neutral::textSoft);
    g.setFont (vantor4::glass::makeKernedFont (10.0f * s, 0.06f, false));
    for (float ratio : { 4.0f, 2.0f, 1.0f, 0.5f })
    {
        const juce::String label =
            ratio >= 1.0f ? juce::String ((int)ratio) + "x" : juce::String (ratio, 2).trimCharactersAtStart ("0") + "x";
        g.drawText (
            label,
            juce::Rectangle<int> ((int)(x + w - 40.0f * s - 2.0f), (int)yForRatio (ratio) - 6, (int)(40.0f * s), 12),
            juce::Justification::centredRight, false);
    }

    gridScale = r;
    gridDirty = false;
}

void LightField::paint (juce::Graphics& g)
{
    const float x = plotArea.getX(), y = plotArea.getY(), w = plotArea.getWidth(), h = plotArea.getHeight();
    const float s = scale;
    const float T = revealText;
    const bool nonlin = space == nonlinSpace;
    const bool hold = freezeAmount > 0.5f && !nonlin;
    const float c = (bypassed ? 0.16f : hold ? 1.15f : 1.0f - 0.55f * duckDepth) * revealLight;
    const float k = nonlin ? 0.25f : 1.0f;
    const auto primary = palette.primary, secondary = palette.secondary;

    // 1. The light.
    if (!reducedEffects)
        paintLight (g, c);

    // 2. The grid.
    {
        const float r = juce::jlimit (1.0f, 3.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
        if (w > 0.0f && h > 0.0f && (gridDirty || std::abs (r - gridScale) > std::numeric_limits<float>::epsilon()))
            rebuildGrid (r);

        g.setOpacity (T);
        if (gridImage.isValid())
            vantor4::glass::drawImageAtScale (g, gridImage, gridScale);
        g.setOpacity (1.0f);
    }

    // 3. The meter strip's edge.
    if (sideReserve > 0)
    {
        g.setColour (atAlpha (neutral::rim, 0.9f * T));
        g.drawVerticalLine ((int)(x + w), y, y + h);
    }

    // 4. The spectrum silhouette.
    if (!reducedEffects)
        paintSilhouette (g, c);

    // 5. Axis labels.
    g.setFont (vantor4::glass::makeKernedFont (9.0f * s, 0.08f, false));
    drawAxisLabel (g, texts.hundred,
                   truncated (xForFrequency (100.0f) - 16.0f * s, y + h - 18.0f * s, 32.0f * s, 12.0f * s), T);
    drawAxisLabel (g, texts.thousand,
                   truncated (xForFrequency (1000.0f) - 16.0f * s, y + h - 18.0f * s, 32.0f * s, 12.0f * s), T);
    drawAxisLabel (g, texts.tenThousand,
                   truncated (xForFrequency (10000.0f) - 16.0f * s, y + h - 18.0f * s, 32.0f * s, 12.0f * s), T);
    g.setFont (vantor4::glass::makeKernedFont (10.0f * s, 0.06f, false));
    drawAxisLabel (g, texts.quarter, truncated (x + w - 42.0f * s, yForRatio (0.25f) - 6.0f * s, 40.0f * s, 12.0f * s),
                   T);

    // 6. The contour.
    {
        const auto path = contourPath();
        g.setColour (atAlpha (primary, juce::jmin (0.15f * c, 1.0f) * k));
        g.strokePath (path, juce::PathStrokeType (7.0f, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
        g.setColour (atAlpha (secondary, juce::jmin (0.95f * c, 1.0f) * k));
        g.strokePath (path, juce::PathStrokeType (1.8f, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
    }

    // 7. The nodes.
    for (int i = 0; i < numBands; ++i)
    {
        const bool lit = i == hoverBand || i == dragBand || i == lastChangedBand || i == selectedBand;
        const auto n = nodePosition (i);

        const float outer = (lit ? 44.0f : 40.0f) * s;
        const float ring = (lit ? 24.0f : 20.0f) * s;
        const float core = (lit ? 10.5f : 9.0f) * s;

        g.setColour (atAlpha (primary, juce::jmin ((lit ? 0.18f : 0.11f) * c, 1.0f) * k));
        g.fillEllipse (juce::Rectangle<float> (outer, outer).withCentre (n));
        g.setColour (atAlpha (primary, juce::jmin ((lit ? 0.55f : 0.28f) * c, 1.0f) * k));
        g.fillEllipse (juce::Rectangle<float> (ring, ring).withCentre (n));
        g.setColour (atAlpha (lit ? neutral::text : secondary, juce::jmin (c, 1.0f) * k));
        g.fillEllipse (juce::Rectangle<float> (core, core).withCentre (n));

        if ((i == dragBand || i == lastChangedBand) && i != selectedBand)
        {
            g.setColour (atAlpha (neutral::text, T));
            g.setFont (vantor4::glass::makeFont (12.0f * s, true));
            g.drawText (nodeReadoutText (bands[(size_t)i].ratio, decaySeconds),
                        truncated (n.x - 60.0f * s, n.y - 32.0f * s, 120.0f * s, 16.0f * s),
                        juce::Justification::centred, true);
        }
    }

    // 8.
    g.setOpacity (1.0f);

    // 9. NONLIN notice.
    if (nonlin)
    {
        const float gap = juce::jmax (h - 32.0f, 0.0f);
        const float m = juce::jmin (gap, 30.0f);
        g.setColour (neutral::textSoft);
        g.setFont (vantor4::glass::makeFont (juce::jmax (12.0f * s, 10.0f), true));
        g.drawText ("CONTOUR STORED / NONLIN USES WINDOW AND SLOPE",
                    juce::Rectangle<float> (x + 16.0f, y + 16.0f + gap - m, juce::jmax (w - 32.0f, 0.0f), m),
                    juce::Justification::centred, true);
    }

    // 10. Target readout under the selected band's entry.
    if (selectedBand >= 0)
    {
        if (auto* e = entry (selectedBand); e != nullptr && e->isVisible())
        {
            g.setColour (neutral::textSoft);
            g.setFont (vantor4::glass::makeFont (juce::jmax (12.0f * s, 10.0f), true));
            g.drawText (readoutText, juce::Rectangle<int> (e->getX(), e->getBottom() + 2, e->getWidth(), 18),
                        juce::Justification::centred, true);
        }
    }

    // 11. Decay box.
    const auto valueColour = atAlpha (neutral::text, (bypassed ? 0.35f : 0.95f) * T);
    const auto captionColour = [&]
    {
        const auto muted = neutral::textMuted;
        const float sat = muted.getSaturation() + 0.6f * (primary.getSaturation() - muted.getSaturation());
        const float bri = muted.getBrightness() + 0.6f * (primary.getBrightness() - muted.getBrightness());
        return atAlpha (juce::Colour (primary.getHue(), sat, bri, 1.0f), T);
    }();
    const auto captionFont = vantor4::glass::makeKernedFont (11.0f * s, 0.14f, true);

    {
        const juce::Rectangle<float> box (x + 18.0f * s, y + 12.0f * s, 224.0f * s, 46.0f * s);
        const float n = 0.8846154f * s;
        juce::String caption;

        if (hold && !bypassed)
        {
            const float d = 1.5f * s;
            const auto glow = atAlpha (primary, 0.2f * T);
            vantor4::glass::drawValueWithUnit (g, box.translated (-d, 0.0f), texts.hold, {}, glow, n);
            vantor4::glass::drawValueWithUnit (g, box.translated (d, 0.0f), texts.hold, {}, glow, n);
            vantor4::glass::drawValueWithUnit (g, box.translated (0.0f, -d), texts.hold, {}, glow, n);
            vantor4::glass::drawValueWithUnit (g, box.translated (0.0f, d), texts.hold, {}, glow, n);
            vantor4::glass::drawValueWithUnit (g, box, texts.hold, {},
                                               atAlpha (secondary, juce::jmin (0.98f * T, 1.0f)), n);
            caption = texts.frozen;
        }
        else if (hold)
        {
            vantor4::glass::drawValueWithUnit (g, box, texts.hold, {}, valueColour, n);
            caption = texts.frozen;
        }
        else
        {
            vantor4::glass::drawValueWithUnit (g, box, secondsText (decaySeconds), texts.decayUnit, valueColour, n);
            caption = nonlin ? (freezeAmount > 0.5f ? "WINDOW / INPUT HELD" : "WINDOW") : texts.decay;
        }

        g.setColour (captionColour);
        g.setFont (captionFont);
        g.drawText (caption,
                    juce::Rectangle<float> (box.getX(), box.getY() + 46.0f * s - 2.0f * s, 224.0f * s,
                                            juce::jmax (14.0f * s, 0.0f)),
                    juce::Justification::centred, true);
    }

    // 12. Mix box.
    {
        const juce::Rectangle<float> box (x + w - 18.0f * s - 224.0f * s, y + 16.0f * s, 224.0f * s, 23.92f * s);
        vantor4::glass::drawValueWithUnit (g, box, mixText (mixPercent), texts.mixUnit, valueColour, 0.46f * s);
        g.setColour (captionColour);
        g.setFont (captionFont);
        g.drawText (
            texts.mix,
            juce::Rectangle<float> (box.getX(), box.getY() + 23.92f * s + s, 224.0f * s, juce::jmax (13.0f * s, 0.0f)),
            juce::Justification::centred, true);
    }

    // 13. Frozen frame.
    if (hold && !bypassed)
    {
        const float f = juce::jlimit (0.0f, 1.0f, freezeAmount) * T;
        g.setColour (atAlpha (secondary, 0.14f * f));
        g.drawRect (
            juce::Rectangle<float> (x + 4.0f, y + 4.0f, juce::jmax (w - 8.0f, 0.0f), juce::jmax (h - 8.0f, 0.0f)),
            6.0f);
        g.setColour (atAlpha (secondary, 0.55f * f));
        g.drawRect (
            juce::Rectangle<float> (x + 1.0f, y + 1.0f, juce::jmax (w - 2.0f, 0.0f), juce::jmax (h - 2.0f, 0.0f)),
            1.6f);
    }

    // 14. Bypassed.
    if (bypassed)
    {
        g.setColour (atAlpha (neutral::textMuted, T));
        g.setFont (vantor4::glass::makeKernedFont (13.0f, 0.3f, true));
        g.drawText (texts.bypassed, plotArea, juce::Justification::centred, true);
    }
}
