#pragma once

#include "products/vesk/ui/frame/PagePlate.h"
#include "products/vesk/ui/obj/Animated.h"
#include "products/vesk/ui/obj/KnobA.h"
#include "products/vesk/ui/obj/SlideSelector.h"
#include "products/vesk/ui/obj/SwitchKey.h"
#include "products/vesk/ui/obj/WordControls.h"
#include "products/vesk/ui/pages/PlateParts.h"

#include <array>
#include <vector>

class VeskAudioProcessor;

namespace vesk::ui::obj
{
class IndexDial;
}

namespace vesk::ui::pages
{
// The Output page: the end of the chain (soft clip, the CPU governor, the
// master level and quality), the sub oscillator and the noise source, one
// view each. No glass view of its own. Message thread.
class OutputPage : public frame::PagePlate
{
public:
    explicit OutputPage (VeskAudioProcessor& processor);
    ~OutputPage() override;

    void setView (int view);
    int getView() const noexcept { return shownView; }

    void refresh() override;
    bool advance (float elapsedMs) override;
    void settle() override;
    void setGlow (bool on) override;

    void paint (juce::Graphics&) override;
    void resized() override;

    // The governor caption's poll interval while the Output view shows.
    static constexpr float governorPollMs = 300.0f;

private:
    void build();
    obj::SwitchKey& add (int view, obj::SwitchKey::Spec spec);
    obj::KnobA& add (int view, obj::KnobA::Spec spec);
    obj::SlideSelector& add (int view, obj::SlideSelector::Spec spec);
    void add (int view, std::unique_ptr<obj::IndexDial> dial);
    bool isOn (const juce::String& id) const;

    VeskAudioProcessor& processor;
    obj::WordTabs viewTabs;
    std::array<std::vector<PlacedControl>, 3> views;
    std::vector<obj::Animated*> animated;
    std::vector<obj::KnobA*> knobs;
    int shownView = 0;
    int lastGovernorState = -1;
    float governorPoll = 0.0f;

    JUCE_DECLARE_WEAK_REFERENCEABLE (OutputPage)
};
} // namespace vesk::ui::pages
