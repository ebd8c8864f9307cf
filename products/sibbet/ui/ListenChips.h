#pragma once

#include "products/sibbet/ui/ListenGesture.h"

#include <array>
#include <functional>
#include <memory>

namespace sibbet::ui
{
// One audition chip: a button that paints nothing and reports its press, its
// release (outside the chip; held longer than 300 ms), a cancel, and clicks
// from the keyboard or accessibility.
class ListenSegmentButton : public juce::Button
{
public:
    ListenSegmentButton (const juce::String& name, const juce::String& description);
    ~ListenSegmentButton() override;

    std::function<void()> onPress, onCancel, onKeyClick;
    std::function<void (bool releasedOutside, bool held)> onRelease;

    bool isPressed() const noexcept { return pressed; }

    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void visibilityChanged() override;
    void enablementChanged() override;
    void focusLost (FocusChangeType) override;
    void paintButton (juce::Graphics&, bool, bool) override {}

private:
    void cancel();

    juce::int64 downTime = 0;
    bool pressed = false, releasing = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ListenSegmentButton)
};

// The three audition chips BAND, VOICE and REMOVED on the `listen` parameter:
// a click latches, a hold is momentary, dragging off restores.
class ListenChips : public juce::Component, public juce::SettableTooltipClient
{
public:
    explicit ListenChips (juce::RangedAudioParameter& listen);
    ~ListenChips() override;

    const std::shared_ptr<ListenGesture>& getGesture() const noexcept { return gesture; }
    ListenSegmentButton& chip (int index) { return *chips[(size_t)index]; }
    int getListenIndex() const noexcept { return listenIndex; }

    void visibilityChanged() override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void showIndex (int index);

    std::shared_ptr<ListenGesture> gesture;
    juce::ParameterAttachment attachment;
    std::array<std::unique_ptr<ListenSegmentButton>, 3> chips;
    int listenIndex = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ListenChips)
};

// Lays three equal columns across a component: the last takes the rest.
juce::Rectangle<int> thirdColumn (int width, int height, int index);
} // namespace sibbet::ui
