/*
 * Declares a page that holds two lists of controls and shows one at a time. The overloads of add()
 * put controls into the lists during build(), and the frame's calls then reach them through the
 * lists or through the two pointer vectors.
 */
#pragma once

#include "products/vesk/ui/frame/PagePlate.h"
#include "products/vesk/ui/obj/Animated.h"
#include "products/vesk/ui/obj/IndexDial.h"
#include "products/vesk/ui/obj/KnobA.h"
#include "products/vesk/ui/obj/SlideSelector.h"
#include "products/vesk/ui/obj/SwitchKey.h"
#include "products/vesk/ui/obj/WordControls.h"
#include "products/vesk/ui/pages/PlateParts.h"

#include <array>
#include <vector>

class VeskAudioProcessor;

namespace vesk::ui::pages
{
// The Voice page: the arpeggiator, and how notes become voices (polyphony,
// glide, MPE, bend range, tuning and drift). No glass view of its own.
// Message thread.
class VoicePage : public frame::PagePlate
{
public:
    explicit VoicePage (VeskAudioProcessor& processor);
    ~VoicePage() override;

    // Accepts any number and clamps it to 0 or 1.
    void setView (int view);
    int getView() const noexcept { return shownView; }

    void refresh() override;
    bool advance (float elapsedMs) override;
    void settle() override;
    void setGlow (bool on) override;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void build();
    obj::SwitchKey& add (int view, obj::SwitchKey::Spec spec);
    obj::KnobA& add (int view, obj::KnobA::Spec spec);
    obj::IndexDial& add (int view, obj::IndexDial::Spec spec);
    obj::SlideSelector& add (obj::SlideSelector::Spec spec);
    static obj::KnobA::Spec secondary (const juce::String& id, const juce::String& caption, int cx, int top,
                                       const juce::String& tip);

    // Held by reference, so the processor must outlive the page.
    VeskAudioProcessor& processor;
    obj::WordTabs viewTabs;
    std::array<std::vector<PlacedControl>, 2> views;
    // Not owned: these point at controls held in views, so removing one there means removing it
    // here and in knobs.
    std::vector<obj::Animated*> animated;
    std::vector<obj::KnobA*> knobs;
    int shownView = 0;

    // Lets setView() notice that the page was deleted during its loop.
    JUCE_DECLARE_WEAK_REFERENCEABLE (VoicePage)
};
} // namespace vesk::ui::pages
