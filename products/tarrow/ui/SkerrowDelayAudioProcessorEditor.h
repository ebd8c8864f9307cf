#pragma once

#include "products/tarrow/SkerrowDelayAudioProcessor.h"
#include "products/tarrow/ui/EchoStageDisplay.h"
#include "products/tarrow/ui/EditorLayout.h"
#include "products/tarrow/ui/EngineColumn.h"
#include "products/tarrow/ui/PrecisionKnob.h"
#include "products/tarrow/ui/SkerrowLookAndFeel.h"
#include "shared/ui/SegmentSelector.h"
#include "shared/ui/editor/ColourFade.h"
#include "shared/ui/editor/FramePacer.h"
#include "shared/ui/editor/ParameterWatch.h"
#include "shared/ui/editor/PresetBar.h"
#include "shared/ui/editor/RendererPreference.h"
#include "shared/ui/editor/Reveal.h"
#include "shared/ui/editor/RevealLayer.h"
#include "shared/ui/editor/ShortcutDispatch.h"
#include "shared/ui/editor/TooltipHost.h"
#include "shared/ui/editor/ValueWatch.h"

#include <array>
#include <memory>
#include <vector>

// The delay's window: header (title, routing, presets by section with < and
// >, A, B, COPY, UNDO, REDO, BYPASS, options), the echo stage with the
// floating bar of the two engine columns over its lower part, and the global
// strip. One frame step drives every animation and follows what the host
// changed. Its parts live in one source file per concern: construction here,
// then the header and presets, the frame step, the keys, the layout and painting.
class SkerrowDelayAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit SkerrowDelayAudioProcessorEditor (SkerrowDelayAudioProcessor&);
    ~SkerrowDelayAudioProcessorEditor() override;

    // Ends every open gesture; false when the editor was destroyed on the way.
    bool finishPendingGestures();

    void stepPreset (int delta);
    void syncPresetBox();
    void syncSlotButtons();
    void activateSlot (bool slotB);
    void toggleSlot();
    void copySlot();
    void updateColumnFocus();
    void updateAccent (bool animate);
    void applyAccent (juce::Colour colour);
    void applyReveal();
    void showEnginePage (int page);
    void toggleBypass();
    void showShortcutSheet();
    void buildShortcuts();
    void showOptionsMenu();
    void applyReducedEffects (bool on);
    void focusEngine (int engine);
    void finishEngineEdits (int engine);

    void handleVBlank (double seconds);
    void tickFrame (float deltaMs);
    // Whether a frame runs: the editor and its parents visible, and the
    // window showing, which frames ask through showingCheck (isShowing when
    // empty) at most every showingCheckInterval seconds of frameClock.
    bool showsForFrame();
    std::function<double()> frameClock = &vantor4::ui::FrameWatchdog::clockSeconds;
    std::function<bool()> showingCheck;
    static constexpr double showingCheckInterval = vantor4::ui::ShowingForFrames::interval;
    // Whether a parameter, a readout, undo or the presets changed since asked last.
    bool hasNews();

    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;

    // The accent colour of an engine character (-1 and unknown: Studio's).
    static juce::Colour characterColour (int character);

    // What tests reach.
    const skerrowui::EditorLayout& getLayout() const noexcept { return layout; }
    skerrowui::EchoStageDisplay& getStage() noexcept { return stage; }
    skerrowui::EngineColumn& column (int engine) noexcept { return *columns[(size_t)engine]; }
    skerrowui::UtilityKnob& stripKnob (int index) noexcept { return *stripKnobs[(size_t)index]; }
    vantor4::ui::PresetBar::PresetBox& getPresetBox() noexcept { return presets.presetBox; }
    vantor4::ui::PresetBar& getPresets() noexcept { return presets; }
    juce::TextButton& getPreviousButton() noexcept { return previousButton; }
    juce::TextButton& getNextButton() noexcept { return nextButton; }
    juce::TextButton& getBypassButton() noexcept { return bypassButton; }
    juce::TextButton& getUndoButton() noexcept { return undoButton; }
    juce::TextButton& getRedoButton() noexcept { return redoButton; }
    vantor4::glass::SegmentSelector* getRoutingSelector() noexcept { return routing.get(); }
    double getMinimumFrameInterval() const noexcept { return framePacer.minimumInterval; }
    const vantor4::glass::Reveal& getReveal() const noexcept { return reveal; }
    // The header's (0) and the strip's (1) controls while the reveal runs.
    const vantor4::glass::RevealLayer& getRevealLayer (int group) const { return revealLayers[(size_t)group]; }
    juce::Colour getAccent() const { return accent.current(); }
    bool isShortcutSheetShowing() const noexcept { return keys.isSheetShowing(); }
    const vantor4::ui::ShortcutList& getShortcuts() const noexcept { return keys.shortcuts; }

    class FloatingBar : public juce::Component
    {
    public:
        FloatingBar();
        ~FloatingBar() override;
        void paint (juce::Graphics&) override;
        // The whole face drawn at once, shadow first (what paint keeps).
        void paintFace (juce::Graphics&) const;

    private:
        void paintShadow (juce::Graphics&) const;
        void paintBody (juce::Graphics&) const;
        // The shadow of a wide bar at one pixel per point into a clear face.
        bool paintShadowByEnds (juce::Image& face) const;

        // The bar's own picture (its blurred shadow costs a few milliseconds),
        // drawn once per size and scale: each control repainted on the bar
        // had it drawn again.
        juce::Image face;
        float faceScale = 0.0f;
    };

    // The preset box, A, B and COPY on the processor shell; with no user
    // preset shown the box shows the current program, whatever program the
    // shared cell last named (slot switches change the program, not the cell).
    class PresetControls : public vantor4::ui::PresetBar
    {
    public:
        using PresetBar::PresetBar;

    protected:
        void showFactoryProgram (int shownIndex, int currentProgram) override;
    };

private:
    void setUpHeader();
    void setUpStrip();
    void followHost();
    void coverStage();
    // What the reveal fades and moves.
    std::vector<juce::Component*> revealItems();
    // The header's (0) or the strip's (1) controls, drawn by one layer each.
    std::vector<juce::Component*> revealGroup (int group);

    SkerrowDelayAudioProcessor& processor;
    skerrow::SkerrowLookAndFeel lookAndFeel;
    vantor4::ui::RendererPreference rendererPreference;
    std::unique_ptr<vantor4::glass::SegmentSelector> routing;
    PresetControls presets; // the user preset menu, the preset box, A, B and COPY
    juce::TextButton previousButton{ "<" }, nextButton{ ">" }, undoButton{ "UNDO" }, redoButton{ "REDO" },
        bypassButton{ "BYPASS" }, optionsButton{ "..." };
    std::unique_ptr<juce::ButtonParameterAttachment> bypassAttachment;
    skerrowui::EchoStageDisplay stage;
    FloatingBar floatingBar;
    std::array<std::unique_ptr<skerrowui::EngineColumn>, 2> columns;
    std::array<std::unique_ptr<skerrowui::UtilityKnob>, skerrowui::EditorLayout::numStripKnobs> stripKnobs;
    juce::TextButton freezeButton{ "FREEZE" }, killDryButton{ "KILL DRY" }, lockButton{ "LOCK" };
    std::unique_ptr<juce::ButtonParameterAttachment> freezeAttachment, killDryAttachment, lockAttachment;
    std::array<int, 2> engineCharacter{ -1, -1 };
    std::array<std::atomic<float>*, 2> characterSources{};
    int frameCounter = 0;
    vantor4::ui::ShowingForFrames showingForFrames;
    vantor4::glass::Reveal reveal;
    std::array<vantor4::glass::RevealLayer, 2> revealLayers;
    vantor4::glass::ColourFade accent;
    skerrowui::EditorLayout layout;
    vantor4::ui::ShortcutDispatch keys{ *this };
    vantor4::ui::TooltipHost tooltipHost{ *this };

    // Last: the frame clock stops before anything it drives goes.
    vantor4::ui::ParameterWatch parameterWatch{ juce::AudioProcessorEditor::processor };
    vantor4::ui::ValueWatch published;
    vantor4::ui::FramePacer framePacer{ *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SkerrowDelayAudioProcessorEditor)
};
