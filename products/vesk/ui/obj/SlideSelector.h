#pragma once

#include "products/vesk/ui/Interaction.h"
#include "products/vesk/ui/obj/Animated.h"
#include "shared/ui/FeelSpec.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

namespace vesk::ui::obj
{
// A choice parameter as a row of words in equal cells: click a word, or
// press the selected word and slide sideways. A selector whose parameter the
// tree lacks stays unbound and disabled.
class SlideSelector : public juce::Component,
                      public juce::SettableTooltipClient,
                      public Animated,
                      public InteractionGroup
{
public:
    // Rectangles in design pixels of the 1280 x 860 face.
    struct Spec
    {
        juce::String id, tip;
        juce::StringArray words;
        juce::Rectangle<int> trackRect, hoverRect;
    };

    SlideSelector (juce::AudioProcessorValueTreeState& tree, Spec spec);
    ~SlideSelector() override;

    std::function<void()> onChange;
    juce::Rectangle<int> layoutBounds;

    int getSelected() const noexcept { return selected; }
    int getHovered() const noexcept { return hovered; }
    bool isSliding() const noexcept { return sliding; }

    bool advance (float) override { return false; }
    void settle() override {}
    void abandon() override { sliding = false; }

    int indexAt (float x) const;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    bool keyPressed (const juce::KeyPress&) override;
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void parameterChanged (float value);
    void write (int index);
    juce::Rectangle<int> track() const;
    juce::Rectangle<int> trackHitArea() const;

    juce::AudioProcessorValueTreeState& tree;
    Spec spec;
    float scale = 1.0f;
    int selected = 0, dragStartIndex = 0, hovered = -1;
    bool sliding = false;
    vantor4::ui::WheelAccumulator wheel;
    std::unique_ptr<juce::ParameterAttachment> attachment;
};
} // namespace vesk::ui::obj
