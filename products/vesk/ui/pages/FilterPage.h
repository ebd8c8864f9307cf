#pragma once

#include "products/vesk/ui/frame/PagePlate.h"
#include "products/vesk/ui/glass/GlassFilter.h"
#include "products/vesk/ui/obj/IndexDial.h"
#include "products/vesk/ui/obj/KnobA.h"
#include "products/vesk/ui/obj/SlideSelector.h"
#include "products/vesk/ui/obj/SwitchKey.h"
#include "products/vesk/ui/obj/WordControls.h"

#include <memory>
#include <vector>

class VeskAudioProcessor;

namespace vesk::ui::pages
{
// The Filter page: one of the two voice filters at a time (the view words),
// the routing and Split balance, the model with the knobs that belong to it,
// and the filter glass that draws the shown filter. Every control binds
// itself; the page only shows, hides, lights and dims them. Message thread only.
class FilterPage : public frame::PagePlate
{
public:
    // One filter's controls; the sets point into `knobs`.
    struct FilterControls
    {
        std::unique_ptr<obj::SwitchKey> onKey, followsNoteKey;
        std::unique_ptr<obj::IndexDial> modelDial;
        std::unique_ptr<obj::SlideSelector> slope;
        std::vector<std::unique_ptr<obj::KnobA>> knobs;
        std::vector<obj::KnobA*> classicSet, glassSet;

        // The knob bound to the filter's parameter with this suffix, or null.
        obj::KnobA* knob (const juce::String& suffix) const;
    };

    explicit FilterPage (VeskAudioProcessor& processor);
    ~FilterPage() override;

    void refresh() override;
    bool advance (float elapsedMs) override;
    void settle() override;
    void setGlow (bool) override;
    juce::Component* glassView() override { return &glass; }

    // Shows filter index 0 or 1 (clamped) and points the glass at it.
    void showFilter (int index);
    int shownFilter() const noexcept { return shown; }

    // Filter index's model, rounded: 0 SVF, 1 Ladder, 2 Comb, 3 Formant, 4 Glass.
    int modelOf (int index) const;

    // The captions the page paints for its current state, in paint order.
    juce::StringArray captions() const;

    obj::WordTabs& tabs() noexcept { return filterTabs; }
    obj::SlideSelector& routingSelector() noexcept { return *routing; }
    obj::KnobA& balanceKnob() noexcept { return *balance; }
    const FilterControls& controls (int index) const noexcept { return filters[index == 0 ? 0 : 1]; }
    glass::GlassFilter& filterGlass() noexcept { return glass; }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void build (int index);
    static obj::KnobA::Spec secondary (const juce::String& id, const juce::String& caption, int cx, int top,
                                       const juce::String& tip);
    void addKnob (FilterControls& c, obj::KnobA::Spec spec, bool inGlassSet, bool inClassicSet);
    float valueOf (const juce::String& id) const;

    VeskAudioProcessor& processor;
    obj::WordTabs filterTabs;
    std::unique_ptr<obj::SlideSelector> routing;
    std::unique_ptr<obj::KnobA> balance;
    std::unique_ptr<juce::ParameterAttachment> routingWatch;
    FilterControls filters[2];
    std::vector<obj::Animated*> animated;
    glass::GlassFilter glass;
    std::unique_ptr<juce::ParameterAttachment> modelWatches[2];
    int shown = 0;
    int paintedModel = -1; // the model whose captions were last asked for

    JUCE_DECLARE_WEAK_REFERENCEABLE (FilterPage)
};
} // namespace vesk::ui::pages
