#include "products/gendle/ui/GrDisplay.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace compui
{
namespace
{
bool differs (float a, float b)
{
    const float d = std::abs (a - b);
    return d > std::numeric_limits<float>::min() &&
           d > std::numeric_limits<float>::epsilon() * std::max (std::abs (a), std::abs (b));
}
} // namespace

GrDisplay::GrDisplay()
{
    inputHistory.fill (-100.0f);
    reductionHistory.fill (0.0f);
    setOpaque (true); // every paint covers it: what lies behind is not drawn
    setTitle ("Gain reduction display");
    setDescription ("Live gain-reduction history, needle and readout");
}

GrDisplay::~GrDisplay() = default;

void GrDisplay::pushSample (float in, float gr)
{
    inputEnvelope += (in - inputEnvelope) * (in > inputEnvelope ? 0.55f : 0.055f);
    reductionEnvelope += (gr - reductionEnvelope) * (gr > reductionEnvelope ? 0.55f : 0.06f);
    const float previousInput = inputSmoothed, previousReduction = reductionSmoothed;
    inputSmoothed += (inputEnvelope - inputSmoothed) * 0.42f;
    reductionSmoothed += (reductionEnvelope - reductionSmoothed) * 0.42f;

    // Once the whole history holds one value, scrolling it shows nothing new;
    // while one value is still filling it, it only grows at its left end.
    const bool same = count > 0 && inputSmoothed == previousInput && reductionSmoothed == previousReduction;
    samePushes = same ? std::min (samePushes + 1, historySize) : 0;
    historyMoved = count < historySize || samePushes < historySize;

    inputHistory[(size_t)writeIndex] = inputSmoothed;
    reductionHistory[(size_t)writeIndex] = reductionSmoothed;
    lastReduction = gr;
    writeIndex = (writeIndex + 1) % ringSize;
    if (!same)
        sameSince = pushes;
    ++pushes;
    pushesHeld = std::min (pushesHeld + 1, ringSize);
    const bool filling = count < historySize;
    count = std::min (count + 1, historySize);
    onlyGrowing = historyMoved && filling && samePushes >= count - 1;
}

juce::Rectangle<int> GrDisplay::growingEdge() const
{
    // The path starts count - 1 steps left of the right edge; it was one step
    // shorter before (and not drawn at all below 3 points).
    const float w = (float)getWidth(), step = w / (float)(historySize - 1);
    const float start = w - (float)(count - 1) * step;
    const float before = count > 3 ? start + step : w;
    const float margin = 8.0f * std::max (layoutScale, 1.0f);
    return juce::Rectangle<float> (start - margin, 0.0f, before - start + 2.0f * margin, (float)getHeight())
        .getSmallestIntegerContainer()
        .getIntersection (getLocalBounds());
}

bool GrDisplay::advanceFrame (float elapsedMs, bool show)
{
    needle += (lastReduction - needle) * (lastReduction > needle ? 0.45f : 0.1f);
    if (peakHold <= needle)
    {
        peakHold = needle;
        holdFrames = 30;
    }
    else if (holdFrames <= 0)
        peakHold = std::max (peakHold - 0.18f, needle);
    else
        --holdFrames;

    if (layerFade < 1.0f)
        layerFade = std::min (1.0f, layerFade + std::max (elapsedMs, 0.0f) / 280.0f);

    const auto state = pictureState();
    const bool pictureSame = painted && state == *painted;
    const bool holding = peakHold > needle; // a held peak has yet to fall
    const bool historyChanged = historyMoved || historyHeld;
    const auto markShown = [this]
    {
        levelsHeld = historyHeld = false;
        pushesHeld = 0;
        shown = { writeIndex, count, needle, peakHold, pushes };
    };
    if (!historyChanged && pictureSame)
    {
        markShown();
        return holding;
    }
    auto meterOnly = state;
    if (painted)
    {
        meterOnly.needle = painted->needle;
        meterOnly.peakHold = painted->peakHold;
    }
    const bool levelsOnly = painted && meterOnly == *painted;
    const bool growingOnly = onlyGrowing && pictureSame && !historyHeld;
    if (!show && levelsOnly && !growingOnly && pushesHeld < ringSlack)
    {
        // Stepped, not shown: paints keep drawing the levels as last shown.
        levelsHeld = true;
        historyHeld = historyChanged;
        return true;
    }
    markShown();
    const auto before = painted;
    const auto historyBefore = paintedHistory, spanBefore = paintedSpan;
    const int countBefore = paintedCount;
    painted = state;
    paintedHistory = historyAreas (false);
    paintedSpan = historyAreas (true);
    paintedCount = count;
    if (growingOnly)
    {
        // A flat line lengthening at the edge: drawn while frames come, but
        // nothing to keep the frame clock awake for.
        repaint (growingEdge());
        return holding;
    }
    if (!levelsOnly)
    {
        repaint();
        return true;
    }
    // Only the histories and the needle move: what they covered and cover now.
    // The curtain's shade follows the held peak. While their shades stay,
    // the fills change only within the curves' span and, while the history
    // lengthens, across the strip its left end moved over.
    const bool peakSame = state.peakHold == before->peakHold;
    if (historyChanged || !peakSame)
        for (size_t i = 0; i < paintedHistory.size(); ++i)
        {
            const auto whole = paintedHistory[i].getUnion (historyBefore[i]);
            if (countBefore < 3 || !(i == 1 || peakSame))
            {
                repaint (whole);
                continue;
            }
            repaint (paintedSpan[i].getUnion (spanBefore[i]));
            if (countBefore != count)
            {
                const auto left = [this] (int n)
                { return (float)getWidth() - (float)(n - 1) * (float)getWidth() / (float)(historySize - 1); };
                const float margin = 6.0f, from = std::min (left (count), left (countBefore)) - margin,
                            to = std::max (left (count), left (countBefore)) + margin;
                repaint (whole.getIntersection (
                    juce::Rectangle<float> (from, 0.0f, to - from, (float)getHeight()).getSmallestIntegerContainer()));
            }
        }
    if (state.needle != before->needle || state.peakHold != before->peakHold)
    {
        repaint (needleArea (*before));
        if (readoutOf (state.needle) != readoutOf (before->needle))
            repaint (readoutArea());
    }
    return true;
}

std::array<juce::Rectangle<int>, 2> GrDisplay::historyAreas (bool curvesOnly) const
{
    if (count < 3)
        return {};
    const float w = (float)getWidth(), h = (float)getHeight();
    float deepest = 0.0f, shallowest = h, highest = h, lowest = 0.0f;
    for (int k = 0; k < count; ++k)
    {
        const auto slot = (size_t)(((writeIndex - count + k) % ringSize + ringSize) % ringSize);
        const float depth = juce::jlimit (0.0f, 24.0f, reductionHistory[slot]) * 0.36f * h / 24.0f;
        const float y = levelToY (inputHistory[slot]);
        deepest = std::max (deepest, depth);
        shallowest = std::min (shallowest, depth);
        highest = std::min (highest, y);
        lowest = std::max (lowest, y);
    }
    // The curves keep within their points; strokes, joints and the curtain's
    // lower stroke reach a few pixels past them.
    const float margin = 6.0f, left = w - (float)(count - 1) * w / (float)(historySize - 1) - margin;
    const float bottom = floorY > 0.0f ? std::round (floorY) : h;
    const float top = curvesOnly ? shallowest - margin : 0.0f;
    const float low = curvesOnly ? std::min (bottom, lowest + margin) : bottom;
    const auto inBounds = [this] (juce::Rectangle<float> r)
    { return r.getSmallestIntegerContainer().getIntersection (getLocalBounds()); };
    return { inBounds ({ left, top, w - left, deepest + 2.4f + margin - top }),
             inBounds ({ left, highest - margin, w - left, low - highest + margin }) };
}

juce::Rectangle<int> GrDisplay::needleArea (const PictureState& before) const
{
    if (meterRadius <= 0.0f)
        return {};
    const float r = meterRadius;
    const auto at = [this] (float angle, float distance)
    { return juce::Point<float> (meterX + std::sin (angle) * distance, meterY - std::cos (angle) * distance); };
    // Each needle with its glow and tip ring, each held peak's mark.
    juce::Rectangle<float> area;
    for (const float db : { before.needle, needle })
    {
        const float a = needleAngle (db);
        area = area.getUnion (juce::Rectangle<float> (at (a, 0.55f * r), at (a, r - 2.0f)).expanded (7.0f));
    }
    for (const float db : { before.peakHold, peakHold })
        if (db > 0.05f)
        {
            const float a = needleAngle (db);
            area = area.getUnion (juce::Rectangle<float> (at (a, r + 2.0f), at (a, r - 8.0f)).expanded (3.0f));
        }
    // The arc between the two needles, from a step of its flattening before
    // the nearer end (its joints there change too).
    const float from = std::min (needleAngle (before.needle), needleAngle (needle)) - 0.1f;
    const float to = std::max (needleAngle (before.needle), needleAngle (needle));
    for (float a = from;; a = std::min (to, a + 0.05f))
    {
        area = area.getUnion (juce::Rectangle<float> (at (a, r), at (a, r)).expanded (6.0f));
        if (a >= to)
            break;
    }
    return area.getSmallestIntegerContainer().expanded (2).getIntersection (getLocalBounds());
}

juce::Rectangle<int> GrDisplay::readoutArea() const
{
    const float s = std::max (layoutScale, 0.05f);
    return juce::Rectangle<float> (300.0f * layoutScale, 56.0f * layoutScale + 24.0f * s)
        .withCentre ({ meterX, meterY - 0.3f * meterRadius })
        .getSmallestIntegerContainer()
        .getIntersection (getLocalBounds());
}

bool GrDisplay::PictureState::operator== (const PictureState& o) const noexcept
{
    return needle == o.needle && peakHold == o.peakHold && layerFade == o.layerFade && threshold == o.threshold &&
           emphasis == o.emphasis && thresholdEnabled == o.thresholdEnabled && hover == o.hover &&
           dragging == o.dragging && bypassed == o.bypassed;
}

GrDisplay::PictureState GrDisplay::pictureState() const noexcept
{
    return { needle, peakHold, layerFade, threshold, emphasis, thresholdEnabled, hover, dragging, bypassed };
}

void GrDisplay::setThreshold (float db, bool enabled)
{
    threshold = db;
    thresholdEnabled = enabled;
    if (!isThresholdShown())
    {
        endDrag();
        return;
    }
    if (hover && !isOverThreshold (getMouseXYRelative().toFloat()))
        setHover (false);
}

void GrDisplay::setBypassed (bool shouldBypass)
{
    if (shouldBypass == bypassed)
        return;
    bypassed = shouldBypass;
    if (bypassed)
        endDrag();
    repaint();
}

void GrDisplay::setAccent (juce::Colour a, juce::Colour light)
{
    accent = a;
    lightAccent = light;
    repaint();
}

void GrDisplay::setPanelColour (juce::Colour colour, bool crossFade)
{
    if (colour == panelColour && currentLayer.isValid() && !layerDirty)
        return;
    panelColour = colour;
    if (crossFade && currentLayer.isValid())
        crossFadeRequested = true;
    layerDirty = true;
    repaint();
}

void GrDisplay::setLayoutHints (juce::Rectangle<float> left, juce::Rectangle<float> right, float floor, float scale)
{
    scale = std::max (scale, 0.05f);
    if (left == leftWell && right == rightWell && floor == floorY && scale == layoutScale)
        return;
    leftWell = left;
    rightWell = right;
    floorY = floor;
    layoutScale = scale;
    layerDirty = true;
    repaint();
}

void GrDisplay::setEmphasis (float value)
{
    emphasis = juce::jlimit (0.0f, 1.0f, value);
}

void GrDisplay::endDrag()
{
    const bool wasDragging = dragging;
    dragging = false;
    setHover (false);
    if (wasDragging)
        if (auto callback = onDragEnd)
            callback();
}

float GrDisplay::levelToY (float db) const
{
    const float h = (float)getHeight();
    return h - h * juce::jlimit (0.0f, 1.0f, (db + 60.0f) / 60.0f) * 0.5f;
}

float GrDisplay::yToLevel (float y) const
{
    const float h = (float)getHeight();
    return (h - y) / (h / 2.0f) * 60.0f - 60.0f;
}

float GrDisplay::lowestThresholdY() const
{
    return floorY > 0.0f ? floorY - 10.0f : (float)getHeight() - 4.0f;
}

float GrDisplay::minimumThreshold() const
{
    if ((float)getHeight() / 2.0f <= 0.0f)
        return threshold;
    return juce::jlimit (-60.0f, 0.0f, yToLevel (lowestThresholdY()));
}

bool GrDisplay::isThresholdShown() const
{
    return thresholdEnabled && !bypassed && getWidth() > 0 && getHeight() > 0 && thresholdY() <= lowestThresholdY();
}

bool GrDisplay::isOverThreshold (juce::Point<float> point) const
{
    return isThresholdShown() && std::abs (point.y - thresholdY()) <= std::max (layoutScale, 1.0f) * 6.0f;
}

float GrDisplay::needleAngle (float reductionDb)
{
    const float u = std::pow (juce::jlimit (0.0f, 1.0f, reductionDb / 24.0f), 0.62f);
    return 2.3f * u - 1.15f;
}

juce::String GrDisplay::readoutOf (float needleDb) const
{
    for (const auto& [db, text] : readouts)
        if (db == needleDb)
            return text;
    readouts[1] = std::move (readouts[0]);
    readouts[0] = { needleDb, readoutText (needleDb) };
    return readouts[0].second;
}

juce::String GrDisplay::readoutText (float needleDb)
{
    if (needleDb < 0.05f)
        return "0.0";
    // juce::String (needleDb, 1)'s digits (a stream's fixed notation in the
    // classic locale), without a stream made for each.
    char digits[48] = { '-' };
    const auto end =
        std::to_chars (digits + 1, digits + sizeof (digits), (double)needleDb, std::chars_format::fixed, 1);
    return juce::String (digits, (size_t)(end.ptr - digits));
}

void GrDisplay::setHover (bool shouldHover)
{
    if (shouldHover == hover)
        return;
    hover = shouldHover;
    setMouseCursor (hover ? juce::MouseCursor::UpDownResizeCursor : juce::MouseCursor::NormalCursor);
    repaint();
}

void GrDisplay::mouseMove (const juce::MouseEvent& e)
{
    setHover (isOverThreshold (e.position));
}

void GrDisplay::mouseExit (const juce::MouseEvent&)
{
    setHover (false);
}

void GrDisplay::mouseDown (const juce::MouseEvent& e)
{
    if (!isEnabled() || e.mods.isRightButtonDown())
        return;
    if (auto* parent = getParentComponent())
        parent->grabKeyboardFocus();
    if (isOverThreshold (e.position) && onThresholdChange)
    {
        dragging = true;
        dragOffset = thresholdY() - e.position.y;
        virtualY = lastY = e.position.y;
        if (auto callback = onDragStart)
            callback();
    }
}

void GrDisplay::mouseDrag (const juce::MouseEvent& e)
{
    if (!dragging)
        return;

    const bool fine = vantor4::ui::isFineGesture (e.mods);
    virtualY += (e.position.y - lastY) * (fine ? 0.25f : 1.0f);
    lastY = e.position.y;

    float value = (float)getHeight() / 2.0f <= 0.0f ? threshold : yToLevel (virtualY + dragOffset);
    value = juce::jlimit (minimumThreshold(), 0.0f, value);
    // The virtual pointer stays at the limit, so moving back changes the value at once.
    virtualY = levelToY (value) - dragOffset;
    if (!fine)
        value = (float)feel.snapToDetent (value);

    if (differs (value, threshold))
    {
        threshold = value;
        repaint();
        if (auto callback = onThresholdChange)
            callback (value);
    }
}

void GrDisplay::mouseUp (const juce::MouseEvent& e)
{
    if (!dragging)
        return;
    dragging = false;
    setHover (isOverThreshold (e.position));
    if (auto callback = onDragEnd)
        callback();
}

void GrDisplay::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& details)
{
    if (dragging)
        return;
    if (isOverThreshold (e.position) && onWheel)
    {
        const int steps = wheel.stepsFor (details, e.eventTime.toMilliseconds());
        if (steps != 0)
            onWheel (steps, e.mods.isShiftDown());
        return;
    }
    Component::mouseWheelMove (e, details);
}

juce::String GrDisplay::getTooltip()
{
    return hover ? tooltip : juce::String();
}

void GrDisplay::resized()
{
    if (dragging)
    {
        dragging = false;
        if (auto callback = onDragEnd)
            callback();
    }
    setHover (false);
    scaleArc.clear();
    majorTicks.clear();
    minorTicks.clear();
    scaleStrokesScale = 0.0f;

    const float w = (float)getWidth(), h = (float)getHeight();
    if (w > 0.0f && h > 0.0f)
    {
        meterRadius = std::min (0.28f * w, 0.44f * h);
        meterX = w / 2.0f;
        meterY = h / 2.0f + 0.4f * meterRadius;
        const float r = meterRadius;
        scaleArc.addCentredArc (meterX, meterY, r, r, 0.0f, -1.15f, 1.15f, true);
        const auto tick = [this] (juce::Path& path, float db, float from, float to)
        {
            const float a = needleAngle (db);
            path.startNewSubPath (meterX + std::sin (a) * from, meterY - std::cos (a) * from);
            path.lineTo (meterX + std::sin (a) * to, meterY - std::cos (a) * to);
        };
        for (const float db : { 0.0f, 3.0f, 6.0f, 12.0f, 24.0f })
            tick (majorTicks, db, r - 1.0f, r - 7.5f);
        for (int db = 1; db <= 23; ++db)
            if (db != 3 && db != 6 && db != 12)
                tick (minorTicks, (float)db, r - 1.0f, r - 4.5f);
    }
    else
        meterRadius = 0.0f;

    previousLayer = {};
    wellImage = {};
    layerFade = 1.0f;
    layerDirty = true;
    crossFadeRequested = false;
    if (w <= 0.0f || h <= 0.0f)
        currentLayer = {};
}
} // namespace compui
