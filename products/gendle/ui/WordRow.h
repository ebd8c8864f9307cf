#pragma once

#include "products/gendle/ui/SkinSelector.h"

// The choices as words in a row (the mode selector) or a column with a caption
// and a readout of the selected choice (the FET ratio). Selects on press.
namespace gendskin
{
class WordRow : public SkinSelector
{
public:
    WordRow (juce::RangedAudioParameter& parameter, juce::StringArray labels, juce::String caption, bool vertical,
             juce::StringArray readoutLabels);

    juce::Rectangle<float> itemBounds (int index) const;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    bool showCaption = true;
    juce::Colour accent{ 0xffff4a2b };

protected:
    int itemAt (juce::Point<float> point) const override;

private:
    bool hasReadout() const { return readouts.size() == labels.size() && !labels.isEmpty(); }

    juce::StringArray readouts;
    const bool vertical;
};
} // namespace gendskin
