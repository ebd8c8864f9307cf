#pragma once

#include "shared/ui/FeelSpec.h"
#include "shared/ui/MillisecondClock.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace vantor4::ui
{
// The slider base of every knob and fader: fine drag by a factor, reset
// click, drag snapping with a detent, and grid nudges (wheel, arrow keys)
// that the host sees as one gesture per burst.
class FeelSlider : public juce::Slider, public juce::Timer
{
public:
    FeelSlider() = default;
    ~FeelSlider() override;

    void setFeel (const FeelSpec& spec);

    // Moves the value steps grid steps inside one gesture that closes after
    // nudgeIdleMs without a nudge.
    void nudge (int steps, bool fine);

    // Announces a user interaction; false when the slider is gone or disabled afterwards.
    bool beginInteraction (bool endNudge);

    void endNudgeGesture();

    // Replaces the millisecond counter used for nudge timing.
    void setClock (MillisecondClock newClock) { clock = std::move (newClock); }

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void startedDragging() override;
    double snapValue (double attemptedValue, DragMode dragMode) override;
    void timerCallback() override;

    std::function<void()> onInteraction;
    FeelSpec feel;
    WheelAccumulator wheel;

protected:
    // Marks the slider as running its own call into JUCE's slider code.
    class InteractionGuard
    {
    public:
        explicit InteractionGuard (FeelSlider& s) : slider (&s), saved (s.inInteraction) { s.inInteraction = true; }

        ~InteractionGuard()
        {
            if (auto* s = slider.getComponent())
                s->inInteraction = saved;
        }

    private:
        juce::Component::SafePointer<FeelSlider> slider;
        bool saved;
    };

    juce::Point<float> dragPosition;
    juce::Point<float> lastMousePosition;
    bool fineActive = false;
    std::unique_ptr<juce::Slider::ScopedDragNotification> nudgeDrag;
    bool openingNudge = false;
    bool inBeginInteraction = false;
    bool inInteraction = false;
    juce::uint32 lastNudgeMs = 0;
    juce::uint32 nudgeIdleMs = 400;
    juce::int64 lastWheelEventTime = 0;

private:
    MillisecondClock clock = systemMillisecondCounter;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FeelSlider)
};
} // namespace vantor4::ui
