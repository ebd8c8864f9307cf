#pragma once

#include "shared/ui/ComponentPicture.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace mbcui
{
// JUCE's buffer of setBufferedToImage, drawn the same way, whose picture at
// full opacity and one pixel per unit is blended into the window's image by
// rows with the renderer's own arithmetic (the kit's blendLayerAt) rather
// than pixel by pixel: the same pixels. Set with setCachedComponentImage;
// message thread.
class BlendedBuffer : public juce::CachedComponentImage
{
public:
    explicit BlendedBuffer (juce::Component& owner);

    void paint (juce::Graphics&) override;
    bool invalidateAll() override;
    bool invalidate (const juce::Rectangle<int>&) override;
    void releaseResources() override;

    // How many times the picture was drawn into (whole or in part).
    int pictureRenders() const noexcept { return picture.renders(); }

private:
    juce::Component& owner;
    vantor4::glass::ComponentPicture picture;
};
} // namespace mbcui
