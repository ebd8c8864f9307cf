/*
 * Declares the gallery's panel and the processor behind it, which is there because an
 * AudioProcessorValueTreeState has to belong to an AudioProcessor. The panel owns the parameters,
 * the look and the controls, and the order of its members decides that what is referred to
 * outlives what refers to it.
 */
#pragma once

#include "shared/processor/SilentProcessor.h"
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
class GalleryParameters : public talvane::SilentProcessor
{
public:
    GalleryParameters();

    const juce::String getName() const override { return "Kit Gallery"; }

    // Declared before the tree, which holds a pointer to it, so it is destroyed after the tree.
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

    // First among the members so that they are destroyed last: the attachments and entries below
    // refer to the parameters.
    GalleryParameters parameters;
    vantor4::glass::GlassLookAndFeel lookAndFeel;

    vantor4::ui::FeelSlider knob, fineKnob, disabledKnob, fader, columnFader;
    // Comes after the sliders, so the attachments detach while the sliders still exist.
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
