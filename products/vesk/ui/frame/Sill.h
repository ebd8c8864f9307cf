#pragma once

#include "products/vesk/ui/frame/StripSlots.h"
#include "products/vesk/ui/obj/KnobA.h"
#include "products/vesk/ui/obj/SwitchPicture.h"

#include <array>

class VeskAudioProcessor;

namespace vesk::ui::frame
{
// The band of voice controls over the lower right of the plate: five slots
// the editor fills once (voice mode, Chord Glide, Clean Legato, glide time,
// glide curve). It lays them out at the face scale and paints a passive
// picture of any slot that is still empty from a cached copy of the values.
class Sill : public juce::Component
{
public:
    static constexpr int numSlots = 5;

    explicit Sill (VeskAudioProcessor& processor);
    ~Sill() override;

    // Slot 0..4; an empty design rectangle places the control at the slot's default.
    void setSlot (int index, std::unique_ptr<juce::Component> control, juce::Rectangle<int> design);
    juce::Rectangle<int> slotBounds (int index) const;
    juce::Component* slotControl (int index) const;
    static juce::Rectangle<int> defaultSlot (int index);

    // Re-reads the four voice values; repaints only when one changed.
    void refresh();

    float getScale() const noexcept { return scale; }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    juce::Rectangle<int> local (juce::Rectangle<int> design) const;
    void paintGlide (juce::Graphics& g);
    void paintVoiceMode (juce::Graphics& g);
    void paintSwitch (juce::Graphics& g, obj::SwitchPicture& cache, const juce::String& base, juce::Rectangle<int> key,
                      const juce::String& caption, bool on, float lit);

    VeskAudioProcessor& processor;
    float scale = 1.0f;
    obj::KnobPicture glidePicture;
    obj::SwitchPicture chordGlidePicture, cleanLegatoPicture;
    int voiceMode = -1;
    bool chordGlide = false, cleanLegato = false;
    juce::String glideText;
    std::array<StripSlot, numSlots> slots;

    JUCE_DECLARE_NON_COPYABLE (Sill)
};

// The plain switch key drawn when the switch art is missing.
void drawPlainSwitch (juce::Graphics& g, juce::Rectangle<float> key, const juce::String& caption, bool on, float lit);
} // namespace vesk::ui::frame
