/*
 * Puts a caption of its own on the exact knob and lays caption, slider and value box out as a
 * column or a row. The constructor picks the variant once, applyStyle colours it, and resized
 * divides the space using uiScale and labelInset. Those two are plain fields, so a change shows
 * only after resized runs again. The value box may be null, so each use of it is guarded.
 */
#include "products/gendle/ui/PrecisionKnob.h"

#include <cmath>

namespace compui
{
namespace
{
// Ties go to the even number in the default rounding mode: 2.5 gives 2, 3.5 gives 4.
int r (float v)
{
    return (int)std::nearbyint (v);
}
} // namespace

PrecisionKnob::PrecisionKnob (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID,
                              const juce::String& captionText, double defaultValue, vantor4::ui::FeelSpec feel,
                              bool isUtility)
    : vantor4::ui::ExactKnob (state, parameterID, captionText, defaultValue, feel), utility (isUtility)
{
    slider->setNumDecimalPlacesToDisplay (1);
    slider->getProperties().set ("gendleUtility", utility);
    if (entry != nullptr)
    {
        entry->setShowsCaption (false);
        entry->setComponentID (parameterID);
        entry->setTooltip ({});
    }

    beforeInteraction = [this]
    {
        // Calls a copy, so the hook may replace or clear onInteraction while it runs.
        if (auto hook = onInteraction)
            hook();
        return true;
    };

    captionLabel.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (captionLabel);
    setCaption (captionText);
}

PrecisionKnob::~PrecisionKnob()
{
    // An open drag or edit has to end here, while captionLabel and onInteraction still exist; they
    // are destroyed before the base class is.
    cancelInteraction();
    onInteraction = nullptr;
}

void PrecisionKnob::setCaption (const juce::String& text)
{
    ExactKnob::setCaption (text);
    captionLabel.setText (text, juce::dontSendNotification);
    if (entry != nullptr)
    {
        entry->setName (text);
        entry->setTitle (text);
        entry->getEditor().setName (text);
    }
}

int PrecisionKnob::getCaptionWidth() const
{
    return (int)std::ceil (captionLabel.getFont().getStringWidthFloat (captionLabel.getText()));
}

void PrecisionKnob::applyStyle (juce::Colour accent)
{
    captionLabel.setColour (juce::Label::textColourId, juce::Colour (0x9ee4dfd3));
    if (entry != nullptr)
    {
        entry->setColours (juce::Colour (0xff15181d), juce::Colour (utility ? 0xffbeb8ab : 0xffede6d6), accent);
        entry->drawBox = false;
        entry->justification = utility ? juce::Justification::centredLeft : juce::Justification::centred;
        entry->repaint();
    }
    // The whole knob: the editor buffers it to an image, and its arc is drawn in the accent.
    repaint();
}

void PrecisionKnob::enablementChanged()
{
    ExactKnob::enablementChanged();
    if (!isEnabled())
        cancelInteraction();
}

void PrecisionKnob::resized()
{
    const float s = uiScale;
    const int w = getWidth(), h = getHeight();

    if (!utility)
    {
        captionLabel.setJustificationType (juce::Justification::centred);
        // Each min takes from what is left, so no height goes negative: caption first, then box,
        // then gap, and the slider gets the remainder. At scale 1 and height 100 that is 16, 24, 2
        // and 58; at height 30 it is 16, 14, 0 and 0.
        const int c = std::min (h, r (16.0f * s));
        const int rest = h - c;
        const int e = std::min (rest, r (24.0f * s));
        const int ew = std::min (w, r (96.0f * s));
        captionLabel.setBounds (0, 0, w, c);
        if (entry != nullptr)
            entry->setBounds ((w - ew) / 2, c + rest - e, ew, e);
        const int g = std::min (rest - e, r (2.0f * s));
        slider->setBounds (0, c, w, rest - e - g);
        slider->hitSquare = {};
        return;
    }

    captionLabel.setJustificationType (juce::Justification::centredRight);
    const int l = std::min (w, r (49.0f * s));
    captionLabel.setBounds (0, 0, std::max (0, l - labelInset), h);
    const int k = std::max (36, r (36.0f * s));
    // In a narrow row the cell keeps its size k and is centred on the space it has: width 75 at
    // scale 1 leaves 26 of 36, so cx is 44, not 49.
    const int kw = std::min (w - l, k);
    const int cx = l + (kw - k) / 2, cy = (h - k) / 2;
    // The face is centred on the click cell and may be larger than it.
    const int f = r (60.0f * s);
    const juce::Rectangle<int> face (cx + k / 2 - f / 2, cy + k / 2 - f / 2, f, f);
    slider->setBounds (face);
    // Relative to the slider, not to this component: at scale 1 the 60 px face puts the 36 px
    // square at 12, 12.
    slider->hitSquare = { cx - face.getX(), cy - face.getY(), k, k };
    const int g = std::min (w - l - kw, r (5.0f * s));
    const int e = std::max (24, r (28.0f * s));
    if (entry != nullptr)
        entry->setBounds (l + kw + g, (h - e) / 2, w - l - kw - g, e);
}
} // namespace compui
