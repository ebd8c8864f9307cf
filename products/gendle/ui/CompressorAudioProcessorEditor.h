#pragma once

#include "products/gendle/ui/CompLookAndFeel.h"
#include "products/gendle/ui/GrDisplay.h"
#include "products/gendle/ui/PrecisionKnob.h"
#include "products/gendle/ui/PushRow.h"
#include "products/gendle/ui/RotarySelector.h"
#include "products/gendle/ui/WordRow.h"
#include "shared/services/presetmenu/PresetComboBox.h"
#include "shared/services/presetmenu/UserPresetMenu.h"
#include "shared/ui/FlatMeter.h"
#include "shared/ui/SegmentSelector.h"
#include "shared/ui/editor/ColourFade.h"
#include "shared/ui/editor/FramePacer.h"
#include "shared/ui/editor/ParameterWatch.h"
#include "shared/ui/editor/RendererPreference.h"
#include "shared/ui/editor/Reveal.h"
#include "shared/ui/editor/RevealLayer.h"
#include "shared/ui/editor/ShortcutDispatch.h"
#include "shared/ui/editor/TooltipHost.h"
#include "shared/ui/editor/ValueWatch.h"

#include <juce_audio_processors/juce_audio_processors.h>

class CompressorAudioProcessor;

// The Gendle Compressor's window: a header (brand, mode words, presets,
// BYPASS, options), the gain-reduction display with the level meters and a
// floating strip of the current mode's knobs, and a footer with the sidechain
// and link knobs and the switches. One frame clock drives the animations,
// the display and the polling of mode, presets and state.
//
// The controls are public for the frame, layout and text files and the tests.
class CompressorAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    // Divider lines between the strip's knob groups.
    class FloatingBar : public juce::Component
    {
    public:
        FloatingBar();
        void paint (juce::Graphics&) override;

        std::vector<float> dividers;
        float top = 0.0f, bottom = 0.0f;
    };

    static constexpr int defaultWidth = 1000, defaultHeight = 640;
    static constexpr int minWidth = 840, minHeight = 540, maxWidth = 1600, maxHeight = 980;

    explicit CompressorAudioProcessorEditor (CompressorAudioProcessor&);
    ~CompressorAudioProcessorEditor() override;

    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;

    void applyMode();
    void applyAccent (juce::Colour accent);
    void applyReveal();
    // The controls of reveal group 0 (header), 1 (meters) or 2 (strip and footer); the display fades itself.
    std::vector<juce::Component*> revealGroup (int group);
    void refreshModeTexts();
    void installValueTexts();
    void installTimeTexts();
    void applyStaticTooltips();
    void buildShortcuts();
    void frameTick (float elapsedMs);
    // Whether frames run: the editor visible in a showing window, which frames
    // ask through showingCheck (isShowing when empty) at most every
    // ShowingForFrames::interval seconds of frameClock.
    bool showsForFrame();
    std::function<double()> frameClock = &vantor4::ui::FrameWatchdog::clockSeconds;
    std::function<bool()> showingCheck;
    // Whether a parameter, a level or the shown program changed since asked last.
    bool hasNews();
    void syncPresetName();
    void setMode (int index);
    void toggleBypass();
    void showShortcutSheet();
    void showOptionsMenu();
    void layoutStrip (juce::Rectangle<int> area, float scale);
    // Ends every open gesture and edit: knobs, threshold box, line and wheel.
    void cancelAllInteractions();

    // The interface scale for a window size: min(h / 640, w / 1000) in 0.72..1.35.
    static float scaleFor (int width, int height);
    // The light accent of a mode colour.
    static juce::Colour lightAccentOf (juce::Colour colour);
    static juce::Colour modeColour (int mode);

    CompressorAudioProcessor& compressor;
    compui::CompLookAndFeel lookAndFeel;
    vantor4::ui::TooltipHost tooltipHost;
    vantor4::ui::RendererPreference rendererPreference;
    vantor4::glass::SegmentSelector modeSegments;
    talvane::presets::UserPresetMenu presetMenu;
    talvane::presets::PresetComboBox presetBox;
    juce::TextButton bypassButton{ "BYPASS" }, optionsButton{ "..." };
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> bypassAttachment;
    compui::GrDisplay grDisplay;
    std::unique_ptr<vantor4::ui::ParameterValueEntry> thresholdEntry;
    vantor4::glass::FlatMeter inputMeter{ "IN" }, outputMeter{ "OUT" };
    FloatingBar floatingBar;
    compui::PrecisionKnob inputKnob, thresholdKnob, peakReductionKnob, ratioKnob, kneeKnob, attackKnob, releaseKnob,
        mixKnob, outputKnob;
    vantor4::glass::SegmentSelector fetRatioSegments;
    gendskin::PushRow modePushRow;
    gendskin::WordRow modeWordRow, fetRatioWordRow;
    gendskin::RotarySelector fetRatioRotary;
    compui::PrecisionKnob scHpfKnob, linkKnob;
    juce::TextButton extScButton{ "EXT SC" }, listenButton{ "LISTEN" }, autoGainButton{ "AUTO GAIN" },
        autoReleaseButton{ "AUTO REL" };
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> extScAttachment, listenAttachment,
        autoGainAttachment, autoReleaseAttachment;
    vantor4::ui::ShortcutDispatch shortcuts{ *this };
    vantor4::ui::FeelSpec thresholdFeel;
    std::unique_ptr<juce::ParameterAttachment> thresholdAttachment;
    vantor4::ui::GestureCoalescer thresholdCoalescer;
    bool thresholdDragging = false;

    std::atomic<float>* modeValue = nullptr;
    std::atomic<float>* bypassValue = nullptr;
    std::atomic<float>* thresholdValue = nullptr;
    std::atomic<float>* autoReleaseValue = nullptr;
    std::atomic<float>* fetRatioValue = nullptr;

    int lastMode = -1;
    bool fetAllShown = false;
    int shownProgram = 0;
    int stateSerialSeen = 0, programSerialSeen = 0;
    float uiScale = 1.0f;
    // The meters and the display step their levels every frame and show them on the same frames,
    // levelRate times a second.
    static constexpr int levelRate = 30;
    float levelWaitMs = 0.0f; // since the levels were last shown
    vantor4::glass::Reveal reveal;
    vantor4::glass::ColourFade accentFade;
    juce::Rectangle<int> headerBounds, footerBounds, stripBounds;
    // The parameters the frames follow (mode, release enable, display, threshold box); the controls follow
    // the others by themselves.
    vantor4::ui::ParameterWatch parameterWatch{ processor,
                                                { "mode", "autoRelease", "bypass", "threshold", "fetRatio" } };
    vantor4::ui::ValueWatch published;
    // While the reveal runs, each group's controls are drawn from one picture.
    std::array<vantor4::glass::RevealLayer, 3> revealLayers;
    vantor4::ui::ShowingForFrames showingForFrames;
    vantor4::ui::FramePacer framePacer{ *this };

private:
    void wireThresholdDisplay();
    void cancelThresholdEntry();
    std::array<compui::PrecisionKnob*, 9> mainKnobs();
    std::array<compui::PrecisionKnob*, 11> allKnobs();
    int currentMode() const;
    int currentFetRatio() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CompressorAudioProcessorEditor)
};
