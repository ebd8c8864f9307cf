#pragma once

#include "products/vesk/ui/frame/StripSlots.h"
#include "products/vesk/ui/obj/KnobA.h"

#include <array>

class VeskAudioProcessor;

namespace vesk::ui::frame
{
// The output meter's state; the editor's frame tick moves it.
struct OutMeter
{
    float meterLevel = 0.0f; // 0..1
    float meterHold = 0.0f;  // 0..1
    float holdMs = 0.0f;
    int levelSteps = 0; // 0..88
    int holdSteps = 0;  // 0..88
};

// One display frame of the meter for an output level in dB: -48 dB and below
// is empty, 0 dB full; 10 ms attack, 300 ms release; the hold mark stays 1 s,
// then falls one full scale per 1.5 s. True when a step count changed.
bool stepOutMeter (OutMeter& meter, float levelDb, float ms);

// True when the meter shows no step of level or hold: silence keeps it so,
// only a level above its floor moves it again.
inline bool outMeterSettled (const OutMeter& meter) noexcept
{
    return meter.levelSteps == 0 && meter.holdSteps == 0;
}

// The right cheek of the strip: the master output knob (installed by the
// editor) and the pair of output level bars.
class OutCheek : public juce::Component
{
public:
    explicit OutCheek (VeskAudioProcessor& processor);
    ~OutCheek() override;

    // Slot 0 takes the output knob; slot 1 (a level display) stays empty.
    void setSlot (int index, std::unique_ptr<juce::Component> control, juce::Rectangle<int> design);
    juce::Rectangle<int> slotBounds (int index) const;
    juce::Component* slotControl (int index) const;

    // Re-reads the output value text; repaints when it changed.
    void refresh();

    // The frame tick: moves the meter and repaints the bars when a step changed.
    void feedMeter (float levelDb, float ms);
    const OutMeter& meter() const noexcept { return meterState; }

    // The bars' repaint area in the cheek's pixels.
    juce::Rectangle<int> meterArea() const;

    // The value text as shown: "-0.0 dB" reads 0.0, every "-" the true minus.
    static std::pair<juce::String, juce::String> shownOutText (const juce::String& valueText);

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    juce::Rectangle<int> local (juce::Rectangle<int> design) const;
    void paintBars (juce::Graphics& g);

    VeskAudioProcessor& processor;
    juce::String outText;
    OutMeter meterState;
    obj::KnobPicture picture;
    std::array<StripSlot, 2> slots;
    float scale = 1.0f;

    JUCE_DECLARE_NON_COPYABLE (OutCheek)
};
} // namespace vesk::ui::frame
