#pragma once

#include "shared/ui/hw/FilmStripKnob.h"
#include "shared/ui/hw/KeptFrame.h"

#include <functional>

namespace daskel::hw
{
// The panel's film-strip knob: 91 large or 61 small frames, the frame being
// the value's proportion of the range times 90 or 60 rounded half to even
// (frame 0 while locked). A locked knob takes no input and draws dimmed; a
// dormant one only dims (the faceplate shows its badge).
class FilmStripKnob : public talvane::hw::FilmStripKnob
{
public:
    explicit FilmStripKnob (bool hero);
    ~FilmStripKnob() override;

    // Receives the slider's text for its value after each change while the
    // knob is showing.
    std::function<void (const juce::String&)> onValueText;

    void setLocked (bool shouldBeLocked);
    bool isLocked() const noexcept { return locked; }

    void setDormant (bool shouldBeDormant, const juce::String& badge);
    bool isDormant() const noexcept { return dormant; }
    const juce::String& getBadge() const noexcept { return badge; }

    // Closes an open nudge gesture and finishes a drag in progress with its
    // last event as the release.
    void cancelPendingInteraction() { endInteraction(); }

    // The frame shown for the current value and state.
    int currentFrame() const;
    bool isHero() const noexcept { return hero; }

    void paint (juce::Graphics& g) override;

    // How many times a frame has been resampled into the kept picture.
    int frameResampleCount() const noexcept { return kept.resampleCount(); }
    bool keyPressed (const juce::KeyPress& key) override;
    void focusGained (FocusChangeType cause) override;
    void valueChanged() override;

private:
    const bool hero;
    bool locked = false, dormant = false;
    juce::String badge;

    // The shown frame resampled once for its size and sub-pixel place on the
    // target, then drawn at whole target pixels on every paint.
    talvane::hw::KeptFrame kept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilmStripKnob)
};
} // namespace daskel::hw
