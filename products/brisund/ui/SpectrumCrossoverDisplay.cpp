/*
 * Keeps the state behind the spectrum and crossover graph: parameter bindings, open edits,
 * selection and the flags that tell when the backdrop is out of date. The constructor looks up
 * each parameter once, and later reads go through the raw values. Changes of accent, margins or
 * size only mark the backdrop for rebuilding. Edits are closed in a fixed order, wheel gesture,
 * then press gesture, then typed entries, and since ending one can run outside callbacks, a
 * SafePointer is checked before the display's members are used again.
 */
#include "products/brisund/ui/SpectrumCrossoverDisplay.h"

#include "products/brisund/BrisundParameters.h"
#include "products/brisund/ui/EditorTexts.h"
#include "products/brisund/ui/EditorTheme.h"

#include <cmath>

namespace mbcui
{
namespace
{
// Steps are frequency ratios: one semitone, about 1.0595, takes 440 Hz to 466.2 Hz, and the fine
// step is a tenth of that, taking 440 Hz to about 442.5 Hz.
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
        // An unknown id leaves a null pointer here and a default of 0, which raw() then returns.
        // The default is converted from its 0 to 1 form so that it has the same units as the raw
        // value.
        rawValues[(size_t)index] = tree.getRawParameterValue (id);
        if (auto* parameter = tree.getParameter (id))
            defaults[(size_t)index] = parameter->convertFrom0to1 (parameter->getDefaultValue());
    };

    // The callbacks below hold this pointer rather than `this`, so one that runs after the display
    // is gone does nothing.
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
            // The allowed window is read when the text is parsed, not captured here, because the
            // neighbouring crossovers may have moved since.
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
                // The display's own wheel and press gestures must end before the entry starts an
                // edit, or two gestures could be open on one parameter.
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
        // The empty callback is enough because thresholds are read from the raw values; the
        // attachment is there for its gestures.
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

    // The lambda captures the processor's undo manager rather than the display, so it does not
    // depend on the display's lifetime.
    auto* um = &undoManager;
    coalescer.setBeforeBegin ([um] { um->beginNewTransaction ("Wheel edit"); });

    for (auto& label : grLabel)
        label = spectrum::gainLabel (0);
    showMoving();
    retintFill();
}

SpectrumCrossoverDisplay::~SpectrumCrossoverDisplay()
{
    // Open gestures are ended here, while the attachments and entries they use still exist;
    // members are destroyed only after this body.
    closeValueEntries();
    coalescer.flush();
    background = {};
    previousBackground = {};
}

float SpectrumCrossoverDisplay::raw (int index) const
{
    // Relaxed order is enough because each value stands alone and no other data is published
    // through it.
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
    // Worked out afresh from the current size and margins on each call, so hit tests and entry
    // placement share one geometry with nothing cached to go stale.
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
    // Any index outside 0 to 4 gives null, including the -1 that openEntry holds when no entry is
    // open.
    return index >= 0 && index < 5 ? valueEntries[(size_t)index].get() : nullptr;
}

void SpectrumCrossoverDisplay::requestRepaint (bool whole)
{
    ++repaintRequests;
    // Taken at the request rather than in paint, so every paint until the next request draws the
    // same state.
    rememberShown();
    // Below the plot lie only the static backdrop and the label row.
    constexpr int strokeReach = 6;
    // A plot height of 300.4 gives 301 + 6 = 307, so rows 0 to 306 are repainted. If that reaches
    // the bottom edge, the whole display is.
    const int plotBottom = (int)std::ceil (plot().height) + strokeReach;
    if (whole || plotBottom >= getHeight())
        repaint();
    else
        repaint (0, 0, getWidth(), plotBottom);
}

//==============================================================================
void SpectrumCrossoverDisplay::selectBand (int band)
{
    band = juce::jlimit (0, 5, band);
    if (band == selectedBand)
        return;

    selectedBand = band;
    juce::Component::SafePointer<SpectrumCrossoverDisplay> safe (this);
    // The callback is copied first because it may replace onBandSelected or delete the display
    // while it runs. Selecting the band already selected returns earlier and calls nothing.
    if (const auto callback = onBandSelected)
        callback (band);
    if (safe != nullptr)
        repaint();
}

void SpectrumCrossoverDisplay::setAccent (juce::Colour colour, bool animate)
{
    // The same colour is skipped only if a backdrop exists; without one, the call still marks it
    // for building.
    if (colour == accent && background.isValid())
        return;

    accent = colour;
    needsBackground = true;
    if (animate && background.isValid() && !getLocalBounds().isEmpty())
    {
        // The old backdrop is kept to fade from. juce::Image shares its pixels, so this assignment
        // copies none, and clearing background leaves them alive in previousBackground.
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
    // Only a visible change counts as activity, but the new value is stored either way.
    if (std::abs (newOpacity - opacity) > 0.002f)
        refresh.activityTicks = 0;
    opacity = newOpacity;
}

juce::Colour SpectrumCrossoverDisplay::retintedFillTop()
{
    float h0, s0, b0, h1, s1, b1;
    juce::Colour (theme::postFillTop).getHSB (h0, s0, b0);
    juce::Colour (theme::postLine).getHSB (h1, s1, b1);

    // Hue is a circle, so a difference above half a turn goes the other way round: from 0.9 to 0.1
    // the step is -0.8, which becomes 0.2, and the result is 0.9 + 0.28 * 0.2 = 0.956.
    float step = h1 - h0;
    if (step > 0.5f)
        step -= 1.0f;
    if (step < -0.5f)
        step += 1.0f;
    float hue = h0 + 0.28f * step;
    // Brings a hue that left the range back into 0 to 1: -0.014 becomes 0.986.
    hue -= std::floor (hue);
    return juce::Colour (hue, s0 + 0.28f * (s1 - s0), b0 + 0.28f * (b1 - b0), 1.0f);
}

void SpectrumCrossoverDisplay::retintFill()
{
    fillTop = retintedFillTop();
    fillBottom = juce::Colour (theme::postFillBottom);
}

// Only marks the backdrop as out of date; it asks for no repaint itself.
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
        // The typed edit is dropped before the entry's own pending gesture is flushed, and the
        // entry is hidden only when both are done.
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
    // This resets openEntry to -1, so the new index must be stored after it.
    closeValueEntries();
    if (safe == nullptr)
        return;
    selectedCrossover = index;
    openEntry = index;

    // The entry grows with the window: scale 1 up to a width of 1120, 1.25 at 1400, and 1.5 from
    // 1680 on.
    const float s = juce::jlimit (1.0f, 1.5f, (float)getWidth() / 1120.0f);
    entry->setUiScale (s);

    const auto p = plot();
    const int w = juce::roundToInt (184.0f * s), h = juce::roundToInt (52.0f * s);
    const float x = p.xOfFrequency (raw (rawCrossover + index)) - (float)w / 2.0f;
    // Keeps the entry, centred on its crossover, inside the plot. At scale 1 a crossover 50 pixels
    // from the left edge would put it at -42, so it starts at the edge instead. The outer max lets
    // the left edge win when the plot is narrower than the entry.
    const float limited = std::max (p.x0, std::min (x, p.x0 + p.width - (float)w));
    entry->setBounds (juce::roundToInt (limited), juce::roundToInt (66.0f * s), w, h);
    entry->setVisible (true);
    // Raised without taking the focus; the entry is visible and in place before editing begins.
    entry->toFront (false);
    entry->beginEditing();
}

void SpectrumCrossoverDisplay::endPressGesture()
{
    if (!pressGestureOpen)
        return;

    // The state is copied and cleared before endGesture, so a callback that comes back here finds
    // no open gesture and cannot end it twice.
    const auto was = drag;
    pressGestureOpen = false;
    drag = {};

    juce::Component::SafePointer<SpectrumCrossoverDisplay> safe (this);
    if (was.kind == spectrum::Hit::crossover)
    {
        if (auto& attachment = crossoverAttachments[(size_t)was.index])
            attachment->endGesture();
        // A finished crossover drag has the backdrop rebuilt at once, so the pending dirty mark is
        // cleared with it. A threshold drag needs no rebuild.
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
    // A hidden display must not keep a gesture or a typed entry open, so hiding ends them all.
    if (!isVisible())
        closeValueEntries();
}

void SpectrumCrossoverDisplay::resized()
{
    // The old backdrop has the former size, so a running fade is dropped and counts as finished.
    // The current one stays until it is rebuilt, unless the new bounds are empty.
    previousBackground = {};
    backgroundFade = 1.0f;
    needsBackground = true;
    if (getLocalBounds().isEmpty())
        background = {};
}
} // namespace mbcui
