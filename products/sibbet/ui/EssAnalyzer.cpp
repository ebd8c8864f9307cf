/*
 * Keeps the analyzer's moving state and turns band edits into parameter changes. Each refresh
 * polls the processor for spectra, ride level and detections, gathers what moved in pending flags
 * and, when displaying, repaints only the area that differs from the last state shown. Edits go
 * through one coalescer per edge, while parameter changes come back through the attachments, which
 * place the entries anew and repaint everything. Writing a parameter or closing an editor can run
 * outside code that deletes the component, so several methods hold a SafePointer and test it after
 * such calls.
 */
#include "products/sibbet/ui/EssAnalyzer.h"

#include "products/sibbet/ui/EditorLayout.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace sibbet::ui
{
namespace
{
// The lookup is dereferenced unchecked, so the id has to be one that the processor registered.
juce::RangedAudioParameter& parameterOf (SibbetAudioProcessor& p, sibbet::Param id)
{
    return *p.parameters.getParameter (sibbet::paramId (id));
}
} // namespace

EssAnalyzer::EssAnalyzer (SibbetAudioProcessor& p)
    : clock ([] { return juce::Time::getMillisecondCounterHiRes() * 0.001; }), processor (p),
      loAttachment (parameterOf (p, sibbet::Param::bandLo),
                    [this] (float)
                    {
                        layoutEntries();
                        repaint();
                    }),
      hiAttachment (parameterOf (p, sibbet::Param::bandHi),
                    [this] (float)
                    {
                        layoutEntries();
                        repaint();
                    })
{
    juce::Component::SafePointer<EssAnalyzer> safe (this);
    // The entries keep this callback, so it holds a SafePointer instead of this and answers with
    // the default band once the analyzer is gone.
    const auto currentBand = [safe]
    {
        if (safe == nullptr)
            return std::make_pair (analyzer::defaultLo, analyzer::defaultHi);
        return std::make_pair (safe->bandLo(), safe->bandHi());
    };

    for (int edge = 0; edge < 2; ++edge)
    {
        auto& parameter = parameterOf (p, edge == 0 ? sibbet::Param::bandLo : sibbet::Param::bandHi);
        entries[(size_t)edge] = std::make_unique<BandValueEntry> (parameter, edge, currentBand);
        entries[(size_t)edge]->onBeforeEdit = [safe, edge]
        {
            if (safe == nullptr)
                return;
            // Opening one edge's entry first closes any drag and then the other entry (1 - edge),
            // so two edits never run side by side. Ending the drag can delete the analyzer, hence
            // the second test.
            safe->endDrag();
            if (safe != nullptr)
                safe->entries[(size_t)(1 - edge)]->cancelEditing();
        };
        // Added without being made visible; showEntries decides when the entries appear.
        addChildComponent (*entries[(size_t)edge]);
        coalescers[(size_t)edge].setParameter (&parameter);
    }

    // Fills the shown state, then marks it invalid again, so the first displaying refresh repaints
    // the whole component and not just a difference.
    rememberShown();
    shownValid = false;
    // Being opaque, the component gets nothing painted behind it, so its own painting has to cover
    // every pixel.
    setOpaque (true);
    setWantsKeyboardFocus (true);
    setTitle ("Ess analyzer");
    setDescription ("Input and output spectra; removed energy shaded; band pane and ride line");
    // Comes last because the callbacks lay out the entries, which have to exist by then.
    loAttachment.sendInitialUpdate();
    hiAttachment.sendInitialUpdate();
}

// Flushed while all members are still alive, so no gesture on either edge is left open.
EssAnalyzer::~EssAnalyzer()
{
    for (auto& c : coalescers)
        c.flush();
}

// Read from the processor on each call and not cached, so layout, painting and edits work from the
// band as it stands.
double EssAnalyzer::bandLo() const
{
    return (double)processor.values.load (sibbet::Param::bandLo);
}

double EssAnalyzer::bandHi() const
{
    return (double)processor.values.load (sibbet::Param::bandHi);
}

//==============================================================================
bool EssAnalyzer::refresh (bool display)
{
    const double sampleRate = processor.uiSampleRate.load (std::memory_order_relaxed);
    bool spectra = input.update (processor.dryScope, sampleRate);
    // The update stands left of the || on purpose: the other way round, a change in the input
    // would skip it and the output spectrum would fall behind.
    spectra = output.update (processor.wetScope, sampleRate) || spectra;

    bool ride = false;
    const float target = processor.rideDb.load (std::memory_order_relaxed);
    // Each refresh closes 35% of the gap and stops within 0.15 of the target: from -120 towards
    // -20 it goes to -85, then -62.25. The pace hangs on how often refresh is called, not on
    // elapsed time.
    if (std::abs (target - rideLevel) > 0.15f)
    {
        rideLevel += 0.35f * (target - rideLevel);
        ride = true;
    }

    const double now = clock();
    bool detected = false;
    sibbet::engine::EventRingHeader header;
    // Either a new generation or a new count is news. When the header can't be read, the last seen
    // values stay and the next refresh tries again.
    if (processor.getEngine().events().readHeader (header) &&
        (header.generation != seenGeneration || header.count != seenCount))
    {
        seenGeneration = header.generation;
        seenCount = header.count;
        // An emptied ring puts the time far into the past, so no flash runs on, yet detected still
        // asks for one repaint to clear the old one.
        lastDetectionTime = header.count != 0 ? now : -10.0;
        detected = true;
    }

    const bool flash = detected || now - lastDetectionTime < 0.6;
    // The flags add up over refreshes that don't display, so movement seen in between isn't lost
    // when the spectra come to rest before the next display.
    pendingSpectra = pendingSpectra || spectra;
    pendingRide = pendingRide || ride;
    pendingFlash = pendingFlash || flash;
    if (!pendingFlash && !pendingSpectra && !pendingRide)
        return false;
    if (!display)
        return true; // shown by the next refresh that displays

    // Only the stretch the spectra, the ride line and the flash moved over.
    for (const auto& r : movedArea (pendingSpectra, pendingRide, pendingFlash))
        repaint (r);
    // Has to follow movedArea, which compares the current state with the shown one; taken over
    // earlier, the two would be equal and nothing would count as moved.
    rememberShown();
    pendingSpectra = pendingRide = pendingFlash = false;
    return true;
}

// Takes copies, so the trackers can step on without disturbing the record of what is on screen.
void EssAnalyzer::rememberShown()
{
    shownInput = input.levels();
    shownOutput = output.levels();
    shownRide = rideLevel;
    shownValid = true;
}

namespace
{
// Where the removed energy's outlines close with a chord: from the output at
// k (the last point below the run that is not above it) straight to the run's
// first input point, when points lie between (as the painting draws them).
template <typename Chord>
void forEachClosingChord (const analyzer::Spectrum& in, const analyzer::Spectrum& out, Chord&& chord)
{
    int notAbove = 0;
    bool inRunBefore = false;
    for (int i = 0; i < analyzer::numPoints; ++i)
    {
        const auto k = (size_t)i;
        const bool above = in[k] > out[k] + 0.75f;
        const bool inRun = above && in[k] > -81.0f;
        // If point 10 is not above, 11 and 12 are above but too quiet, and 13 starts the run, the
        // chord goes from 10 to 13. A run starting at 11 follows its closing point directly and
        // needs none.
        if (inRun && !inRunBefore && notAbove < i - 1)
            chord (notAbove, i);
        if (!above)
            notAbove = i;
        inRunBefore = inRun;
    }
}
} // namespace

juce::RectangleList<int> EssAnalyzer::movedArea (bool spectra, bool ride, bool flash) const
{
    // With no valid shown state there is nothing to compare against, so everything is repainted.
    if (!shownValid)
        return getLocalBounds();

    const auto p = plot();
    constexpr float reach = 4.0f; // the broadest stroke's half width and its edge
    juce::RectangleList<int> area;
    const auto add = [&area, this] (juce::Rectangle<float> r)
    { area.add (r.getSmallestIntegerContainer().getIntersection (getLocalBounds())); };

    if (spectra)
    {
        // Every level's place once: the spectra now and as shown.
        using Places = std::array<float, analyzer::numPoints>;
        Places yIn, yOut, yShownIn, yShownOut;
        const auto placeAll = [&p] (const analyzer::Spectrum& levels, Places& ys)
        {
            for (size_t k = 0; k < levels.size(); ++k)
                ys[k] = p.yOf (levels[k]);
        };
        const auto& in = input.levels();
        const auto& out = output.levels();
        placeAll (in, yIn);
        placeAll (out, yOut);
        placeAll (shownInput, yShownIn);
        placeAll (shownOutput, yShownOut);
        int first = -1, last = -1;
        for (int i = 0; i < analyzer::numPoints; ++i)
        {
            const auto k = (size_t)i;
            // Compared with the places last shown, not with the previous refresh, so a slow drift
            // adds up until it passes 0.02 pixels and is then repainted.
            if (std::abs (yIn[k] - yShownIn[k]) < 0.02f && std::abs (yOut[k] - yShownOut[k]) < 0.02f)
                continue;
            first = first < 0 ? i : first;
            last = i;
        }
        if (first >= 0)
        {
            // Per point the highest and lowest of its four places, and the
            // closing chords of both pairs of spectra with their ends' places.
            Places pointTop, pointBottom;
            for (size_t k = 0; k < pointTop.size(); ++k)
            {
                // Covers old and new places together: the old line has to be erased and the new
                // one drawn within the same rectangle.
                pointTop[k] = std::min (std::min (yIn[k], yOut[k]), std::min (yShownIn[k], yShownOut[k]));
                pointBottom[k] = std::max (std::max (yIn[k], yOut[k]), std::max (yShownIn[k], yShownOut[k]));
            }
            struct Chord
            {
                int k, run;
                float top, bottom;
            };
            // One array is enough for both pairs: a run can start at every other point at most,
            // and a run starting at point 0 or 1 has no chord.
            std::array<Chord, analyzer::numPoints> chords;
            size_t chordCount = 0;
            const auto chordsOf = [&] (const analyzer::Spectrum& levelsIn, const analyzer::Spectrum& levelsOut,
                                       const Places& ysIn, const Places& ysOut)
            {
                forEachClosingChord (levelsIn, levelsOut,
                                     [&] (int k, int run)
                                     {
                                         const float a = ysOut[(size_t)k], b = ysIn[(size_t)run];
                                         chords[chordCount++] = { k, run, std::min (a, b), std::max (a, b) };
                                     });
            };
            chordsOf (in, out, yIn, yOut);
            chordsOf (shownInput, shownOutput, yShownIn, yShownOut);

            // In pieces of a few dozen points, each as high as the spectra
            // reach within it: a spectrum moving all across stays a few
            // rectangles, each far lower than the whole stretch.
            constexpr int piecePoints = 40;
            // One point wider on each side, because the segments joining a moved point to its
            // still neighbours move too. Changes from 10 to 95 give 9 to 96, in pieces 9 to 49, 49
            // to 89 and 89 to 96.
            const int from = std::max (0, first - 1), to = std::min (analyzer::numPoints - 1, last + 1);
            // The first and last points are pinned to the plot's edges, whatever their frequencies
            // map to.
            const auto xAt = [&] (int i) {
                return i == 0 ? 0.0f : i == analyzer::numPoints - 1 ? p.width : p.xOf (analyzer::pointFrequency (i));
            };
            for (int a = from; a < to; a += piecePoints)
            {
                // Pieces meet at whole pixels; the ends reach past their points.
                const int b = std::min (to, a + piecePoints);
                // A piece's left edge is rounded from the same point as the right edge of the
                // piece before it, so the two meet without a gap or an overlap.
                const float left = a == from ? xAt (a) - reach : std::round (xAt (a));
                const float right = b == to ? xAt (b) + reach : std::round (xAt (b));
                // Starts inside out, so the first point visited sets both limits.
                float top = p.height, bottom = 0.0f;
                // The segments reaching into the piece from either side too.
                for (int i = std::max (0, a - 1); i <= std::min (analyzer::numPoints - 1, b + 1); ++i)
                {
                    top = std::min (top, pointTop[(size_t)i]);
                    bottom = std::max (bottom, pointBottom[(size_t)i]);
                }
                // A chord counts with its full height in every piece it touches; that may repaint
                // a little too much but never cuts the line.
                for (size_t c = 0; c < chordCount; ++c)
                    if (chords[c].k <= b + 1 && chords[c].run >= a - 1)
                    {
                        top = std::min (top, chords[c].top);
                        bottom = std::max (bottom, chords[c].bottom);
                    }
                // Below the plot too: a stroke along the floor reaches into the labels' rows.
                add (juce::Rectangle<float>::leftTopRightBottom (left, top - reach, right, bottom + reach));
            }
        }
    }

    const float xLo = p.xOf (bandLo()), xHi = p.xOf (bandHi());
    // Both the current and the shown level are added, to draw the new line and erase the old. The
    // width is at least 66 plus margins: a band from 300 to 340 gives 298 to 368. A level without
    // a line adds nothing.
    if (ride)
        for (const float level : { rideLevel, shownRide })
            if (const auto y = analyzer::rideLineY (p, level))
                add (juce::Rectangle<float>::leftTopRightBottom (xLo - 2.0f, *y - 15.0f,
                                                                 std::max (xHi, xLo + 66.0f) + 2.0f, *y + 4.0f));
    // The flash needs only a strip 4 pixels high on the plot's floor, one pixel wider than the
    // band on each side.
    if (flash)
        add (juce::Rectangle<float>::leftTopRightBottom (xLo - 1.0f, p.height - 4.0f, xHi + 1.0f, p.height));

    return area;
}

//==============================================================================
void EssAnalyzer::setEdge (int edge, double v)
{
    // The rule sees the other edge as well, through the current band; when it returns no value the
    // parameter stays untouched.
    if (const auto value = analyzer::edgeValue (edge, v, bandLo(), bandHi()))
        coalescers[(size_t)edge].setValue ((float)*value);
}

void EssAnalyzer::setBand (double a, double b)
{
    const auto band = analyzer::bandValues (a, b);
    if (!band.has_value())
        return;
    // Setting the low edge can reach listeners that delete the analyzer, so the high edge is
    // written only if it is still there.
    juce::Component::SafePointer<EssAnalyzer> safe (this);
    coalescers[0].setValue ((float)band->first);
    if (safe != nullptr)
        coalescers[1].setValue ((float)band->second);
}

// Scales the band it is given and not the current one, so a caller can keep scaling from the same
// starting band without adding up rounding.
void EssAnalyzer::scaleBand (double lo, double hi, double ratio)
{
    if (const auto band = analyzer::scaledBand (lo, hi, ratio))
        setBand (band->first, band->second);
}

// All three positions start equal, so no distance has been covered yet, and the band is noted as
// it was before the drag changes it.
void EssAnalyzer::beginDrag (float x)
{
    dragStartX = dragAccumX = dragLastX = x;
    dragStartLo = bandLo();
    dragStartHi = bandHi();
}

void EssAnalyzer::endDrag()
{
    juce::Component::SafePointer<EssAnalyzer> safe (this);
    // Cleared before the flushes, so code they call back into already finds no drag running.
    // Dropping the wheel's remainder keeps a part step from leaking into the next turn.
    dragTarget = analyzer::none;
    wheel.remainder = 0.0f;
    for (auto& c : coalescers)
    {
        c.flush();
        // The coalescer is a member, so after a flush that deleted the analyzer neither it nor the
        // rest of the loop may be touched.
        if (safe == nullptr)
            return;
        c.setIdleTimeout (400);
    }
}

bool EssAnalyzer::closeEntryEditors()
{
    juce::Component::SafePointer<EssAnalyzer> safe (this);
    endDrag();
    for (auto& e : entries)
    {
        if (safe == nullptr)
            return false;
        // The entry's pending change is flushed before its text field is cancelled, with a test
        // after each step that can call out. On a false result the caller must not touch the
        // analyzer again.
        e->getCoalescer().flush();
        if (safe == nullptr)
            return false;
        e->cancelEditing();
    }
    return safe != nullptr;
}

void EssAnalyzer::showEntries (bool show)
{
    entriesShown = show;
    for (auto& e : entries)
        e->setVisible (show);
}

void EssAnalyzer::layoutEntries()
{
    // A parameter callback can ask for a layout before both entries exist; the constructor's
    // initial updates catch up on it.
    if (entries[0] == nullptr || entries[1] == nullptr)
        return;
    const auto p = plot();
    const auto bounds = analyzer::entryBounds (getWidth(), p.width, p.xOf (bandLo()), p.xOf (bandHi()));
    // The analyzer spans the full window width in computeEditorLayout, so its own width gives the
    // same scale as the window's.
    const auto s = (float)editorScale (getWidth());
    for (size_t i = 0; i < 2; ++i)
    {
        entries[i]->setBounds (bounds[i]);
        entries[i]->setUiScale (s);
    }
}

// Both edges share one text, and off the band the empty string means no tooltip. The texts contain
// a dash in UTF-8, hence fromUTF8.
juce::String EssAnalyzer::getTooltip()
{
    if (hoverTarget == analyzer::band)
        return juce::String::fromUTF8 ("DETECTION BAND \xe2\x80\x94 drag to move both edges, width kept; wheel widens "
                                       "or narrows it around its centre; Shift = fine; double-click resets");
    if (hoverTarget == analyzer::lowEdge || hoverTarget == analyzer::highEdge)
        return juce::String::fromUTF8 (
            "BAND EDGE \xe2\x80\x94 drag to move this edge of the detection band; Shift = fine, double-click resets");
    return {};
}

// Hiding ends the drag and the edits, since a hidden analyzer would otherwise keep a gesture or a
// text field open. Nothing follows the call, so its result isn't needed.
void EssAnalyzer::visibilityChanged()
{
    if (!isVisible())
        closeEntryEditors();
}

// Only the entries need placing, as plot() is worked out from the current size on each call.
void EssAnalyzer::resized()
{
    layoutEntries();
}
} // namespace sibbet::ui
