#pragma once

#include "shared/ui/FeelSpec.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace vantor4::glass
{
// A choice parameter shown as a row (or column) of labelled segments with a
// lit thumb that slides under the selected one. The owner's frame timer
// calls animateHighlight.
class SegmentSelector : public juce::Component, public juce::SettableTooltipClient
{
public:
    SegmentSelector (juce::RangedAudioParameter& parameter, const juce::StringArray& labels, bool vertical,
                     juce::String caption);
    ~SegmentSelector() override;

    // Segment index under a point, -1 outside the track.
    int segmentAt (juce::Point<int> p) const;

    // One display frame of the thumb slide; true while the thumb still moves.
    bool animateHighlight();

    int getSelected() const noexcept { return selected; }
    int getHovered() const noexcept { return hovered; }
    float getHighlightPosition() const noexcept { return highlightPosition; }

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;

    // -1 for Left and Up, +1 for Right and Down, 0 for any other key code.
    static int arrowStep (int keyCode) noexcept;

    juce::Colour accent{ 0xffff4a2b };
    juce::Colour accentLight{ 0xffff7d57 };

private:
    int lastIndex() const noexcept { return juce::jmax (labels.size() - 1, 0); }
    void selectAsGesture (int index);

    juce::StringArray labels;
    bool vertical = false;
    juce::String caption;
    int selected = 0;
    int hovered = -1;
    float highlightPosition = 0.0f;
    juce::ParameterAttachment attachment;
    ui::WheelAccumulator wheel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SegmentSelector)
};
} // namespace vantor4::glass
