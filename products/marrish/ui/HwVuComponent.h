#pragma once

#include "shared/ui/KeptOpaquePicture.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>

namespace marrish::hw
{
// An analog needle meter of the sub level on a painted cream dial. The face
// is painted once per size and pixel scale; every 33 ms the needle eases a
// tenth of the way to the level's position and repaints when it moved.
class HwVuComponent : public juce::Component, public juce::SettableTooltipClient, private juce::Timer
{
public:
    explicit HwVuComponent (const std::atomic<float>& level);
    ~HwVuComponent() override;

    // The needle position 0..1 of a linear level: -23 dB rests, +3 dB is full scale.
    static float targetFor (float level);

    // One meter tick; true when it repainted.
    bool tick();

    // Its timer stops while the editor's frames rest.
    void setResting (bool resting);
    // From now on the editor's frames drive it (advance) and its own timer stays off.
    void followFrames();
    // One frame of elapsedMs: the ticks due by then, one every 33 ms; true when one repainted.
    bool advance (float elapsedMs);
    bool runsOwnTimer() const { return isTimerRunning(); }
    // Called when a tick repainted: the needle moves.
    std::function<void()> onMotion;

    // Draws the static dial at the component's size.
    void paintFace (juce::Graphics& g) const;

    float needle = 0.0f;
    int faceBuilds = 0;

    void paint (juce::Graphics& g) override;
    void resized() override;

    // The face as kept for drawing (tests).
    const vantor4::glass::KeptOpaquePicture& keptFace() const noexcept { return faceKept; }

private:
    void timerCallback() override;

    const std::atomic<float>& levelSource;
    juce::Image face;
    float faceScale = 0.0f;
    vantor4::glass::KeptOpaquePicture faceKept; // copied where opaque at one pixel per point
    float lastRepainted = -1.0f;
    bool framed = false;
    float dueMs = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HwVuComponent)
};
} // namespace marrish::hw
