#pragma once

#include "products/fennock/ui/FennockView.h"
#include "products/fennock/ui/LaneRack.h"
#include "products/fennock/ui/widgets/FennockKnob.h"
#include "products/fennock/ui/widgets/GroupChip.h"
#include "products/fennock/ui/widgets/MeterCells.h"
#include "products/fennock/ui/widgets/ModeSwitch.h"
#include "products/fennock/ui/widgets/ModuleButtons.h"
#include "shared/services/presetmenu/PresetComboBox.h"
#include "shared/ui/editor/ValueWatch.h"

#include <array>
#include <memory>

class FennockSummingAudioProcessor;

namespace fennock
{
// The page of a bus instance: header (title, group chip, A/B, COPY, presets,
// mode), the TRACKS rack, the wells (ALL SATURATION, PHASE, LEVEL, MIX), the
// EQ section, PUSH with FLOOD, WIDTH, SPACE and OUTPUT, and the bus meter.
class BusView : public FennockView
{
public:
    explicit BusView (FennockSummingAudioProcessor& processor);
    ~BusView() override;

    bool tick (float elapsedMs) override;
    bool hasNews() override;
    bool finishInteraction() override;
    juce::Slider* primarySlider() override;
    void applyReveal() override;
    void paintBackdrop (juce::Graphics&) override;

    void paint (juce::Graphics&) override;
    void resized() override;

    // The rack height for a body height and lane count, and the give-back it
    // hands the EQ section.
    struct RackBudget
    {
        int rackHeight, giveBack;
    };
    static RackBudget rackBudget (int bodyHeight, int lanes);
    // The bus meter's size factor for a page size.
    static float meterScale (int width, int height);

    FennockSummingAudioProcessor& processor;
    LaneRack rack;
    widgets::ExactKnob allsatKnob, mixKnob;
    std::array<std::unique_ptr<widgets::ExactKnob>, 4> eqKnobs;
    widgets::ExactKnob pushKnob, widthKnob, spaceKnob, outputKnob;
    widgets::PhaseCell phaseCell;
    widgets::LevelCell levelCell;
    widgets::PushGlow pushGlow;
    widgets::BusMeter busMeter;
    std::array<widgets::ModulePower, 4> powers; // EQ, PUSH, SPACE, WIDTH
    widgets::FloodSwitch floodSwitch;
    widgets::GroupChip groupChip;
    widgets::ModeSwitch modeSwitch;
    juce::TextButton abButton{ "A" }, copyButton{ "COPY" };
    talvane::presets::UserPresetMenu userPresets;
    talvane::presets::PresetComboBox presetBox;

    std::array<juce::Rectangle<float>, 4> wellAreas;
    std::array<juce::Rectangle<float>, 8> dialWells;
    juce::Rectangle<float> eqHeader, eqPanel, pushPanel, meterPanel;
    bool multiBus = false;

private:
    void fillPresetBox();
    void syncShownPreset();
    std::vector<widgets::ExactKnob*> sectionKnobs();

    std::array<std::unique_ptr<juce::ButtonParameterAttachment>, 4> powerAttachments;
    std::unique_ptr<juce::ButtonParameterAttachment> floodAttachment;
    std::atomic<float>* floodValue = nullptr;

    float phaseTarget = 1.0f, levelTarget = -120.0f;
    int levelHold = 0, meterHold = 0;
    float leftTarget = -120.0f, rightTarget = -120.0f, readoutTarget = -120.0f;
    float glowTarget = 0.0f, floodTarget = 0.0f;
    float publishedWarm = -1.0f, publishedFlood = -1.0f;
    int lastLaneCount = -1;
    vantor4::ui::ValueWatch published;
    int lastProgram = -1, lastRestoreCount = -1, lastSelectCount = -1;
};
} // namespace fennock
