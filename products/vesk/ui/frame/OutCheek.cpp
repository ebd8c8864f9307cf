/*
 * Draws the output knob with its value text and a pair of level bars, and runs the meter behind
 * them. feedMeter hands the level to stepOutMeter, which smooths it, ages the hold mark and
 * reports whether a whole step changed; only then is the bar area repainted. refresh caches the
 * value text for paint, which draws the knob or the bars only while their slot is empty. Slot
 * bounds and painting both depend on the scale set in resized.
 */
#include "products/vesk/ui/frame/OutCheek.h"

#include "products/vesk/processor/VeskAudioProcessor.h"
#include "products/vesk/ui/Palette.h"
#include "products/vesk/ui/layout/FaceLayout.h"
#include "products/vesk/ui/type/Faces.h"
#include "products/vesk/ui/type/TextDrawing.h"

#include <cmath>

namespace vesk::ui::frame
{
namespace out_cheek
{
const juce::Point<int> origin{ 1144, 720 };
const juce::Rectangle<int> defaultSlots[2] = { { 1152, 748, 72, 88 }, { 1230, 740, 10, 88 } };
// The bars span x 1230 to 1240 and y 740 to 828; one extra design pixel on each side leaves room
// for rounded edges.
const juce::Rectangle<int> meterRepaint{ 1229, 739, 12, 90 };
// Equals the bars' design height, so one step is one design pixel.
constexpr int kSteps = 88;
} // namespace out_cheek

bool stepOutMeter (OutMeter& m, float levelDb, float ms)
{
    // Maps decibels linearly to 0..1: -12 dB gives 36 / 48 = 0.75.
    const float level = juce::jlimit (0.0f, 1.0f, (levelDb + 48.0f) / 48.0f);
    const float dt = juce::jmax (ms, 0.0f);
    // A frame without elapsed time jumps straight to the level instead of easing.
    if (ms <= 0.0f)
        m.meterLevel = level;
    else
    {
        // A 16 ms frame covers about 80 percent of the distance when rising, but only about 5
        // percent when falling.
        const float tau = level > m.meterLevel ? 10.0f : 300.0f;
        m.meterLevel += (level - m.meterLevel) * (1.0f - std::exp (-dt / tau));
    }

    // Equality counts too, so a steady level at the mark keeps renewing the hold time.
    if (m.meterLevel >= m.meterHold)
    {
        m.meterHold = m.meterLevel;
        m.holdMs = 1000.0f;
    }
    else
    {
        // The mark holds first, then falls.
        if (m.holdMs > 0.0f)
            m.holdMs -= dt;
        else
            m.meterHold = juce::jmax (m.meterHold - dt / 1500.0f, m.meterLevel);
    }

    const int levelSteps = juce::roundToInt (m.meterLevel * (float)out_cheek::kSteps);
    const int holdSteps = juce::roundToInt (m.meterHold * (float)out_cheek::kSteps);
    // The smoothed values move on almost every frame; comparing whole steps limits repaints to
    // visible changes.
    if (levelSteps == m.levelSteps && holdSteps == m.holdSteps)
        return false;
    m.levelSteps = levelSteps;
    m.holdSteps = holdSteps;
    return true;
}

OutCheek::OutCheek (VeskAudioProcessor& p) : processor (p)
{
    setName ("Out");
    setTitle ("Out");
    setInterceptsMouseClicks (false, true);
    refresh();
}

OutCheek::~OutCheek() = default;

juce::Rectangle<int> OutCheek::local (juce::Rectangle<int> design) const
{
    return layout::toLocal (design, out_cheek::origin, scale);
}

juce::Rectangle<int> OutCheek::slotBounds (int index) const
{
    // Clamped here and in setSlot, whereas slotControl answers null for an index out of range.
    index = juce::jlimit (0, 1, index);
    const auto r = local (slotDesign (slots[(size_t)index], out_cheek::defaultSlots[index]));
    return r.withSize (juce::jmax (1, r.getWidth()), juce::jmax (1, r.getHeight()));
}

void OutCheek::setSlot (int index, std::unique_ptr<juce::Component> control, juce::Rectangle<int> design)
{
    index = juce::jlimit (0, 1, index);
    // Must precede slotBounds, which reads this slot's design rectangle.
    slots[(size_t)index].design = design;
    installInSlot (*this, slots[(size_t)index], std::move (control), design, slotBounds (index));
}

juce::Component* OutCheek::slotControl (int index) const
{
    return index >= 0 && index < 2 ? slots[(size_t)index].control.get() : nullptr;
}

void OutCheek::refresh()
{
    juce::String text;
    if (auto* parameter = processor.parameters.getParameter ("outGain"))
        text = parameter->getCurrentValueAsText();
    if (text != outText)
    {
        outText = text;
        repaint();
    }
}

void OutCheek::feedMeter (float levelDb, float ms)
{
    if (stepOutMeter (meterState, levelDb, ms))
        repaint (meterArea());
}

juce::Rectangle<int> OutCheek::meterArea() const
{
    return local (out_cheek::meterRepaint);
}

void OutCheek::resized()
{
    // Set before the loop, because slotBounds converts with this scale.
    scale = stripScaleOf (*this);
    for (int i = 0; i < 2; ++i)
        if (auto* control = slots[(size_t)i].control.get())
            control->setBounds (slotBounds (i));
}

std::pair<juce::String, juce::String> OutCheek::shownOutText (const juce::String& valueText)
{
    auto text = valueText.trim();
    juce::String number = text, unit;
    const int blank = text.indexOfChar (' ');
    // Splits at the first blank: "-6.0 dB" gives the number "-6.0" and the unit "dB". Without a
    // blank the whole text is the number and the unit stays empty.
    if (blank >= 0)
    {
        number = text.substring (0, blank);
        unit = text.substring (blank + 1);
    }
    // A negative zero reads as plain 0.0.
    if (number.startsWith ("-") && number.length() > 1 && number.substring (1).containsOnly ("0."))
        number = number.substring (1);
    return { number.replace ("-", juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x92"))), unit };
}

void OutCheek::paint (juce::Graphics& g)
{
    const auto& f = layout::face();
    if (slots[0].control == nullptr)
    {
        const auto knob = local (f.outKnob).toFloat();
        float value = 0.0f;
        // getValue is the normalised 0..1 position, which the knob picture needs, not the gain
        // shown in the text.
        if (auto* parameter = processor.parameters.getParameter ("outGain"))
            value = parameter->getValue();
        if (!obj::drawKnobPicture (g, *this, picture, {}, {}, "knob_secondary", value, knob))
            drawPlainKnob (g, local (f.outKnob.expanded (7)).toFloat(), knob);

        const auto [number, unit] = shownOutText (outText);
        type::drawValueWithUnit (g, number, unit, local (f.outValue).toFloat(), 1, juce::Colour (palette::snow),
                                 juce::Colour (palette::mist), 13.0f * scale, 11.0f * scale);
        g.setColour (juce::Colour (palette::mist));
        g.setFont (type::regularFont (11.0f * scale));
        g.drawText ("Out", local (f.outCaption), juce::Justification::centredLeft, false);
    }
    if (slots[1].control == nullptr)
        paintBars (g);
}

void OutCheek::paintBars (juce::Graphics& g)
{
    for (const int x : { 1230, 1237 })
    {
        const auto bar = local ({ x, 740, 3, 88 }).toFloat();
        g.setColour (juce::Colour (palette::pitch));
        g.fillRect (bar);
        // Pixels per step at the current scale. For a bar 132 pixels high u is 1.5, so 44 steps
        // fill 66 pixels, measured up from the bottom.
        const float u = bar.getHeight() / 88.0f;
        if (meterState.levelSteps > 0)
        {
            const float h = juce::jmin (bar.getHeight(), (float)juce::roundToInt ((float)meterState.levelSteps * u));
            g.setColour (juce::Colour (palette::accent));
            g.fillRect (bar.withTop (bar.getBottom() - h));
        }
        if (meterState.holdSteps > 0)
        {
            // Held at or below the bar's top edge, since rounding could lift a full mark past it.
            const float top =
                juce::jmax (bar.getY(), bar.getBottom() - (float)juce::roundToInt ((float)meterState.holdSteps * u));
            // About one design pixel thick, at least one real pixel, and cut off at the bar's
            // bottom for a low mark.
            const float h = juce::jmin (juce::jmax (1.0f, (float)juce::roundToInt (scale)), bar.getBottom() - top);
            g.setColour (juce::Colour (palette::fog));
            g.fillRect (bar.getX(), top, bar.getWidth(), juce::jmax (h, 0.0f));
        }
    }
}
} // namespace vesk::ui::frame
