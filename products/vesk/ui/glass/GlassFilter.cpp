/*
 * Turns the parameters of two filters into measured response curves and lets a point on the shown
 * curve be dragged to change cutoff and resonance. A parameter change merely sets a dirty flag and
 * asks for a repaint; the next paint or response query measures both filters, and curves and point
 * are read from the stored results. A mouse press is hit-tested and claimed before a drag may
 * write through the two gestures, and abandon closes what is open. Ending a gesture or writing a
 * value can lead to this component being deleted, so the mouse handlers check a weak reference
 * afterwards.
 */
#include "products/vesk/ui/glass/GlassFilter.h"

#include "products/vesk/engine/EngineParameters.h"
#include "products/vesk/processor/VeskAudioProcessor.h"

#include <algorithm>
#include <cmath>

namespace vesk::ui::glass
{
namespace glass_filter
{
// A change to one of these, on either filter, marks the display dirty. On does not shape the
// measurement, but paint reads it, so it needs a repaint too.
const char* const kSuffixes[] = { "On",        "Model",    "Cutoff",    "Reso",         "Drive",
                                  "Morph",     "Slope",    "Mix",       "GlassModes",   "GlassMaterial",
                                  "GlassSize", "GlassPos", "GlassDamp", "GlassShimmer", "GlassKeytrack" };

// Natural log of 18000 / 30, the limits pointPosition clamps to. Dividing log (f / 30) by it gives
// 0 at 30 Hz and 1 at 18 kHz.
const float kLn600 = std::log (600.0f);
} // namespace glass_filter

GlassFilter::GlassFilter (VeskAudioProcessor& p) : processor (p)
{
    setName ("Filter in the glass");
    setTitle ("Filter response");
    setOpaque (false);
    setTooltip ("Filter\nThe shown filter's response over the sound. Drag the point: sideways for Cutoff, up or down "
                "for Resonance. Shift is fine; double-click resets both.");

    // measureIfDirty dereferences both meters without a null check, so they must exist before the
    // first paint.
    for (auto& meter : meters)
        meter = std::make_unique<FilterMeter>();

    // The callbacks test a weak reference before use. Parameters the processor lacks are skipped
    // here and read as 0 by filterParam.
    juce::WeakReference<GlassFilter> weak (this);
    for (int number = 1; number <= 2; ++number)
        for (const auto* suffix : glass_filter::kSuffixes)
            if (auto* parameter = processor.parameters.getParameter (fltParamId (number, suffix)))
                attachments.push_back (std::make_unique<juce::ParameterAttachment> (*parameter,
                                                                                    [weak] (float)
                                                                                    {
                                                                                        if (auto* g = weak.get())
                                                                                            g->markDirty();
                                                                                    }));
}

GlassFilter::~GlassFilter()
{
    // Set before abandon, because ending a gesture can call out, and a press or drag arriving from
    // there must be refused.
    closing = true;
    abandon();
}

void GlassFilter::markDirty()
{
    // Measuring waits for the next paint or response call, so several changes in between cost one
    // measurement.
    dirty = true;
    repaint();
}

void GlassFilter::showFilter (int number)
{
    // Asking for the filter already shown returns before abandon, so a drag in progress carries
    // on.
    number = std::clamp (number, 1, 2);
    if (number == shown)
        return;
    abandon();
    shown = number;
    dirty = true;
    repaint();
}

void GlassFilter::abandon()
{
    // Ending the cutoff gesture may delete this component, so the resonance gesture is touched
    // only if the weak reference still holds.
    juce::WeakReference<GlassFilter> weak (this);
    dragging = false;
    cutoffGesture.end();
    if (weak != nullptr)
        resonanceGesture.end();
}

float GlassFilter::filterParam (const juce::String& suffix, int number) const
{
    // The raw value is in the parameter's own units, such as Hz, not normalised to 0..1.
    const auto* value = processor.parameters.getRawParameterValue (fltParamId (number == 0 ? shown : number, suffix));
    return value != nullptr ? value->load() : 0.0f;
}

juce::RangedAudioParameter* GlassFilter::shownParameter (const juce::String& suffix) const
{
    return processor.parameters.getParameter (fltParamId (shown, suffix));
}

bool GlassFilter::isGlassModel() const
{
    // For this model the point is neither drawn nor hit, so Cutoff and Resonance cannot be dragged
    // here.
    return juce::roundToInt (filterParam ("Model")) == 4;
}

FilterSettings GlassFilter::settingsOf (int number) const
{
    // Keytrack, FM and the drive's antialiasing stay 0; the resonator's own
    // mix is 1 so the measurement shows the filter alone ("On" and "Mix" are not used).
    FilterSettings s;
    s.on = true;
    // Choice parameters are stored as floats, so they are rounded to an integer; switches count as
    // on above 0.5.
    s.model = juce::roundToInt (filterParam ("Model", number));
    s.cutoff = filterParam ("Cutoff", number);
    s.resonance = filterParam ("Reso", number);
    s.drive = filterParam ("Drive", number);
    s.morph = filterParam ("Morph", number);
    s.slope24 = filterParam ("Slope", number) > 0.5f;
    s.keytrack = 0.0f;
    s.mix = 1.0f;
    s.fmSource = 0;
    s.fmAmount = 0.0f;
    s.glassModes = juce::roundToInt (filterParam ("GlassModes", number));
    s.glassMaterial = filterParam ("GlassMaterial", number);
    s.glassSize = filterParam ("GlassSize", number);
    s.glassPosition = filterParam ("GlassPos", number);
    s.glassDamping = filterParam ("GlassDamp", number);
    s.glassShimmer = filterParam ("GlassShimmer", number);
    s.glassKeytrack = filterParam ("GlassKeytrack", number) > 0.5f;
    s.glassMix = 1.0f;
    s.antialiasedDrive = false;
    return s;
}

void GlassFilter::measureIfDirty()
{
    if (!dirty)
        return;
    // Both filters are measured even if one changed, since a single flag covers them. Filter 1 is
    // stored at index 0.
    dirty = false;
    for (int number = 1; number <= 2; ++number)
        meters[(size_t)number - 1]->measure (settingsOf (number), responses[(size_t)number - 1]);
}

const Response& GlassFilter::response (int number)
{
    // The returned reference points into the stored array, so a later measurement overwrites what
    // the caller sees.
    measureIfDirty();
    return responses[(size_t)std::clamp (number, 1, 2) - 1];
}

FilterGlassGeometry GlassFilter::geometry() const
{
    return FilterGlassGeometry::forSize ((float)getWidth(), (float)getHeight());
}

juce::Point<float> GlassFilter::pointPosition()
{
    const auto geo = geometry();
    // Cutoff maps to a curve index on a log scale: 30 Hz gives 0, 18 kHz the last index, and about
    // 735 Hz the middle. A cutoff of 20 Hz sits at the left end.
    const float c = std::clamp (filterParam ("Cutoff"), 30.0f, 18000.0f);
    const int index = std::clamp (
        juce::roundToInt ((kResponsePoints - 1) * std::log (c / 30.0f) / glass_filter::kLn600), 0, kResponsePoints - 1);
    const float level = response (shown)[(size_t)index];
    // A deep notch or high peak would carry the point out of the circle, so it stays within 0.85
    // of the radius.
    const float y = std::clamp (geo.yOf (level), geo.cy - 0.85f * geo.radius, geo.cy + 0.85f * geo.radius);
    return { geo.xOfFrequency (c), y };
}

bool GlassFilter::hitsPoint (juce::Point<float> position)
{
    if (isGlassModel())
        return false;
    // The catch radius of 14 design units is wider than the drawn disc, whose radius is 5.
    return position.getDistanceFrom (pointPosition()) <= 14.0f * geometry().s;
}

juce::Path GlassFilter::curvePath (const Response& levels) const
{
    const auto geo = geometry();
    juce::Path path;
    for (int l = 0; l < kResponsePoints; ++l)
    {
        // Levels beyond the scale run along the circle's top or bottom height instead of leaving
        // it.
        const juce::Point<float> p (geo.xOfPoint (l),
                                    std::clamp (geo.yOf (levels[(size_t)l]), geo.cy - geo.radius, geo.cy + geo.radius));
        if (l == 0)
            path.startNewSubPath (p);
        else
            path.lineTo (p);
    }
    return path;
}

bool GlassFilter::hitTest (int x, int y)
{
    // Only the circle takes the mouse; the corners of the bounds let clicks through to what lies
    // behind.
    const auto geo = geometry();
    return juce::Point<float> ((float)x, (float)y).getDistanceFrom ({ geo.cx, geo.cy }) <= geo.radius;
}

void GlassFilter::visibilityChanged()
{
    // A hidden glass must not leave a gesture open in the host.
    if (!isVisible())
        abandon();
}

void GlassFilter::parentHierarchyChanged()
{
    if (getParentComponent() == nullptr)
        abandon();
}

void GlassFilter::mouseMove (const juce::MouseEvent& e)
{
    const bool over = hitsPoint (e.position);
    if (over != hovered)
    {
        hovered = over;
        repaint();
    }
    setMouseCursor (hovered ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
}

void GlassFilter::mouseExit (const juce::MouseEvent&)
{
    if (std::exchange (hovered, false))
        repaint();
}

void GlassFilter::mouseDown (const juce::MouseEvent& e)
{
    // The writing flag blocks re-entry while a drag or reset is still sending values to the host.
    if (!e.mods.isLeftButtonDown() || e.mods.isRightButtonDown() || closing || writing)
        return;
    if (!interactionAllowed (*this) || !hitsPoint (e.position))
        return;

    // The weak reference is tested after abandon and again after claimInteraction; the order of
    // the || terms stops before a deleted object is used.
    juce::WeakReference<GlassFilter> weak (this);
    abandon();
    if (weak == nullptr || !claimInteraction (*this) || weak == nullptr || closing)
        return;
    dragging = true;
    lastDrag = e.position;
    repaint();
}

void GlassFilter::mouseDrag (const juce::MouseEvent& e)
{
    if (!dragging || closing || writing)
        return;
    // Movement is taken from the previous event, not from the press, so pressing Shift halfway
    // changes the speed without a jump.
    const auto d = e.position - lastDrag;
    lastDrag = e.position;
    if (d.x == 0.0f && d.y == 0.0f)
        return;

    const float factor = e.mods.isShiftDown() ? 0.1f : 1.0f;
    const float r = geometry().radius;
    auto* cutoff = shownParameter ("Cutoff");
    auto* resonance = shownParameter ("Reso");

    float newCutoff = 0.0f, newResonance = 0.0f;
    // Sideways movement multiplies the cutoff, by 600 across the full diameter. With r = 240,
    // moving 48 pixels right turns 1000 Hz into about 1896 Hz, or 1066 Hz with Shift.
    if (cutoff != nullptr)
        newCutoff = std::clamp (cutoff->convertFrom0to1 (cutoff->getValue()) *
                                    std::exp (glass_filter::kLn600 * d.x / (2.0f * r) * factor),
                                20.0f, 20000.0f);
    if (resonance != nullptr)
    {
        const float plain = resonance->convertFrom0to1 (std::clamp (resonance->getValue(), 0.0f, 1.0f));
        const float snapped = resonance->getNormalisableRange().snapToLegalValue (plain);
        // Screen y grows downwards, hence the minus. A travel of 0.8 r covers the whole range:
        // with r = 240, moving up 48 pixels adds 0.25.
        newResonance = std::clamp (snapped - d.y / (0.8f * r) * factor, 0.0f, 1.0f);
    }

    // Starting a transaction only while no gesture is open keeps both parameters of one drag in a
    // single undo step.
    if (!cutoffGesture.isOpen() && !resonanceGesture.isOpen())
        processor.undoManager.beginNewTransaction();

    juce::WeakReference<GlassFilter> weak (this);
    {
        EditScope scope (*this);
        writing = true;
        if (cutoff != nullptr && cutoff->convertTo0to1 (newCutoff) != cutoff->getValue())
            cutoffGesture.setValue (*cutoff, newCutoff);
        // The cutoff write may have deleted this component, so the weak reference is tested before
        // the resonance gesture is used.
        if (weak != nullptr && resonance != nullptr && resonance->convertTo0to1 (newResonance) != resonance->getValue())
            resonanceGesture.setValue (*resonance, newResonance);
    }
    // After deletion even clearing the writing flag would touch freed memory.
    if (weak == nullptr)
        return;
    writing = false;
    repaint();
}

void GlassFilter::mouseUp (const juce::MouseEvent&)
{
    juce::WeakReference<GlassFilter> weak (this);
    abandon();
    if (weak != nullptr)
        repaint();
}

void GlassFilter::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (!e.mods.isLeftButtonDown() || closing || writing)
        return;
    if (!interactionAllowed (*this) || !hitsPoint (e.position))
        return;

    juce::WeakReference<GlassFilter> weak (this);
    abandon();
    if (weak == nullptr || !claimInteraction (*this) || weak == nullptr)
        return;

    // One transaction covers both resets, so a single undo brings both values back.
    processor.undoManager.beginNewTransaction();
    {
        EditScope scope (*this);
        writing = true;
        for (const auto* suffix : { "Cutoff", "Reso" })
        {
            auto* parameter = shownParameter (suffix);
            // A parameter already at its default is skipped, so the host sees no empty gesture.
            if (parameter == nullptr || parameter->getValue() == parameter->getDefaultValue())
                continue;
            // One whole gesture per parameter, finished even if the host closes the window meanwhile.
            parameter->beginChangeGesture();
            parameter->setValueNotifyingHost (parameter->getDefaultValue());
            parameter->endChangeGesture();
            if (weak == nullptr)
                break;
        }
    }
    if (weak == nullptr)
        return;
    writing = false;
    repaint();
}
} // namespace vesk::ui::glass
