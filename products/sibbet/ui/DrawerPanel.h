#pragma once

#include "products/sibbet/ui/SibbetKnob.h"
#include "shared/ui/SegmentSelector.h"

#include <array>
#include <memory>

namespace sibbet::ui
{
// The drawer of secondary controls over the analyzer's lower right corner:
// THRESHOLD, LATENCY and DETECT selectors and six compact knobs, with the
// STORED marks kept up to date from the mode parameters.
class DrawerPanel : public juce::Component
{
public:
    static constexpr int designWidth = 500, designHeight = 172;

    explicit DrawerPanel (juce::AudioProcessorValueTreeState& state);
    ~DrawerPanel() override;

    // Which knobs are stored for the given modes (threshold mode, style,
    // latency mode, stereo mode in their own units).
    struct StoredMarks
    {
        bool offset = false, absThreshold = false, link = false;
    };
    static StoredMarks storedMarks (float thresholdMode, float style, float latencyMode, float stereoMode);

    // Ends every knob's gesture and open edit, in the drawer's order.
    void closeEditors();

    void updateStoredTags();

    // The selector thumbs' slide, one display frame.
    // One frame of the selectors' highlights; true while one slides.
    bool animate();

    enum KnobIndex
    {
        offsetKnob,
        absThresholdKnob,
        linkKnob,
        attackKnob,
        releaseKnob,
        senseKnob,
        numKnobs
    };
    SibbetKnob& knob (int index) { return *knobs[(size_t)index]; }
    vantor4::glass::SegmentSelector& selector (int index) { return *selectors[(size_t)index]; }

    void visibilityChanged() override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    std::array<std::unique_ptr<vantor4::glass::SegmentSelector>, 3> selectors;
    std::array<std::unique_ptr<SibbetKnob>, numKnobs> knobs;
    float thresholdModeValue = 0.0f, styleValue = 2.0f, latencyModeValue = 0.0f, stereoModeValue = 0.0f;
    std::array<std::unique_ptr<juce::ParameterAttachment>, 4> modeAttachments;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DrawerPanel)
};
} // namespace sibbet::ui
