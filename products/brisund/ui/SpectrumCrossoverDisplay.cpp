#include "products/brisund/ui/SpectrumCrossoverDisplay.h"

#include "products/brisund/BrisundParameters.h"
#include "products/brisund/ui/EditorTexts.h"
#include "products/brisund/ui/EditorTheme.h"

#include <cmath>
#include <limits>

namespace mbcui
{
namespace
{
constexpr float backgroundFadeMs = 280.0f;
constexpr int dirtyRebuildTicks = 12;

vantor4::ui::FeelSpec semitoneFeel (double resetValue, bool hasReset)
{
    vantor4::ui::FeelSpec feel;
    feel.mode = vantor4::ui::FeelSpec::logRatio;
    feel.step = std::pow (2.0, 1.0 / 12.0);
    feel.fineStep = std::pow (2.0, 1.0 / 120.0);
    feel.reference = 440.0;
    feel.fineDragFactor = 0.1;
    feel.snapGrid = 0.0;
    feel.snapWindow = 0.15;
    feel.resetOnDoubleClick = hasReset;
    feel.resetValue = resetValue;
    return feel;
}
} // namespace

SpectrumCrossoverDisplay::SpectrumCrossoverDisplay (MultibandCompressAudioProcessor& p)
    : processor (p), undoManager (p.undoManager), accent (theme::bandColour (0))
{
    setTitle ("Spectrum and crossover display");
    setDescription ("Live spectrum, draggable crossovers and thresholds, per-band gain reduction");
    setWantsKeyboardFocus (true);

    auto& tree = processor.parameters;
    const auto bindRaw = [this, &tree] (int index, const juce::String& id)
    {
        rawValues[(size_t)index] = tree.getRawParameterValue (id);
        if (auto* parameter = tree.getParameter (id))
            defaults[(size_t)index] = parameter->convertFrom0to1 (parameter->getDefaultValue());
    };

    juce::Component::SafePointer<SpectrumCrossoverDisplay> safe (this);
    for (int i = 0; i < 5; ++i)
    {
        const auto id = brisund::xoverParamId (i);
        bindRaw (rawCrossover + i, id);
        crossoverParameters[(size_t)i] = tree.getParameter (id);
        if (auto* parameter = crossoverParameters[(size_t)i])
        {
            // No undo manager: the attachment's gesture would open an unnamed
            // transaction over the "Crossover" name given just before it.
            crossoverAttachments[(size_t)i] = std::make_unique<juce::ParameterAttachment> (
                *parameter,
                [safe] (float)
                {
                    if (safe != nullptr)
                    {
                        safe->dirty = true;
                        safe->dirtyTicks = 0;
                    }
                },
                nullptr);

            const double reset = brisund::kCrossoverDefaults[i];
            auto entry = std::make_unique<CrossoverValueEntry> (*parameter, "CROSSOVER " + juce::String (i + 1),
                                                                texts::crossoverEntryTip, &undoManager);
            entry->setComponentID ("xover" + juce::String (i + 1));
            entry->setColours (juce::Colour (theme::panelBase), juce::Colour (theme::brightText),
                               theme::bandColour (i));
            entry->setFeel (semitoneFeel (reset, true));
            entry->setTextConverters ([] (float hz) { return crossoverEntryText (hz); },
                                      [safe, i] (const juce::String& text) -> std::optional<float>
                                      {
                                          if (safe == nullptr)
                                              return std::nullopt;
                                          return crossoverFromText (text, safe->windowOf (i));
                                      });
            entry->onBeforeEdit = [safe]
            {
                if (safe == nullptr)
                    return;
                safe->coalescer.flush();
                if (safe != nullptr)
                    safe->endPressGesture();
            };
            addChildComponent (*entry);
            valueEntries[(size_t)i] = std::move (entry);
        }
    }

    for (int band = 0; band < 6; ++band)
    {
        const auto thresh = brisund::bandParamId (band, "thresh");
        bindRaw (rawThreshold + band, thresh);
        bindRaw (rawSolo + band, brisund::bandParamId (band, "solo"));
        bindRaw (rawMute + band, brisund::bandParamId (band, "mute"));
        bindRaw (rawOn + band, brisund::bandParamId (band, "on"));
        thresholdParameters[(size_t)band] = tree.getParameter (thresh);
        soloParameters[(size_t)band] = tree.getParameter (brisund::bandParamId (band, "solo"));
        muteParameters[(size_t)band] = tree.getParameter (brisund::bandParamId (band, "mute"));
        if (auto* parameter = thresholdParameters[(size_t)band])
            thresholdAttachments[(size_t)band] = std::make_unique<juce::ParameterAttachment> (
                *parameter, [] (float) {}, nullptr);
    }

    crossoverFeel = semitoneFeel (120.0, false);

    thresholdFeel.mode = vantor4::ui::FeelSpec::offset;
    thresholdFeel.step = 1.0;
    thresholdFeel.fineStep = 0.1;
    thresholdFeel.reference = 0.0;
    thresholdFeel.fineDragFactor = 0.1;
    thresholdFeel.snapGrid = 1.0;
    thresholdFeel.snapWindow = 0.15;
    thresholdFeel.detentValue = 0.0;
    thresholdFeel.detentWindow = 0.35;
    thresholdFeel.resetValue = -18.0;

    auto* um = &undoManager;
    coalescer.setBeforeBegin ([um] { um->beginNewTransaction ("Wheel edit"); });

    for (auto& label : grLabel)
        label = spectrum::gainLabel (0);
    showMoving();
    retintFill();
}

SpectrumCrossoverDisplay::~SpectrumCrossoverDisplay()
{
    closeValueEntries();
    coalescer.flush();
    background = {};
    previousBackground = {};
}

float SpectrumCrossoverDisplay::raw (int index) const
{
    if (auto* value = rawValues[(size_t)index])
        return value->load (std::memory_order_relaxed);
    return defaults[(size_t)index];
}

std::array<float, 5> SpectrumCrossoverDisplay::crossovers() const
{
    std::array<float, 5> x{};
    for (int i = 0; i < 5; ++i)
        x[(size_t)i] = raw (rawCrossover + i);
    return x;
}

std::array<float, 6> SpectrumCrossoverDisplay::thresholds() const
{
    std::array<float, 6> t{};
    for (int band = 0; band < 6; ++band)
        t[(size_t)band] = raw (rawThreshold + band);
    return t;
}

spectrum::Plot SpectrumCrossoverDisplay::plot() const
{
    return spectrum::plotFor (getWidth(), getHeight(), leftMargin, rightMargin, bottomMargin);
}

spectrum::HitResult SpectrumCrossoverDisplay::hitTestAt (juce::Point<float> position) const
{
    return spectrum::hitTest (plot(), position.x, position.y, crossovers(), thresholds());
}

CrossoverWindow SpectrumCrossoverDisplay::windowOf (int crossover) const
{
    return crossoverWindow (crossovers(), crossover);
}

CrossoverValueEntry* SpectrumCrossoverDisplay::getEntry (int index) const
{
    return index >= 0 && index < 5 ? valueEntries[(size_t)index].get() : nullptr;
}

void SpectrumCrossoverDisplay::requestRepaint (bool whole)
{
    ++repaintRequests;
    rememberShown();
    // Below the plot lie only the static backdrop and the label row.
    constexpr int strokeReach = 6;
    const int plotBottom = (int)std::ceil (plot().height) + strokeReach;
    if (whole || plotBottom >= getHeight())
        repaint();
    else
        repaint (0, 0, getWidth(), plotBottom);
}

//==============================================================================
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
    // Runs of strips of bins and each gain bar ask for rectangles of their
    // own: the spectra are drawn only within the clip's rectangles, and the fill
    // beneath both the old and the new curve stays as it is.
    const auto add = [this] (float x1, float y1, float x2, float y2)
    {
        const auto r = juce::Rectangle<float>::leftTopRightBottom (x1, y1, x2, y2).getSmallestIntegerContainer();
        if (!r.isEmpty())
            repaint (r);
    };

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
    std::array<vantor4::glass::RepaintStrip, (n + binsPerStrip - 2) / binsPerStrip> strips;
    int count = 0;
    for (int a = 0; a < n - 1; a += binsPerStrip)
    {
        const int b = std::min (n - 1, a + binsPerStrip);
        bool moved = false;
        float top = p.height, bottom = 0.0f;
        for (int i = std::max (0, a - reachBins); i <= std::min (n - 1, b + reachBins); ++i)
        {
            for (const auto* levels : { &pre.levels, &post.levels, &shownPre, &shownPost })
            {
                const float y = p.yOfLevel ((*levels)[(size_t)i]);
                top = std::min (top, y);
                bottom = std::max (bottom, y);
            }
            moved = moved || std::abs (p.yOfLevel (pre.levels[(size_t)i]) - p.yOfLevel (shownPre[(size_t)i])) > 0.02f ||
                    std::abs (p.yOfLevel (post.levels[(size_t)i]) - p.yOfLevel (shownPost[(size_t)i])) > 0.02f;
        }
        // Whole columns, the boundary between two strips the same for both.
        const auto column = [&] (int bin) { return std::floor (p.x0 + (float)bin * step); };
        if (!moved)
        {
            repaintJoined (strips.data(), count);
            count = 0;
            continue;
        }
        strips[(size_t)count++] = { a == 0 ? std::floor (p.x0 - strokeReach) : column (a),
                                    b == n - 1 ? std::ceil (p.x0 + p.width + strokeReach) : column (b),
                                    top - strokeReach, bottom + strokeReach };
    }
    repaintJoined (strips.data(), count);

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
            add (x1 - strokeReach, p.height - reach, x2 + strokeReach, p.height);
        if (labelled)
            add (xc - 43.0f, 42.0f, xc + 43.0f, 58.0f);
    }

    rememberShown();
}

void SpectrumCrossoverDisplay::repaintJoined (const vantor4::glass::RepaintStrip* strips, int count)
{
    std::array<juce::Rectangle<int>, vantor4::glass::JoinedRepaint::most> joined;
    if (count > (int)joined.size())
    {
        for (int i = 0; i < count; ++i)
            repaint (juce::Rectangle<float>::leftTopRightBottom (strips[i].left, strips[i].top, strips[i].right,
                                                                 strips[i].bottom)
                         .getSmallestIntegerContainer());
        return;
    }
    const int n = vantor4::glass::JoinedRepaint::join (strips, count, joined.data());
    for (int i = 0; i < n; ++i)
        repaint (joined[(size_t)i]);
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

//==============================================================================
void SpectrumCrossoverDisplay::selectBand (int band)
{
    band = juce::jlimit (0, 5, band);
    if (band == selectedBand)
        return;

    selectedBand = band;
    juce::Component::SafePointer<SpectrumCrossoverDisplay> safe (this);
    if (const auto callback = onBandSelected)
        callback (band);
    if (safe != nullptr)
        repaint();
}

void SpectrumCrossoverDisplay::setAccent (juce::Colour colour, bool animate)
{
    if (colour == accent && background.isValid())
        return;

    accent = colour;
    needsBackground = true;
    if (animate && background.isValid() && !getLocalBounds().isEmpty())
    {
        previousBackground = background;
        background = {};
        backgroundFade = 0.0f;
    }
    else
    {
        backgroundFade = 1.0f;
    }
    repaint();
}

void SpectrumCrossoverDisplay::setOpacity (float newOpacity)
{
    newOpacity = juce::jlimit (0.0f, 1.0f, newOpacity);
    if (std::abs (newOpacity - opacity) > 0.002f)
        refresh.activityTicks = 0;
    opacity = newOpacity;
}

juce::Colour SpectrumCrossoverDisplay::retintedFillTop()
{
    float h0, s0, b0, h1, s1, b1;
    juce::Colour (theme::postFillTop).getHSB (h0, s0, b0);
    juce::Colour (theme::postLine).getHSB (h1, s1, b1);

    float step = h1 - h0;
    if (step > 0.5f)
        step -= 1.0f;
    if (step < -0.5f)
        step += 1.0f;
    float hue = h0 + 0.28f * step;
    hue -= std::floor (hue);
    return juce::Colour (hue, s0 + 0.28f * (s1 - s0), b0 + 0.28f * (b1 - b0), 1.0f);
}

void SpectrumCrossoverDisplay::retintFill()
{
    fillTop = retintedFillTop();
    fillBottom = juce::Colour (theme::postFillBottom);
}

void SpectrumCrossoverDisplay::setMargins (int left, int right, int bottom)
{
    leftMargin = left;
    rightMargin = right;
    bottomMargin = bottom;
    needsBackground = true;
}

//==============================================================================
void SpectrumCrossoverDisplay::closeValueEntries()
{
    juce::Component::SafePointer<SpectrumCrossoverDisplay> safe (this);
    coalescer.flush();
    if (safe == nullptr)
        return;
    endPressGesture();
    if (safe == nullptr)
        return;

    for (auto& entry : valueEntries)
    {
        if (entry == nullptr)
            continue;
        entry->cancelEditing();
        entry->getCoalescer().flush();
        if (safe == nullptr)
            return;
        entry->setVisible (false);
    }
    openEntry = -1;
}

void SpectrumCrossoverDisplay::openCrossoverEntry (int index)
{
    auto* entry = getEntry (index);
    if (entry == nullptr)
        return;

    juce::Component::SafePointer<SpectrumCrossoverDisplay> safe (this);
    closeValueEntries();
    if (safe == nullptr)
        return;
    selectedCrossover = index;
    openEntry = index;

    const float s = juce::jlimit (1.0f, 1.5f, (float)getWidth() / 1120.0f);
    entry->setUiScale (s);

    const auto p = plot();
    const int w = juce::roundToInt (184.0f * s), h = juce::roundToInt (52.0f * s);
    const float x = p.xOfFrequency (raw (rawCrossover + index)) - (float)w / 2.0f;
    const float limited = std::max (p.x0, std::min (x, p.x0 + p.width - (float)w));
    entry->setBounds (juce::roundToInt (limited), juce::roundToInt (66.0f * s), w, h);
    entry->setVisible (true);
    entry->toFront (false);
    entry->beginEditing();
}

void SpectrumCrossoverDisplay::endPressGesture()
{
    if (!pressGestureOpen)
        return;

    const auto was = drag;
    pressGestureOpen = false;
    drag = {};

    juce::Component::SafePointer<SpectrumCrossoverDisplay> safe (this);
    if (was.kind == spectrum::Hit::crossover)
    {
        if (auto& attachment = crossoverAttachments[(size_t)was.index])
            attachment->endGesture();
        if (safe != nullptr && background.isValid())
        {
            dirty = false;
            dirtyTicks = 0;
            needsBackground = true;
            repaint();
        }
    }
    else if (was.kind == spectrum::Hit::threshold)
    {
        if (auto& attachment = thresholdAttachments[(size_t)was.index])
            attachment->endGesture();
    }
}

void SpectrumCrossoverDisplay::visibilityChanged()
{
    if (!isVisible())
        closeValueEntries();
}

void SpectrumCrossoverDisplay::resized()
{
    previousBackground = {};
    backgroundFade = 1.0f;
    needsBackground = true;
    if (getLocalBounds().isEmpty())
        background = {};
}
} // namespace mbcui
