#pragma once

#include "ExactKnob.h"
#include "shared/ui/CoordinatedSelector.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <vector>

// The panel of space-dependent controls: a TEXTURE page (diffusion,
// modulation, early/late) and, in the CAVORN space only, a CAVORN page with
// the pitched regeneration layer. Switching pages never changes sound.
class SpaceCard : public juce::Component
{
public:
    static constexpr int numKnobs = 7;

    explicit SpaceCard (juce::AudioProcessorValueTreeState& state);
    ~SpaceCard() override;

    std::function<bool (cavorn::ui::ExactKnob*)> beforeInteraction;
    std::function<bool()> mayInteract;

    void setSpace (int space);
    void showPage (int page);
    bool settleOthers (cavorn::ui::ExactKnob* except);
    void settle();

    int getSpace() const noexcept { return space; }
    bool isCavornPageShown() const noexcept { return cavornPageShown; }
    juce::TextButton& getTextureTab() noexcept { return textureTab; }
    juce::TextButton& getCavornTab() noexcept { return cavornTab; }

    void paint (juce::Graphics&) override;
    void resized() override;
    void visibilityChanged() override;

    std::vector<std::unique_ptr<cavorn::ui::ExactKnob>> knobs;
    std::unique_ptr<vantor4::ui::CoordinatedSelector> intervalSelector; // none without "cavornInterval"
    float scale = 1.0f;

private:
    void addKnob (const juce::String& parameterID, const juce::String& caption, double defaultValue,
                  const vantor4::ui::FeelSpec& feel, const juce::String& unit, const juce::String& tooltip);
    void updatePage();

    juce::AudioProcessorValueTreeState& state;
    juce::TextButton textureTab, cavornTab;
    int space = -1;
    bool cavornPageShown = false;
    bool settling = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpaceCard)
};
