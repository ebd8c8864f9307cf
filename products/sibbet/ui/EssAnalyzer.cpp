#include "products/sibbet/ui/EssAnalyzer.h"

#include "products/sibbet/ui/EditorLayout.h"

#include <cmath>

namespace sibbet::ui
{
namespace
{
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
            safe->endDrag();
            if (safe != nullptr)
                safe->entries[(size_t)(1 - edge)]->cancelEditing();
        };
        addChildComponent (*entries[(size_t)edge]);
        coalescers[(size_t)edge].setParameter (&parameter);
    }

    setOpaque (true);
    setWantsKeyboardFocus (true);
    setTitle ("Ess analyzer");
    setDescription ("Input and output spectra; removed energy shaded; band pane and ride line");
    loAttachment.sendInitialUpdate();
    hiAttachment.sendInitialUpdate();
}

EssAnalyzer::~EssAnalyzer()
{
    for (auto& c : coalescers)
        c.flush();
}

double EssAnalyzer::bandLo() const
{
    return (double)processor.values.load (sibbet::Param::bandLo);
}

double EssAnalyzer::bandHi() const
{
    return (double)processor.values.load (sibbet::Param::bandHi);
}

//==============================================================================
bool EssAnalyzer::refresh()
{
    const double sampleRate = processor.uiSampleRate.load (std::memory_order_relaxed);
    bool changed = input.update (processor.dryScope, sampleRate);
    changed = output.update (processor.wetScope, sampleRate) || changed;

    const float target = processor.rideDb.load (std::memory_order_relaxed);
    if (std::abs (target - rideLevel) > 0.15f)
    {
        rideLevel += 0.35f * (target - rideLevel);
        changed = true;
    }

    const double now = clock();
    sibbet::engine::EventRingHeader header;
    if (processor.getEngine().events().readHeader (header) &&
        (header.generation != seenGeneration || header.count != seenCount))
    {
        seenGeneration = header.generation;
        seenCount = header.count;
        lastDetectionTime = header.count != 0 ? now : -10.0;
        repaint();
        return true;
    }

    if (now - lastDetectionTime < 0.6 || changed)
    {
        repaint();
        return true;
    }
    return false;
}

//==============================================================================
void EssAnalyzer::setEdge (int edge, double v)
{
    if (const auto value = analyzer::edgeValue (edge, v, bandLo(), bandHi()))
        coalescers[(size_t)edge].setValue ((float)*value);
}

void EssAnalyzer::setBand (double a, double b)
{
    const auto band = analyzer::bandValues (a, b);
    if (!band.has_value())
        return;
    juce::Component::SafePointer<EssAnalyzer> safe (this);
    coalescers[0].setValue ((float)band->first);
    if (safe != nullptr)
        coalescers[1].setValue ((float)band->second);
}

void EssAnalyzer::scaleBand (double lo, double hi, double ratio)
{
    if (const auto band = analyzer::scaledBand (lo, hi, ratio))
        setBand (band->first, band->second);
}

void EssAnalyzer::beginDrag (float x)
{
    dragStartX = dragAccumX = dragLastX = x;
    dragStartLo = bandLo();
    dragStartHi = bandHi();
}

void EssAnalyzer::endDrag()
{
    juce::Component::SafePointer<EssAnalyzer> safe (this);
    dragTarget = analyzer::none;
    wheel.remainder = 0.0f;
    for (auto& c : coalescers)
    {
        c.flush();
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
    if (entries[0] == nullptr || entries[1] == nullptr)
        return;
    const auto p = plot();
    const auto bounds = analyzer::entryBounds (getWidth(), p.width, p.xOf (bandLo()), p.xOf (bandHi()));
    const auto s = (float)editorScale (getWidth());
    for (size_t i = 0; i < 2; ++i)
    {
        entries[i]->setBounds (bounds[i]);
        entries[i]->setUiScale (s);
    }
}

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

void EssAnalyzer::visibilityChanged()
{
    if (!isVisible())
        closeEntryEditors();
}

void EssAnalyzer::resized()
{
    layoutEntries();
}
} // namespace sibbet::ui
