/*
 * Keeps an equaliser graph in step with its parameters and finds the node under the mouse. A
 * timer, or an outside caller once followClock has run, calls pollParameters, which compares a
 * snapshot of the bands with the cached one and repaints on a difference. Node positions build on
 * one another, from the set gain to the displayed gain to a point held inside the view, and hit
 * testing uses the last. Resizing refits the response buffers and ends any gesture in progress.
 */
#include "products/trennic/ui/EqCurve.h"

#include "products/trennic/ui/GraphGeometry.h"

#include <cmath>

namespace corla::ui
{
namespace
{
// Holds escaped UTF-8 bytes, so the constructor has to wrap it in CharPointer_UTF8.
const char* const graphTooltip =
    "EQ GRAPH \xe2\x80\x94 double-click empty adds a band (hold to drag it; Alt = dynamic), double-click a node "
    "types exact values; drag = freq/gain, Shift locks gain, Alt+Shift locks freq, Cmd = fine; wheel = Q, "
    "Cmd+wheel = gain, Alt+wheel = dyn range; Alt-click bypasses; right-click for options; ? = shortcuts";
} // namespace

// Decides whether a poll repaints. A field added to BandView must be compared here too, or a
// change in it alone goes unnoticed.
bool EqCurve::BandView::operator== (const BandView& o) const noexcept
{
    return active == o.active && on == o.on && shape == o.shape && frequency == o.frequency && gain == o.gain &&
           q == o.q && slopeIndex == o.slopeIndex && placement == o.placement && dynamic == o.dynamic &&
           dynamicGain == o.dynamicGain;
}

EqCurve::EqCurve (juce::AudioProcessorValueTreeState& s, const ParameterHandles& h, juce::UndoManager* undo,
                  double rate)
    : state (s), handles (h), undoManager (undo), sampleRate (rate > 0.0 ? rate : 48000.0)
{
    setTooltip (juce::CharPointer_UTF8 (graphTooltip));
    setOpaque (false);
    setWantsKeyboardFocus (true);
    setMouseClickGrabsKeyboardFocus (true);
    // The name is read when the callback runs, so pendingWheelName has to be set before that.
    coalescer.setBeforeBegin ([this] { beginTransaction (pendingWheelName); });
    startTimer (16);
}

EqCurve::~EqCurve()
{
    // The timer stops first, so no poll runs while open gestures are being closed.
    stopTimer();
    coalescer.flush();
    endDragGestures();
}

void EqCurve::setRangeDb (float db)
{
    // Limited before the comparison, so repeated values beyond a limit do not repaint each time.
    const float r = juce::jlimit (1.0f, 60.0f, db);
    if (r != range)
    {
        range = r;
        repaint();
    }
}

void EqCurve::setSampleRate (double rate)
{
    if (rate > 0.0 && rate != sampleRate)
    {
        sampleRate = rate;
        repaint();
    }
}

void EqCurve::setOpacity (float alpha)
{
    const float a = juce::jlimit (0.0f, 1.0f, alpha);
    if (a != opacity)
    {
        opacity = a;
        repaint();
    }
}

// Changes the selection without calling onBandSelected; -1 means no band.
void EqCurve::setSelectedBand (int band)
{
    const int b = juce::jlimit (-1, 23, band);
    if (b != selected)
    {
        selected = b;
        repaint();
    }
}

// Unlike setSelectedBand, this reports the selection and repaints even when the band is unchanged.
void EqCurve::selectBand (int band)
{
    selected = juce::jlimit (-1, 23, band);
    if (onBandSelected)
        onBandSelected (selected);
    repaint();
}

EqCurve::BandView EqCurve::bandView (int band) const
{
    const auto& h = handles.band (band);
    BandView v;
    v.active = isSwitchOn (h.active);
    v.on = isSwitchOn (h.on);
    v.shape = bandShape (handles, band);
    v.frequency = readRaw (h.freq);
    v.gain = readRaw (h.gain);
    v.q = readRaw (h.q);
    v.slopeIndex = (int)readRaw (h.slope);
    v.placement = bandPlacement (handles, band);
    v.dynamic = isSwitchOn (h.dyn);
    if (v.dynamic && dynamicGainDb)
        v.dynamicGain = std::round (dynamicGainDb (band) * 20.0f) / 20.0f;
    return v;
}

double EqCurve::displayFrequency (int band) const
{
    const auto* f = handles.band (band).freq;
    return f != nullptr ? graph::displayFrequency (readRaw (f), sampleRate) : graph::minFrequency;
}

float EqCurve::scale() const noexcept
{
    return graph::scaleForWidth ((float)getWidth());
}

juce::Point<float> EqCurve::nodePosition (int band) const
{
    const auto w = (float)getWidth(), h = (float)getHeight();
    return { graph::xForFrequency (displayFrequency (band), w),
             graph::yForGain (readRaw (handles.band (band).gain), 0.0f, h, range) };
}

// Adds the current dynamic gain to the set gain, so the node moves with it while nodePosition
// stays put.
juce::Point<float> EqCurve::displayNodePosition (int band) const
{
    const auto v = bandView (band);
    return { nodePosition (band).x, graph::yForGain (v.gain + v.dynamicGain, 0.0f, (float)getHeight(), range) };
}

juce::Point<float> EqCurve::clampedNodePosition (int band) const
{
    const float s = scale();
    return graph::clampNode (displayNodePosition (band), graph::nodeRadius (band == selected, s), s, (float)getWidth(),
                             (float)getHeight());
}

int EqCurve::hitTestBand (juce::Point<float> p) const
{
    const float r = 16.0f * scale();
    int candidate = -1;
    float best = r * r;
    // The selected node is tried first with a wider reach: at scale 1 it is caught up to a squared
    // distance of 409.6 instead of 256, about 20 pixels instead of 16. Another node still wins if
    // it is strictly nearer, and a tie stays with the selection.
    if (selected >= 0 && isBandActive (handles, selected))
    {
        const float d = clampedNodePosition (selected).getDistanceSquaredFrom (p);
        if (d <= 1.6f * r * r)
            candidate = selected, best = d;
    }
    for (int b = 0; b < 24; ++b)
    {
        if (!isBandActive (handles, b))
            continue;
        const float d = clampedNodePosition (b).getDistanceSquaredFrom (p);
        if (d < best)
            candidate = b, best = d;
    }
    return candidate;
}

bool EqCurve::refreshFromParameters()
{
    bool changed = false;
    // Runs through all the bands without stopping at the first change, so the whole cache is
    // current after one pass.
    for (int b = 0; b < 24; ++b)
    {
        const auto v = bandView (b);
        if (!(v == cachedViews[(size_t)b]))
            cachedViews[(size_t)b] = v, changed = true;
    }
    const bool bypass = isSwitchOn (handles.globals.bypass);
    if (bypass != cachedBypass || selected != cachedSelected)
        changed = true;
    cachedBypass = bypass;
    cachedSelected = selected;
    return changed;
}

void EqCurve::timerCallback()
{
    pollParameters();
}

void EqCurve::pollParameters()
{
    if (refreshFromParameters())
        repaint();
}

void EqCurve::followClock()
{
    // While this is set, setResting does not restart the timer, so polling depends on outside
    // calls to pollParameters.
    followsClock = true;
    stopTimer();
}

void EqCurve::setResting (bool resting)
{
    if (resting || followsClock)
        stopTimer();
    else if (!isTimerRunning())
        startTimer (16);
}

void EqCurve::cancelInteraction()
{
    coalescer.flush();
    endDragGestures();
    // Cleared after endDragGestures, which still needs to find the drag as it was.
    dragged = -1;
    dragStarted = false;
    transactionToOpen = false;
    if (bubble != nullptr)
        bubble->dismiss();
}

void EqCurve::resized()
{
    const auto w = (float)getWidth();
    // The frequency points depend on the width alone, so a change of height keeps them.
    if (w != lastWidth)
    {
        lastWidth = w;
        frequencies = graphFrequencies (w);
        for (auto* set : { &responses, &staticResponses })
            for (auto& r : *set)
                r.resize (frequencies.size());
    }
    summed.resize (frequencies.size());
    // A resize moves the nodes under the pointer, so a drag cannot carry on from its old position.
    cancelInteraction();
}

void EqCurve::mouseMove (const juce::MouseEvent& e)
{
    const int band = hitTestBand (e.position);
    const bool redraw = !readoutShown || e.position.getDistanceFrom (hoverPosition) > 1.0f;
    hoverPosition = e.position;
    readoutShown = true;
    // Compared before hovered is overwritten below; moves of up to a pixel over the same band cost
    // no repaint.
    if (band != hovered || redraw)
        repaint();
    hovered = band;
}

void EqCurve::mouseExit (const juce::MouseEvent&)
{
    if (readoutShown || hovered >= 0)
    {
        readoutShown = false;
        hovered = -1;
        repaint();
    }
}
} // namespace corla::ui
