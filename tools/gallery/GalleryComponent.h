#pragma once

#include "shared/ui/FeelSlider.h"
#include "shared/ui/FlatMeter.h"
#include "shared/ui/GlassLookAndFeel.h"
#include "shared/ui/ParameterValueEntry.h"
#include "shared/ui/SegmentSelector.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace talvane::gallery
{
// Holds the parameters the gallery's controls are bound to.
class GalleryParameters : public juce::AudioProcessor
{
public:
    GalleryParameters();

    const juce::String getName() const override { return "Kit Gallery"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    juce::UndoManager undo;
    juce::AudioProcessorValueTreeState tree;
};

// Every control of the interface kit in one window, bound to live parameters.
class GalleryComponent : public juce::Component, private juce::Timer
{
public:
    GalleryComponent();
    ~GalleryComponent() override;

    // One display frame: selector thumbs and meters.
    void advanceFrame();

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void timerCallback() override { advanceFrame(); }
    juce::RangedAudioParameter& param (const char* id);
    void addCaption (juce::Component& c, const juce::String& text);

    GalleryParameters parameters;
    vantor4::glass::GlassLookAndFeel lookAndFeel;

    vantor4::ui::FeelSlider knob, fineKnob, disabledKnob, fader, columnFader;
    std::vector<std::unique_ptr<juce::SliderParameterAttachment>> sliderAttachments;

    juce::TextButton plainButton{ "BYPASS" }, toggleButton{ "FREEZE" }, disabledButton{ "LOCKED" };
    juce::ComboBox combo;

    std::unique_ptr<vantor4::ui::ParameterValueEntry> entry, bareEntry;
    std::unique_ptr<vantor4::glass::SegmentSelector> rowSelector, columnSelector;
    vantor4::glass::FlatMeter meter{ "IN" }, tintedMeter{ "OUT" };

    juce::OwnedArray<juce::Label> captions;
    double phase = 0.0;
    juce::Label undoHint;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GalleryComponent)
};
} // namespace talvane::gallery
