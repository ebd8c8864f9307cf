#pragma once

#include "products/vesk/ui/frame/ChromeButtons.h"
#include "products/vesk/ui/frame/VeskKeyboard.h"

namespace vesk::ui::frame
{
// The left cheek of the strip: which notes the computer keys play, and two
// glyph buttons that shift that range by an octave.
class OctaveCheek : public juce::Component
{
public:
    explicit OctaveCheek (VeskKeyboard& keyboard);
    ~OctaveCheek() override;

    // Text positions and button places from the current range text; dims the
    // button at an end of the octaves.
    void layout();

    ChromeGlyph& downButton() noexcept { return down; }
    ChromeGlyph& upButton() noexcept { return up; }

    // Where the range text starts and its baseline, in the cheek's pixels.
    juce::Point<float> rangeTextOrigin() const noexcept { return { (float)textX, (float)baseline }; }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    float scale() const;

    VeskKeyboard& keyboard;
    ChromeGlyph down, up;
    int textX = 0, baseline = 0;

    JUCE_DECLARE_NON_COPYABLE (OctaveCheek)
};
} // namespace vesk::ui::frame
