#include "products/brisund/ui/SpectrumCrossoverDisplay.h"

#include <cmath>

// The display's frame step: pulling the spectra, fades, and asking for the
// areas that moved.
namespace mbcui
{
namespace
{
constexpr float backgroundFadeMs = 280.0f;
constexpr int dirtyRebuildTicks = 12;
} // namespace

bool SpectrumCrossoverDisplay::tick (float elapsedMs)
{
    const double rate = processor.getSampleRate();
    spectrumMotion = std::max (spectrumMotion, analyser.pull (processor.engine.inputFifo, pre, rate));
    spectrumMotion = std::max (spectrumMotion, analyser.pull (processor.engine.outputFifo, post, rate));

    bool activity = false;
    updateGainBars (elapsedMs, activity);

    const bool backdropFading = backgroundFade < 1.0f; // until its last frame is drawn whole
    if (backgroundFade < 1.0f)
        backgroundFade = std::min (1.0f, backgroundFade + std::max (elapsedMs, 0.0f) / backgroundFadeMs);

    juce::Component::SafePointer<SpectrumCrossoverDisplay> safe (this);
    closeFinishedEntry();
    if (safe == nullptr)
        return false;

    if (dirty && background.isValid() && ++dirtyTicks >= dirtyRebuildTicks)
    {
        dirty = false;
        dirtyTicks = 0;
        needsBackground = true;
    }
    if (keyChanged && !coalescer.isGestureOpen())
    {
        keyChanged = false;
        if (background.isValid())
        {
            needsBackground = true;
            requestRepaint();
        }
    }

    bool valuesChanged = false;
    for (int i = 0; i < numRawValues; ++i)
    {
        const float v = raw (i);
        if (std::abs (v - lastValues[(size_t)i]) > 1e-6f)
            valuesChanged = true;
        lastValues[(size_t)i] = v;
    }

    if (spectrumMotion > 0.05f)
        activity = true;
    spectrumMotion *= 0.9f;

    if (valuesChanged || backgroundFade < 1.0f || dirty || needsBackground || hover.kind != spectrum::Hit::nothing ||
        drag.kind != spectrum::Hit::nothing)
        activity = true;

    // The idle repaint every so many ticks keeps nothing moving. While only
    // the spectra and gain bars move, only what they changed is repainted
    // (hover and drag repaint the plot from their own events).
    // Drawn over its own opaque backdrop, nothing behind the display need paint.
    const bool solid = opacity >= 1.0f && opaqueBackground.isValid() && !needsBackground;
    if (solid != isOpaque())
        setOpaque (solid);

    // What moves is shown at once after a rest, then once per movedRate
    // interval, and on the activity's last frame, where it comes to rest.
    const float shownInterval = 1000.0f / (float)movedRate;
    if (refresh.activityTicks > refresh.activityWindow)
        movedWaitMs = shownInterval;
    else
        movedWaitMs += std::max (elapsedMs, 0.0f);

    shownFrame = true;
    if (refresh.tick (activity))
    {
        const bool movedOnly = refresh.activityTicks <= refresh.activityWindow && !valuesChanged && !needsBackground &&
                               !backdropFading && opacity == shownOpacity;
        if (!movedOnly)
        {
            movedWaitMs = 0.0f;
            requestRepaint (needsBackground || backdropFading || opacity != shownOpacity);
        }
        else if (movedWaitMs + 2.0f >= shownInterval || refresh.activityTicks == refresh.activityWindow)
        {
            // A little early rather than a whole frame late on a jittery clock.
            movedWaitMs = juce::jlimit (0.0f, shownInterval, movedWaitMs - shownInterval);
            repaintMoved();
        }
        else
        {
            shownFrame = false;
        }
    }
    return activity || refresh.activityTicks <= refresh.activityWindow;
}

void SpectrumCrossoverDisplay::rememberShown()
{
    showMoving();
    shownOpacity = opacity;
}

void SpectrumCrossoverDisplay::showMoving()
{
    shownPre = pre.levels;
    shownPost = post.levels;
    shownGain = grDisplay;
    for (size_t band = 0; band < 6; ++band)
        if (shownLabel[band].isEmpty() || shownGainTenths[band] != grLabelTenths[band])
            shownLabel[band] = grLabel[band];
    shownGainTenths = grLabelTenths;
}

void SpectrumCrossoverDisplay::repaintMoved()
{
    ++repaintRequests;
    const auto p = plot();
    // Runs of strips of bins and each gain bar and label ask for rectangles:
    // the spectra are drawn only within the clip's rectangles, and the fill
    // beneath both the old and the new curve stays as it is. All of them are
    // then joined by cost, none sharing a pixel.
    MovedAreas areas;
    const auto add = [&areas] (float x1, float y1, float x2, float y2)
    { areas.add (juce::Rectangle<float>::leftTopRightBottom (x1, y1, x2, y2).getSmallestIntegerContainer()); };

    // Spectra: a stretch of the curve between two bins lies within the
    // levels of the bins either side, so each strip of bins whose levels
    // moved repaints from the highest to the lowest of its old and new
    // curves, widened by the broadest stroke. The strips' columns do not
    // overlap (overlapping rectangles would be cut into more): each takes
    // the levels of the curve within the stroke's reach of its columns.
    constexpr int binsPerStrip = 4;
    constexpr float strokeReach = 4.0f;
    constexpr int n = SpectrumAnalyser::numBins;
    const float step = p.width / (float)(n - 1);
    const int reachBins = 1 + (int)std::ceil (strokeReach / std::max (step, 1.0e-3f));
    // Each bin's heights (new PRE, new POST, shown PRE, shown POST) and whether
    // it moved, worked out once: the strips' reaches overlap.
    std::array<std::array<float, 4>, n> ys;
    std::array<bool, n> binMoved;
    for (size_t i = 0; i < (size_t)n; ++i)
    {
        ys[i] = { p.yOfLevel (pre.levels[i]), p.yOfLevel (post.levels[i]), p.yOfLevel (shownPre[i]),
                  p.yOfLevel (shownPost[i]) };
        binMoved[i] = std::abs (ys[i][0] - ys[i][2]) > 0.02f || std::abs (ys[i][1] - ys[i][3]) > 0.02f;
    }
    std::array<vantor4::glass::RepaintStrip, (n + binsPerStrip - 2) / binsPerStrip> strips;
    int count = 0;
    for (int a = 0; a < n - 1; a += binsPerStrip)
    {
        const int b = std::min (n - 1, a + binsPerStrip);
        bool moved = false;
        float top = p.height, bottom = 0.0f;
        for (int i = std::max (0, a - reachBins); i <= std::min (n - 1, b + reachBins); ++i)
        {
            for (const float y : ys[(size_t)i])
            {
                top = std::min (top, y);
                bottom = std::max (bottom, y);
            }
            moved = moved || binMoved[(size_t)i];
        }
        // Whole columns, the boundary between two strips the same for both.
        const auto column = [&] (int bin) { return std::floor (p.x0 + (float)bin * step); };
        if (!moved)
        {
            repaintJoined (strips.data(), count, areas);
            count = 0;
            continue;
        }
        strips[(size_t)count++] = { a == 0 ? std::floor (p.x0 - strokeReach) : column (a),
                                    b == n - 1 ? std::ceil (p.x0 + p.width + strokeReach) : column (b),
                                    top - strokeReach, bottom + strokeReach };
    }
    repaintJoined (strips.data(), count, areas);

    // Gain bars: the band's span from the anchored edge past the farther of
    // the old and new free ends, and its label plate.
    const auto xovers = crossovers();
    for (int band = 0; band < 6; ++band)
    {
        const float now = grDisplay[(size_t)band], was = shownGain[(size_t)band];
        const float heightNow = spectrum::gainBarHeight (now, p.height);
        const float heightWas = spectrum::gainBarHeight (was, p.height);
        const bool labelled = std::abs (now) > 0.55f || std::abs (was) > 0.55f;
        if (std::abs (heightNow - heightWas) < 0.02f && (now > 0.0f) == (was > 0.0f) &&
            (!labelled || grLabelTenths[(size_t)band] == shownGainTenths[(size_t)band]) &&
            (std::abs (now) > 0.55f) == (std::abs (was) > 0.55f))
            continue;

        const auto span = spectrum::bandSpan (xovers, band);
        const float x1 = p.xOfFrequency (span.lowHz), x2 = p.xOfFrequency (span.highHz), xc = 0.5f * (x1 + x2);
        const float reach = std::max (heightNow, heightWas) + strokeReach;
        if (now > 0.0f || was > 0.0f)
            add (x1 - strokeReach, p.y0, x2 + strokeReach, p.y0 + reach);
        if (now < 0.0f || was < 0.0f)
            add (x1 - strokeReach, p.height - reach, x2 + strokeReach, p.height + strokeReach);
        // The label plate only where its words, size or showing changed:
        // where the bar moved beneath it, the bar's own rectangle covers it.
        const bool plateNow = heightNow > 0.75f && std::abs (now) > 0.55f;
        const bool plateWas = heightWas > 0.75f && std::abs (was) > 0.55f;
        if (plateNow != plateWas || (plateNow && ((now > 0.0f) != (was > 0.0f) ||
                                                  grLabelTenths[(size_t)band] != shownGainTenths[(size_t)band])))
            add (xc - 43.0f, 42.0f, xc + 43.0f, 58.0f);
    }

    areas.join();
    for (const auto& r : areas)
        repaint (r);
    rememberShown();
}

void SpectrumCrossoverDisplay::repaintJoined (const vantor4::glass::RepaintStrip* strips, int count, MovedAreas& moved)
{
    std::array<juce::Rectangle<int>, vantor4::glass::JoinedRepaint::most> joined;
    if (count > (int)joined.size())
    {
        for (int i = 0; i < count; ++i)
            moved.add (juce::Rectangle<float>::leftTopRightBottom (strips[i].left, strips[i].top, strips[i].right,
                                                                   strips[i].bottom)
                           .getSmallestIntegerContainer());
        return;
    }
    const int n = vantor4::glass::JoinedRepaint::join (strips, count, joined.data());
    for (int i = 0; i < n; ++i)
        moved.add (joined[(size_t)i]);
}

void SpectrumCrossoverDisplay::updateGainBars (float, bool& activity)
{
    for (int band = 0; band < 6; ++band)
    {
        float target = -processor.engine.bandGainDb[(size_t)band].load();
        if (!std::isfinite (target))
            target = 0.0f;

        float& shown = grDisplay[(size_t)band];
        const float before = shown;
        shown += (target - shown) * (target > shown ? 0.45f : 0.12f);
        if (std::abs (shown - before) > 0.01f)
            activity = true;

        const int tenths = juce::roundToInt (shown * 10.0f);
        if (tenths != grLabelTenths[(size_t)band])
        {
            grLabelTenths[(size_t)band] = tenths;
            grLabel[(size_t)band] = spectrum::gainLabel (tenths);
        }
    }
}

void SpectrumCrossoverDisplay::closeFinishedEntry()
{
    auto* entry = getEntry (openEntry);
    if (entry == nullptr || entry->isEditing())
        return;

    juce::Component::SafePointer<SpectrumCrossoverDisplay> safe (this);
    entry->getCoalescer().flush();
    if (safe == nullptr)
        return;
    entry->setVisible (false);
    openEntry = -1;
}
} // namespace mbcui
