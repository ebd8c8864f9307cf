/*
 * Maps six band decay ratios to and from a logarithmic plot and paces the repaints of the light
 * behind them. Parameter attachments write each band's ratio, and the geometry functions read it
 * for node positions, hit tests and the contour. The owner sets frameSeconds and then calls
 * advanceFrame, which takes parameter and engine values, scrolls the light and decides whether to
 * repaint everything, only the moving rows or nothing. The layout fields must be set before
 * resized, which derives the plot area that the geometry depends on.
 */
#include "products/cavorn/ui/LightField.h"

#include "shared/ui/Palette.h"

#include <cmath>

namespace cavorn::ui
{

namespace
{
const juce::String viewTooltip = juce::String::fromUTF8 (
    "DECAY CONTOUR \xe2\x80\x94 the wet tail as light; drag a node to shape decay per band. Shift = fine, wheel steps "
    "the band under the pointer, double-click resets");

const juce::String nonlinTooltip = juce::String::fromUTF8 (
    "CONTOUR STORED \xe2\x80\x94 NONLIN uses a time window without a feedback contour. Ratios are retained for other "
    "spaces.");

namespace neutral = vantor4::glass::palette;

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

    spaceValue = parameters.getRawParameterValue (paramId (Param::space));
    decayValue = parameters.getRawParameterValue (paramId (Param::decay));
    mixValue = parameters.getRawParameterValue (paramId (Param::mix));
    bypassValue = parameters.getRawParameterValue (paramId (Param::bypass));

    fft = std::make_unique<talvane::dsp::RealFft> (fftOrder);
    scopeWindow.assign (fftSize, 0.0f);
    scopeChunk.assign (fftSize, 0.0f);
    fftBuffer.assign (fftSize + 2, 0.0f); // bins 0 .. fftSize / 2
    hannWindow.resize (fftSize);
    for (int n = 0; n < fftSize; ++n)
        hannWindow[(size_t)n] =
            0.5f - 0.5f * std::cos (juce::MathConstants<float>::twoPi * (float)n / (float)(fftSize - 1));
    binLow.fill (1);
    binHigh.fill (1);
    // The tilt is 4.5 dB per octave around 1 kHz: a column at 2 kHz gets +4.5 dB and one at 500 Hz
    // gets -4.5 dB.
    for (int i = 0; i < numColumns; ++i)
        columnTilt[(size_t)i] = 4.5f * std::log2 (columnFrequency (i) / 1000.0f);
    lightImage = juce::Image (juce::Image::ARGB, numColumns, lightRows, true, juce::SoftwareImageType());
    lightPalette.assign ((size_t)(numColumns * paletteSize), juce::Colour());

    for (int j = 0; j < numBands; ++j)
    {
        auto& band = bands[(size_t)j];
        band.parameter =
            dynamic_cast<juce::RangedAudioParameter*> (parameters.getParameter (paramId (decayBandParam (j))));

        // A band without its parameter gets no attachment and keeps the default ratio of 1, so the
        // contour still has a point for it.
        if (band.parameter == nullptr)
            continue;

        band.attachment = std::make_unique<juce::ParameterAttachment> (
            *band.parameter,
            [this, j] (float value)
            {
                bands[(size_t)j].ratio = value;
                repaintView();
            },
            nullptr);
        band.attachment->sendInitialUpdate();
    }

    makeEntries();

    palette = spacePalette (Space::hall);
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

juce::Rectangle<int> LightField::paintBounds() const noexcept
{
    // The silhouette's widest stroke reaches 2.5 px below the plot.
    const int bottom = (int)std::ceil (plotArea.getBottom()) + 4;
    return getLocalBounds().withHeight (juce::jlimit (0, getHeight(), bottom));
}

void LightField::repaintView()
{
    ++repaintsRequested;
    repaint (paintBounds());
}

//==============================================================================
float LightField::xForFrequencyIn (juce::Rectangle<float> plot, float f) noexcept
{
    // Logarithmic from 30 Hz at the left edge to 30 * 600 = 18000 Hz at the right, so about 735 Hz
    // falls in the middle; frequencies outside are held at the edges.
    return plot.getX() + plot.getWidth() * juce::jlimit (0.0f, 1.0f, std::log (f / 30.0f) / std::log (600.0f));
}

float LightField::yForRatioIn (juce::Rectangle<float> plot, float r) noexcept
{
    const float h = plot.getHeight();
    // Ratio 1 lies 52% down the plot and each doubling moves 18% up: 4 lands at 16% and 0.25 at
    // 88%. Ratios beyond those two are clamped.
    return plot.getY() + 0.52f * h - std::log2 (juce::jlimit (0.25f, 4.0f, r)) * 0.18f * h;
}

// Inverse of yForRatioIn within 0.25 to 4. A point 34% down gives u = 0.18 / 0.36 = 0.5 and so 2^1
// = 2.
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
    return { xForFrequency (kDecayBands[band].nodeFrequency), yForRatio (bands[(size_t)band].ratio) };
}

int LightField::nodeAt (juce::Point<float> p) const noexcept
{
    const auto& a = plotArea;
    if (!(p.x >= a.getX() && p.x < a.getRight() && p.y >= a.getY() && p.y < a.getBottom()))
        return -1;

    // The catch radius grows with the scale but never drops below 18 px. It shrinks to the
    // distance of each closer node, and the strict comparison gives a tie to the lower band.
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

    // A node within reach wins over the band edges, so a pointer just across an edge still picks
    // the node it is near.
    if (const int node = nodeAt (p); node >= 0)
        return node;

    for (int d = 0; d < numBands - 1; ++d)
        if (xForFrequency (kDecayBandUpperEdges[d]) > p.x)
            return d;

    return numBands - 1;
}

juce::Path LightField::contourPath() const
{
    std::array<juce::Point<float>, numBands + 2> pts;
    // The extra points at the plot's sides repeat the outermost ratios, which carries the contour
    // beyond the first and last nodes to the edges.
    pts[0] = { plotArea.getX(), yForRatio (bands[0].ratio) };
    for (int i = 0; i < numBands; ++i)
        pts[(size_t)i + 1] = nodePosition (i);
    pts[numBands + 1] = { plotArea.getRight(), yForRatio (bands[numBands - 1].ratio) };

    juce::Path path;
    path.startNewSubPath (pts[0]);

    const int last = (int)pts.size() - 1;
    for (int i = 0; i < last; ++i)
    {
        // At either end the index clamp repeats the end point, since the curve needs a neighbour
        // on both sides of a span.
        const auto p0 = pts[(size_t)juce::jlimit (0, last, i - 1)];
        const auto p1 = pts[(size_t)i];
        const auto p2 = pts[(size_t)juce::jlimit (0, last, i + 1)];
        const auto p3 = pts[(size_t)juce::jlimit (0, last, i + 2)];

        for (int j = 1; j <= 12; ++j)
        {
            const float t = (float)j / 12.0f;
            const float t2 = t * t, t3 = t2 * t;
            // At t = 1 the terms reduce to p2, so the curve passes through each node and the next
            // span starts where this one ended; j therefore starts at 1.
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
    // The digits are chosen before rounding, so 9.996 reads 10.00 while 10 reads 10.0.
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

bool LightField::advanceFrame()
{
    // Settling a gesture or touching an entry can end with this view deleted. The pointer then
    // reads null, and the checks below return before another member is used.
    juce::Component::SafePointer<LightField> self (this);

    // Space.
    if (const auto s = spaceOf ((int)readValue (spaceValue, 0.0f)); s != space)
    {
        settle (false);
        if (self == nullptr)
            return false;
        space = s;
    }

    // Readout of the selected band.
    if (selectedBand >= 0)
    {
        const auto text = targetText (readValue (decayValue, 2.0f), bands[(size_t)selectedBand].ratio);
        if (text != readoutText)
        {
            readoutText = text;
            repaintView();
        }

        if (auto* e = entry (selectedBand))
        {
            e->setColours (neutral::ink, neutral::text, palette.primary);
            if (self == nullptr)
                return false;
            e->repaint();
            if (!e->isEditing())
            {
                placeEntry();
                if (self == nullptr)
                    return false;
            }
        }
    }

    // Values.
    decaySeconds = readValue (decayValue, 2.0f);
    mixPercent = readValue (mixValue, 25.0f);
    bypassed = readValue (bypassValue, 0.0f) > 0.5f;
    freezeAmount = tap.freezeLevel ? juce::jlimit (0.0f, 1.0f, finiteOr (tap.freezeLevel(), 0.0f)) : 0.0f;
    // A reduction of 24 dB or more counts as full depth; 12 dB gives 0.5.
    duckDepth = tap.duckReductionDb ? juce::jlimit (0.0f, 1.0f, finiteOr (tap.duckReductionDb(), 0.0f) / 24.0f) : 0.0f;

    // Palette.
    if (!paletteKey.built || paletteKey.cavornLook != cavornLook || paletteKey.colours != palette)
    {
        rebuildPalette();
        idleFrames = 0;
    }

    // Analysis.
    if (!reducedEffects)
        pollScope();

    // Quiet count.
    float peak = 0.0f;
    for (auto v : smoothedLevels)
        peak = juce::jmax (peak, v);
    // Counts frames since a level last exceeded 0.003; at 200 of them the light stops. The cap
    // keeps the counter from overflowing in a long silence.
    quietFrames = peak > 0.003f ? 0 : juce::jmin (quietFrames + 1, 1 << 30);
    const bool lightActive = !reducedEffects && quietFrames < 200;

    // Scroll. The light counts as moving only when its picture changes.
    bool lightMoved = false;
    if (!bypassed && lightActive)
    {
        lightMoved = scrollLight();
        // The call comes first so that short-circuiting can't skip it when the light has already
        // moved: silhouetteMoved compares against the shape it last counted as moved.
        lightMoved = silhouetteMoved() || lightMoved;
    }

    // Change detection.
    if (std::abs (decaySeconds - previousDecay) > 0.0005f || std::abs (mixPercent - previousMix) > 0.05f ||
        std::abs (duckDepth - previousDuck) > (reducedEffects ? 0.05f : 0.003f) ||
        std::abs (freezeAmount - previousFreeze) > 0.003f || bypassed != previousBypassed)
        idleFrames = 0;

    previousDecay = decaySeconds;
    previousMix = mixPercent;
    previousDuck = duckDepth;
    previousFreeze = freezeAmount;
    previousBypassed = bypassed;

    // Gesture highlight.
    const bool open = isGestureOpen();
    // Taken before the band is cleared, so the frame that drops the highlight still resets the
    // idle count and is painted.
    const bool hadChangedBand = lastChangedBand >= 0;
    if (!open && lastChangedBand >= 0)
        lastChangedBand = -1;

    if (hoverBand >= 0 || dragBand >= 0 || open || hadChangedBand)
        idleFrames = 0;

    // Repaint pacing. Frames in which only the light and the silhouette moved
    // repaint only the rows they reach, now and at the previous frame.
    const int lightTop = movingTop();
    const int movedTop = juce::jmin (lightTop, shownMovingTop);
    shownMovingTop = lightTop;
    // A change sets the count to 0, so with an idleLimit of 6 it gets six full repaints, at counts
    // 1 to 6; the count then rests at 7.
    idleFrames = juce::jmin (idleFrames, idleLimit) + 1;
    if (idleFrames <= idleLimit)
    {
        slowFrameCount = 0;
        unshownLightTop = noUnshownLight;
        lightShownAt = frameSeconds;
        repaintView();
        return true;
    }
    // Such frames show at most every lightDisplayInterval, from the highest
    // reach of the frames since last shown; the frame after the light stops
    // shows its last step.
    if (lightMoved || unshownLightTop != noUnshownLight)
    {
        if (lightMoved)
            unshownLightTop = juce::jmin (unshownLightTop, movedTop);
        const double since = frameSeconds - lightShownAt;
        // The 4 ms allowance lets a frame that arrives slightly early count: an interval of 0.050
        // s is met at 0.046 s. A time that ran backwards shows the light at once instead of
        // waiting.
        if (!lightMoved || lightDisplayInterval <= 0.0 || since < 0.0 || since >= lightDisplayInterval - 0.004)
        {
            const auto bounds = paintBounds();
            ++repaintsRequested;
            repaint (bounds.withTop (juce::jlimit (bounds.getY(), bounds.getBottom(), unshownLightTop)));
            unshownLightTop = noUnshownLight;
            lightShownAt = frameSeconds;
        }
        // Moving light keeps the full frame rate even when this frame was held back, since a later
        // frame has to show it.
        if (lightMoved)
        {
            slowFrameCount = 0;
            return true;
        }
    }
    if (++slowFrameCount >= slowRepaintInterval)
    {
        slowFrameCount = 0;
        repaintView();
    }
    return false;
}

bool LightField::hasNews()
{
    const bool scope = tap.scopeAvailable && tap.scopeAvailable() > 0;
    // Evaluated before the return rather than inside its ||, so waiting scope samples don't keep
    // the published values from being compared and remembered.
    const bool shown = published.changed ({ tap.duckReductionDb ? (double)tap.duckReductionDb() : 0.0,
                                            tap.freezeLevel ? (double)tap.freezeLevel() : 0.0 });
    return scope || shown;
}

void LightField::setReducedEffects (bool on)
{
    if (on == reducedEffects)
        return;

    reducedEffects = on;

    if (on)
    {
        lightImage.clear (lightImage.getBounds());
        // Composed rows are kept while the version stays the same; without this step the old light
        // could remain visible in them.
        ++lightVersion;
        firstLitRow = lightRows;
        levels.fill (0.0f);
        smoothedLevels.fill (0.0f);
        // Above the 200-frame limit, so once effects return the light stays still until a level
        // passes 0.003 again.
        quietFrames = 232;
    }

    idleFrames = 0;
    repaintView();
}

void LightField::resized()
{
    plotArea = { 0.0f, 0.0f, (float)juce::jmax (getWidth() - sideReserve, 0),
                 (float)juce::jmax (getHeight() - bottomReserve, 0) };
    gridDirty = true;
    // The plot is composed again over the new grid: letting go of the pictures
    // it was composed from lets their memory serve the next ones.
    plate.backdrop = {};
    plate.grid = {};

    juce::Component::SafePointer<LightField> self (this);
    settle (true);
    if (self != nullptr)
        placeEntry();
}

juce::String LightField::getTooltip()
{
    // NONLIN is tested first, so its explanation replaces the band tooltips even while a band is
    // hovered.
    if (space == Space::nonlin)
        return nonlinTooltip;

    if (hoverBand >= 0 && hoverBand < numBands)
        return juce::String::fromUTF8 (kDecayBands[hoverBand].tooltip);

    return viewTooltip;
}
} // namespace cavorn::ui
