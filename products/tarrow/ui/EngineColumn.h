#pragma once

#include "products/tarrow/ui/DepthRail.h"
#include "products/tarrow/ui/PrecisionKnob.h"
#include "products/tarrow/ui/PressHook.h"
#include "products/tarrow/ui/SkerrowLookAndFeel.h"
#include "products/tarrow/ui/TimeBlock.h"
#include "shared/ui/SegmentSelector.h"
#include "shared/ui/editor/ColourFade.h"

#include <array>
#include <functional>
#include <memory>

class SkerrowDelayAudioProcessor;

namespace skerrowui
{
// The controls of one engine inside the floating bar: on, character and
// reverse on top; time block, FEEDBACK and the depth rail; four pages
// (MACHINE, FILTER, SPACE, OUT) of three slots; a hint line that says why a
// control is off. Controls that do nothing in the current routing, filter or
// echo length are disabled.
class EngineColumn : public juce::Component
{
public:
    enum Page
    {
        machine,
        filter,
        space,
        out,
        numPages
    };

    // The page knobs in order: AGE, DRIVE, FREQ, RES, DIFFUSE, PITCH, PAN, WIDTH, LEVEL.
    enum KnobIndex
    {
        age,
        drive,
        freq,
        res,
        diffuse,
        pitch,
        pan,
        width,
        level,
        numPageKnobs
    };

    EngineColumn (SkerrowDelayAudioProcessor& processor, int engine);
    ~EngineColumn() override;

    std::function<void()> onInteract;
    std::function<void()> onMouseDown;

    void showPage (int page);
    bool refreshHints();
    void setAccent (juce::Colour colour);
    // Ends every open edit of the column; false when the column went away.
    bool finishPendingEdits();
    // The engine's character colour: faded over 280 ms when animate is set, else at once.
    void fadeAccentTo (juce::Colour colour, bool animate);
    // One frame: selectors, rail, time block and the accent's fade.
    // One frame; true while anything in the column moves.
    bool advanceFrame (float deltaMs);
    void setFocused (bool focused);

    // The colour's channels moved toward white by 7/27: the column's second accent.
    static juce::Colour tintOf (juce::Colour c);

    int getCurrentPage() const noexcept { return currentPage; }
    bool isFocused() const noexcept { return focused; }
    const juce::String& getHintText() const noexcept { return hintText; }
    TimeBlock& getTimeBlock() noexcept { return timeBlock; }
    DepthRail& getDepthRail() noexcept { return *depthRail; }
    PrecisionKnob& getFeedbackKnob() noexcept { return *feedbackKnob; }
    PrecisionKnob& getPageKnob (int index) noexcept { return *pageKnobs[(size_t)index]; }
    juce::TextButton& getTab (int page) noexcept { return tabs[(size_t)page]; }
    juce::TextButton& getOnButton() noexcept { return onButton; }
    juce::TextButton& getNoiseButton() noexcept { return noiseButton; }
    juce::TextButton& getReverseButton() noexcept { return reverseButton; }
    vantor4::glass::SegmentSelector* getCharacterSelector() noexcept { return characterSelector.get(); }
    std::array<PrecisionKnob*, 10> allKnobs();
    std::array<juce::Component*, 16> dimmableParts();

    void mouseDown (const juce::MouseEvent&) override;
    void visibilityChanged() override;
    void enablementChanged() override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    SkerrowDelayAudioProcessor& processor;
    const int engine;
    skerrow::SkerrowLookAndFeel lookAndFeel;
    juce::Colour accent{ 0xffffa94d };
    vantor4::glass::ColourFade accentFade;

    juce::TextButton onButton, noiseButton{ "NOISE" }, reverseButton{ "REVERSE" };
    std::unique_ptr<PressHook> buttonPress;
    std::unique_ptr<juce::ButtonParameterAttachment> onAttachment, noiseAttachment, reverseAttachment;
    std::unique_ptr<vantor4::glass::SegmentSelector> characterSelector, filterSelector, pitchModeSelector;
    TimeBlock timeBlock;
    std::unique_ptr<PrecisionKnob> feedbackKnob;
    std::unique_ptr<DepthRail> depthRail;
    std::array<std::unique_ptr<PrecisionKnob>, numPageKnobs> pageKnobs;
    std::array<juce::TextButton, numPages> tabs;
    juce::Label hintLabel;
    juce::String hintText;

    int currentPage = 0;
    bool focused = true;
    int separatorY = 0, pageTop = 0, pageHeight = 0;
    std::atomic<float>*filterTypeRaw = nullptr, *routingRaw = nullptr, *characterRaw = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EngineColumn)
};
} // namespace skerrowui
