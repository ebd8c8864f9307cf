#pragma once

#include "products/vesk/ui/Interaction.h"
#include "products/vesk/ui/obj/Animated.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

namespace vesk::ui::obj
{
// The on/off key bound to a switch parameter: a label, an eased lit bar under
// it and an optional caption line. It paints no art of its own. A key whose
// parameter the tree lacks stays unbound and disabled.
class SwitchKey : public juce::Component, public juce::SettableTooltipClient, public Animated, public InteractionGroup
{
public:
    // Rectangles in design pixels of the 1280 x 860 face.
    struct Spec
    {
        juce::String id, label, tip;
        juce::Rectangle<int> keyRect, captionRect;
    };

    SwitchKey (juce::AudioProcessorValueTreeState& tree, Spec spec);
    ~SwitchKey() override;

    std::function<void()> onChange;
    // Asked with the state a user toggle would write; true means the owner
    // handled it and nothing is written.
    std::function<bool (bool)> onToggleRequest;

    juce::Rectangle<int> layoutBounds;

    void setCaption (const juce::String&);
    void setDimmed (bool);
    bool isOn() const noexcept { return on; }
    bool isDimmed() const noexcept { return dimmed; }
    const juce::String& getCaption() const noexcept { return caption; }
    float getLevel() const noexcept { return level; }
    float targetLevel() const noexcept;
    const juce::String& getArtName() const noexcept { return artName; }

    bool advance (float elapsedMs) override;
    void settle() override;
    void abandon() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    // The bar's opacity for a level (dimmed bars at 0.35 of it).
    static float barOpacity (float level, bool dimmed);

private:
    void parameterChanged (float value);
    void toggle();
    juce::Rectangle<int> local (juce::Rectangle<int> r) const;

    juce::AudioProcessorValueTreeState& tree;
    Spec spec;
    juce::String artName, caption;
    float scale = 1.0f, level = 0.0f;
    bool on = false, dimmed = false, hovered = false, pressed = false;
    std::unique_ptr<juce::ParameterAttachment> attachment;
};
} // namespace vesk::ui::obj
