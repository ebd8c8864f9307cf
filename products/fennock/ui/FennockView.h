#pragma once

#include "products/fennock/ui/widgets/GroupChip.h"
#include "shared/ui/KeptOpaquePicture.h"
#include "shared/ui/editor/Reveal.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class FennockSummingAudioProcessor;

namespace fennock
{
// The dimming overlay of a page: black at 0.45 × amount everywhere but a hole
// (the lane rack). Takes no clicks.
class RoomDimVeil : public juce::Component
{
public:
    RoomDimVeil();
    void paint (juce::Graphics&) override;

    float amount = 0.0f;
    juce::Rectangle<int> hole;
};

// The base of the channel and bus pages: a staged entrance, a backdrop
// rendered once per size, scale and accent, and dimming while a channel of
// the group is soloed. Message thread only.
class FennockView : public juce::Component
{
public:
    FennockView();
    ~FennockView() override;

    // Once per display frame, from the editor; true while anything on the
    // page moves or has yet to (a fade, a falling hold).
    virtual bool tick (float elapsedMs) = 0;
    // Whether anything the page shows from the processor or the group
    // changed since asked last; asked while the editor's frames rest.
    virtual bool hasNews() = 0;
    // A change made from outside the page (a peer began riding this trim).
    virtual void refreshFromProcessor() {}
    // Ends every open gesture, nudge and text entry; false when the page is gone.
    virtual bool finishInteraction() { return true; }
    virtual juce::Slider* primarySlider() { return nullptr; }
    // Applies the reveal's stage values to the children.
    virtual void applyReveal() = 0;
    // The page's own layers, painted into the cached backdrop.
    virtual void paintBackdrop (juce::Graphics&) {}

    // True while the reveal runs.
    bool advanceReveal (float elapsedMs);
    // True when the dimming moved.
    bool setDim (float amount);
    void renderBackdrop (juce::Colour accent, float centreX, float centreY);
    void drawBackdrop (juce::Graphics& g);

    // Stage k's progress and remaining travel as the pages use them.
    float stageProgress (int stage) const;
    float stageOffset (int stage) const;

    std::function<void (juce::PopupMenu&)> optionsMenu;
    vantor4::glass::Reveal reveal;
    RoomDimVeil veil;
    juce::Image backdrop;
    vantor4::glass::KeptOpaquePicture backdropKept; // its opaque runs copied at one pixel per point and full opacity
    float backdropScale = 1.0f;
    juce::Colour backdropAccent;
    float backdropCentreX = 0.0f, backdropCentreY = 0.0f;
    float dim = 0.0f;

protected:
    // The group chip's menu ends with the options section; a group picked
    // from a menu opened before the instance's slot changed (another group or
    // mode, or the slot released) is dropped.
    void connectGroupChip (widgets::GroupChip& chip, FennockSummingAudioProcessor& processor);
};
} // namespace fennock
