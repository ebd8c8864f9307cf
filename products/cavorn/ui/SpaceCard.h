#pragma once

#include "products/cavorn/CavornParameters.h"
#include "products/cavorn/ui/ExactKnob.h"
#include "shared/ui/CoordinatedSelector.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace cavorn::ui
{
struct CardKnobRow;

// The panel of space-dependent controls: a TEXTURE page (diffusion,
// modulation, early/late) and, in the CAVORN space only, a CAVORN page with
// the pitched regeneration layer. Switching pages never changes sound.
class SpaceCard : public juce::Component
{
public:
    static constexpr int numKnobs = 7;

    enum class Page
    {
        texture,
        cavorn
    };

    explicit SpaceCard (juce::AudioProcessorValueTreeState& state);
    ~SpaceCard() override;

    // Asked before a card control takes input, with the card knob about to
    // take it (or none); false refuses the input.
    std::function<bool (ExactKnob*)> beforeInteraction;
    std::function<bool()> mayInteract;

    // Shows a space's controls; values outside the spaces are clamped to them.
    void setSpace (int space);
    void showPage (Page page);
    bool settleOthers (ExactKnob* except);
    void settle();

    void paint (juce::Graphics&) override;
    void resized() override;
    void visibilityChanged() override;

    std::vector<std::unique_ptr<ExactKnob>> knobs; // DIFFUSION .. EARLY / LATE, then REGEN SEND .. REGEN TONE
    std::unique_ptr<vantor4::ui::CoordinatedSelector> intervalSelector; // none without the interval parameter
    float scale = 1.0f;

private:
    void addKnob (const CardKnobRow& row);
    void updatePage();

    juce::AudioProcessorValueTreeState& state;
    juce::TextButton textureTab, cavornTab;
    std::optional<Space> space; // none until the first setSpace
    bool cavornPageShown = false;
    bool settling = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpaceCard)
};
} // namespace cavorn::ui
