#pragma once

#include "products/vesk/ui/frame/PagePlate.h"
#include "products/vesk/ui/glass/GlassEq.h"
#include "products/vesk/ui/obj/Animated.h"
#include "products/vesk/ui/obj/KnobA.h"
#include "products/vesk/ui/obj/SwitchKey.h"
#include "products/vesk/ui/obj/WordControls.h"
#include "products/vesk/ui/pages/PageSections.h"

#include <functional>
#include <memory>
#include <vector>

class VeskAudioProcessor;

namespace vesk::ui::pages
{
// The master effect rack on the plate: a row of the nine effect words in
// rack order, and for the chosen effect its on key, knobs, other controls, a
// one-line description and notes. While the EQ is chosen the page offers the
// EQ response display to the glass window.
class EffectsPage : public frame::PagePlate
{
public:
    // How a knob shows and reads its value.
    enum Kind
    {
        Percent = 0,
        Decibels,
        SignedDecibels,
        Frequency,
        Milliseconds,
        Seconds,
        Ratio,
        Count,
        Tone,
        Pan,
        Choice
    };

    // A caption painted under the controls while its condition holds.
    struct Note
    {
        juce::String text;
        juce::Rectangle<int> rect; // 1x design pixels
        int justification = juce::Justification::centred;
        std::function<bool()> condition; // empty: always
    };

    struct Section
    {
        juce::String caption;
        int captionWidth = 480;
        std::unique_ptr<obj::SwitchKey> onKey;
        std::vector<std::unique_ptr<obj::KnobA>> knobs;
        std::vector<PlacedControl> others;
        std::vector<Note> notes;
    };

    static constexpr int effectCount = 9;

    explicit EffectsPage (VeskAudioProcessor& processor);
    ~EffectsPage() override;

    void showEffect (int index);
    int getSelected() const noexcept { return selectedEffect; }
    bool isEffectOn (int index) const;
    bool isTriband() const;
    obj::KnobA* findKnob (int section, const juce::String& id) const;
    const Section& getSection (int index) const { return sections[(size_t)juce::jlimit (0, effectCount - 1, index)]; }
    // The notes of the chosen section that paint now.
    juce::StringArray shownNotes() const;

    obj::EffectWords& getEffectWords() noexcept { return words; }
    glass::GlassEq& getEq() noexcept { return eq; }

    void refresh() override;
    bool advance (float elapsedMs) override;
    void settle() override;
    void setGlow (bool) override;
    juce::Component* glassView() override;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void build();
    void buildEq();
    void buildCompressor();
    void buildSaturation();
    void buildModulation();
    void buildDelay();
    void buildReverb();
    void buildUtility();
    obj::KnobA::Spec spec (const juce::String& id, const juce::String& label, Kind kind, obj::KnobA::Size size,
                           int centreX, int topY, const juce::String& tooltip, bool bipolar) const;
    obj::KnobA& addKnob (Section& section, obj::KnobA::Spec knobSpec);
    obj::SwitchKey& addSwitch (Section& section, obj::SwitchKey::Spec keySpec);
    void setDelayTimeVisibility();
    float scaleNow() const;

    VeskAudioProcessor& processor;
    obj::EffectWords words;
    Section sections[effectCount];
    std::vector<obj::Animated*> animated;
    glass::GlassEq eq;
    obj::SwitchKey* dcKey = nullptr;
    int selectedEffect = 0;
    juce::int64 paintedNotes = -1; // selected effect and its notes shown, as last asked for

    JUCE_DECLARE_WEAK_REFERENCEABLE (EffectsPage)
};
} // namespace vesk::ui::pages
