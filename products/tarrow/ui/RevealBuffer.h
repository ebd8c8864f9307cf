#pragma once

#include "shared/ui/ComponentPicture.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace skerrowui
{
// A component's picture kept between paints, as JUCE's own buffer
// (setBufferedToImage) keeps it, that outlasts the opening reveal: a change
// of the component's alpha or transform repaints the component, and JUCE's
// buffer is then drawn again whole, everything in it included, on every
// frame of the reveal. Changes made through hold() only repaint where the
// component shows, where the kept picture is drawn at the new alpha and place.
class RevealBuffer : public juce::CachedComponentImage
{
public:
    explicit RevealBuffer (juce::Component& owner) : owner (owner), picture (owner) {}

    // Runs change (the owner's new alpha or transform) keeping the picture.
    template <typename Change> void hold (Change&& change)
    {
        held = true;
        change();
        held = false;
    }

    // How many times the picture was drawn (for tests).
    int renders() const noexcept { return picture.renders(); }

    void paint (juce::Graphics&) override;
    bool invalidateAll() override;
    bool invalidate (const juce::Rectangle<int>& area) override;
    void releaseResources() override
    {
        picture.release();
        scratch = {};
    }

private:
    juce::Component& owner;
    vantor4::glass::ComponentPicture picture;
    juce::Image scratch;
    bool held = false;
};
} // namespace skerrowui
