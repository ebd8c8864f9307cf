/*
 * Adds a unit, a caption and two layouts to the kit's knob. The constructor picks the unit from
 * the parameter's range and gives the value box converters for it. After that, resized works out
 * the places of dial, box and caption, and paint draws the caption from the area resized stored,
 * which is empty in the compact layout.
 */
#include "products/fennock/ui/widgets/FennockKnob.h"

#include "products/fennock/ui/FennockPalette.h"
#include "shared/ui/GlassFonts.h"
#include "shared/ui/GlassLookAndFeel.h"
#include "shared/ui/ParseNumber.h"

#include <cmath>

namespace fennock::widgets
{
namespace
{
const juce::Colour boxBackground{ 0xff0b0d11 };
} // namespace

ExactKnob::ExactKnob (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId,
                      const juce::String& captionText, double doubleClickValue, const vantor4::ui::FeelSpec& feel,
                      bool isCompact)
    : vantor4::ui::ExactKnob (state, parameterId, captionText, doubleClickValue, feel), compact (isCompact)
{
    setName (captionText);
    // A range of -12 to 12 gives dB, one of 0 to 100 gives %; without a parameter the unit is %
    // too.
    unit = parameter != nullptr && parameter->getNormalisableRange().start < 0.0f ? "dB" : "%";
    slider->setRepaintsOnMouseActivity (true);

    beforeInteraction = [this]
    {
        if (onInteraction)
            onInteraction();
        return true;
    };

    if (entry != nullptr)
    {
        entry->setShowsCaption (false); // the knob paints its own caption
        entry->getEditor().setName (captionText + " exact value");
        // The converters hold their own copy of the unit, because the base class's value box
        // outlives this class's members.
        const auto u = unit;
        entry->setTextConverters ([u] (float v) { return valueText (v, u); },
                                  [u] (const juce::String& text) { return parseValue (text, u); });
        entry->setColours (boxBackground, palette::light, palette::busAccent);
    }
}

ExactKnob::~ExactKnob()
{
    // The base destructor runs after onInteraction is gone, so the hook that captures this must be
    // cleared here.
    beforeInteraction = nullptr;
    onInteraction = nullptr;
}

void ExactKnob::setTooltip (const juce::String& text)
{
    slider->setTooltip (text);
    if (entry != nullptr)
        entry->setTooltip (text);
}

juce::String ExactKnob::valueText (float value, const juce::String& unit)
{
    // Stops small negative values from showing a minus sign: -0.004 reads "0.00 dB", not "-0.00
    // dB".
    if (std::abs (value) < 0.005f)
        value = 0.0f;
    return juce::String (value, unit == "dB" ? 2 : 1) + " " + unit;
}

std::optional<float> ExactKnob::parseValue (const juce::String& text, const juce::String& unit)
{
    return vantor4::ui::parseNumber (text, unit);
}

float ExactKnob::layoutScale (int height)
{
    // Heights up to 140 give 1, 175 gives 1.25, and 210 or more gives 1.5.
    return juce::jlimit (1.0f, 1.5f, (float)height / 140.0f);
}

void ExactKnob::resized()
{
    const int w = getWidth(), h = getHeight();
    if (compact)
    {
        captionArea = {};
        captionHeight = 0;
        // At width 200 the box starts at 128 and the dial gets the 128 pixels before it. Below 72
        // the box keeps its size and overhangs both sides equally: width 60 gives -6, and the dial
        // gets no width.
        const int bx = w < 72 ? (w - 72) / 2 : w - 72;
        if (entry != nullptr)
        {
            entry->setUiScale (1.0f);
            entry->setBounds (bx, (h - 24) / 2, 72, 24);
        }
        slider->setBounds (0, 0, w - std::min (w, 72), h);
    }
    else
    {
        const float d = layoutScale (h);
        captionHeight = std::min (juce::roundToInt (15.0f * d), h);
        captionArea = { 0, 0, w, captionHeight };
        const int bh = juce::roundToInt (22.0f * d), bw = std::min (juce::roundToInt (100.0f * d), w);
        // At height 140 the caption takes 15, the box 22 and the dial the 103 between. At height
        // 30 only 15 remain under the caption, so the 22-pixel box is centred on that strip and
        // the dial's height is 0.
        const int room = std::min (h - captionHeight, bh);
        if (entry != nullptr)
        {
            entry->setUiScale (d);
            entry->setBounds ((w - bw) / 2, h - room + (room - bh) / 2, bw, bh);
        }
        slider->setBounds (0, captionHeight, w, std::max (0, h - captionHeight - room));
    }

    if (entry != nullptr)
    {
        // Looked up again here because the constructor runs before the knob has a parent to
        // inherit a look from.
        const auto* glass = dynamic_cast<vantor4::glass::GlassLookAndFeel*> (&getLookAndFeel());
        entry->setColours (boxBackground, palette::light, glass != nullptr ? glass->accent : palette::busAccent);
    }
}

void ExactKnob::paint (juce::Graphics& g)
{
    if (compact || captionArea.isEmpty())
        return;
    g.setColour (palette::caption);
    // A 15-pixel caption strip gives 9.75 point text; lower strips stop at 9.5.
    g.setFont (vantor4::glass::makeKernedFont (std::max (0.65f * (float)captionHeight, 9.5f), 0.08f, true));
    g.drawText (caption, captionArea, juce::Justification::centred, false);
}
} // namespace fennock::widgets
