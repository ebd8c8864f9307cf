#pragma once

#include "products/vesk/ui/frame/StripSlots.h"
#include "products/vesk/ui/obj/KnobA.h"

#include <array>

class VeskAudioProcessor;

namespace vesk::ui::frame
{
// The four macro knobs of the performance area, and the one place that
// decides what a macro is called and whether the sound routes it anywhere.
// The editor installs the knobs; the row paints pictures of empty slots only.
class MacroRow : public juce::Component
{
public:
    static constexpr int numMacros = 4;

    explicit MacroRow (VeskAudioProcessor& processor);
    ~MacroRow() override;

    // The title of macro i (0..3): the sound's macro name, else the name of
    // its first route's destination (at most 24 characters), else "Macro N".
    juce::String macroTitle (int i) const;
    bool isRouted (int i) const;
    // The unmuted route from macro i with the smallest slot, or an invalid tree.
    juce::ValueTree firstRoute (int i) const;

    // Slot i (clamped to 0..3) in the row's pixels.
    juce::Rectangle<int> slotBounds (int i) const;
    void setSlot (int i, std::unique_ptr<juce::Component> control, juce::Rectangle<int> design);
    juce::Component* slotControl (int i) const;

    // Re-reads titles and values; repaints once when any changed.
    void refresh();

    float getScale() const noexcept { return scale; }

    // Design rectangles of macro i (1x).
    static juce::Rectangle<int> defaultSlot (int i);
    static juce::Rectangle<int> wellRect (int i);
    static juce::Rectangle<int> knobRect (int i);
    static juce::Rectangle<int> titleRect (int i);
    static juce::Rectangle<int> valueRect (int i);

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    juce::Rectangle<int> local (juce::Rectangle<int> design) const;

    VeskAudioProcessor& processor;
    float scale = 1.0f;
    std::array<juce::String, numMacros> titles;
    std::array<int, numMacros> values{ -1, -1, -1, -1 };
    std::array<obj::KnobPicture, numMacros> pictures;
    std::array<StripSlot, numMacros> slots;

    JUCE_DECLARE_NON_COPYABLE (MacroRow)
};
} // namespace vesk::ui::frame
