#pragma once

#include "products/fennock/ui/FennockView.h"
#include "products/fennock/ui/LaneRack.h"
#include "products/fennock/ui/widgets/FennockKnob.h"
#include "products/fennock/ui/widgets/GroupChip.h"
#include "products/fennock/ui/widgets/ModeSwitch.h"
#include "shared/ui/editor/ValueWatch.h"

class FennockSummingAudioProcessor;

namespace fennock
{
// The page of a channel instance: mark, group chip and mode switch; the group
// rack; TONE, COMP and OUTPUT around a panel with the track name, its level
// and MUTE and SOLO.
class ChannelView : public FennockView
{
public:
    explicit ChannelView (FennockSummingAudioProcessor& processor);
    ~ChannelView() override;

    bool tick (float elapsedMs) override;
    bool hasNews() override;
    void refreshFromProcessor() override;
    bool finishInteraction() override;
    juce::Slider* primarySlider() override;
    void applyReveal() override;
    void paintBackdrop (juce::Graphics&) override;

    void paint (juce::Graphics&) override;
    void resized() override;

    // Panel layout for a panel rectangle: chip, readout, name box and buttons row.
    struct PanelLayout
    {
        juce::Rectangle<int> chip, readout, nameBox, mute, solo;
    };
    static PanelLayout layoutPanel (juce::Rectangle<int> panel);

    FennockSummingAudioProcessor& processor;
    LaneRack rack;
    widgets::ExactKnob toneKnob, compKnob, outputKnob;
    juce::TextButton muteButton{ "M" }, soloButton{ "S" };
    widgets::GroupChip groupChip;
    widgets::ModeSwitch modeSwitch;

    juce::Rectangle<int> panel, chip, readout, nameBox;
    juce::Rectangle<float> wells[3];
    juce::String lastLabel{ "THIS TRACK" }, shownName{ "THIS TRACK" };
    float shownLevelDb = -120.0f;
    vantor4::ui::ValueWatch published;
    int lastLevelTenths = -12000;

private:
    bool outputMayInteract() const;
    std::unique_ptr<juce::ButtonParameterAttachment> muteAttachment;
};
} // namespace fennock
