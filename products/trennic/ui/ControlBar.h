#pragma once

#include "products/trennic/ui/CompactChoice.h"
#include "products/trennic/ui/ControlBarWidgets.h"
#include "products/trennic/ui/ParameterHandles.h"
#include "shared/ui/editor/FrameStep.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

namespace corla::ui
{
// The floating plate that edits the selected band in full: its number and ON, SOLO and DYN switches, a close
// button, EQ and DYNAMICS tabs, and per page the shape and placement tiles with FREQ, GAIN and Q or SLOPE, or
// the THR, RNG, ATK and REL knobs. A 66 ms timer follows the band however its parameters change.
class ControlBar : public juce::Component, public juce::SettableTooltipClient
{
public:
    using Knob = ControlBarKnob;
    using ValueLabel = ControlBarValueLabel;
    using CoordinatedSlider = ControlBarSlider;
    class ShapeSelector : public CompactChoice
    {
        using CompactChoice::CompactChoice;
    };
    class ChannelSelector : public CompactChoice
    {
        using CompactChoice::CompactChoice;
    };

    // A plate switch that runs beforeClick ahead of its attachment's write (and of its onClick after it).
    struct PlateToggle : public juce::ToggleButton
    {
        std::function<void()> beforeClick;
        void clicked() override
        {
            if (beforeClick)
                beforeClick();
        }
    };

    enum KnobIndex
    {
        freqKnob,
        gainKnob,
        widthKnob,
        thresholdKnob,
        rangeKnob,
        attackKnob,
        releaseKnob,
        numKnobs
    };

    ControlBar (juce::AudioProcessorValueTreeState&, const ParameterHandles&, juce::UndoManager*);
    ~ControlBar() override;

    std::function<void()> onContentChanged;
    std::function<void()> onClose;
    std::function<void()> onPlacementTick;
    std::function<void (juce::Point<int>)> onDragTo;
    std::function<void()> onResetPlacement;
    std::function<void (int)> setSoloBand;
    std::function<int()> getSoloBand;

    void setBand (int band);
    void setUiScale (float s);
    static int preferredWidth (float scale) { return juce::roundToInt (416.0f * scale); }
    static int preferredHeight (float scale) { return juce::roundToInt (128.0f * scale); }
    void cancelInteractions();
    bool isInteracting() const;
    void showPage (bool dynamics);
    void tick() { timerCallback(); } // one 66 ms step
    // Its timers (its own and its selectors') stop while the editor rests.
    void setResting (bool resting);
    // Its steps ride the editor's vertical blanks (nullptr: their own timer).
    void rideFrames (vantor4::ui::FramePacer* pacer) { stepClock.ride (pacer); }

    int band = -1;
    bool isDynamicsPage() const noexcept { return dynamicsPage; }
    bool isPassShapeShown() const noexcept { return passShape; }
    Knob& knob (int index) noexcept { return knobs[(size_t)index]; }
    juce::Label& getBandLabel() noexcept { return bandLabel; }
    juce::ToggleButton& getOnButton() noexcept { return onButton; }
    juce::ToggleButton& getSoloButton() noexcept { return soloButton; }
    juce::ToggleButton& getDynButton() noexcept { return dynButton; }
    juce::TextButton& getEqTab() noexcept { return eqTab; }
    juce::TextButton& getDynamicsTab() noexcept { return dynamicsTab; }
    juce::TextButton& getCloseButton() noexcept { return closeButton; }
    ShapeSelector& getShapeSelector() noexcept { return *shapeSelector; }
    ChannelSelector& getChannelSelector() noexcept { return *channelSelector; }
    juce::Colour bandAccent() const;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    bool hitTest (int x, int y) override;
    // The part of the bar its plate covers opaquely (all but the chamfered
    // corners and the anti-aliased rim), in its own coordinates.
    juce::Rectangle<int> opaqueArea() const;
    // All the bar hides opaquely: the plate but its chamfered corners and the
    // two rim pixels along its edges, in its own coordinates.
    juce::RectangleList<int> coveredArea() const;
    void paint (juce::Graphics&) override;
    int getPlateRenders() const noexcept { return plateRenders; }
    void resized() override;

private:
    void timerCallback();
    void setupKnob (Knob&, const juce::String& caption, const juce::String& undoName);
    void configureKnobs();
    void bindKnob (Knob&, const juce::String& suffix);
    void configureWidthKnob();
    bool isPassShape() const;
    bool bandHasGain() const;
    int activeBandsBefore() const;
    void setControlsVisible (bool);
    void placeKnob (Knob&, int x, int width, int top, int size, bool visible);
    void enableKnob (Knob&, bool enabled);
    bool finishKnob (Knob&); // false when the bar was deleted meanwhile
    void layOut();
    void writeBandParameter (const char* suffix, int index, const juce::String& undoName);
    void paintPlate (juce::Graphics&) const;

    void nameSwitchTransaction();
    bool switchParameterOn (const char* suffix) const;

    juce::AudioProcessorValueTreeState* state;
    const ParameterHandles* handles;
    juce::UndoManager* undoManager;
    int shownCount = 0;
    bool passShape = false, dynamicsOn = false, dynamicsPage = false, plateDragging = false;
    juce::Point<int> pressScreenPosition, positionAtPress;
    std::array<bool, 24> pageMemory{};
    float scale = 1.0f;
    juce::Image plate; // the plate at one pixel per unit, for this size, scale and page
    float plateScale = 0.0f;
    bool plateDynamicsPage = false;
    int plateRenders = 0;
    juce::String pendingSwitchName; // a user's click on ON or DYN, named once the attachment wrote it

    juce::Label bandLabel;
    PlateToggle onButton, dynButton;
    juce::ToggleButton soloButton;
    std::array<Knob, numKnobs> knobs;
    std::unique_ptr<ShapeSelector> shapeSelector;
    std::unique_ptr<ChannelSelector> channelSelector;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> onAttachment, dynAttachment;
    juce::TextButton eqTab, dynamicsTab, closeButton;
    vantor4::ui::FrameStep stepClock{ [this] { timerCallback(); } }; // last: no step follows the teardown
};
} // namespace corla::ui
