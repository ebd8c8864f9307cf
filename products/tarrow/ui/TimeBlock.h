/*
 * Holds one engine's delay time control: the parameters it writes, the texts it shows and the
 * state of a running scrub. A scrub starts in mouseDown(), which stores where time and division
 * stood, goes on in mouseDrag(), which writes one of the two, and closes in endDrag(). Clicks,
 * taps, Return and menu choices go through beginEdit() first. That call can destroy the block, so
 * callers test its result before they touch a member again.
 */
#pragma once

#include "products/tarrow/ui/PressHook.h"
#include "products/tarrow/ui/TimeRules.h"
#include "shared/ui/GestureCoalescer.h"
#include "shared/ui/ParameterValueEntry.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <memory>

class SkerrowDelayAudioProcessor;

namespace skerrowui
{
// One engine's delay time: a readout the user scrubs, wheels or
// double-clicks, SYNC, TAP and REPITCH / FADE under it, and EDIT for an
// exact free time or a division menu. Texts follow the parameters on the
// next frame (tick), so automation from any thread only marks them dirty.
class TimeBlock : public juce::Component,
                  public juce::SettableTooltipClient,
                  private juce::AudioProcessorValueTreeState::Listener
{
public:
    TimeBlock (SkerrowDelayAudioProcessor& processor, int engine);
    ~TimeBlock() override;

    // The handler may delete this block, so code that calls it checks a SafePointer before going
    // on.
    std::function<void()> onInteraction;

    void finishPendingEdits();
    // One frame; true when it repainted.
    bool tick();
    void refresh();
    void openEdit();
    void toggleTimeMode();
    void tap (double nowMs);

    juce::Colour accent{ 0xffffa94d };
    void setAccent (juce::Colour c);

    const juce::String& getMainText() const noexcept { return mainText; }
    const juce::String& getSubText() const noexcept { return subText; }
    juce::Rectangle<int> getScrubArea() const noexcept { return scrubArea; }
    juce::TextButton& getSyncButton() noexcept { return syncButton; }
    juce::TextButton& getTapButton() noexcept { return tapButton; }
    juce::TextButton& getModeButton() noexcept { return modeButton; }
    juce::TextButton& getEditButton() noexcept { return editButton; }
    vantor4::ui::ParameterValueEntry* getEntry() noexcept { return entry.get(); }

    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void visibilityChanged() override;
    void enablementChanged() override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void focusLost (FocusChangeType) override;
    void resized() override;

private:
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void endDrag();
    void hideEntry();
    bool isSynced() const;
    int currentDivision() const;
    juce::RangedAudioParameter* wheelTarget() const;
    // Takes the parameter's own units, not 0..1: tap() passes milliseconds, the division menu
    // passes the index in the choice list.
    void setWithGesture (juce::RangedAudioParameter* p, float realValue);
    // Ends what is open and tells the owner; false when that destroyed the block.
    bool beginEdit();

    SkerrowDelayAudioProcessor& processor;
    const int engine;
    juce::String timeId, syncId, divisionId, modeId;
    juce::RangedAudioParameter *timeParam = nullptr, *syncParam = nullptr, *divisionParam = nullptr,
                               *modeParam = nullptr;
    std::atomic<float>*syncRaw = nullptr, *timeRaw = nullptr, *divisionRaw = nullptr, *modeRaw = nullptr;

    juce::TextButton editButton{ "EDIT" }, syncButton{ "SYNC" }, tapButton{ "TAP" }, modeButton{ "REPITCH" };
    std::unique_ptr<vantor4::ui::ParameterValueEntry> entry;
    std::unique_ptr<juce::ButtonParameterAttachment> syncAttachment;
    std::unique_ptr<PressHook> syncPress;
    vantor4::ui::WheelAccumulator wheel;
    vantor4::ui::GestureCoalescer coalescer;

    // Set when mouseDrag() opens a change gesture, so that each begin can be matched by one end.
    // The wheel reads them to see whether a scrub is still open.
    bool timeGestureOpen = false, divisionGestureOpen = false;
    juce::String mainText{ "1/4" }, subText;
    float shownEngineTime = 500.0f, dragStartTime = 500.0f;
    int dragStartDivision = 13;
    // Travel in pixels since the press, with Shift already weighed in per event; mouseDrag()
    // applies it to the start values, not to the current ones.
    float accumulated = 0.0f;
    // Offset from pressPoint at the last drag event; the next event counts only the difference.
    int lastDx = 0, lastDy = 0;
    juce::Point<int> pressPoint;
    // A press alone sets pressed; dragStarted follows once the pointer has moved 4 px on either
    // axis.
    bool pressed = false, dragStarted = false, hovered = false;
    timerules::TapTempo taps;
    std::atomic<bool> dirty{ true };

    juce::Rectangle<int> scrubArea;
    int captionHeight = 12, mainRowHeight = 34, subRowHeight = 13, buttonRowHeight = 26;
    float mainFontSize = 32.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TimeBlock)
};
} // namespace skerrowui
