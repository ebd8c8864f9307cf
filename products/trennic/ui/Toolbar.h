#pragma once

#include "products/trennic/ui/OptionsMenu.h"
#include "products/trennic/ui/ParameterHandles.h"
#include "products/trennic/ui/ToolbarControls.h"
#include "products/trennic/ui/ToolbarRules.h"
#include "shared/ui/editor/FrameStep.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

class CorlaAudioProcessor;

namespace corla::ui
{
// The strip across the top: brand mark, "TRENNIC", the preset box, then the settings chip, the output trim with
// its hairline meter, A·B, PRE·POST and BYPASS. It keeps no audio state: its controls are bound to parameters
// and to the processor's comparison slots.
class Toolbar : public juce::Component
{
public:
    Toolbar (CorlaAudioProcessor&, juce::AudioProcessorValueTreeState&, const ParameterHandles&);
    ~Toolbar() override;

    std::function<void()> onStateReplaced;
    std::function<void()> onDisplaySettingsChanged;
    std::function<void (juce::PopupMenu&)> onExtendOptionsMenu;

    // Asks whether to replace an existing preset file; the answer comes back through the callback.
    // Defaults to an alert; tests install their own.
    std::function<void (const juce::String& question, std::function<void (bool)> answer)> askToReplace;

    juce::File presetFolder; // the user preset folder; tests point it elsewhere

    void setScale (float s);
    float getScale() const noexcept { return scale; }
    void refresh();
    void refreshSlotDisplay();
    void refreshPresetButton();
    void toggleSlot();

    void showOptionsMenu();
    void showMonoFrequencyDialog();
    void finishMonoFrequencyDialog (int result);
    void showPresetMenu();
    void handlePresetMenuResult (int result, const juce::Array<juce::File>& files);
    void loadUserPreset (const juce::File&);
    void promptSavePreset();
    void finishSavePreset (int result);
    // Saves under a name, asking first when that file exists; false when it did not write (yet).
    bool savePreset (const juce::String& name);

    OptionsMenu& getOptions() noexcept { return options; }
    const toolbar::MeterBallistics& getMeter() const noexcept { return meter; }
    int getBarRenders() const noexcept { return barRenders; }
    void stepMeter(); // one 33 ms tick

    // The meter's 33 ms timer stops while the editor rests.
    void setResting (bool resting);
    // Its steps ride the editor's vertical blanks (nullptr: their own timer).
    void rideFrames (vantor4::ui::FramePacer* pacer) { meterClock.ride (pacer); }
    // Called when the meter moved.
    std::function<void()> onMotion;

    juce::TextButton presetButton;
    juce::Slider trimSlider;
    BarLabel trimReadout;
    MenuChip settingsChip;
    SegmentedSwitch slotSwitch{ "A", "B" };
    SegmentedSwitch tapSwitch{ "PRE", "POST" };
    BypassChip bypassChip;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void paintBar (juce::Graphics&) const;   // all but the meter's bars
    void paintMeter (juce::Graphics&) const; // the meter's bars over the bar
    // The meter's bar in the well: left, top, width and height.
    struct MeterBar
    {
        float x, y, width, height;
    };
    MeterBar meterBar() const noexcept;
    void updateTrimReadout();
    void applyFonts();
    void writePreset (const juce::String& name);

    float scale = 1.0f;
    juce::Image bar; // the bar under the meter, for this size, scale and layout
    float barScale = 0.0f;
    int barLogoX = 0;
    juce::Rectangle<int> barWell;
    int barRenders = 0;
    CorlaAudioProcessor& processor;
    juce::AudioProcessorValueTreeState& state;
    const ParameterHandles& handles;
    OptionsMenu options;
    juce::Image brandMark;
    juce::Label logoLabel;
    BarLabel outLabel;
    juce::Rectangle<int> outWell;
    toolbar::MeterBallistics meter;

    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> trimAttachment;
    std::unique_ptr<juce::ParameterAttachment> tapAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> bypassAttachment;
    std::unique_ptr<juce::AlertWindow> monoFrequencyDialog, savePresetDialog;
    vantor4::ui::FrameStep meterClock{ [this] { stepMeter(); } }; // last: no step follows the teardown
};
} // namespace corla::ui
