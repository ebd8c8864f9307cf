#pragma once

#include "products/vesk/ui/Interaction.h"
#include "shared/ui/FeelSpec.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <vector>

namespace vesk::ui::obj
{
// A choice parameter as a small rotary dial (one angle per choice) and a
// row or column of clickable words. A dial whose parameter the tree lacks
// stays unbound and disabled.
class IndexDial : public juce::Component, public juce::SettableTooltipClient, public InteractionGroup
{
public:
    // Rectangles and radii in design pixels; angles in degrees clockwise from up.
    struct Spec
    {
        juce::String id, label, tip;
        juce::Rectangle<int> dialRect;
        std::vector<juce::Rectangle<int>> wordRects;
        std::vector<float> angles;
        juce::Rectangle<int> labelRect;
        float tickInner = 0.0f, tickOuter = 0.0f;
        juce::StringArray readouts;
        juce::Rectangle<int> readoutRect;
    };

    IndexDial (juce::AudioProcessorValueTreeState& tree, Spec spec);
    ~IndexDial() override;

    std::function<void()> onChange;
    juce::Rectangle<int> layoutBounds;

    void setLit (bool);
    int getIndex() const noexcept { return index; }
    bool isLit() const noexcept { return lit; }
    int faceBuilds() const noexcept { return builds; }
    void abandon() override;

    // The word under a local point, or -1.
    int wordAt (juce::Point<int> p) const;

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
    void write (int newIndex);
    bool overDial (juce::Point<float> p) const;
    juce::Rectangle<int> local (juce::Rectangle<int> r) const;
    void paintFace (juce::Graphics& g);

    juce::AudioProcessorValueTreeState& tree;
    Spec spec;
    juce::StringArray choices;
    float scale = 1.0f;
    int index = 0, dragStartIndex = 0, hoveredWord = -1;
    bool dragging = false, dialHovered = false, lit = true;
    juce::Image face;
    juce::String faceKey;
    float faceScale = 0.0f;
    int builds = 0;
    vantor4::ui::WheelAccumulator wheel;
    std::unique_ptr<juce::ParameterAttachment> attachment;
};
} // namespace vesk::ui::obj
