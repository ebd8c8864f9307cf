#pragma once

#include "products/daskel/DaskelAudioProcessor.h"
#include "products/daskel/ui/DaskelLnf.h"
#include "products/daskel/ui/DeckRules.h"
#include "products/daskel/ui/FilmStripKnob.h"
#include "products/daskel/ui/FrameFeeds.h"
#include "products/daskel/ui/HwDock.h"
#include "products/daskel/ui/LatchPair.h"
#include "products/daskel/ui/PanelButtons.h"
#include "products/daskel/ui/ProcessorServices.h"
#include "products/daskel/ui/ScreenView.h"
#include "products/daskel/ui/ValueWell.h"
#include "shared/services/presetmenu/UserPresetMenu.h"
#include "shared/ui/KeptImageMemory.h"
#include "shared/ui/editor/FramePacer.h"
#include "shared/ui/editor/ParameterWatch.h"
#include "shared/ui/editor/RendererPreference.h"
#include "shared/ui/editor/ShortcutDispatch.h"
#include "shared/ui/editor/TooltipHost.h"
#include "shared/ui/editor/ValueWatch.h"

#include <array>
#include <functional>
#include <memory>

// The vocal chain's window: a hardware faceplate on a 1180 x 720 canvas
// scaled as a whole, with the header (mode, view, preset and options), the
// screen's place and the deck (BYPASS, MATCH A/B, six knobs with value wells
// bound to the macros in PLAY and to the shown stage in DESIGN). It pumps the
// processor's trace feed once a display frame and keeps the deck's dormant
// states and the preset name current on a slower timer. Split by concern:
// construction and layout here; the frame, the header, the deck and the
// faceplate in their own files.
class DaskelAudioProcessorEditor : public juce::AudioProcessorEditor, private juce::Timer
{
public:
    // The canvas every control sits on; it paints the cached faceplate, the
    // light spill and the mode readout.
    class Content : public juce::Component
    {
    public:
        explicit Content (DaskelAudioProcessorEditor& owner);
        ~Content() override;

        void paint (juce::Graphics& g) override;

        DaskelAudioProcessorEditor& editor;
        juce::Image faceplate;
        vantor4::glass::KeptImageMemory faceplateMemory; // the faceplate's pixels, kept across rebuilds
        float faceplateScale = 0.0f;
        bool faceplateDirty = true;
        int faceplateRenders = 0; // how often the cache was rendered

    private:
        JUCE_DECLARE_NON_COPYABLE (Content)
    };

    explicit DaskelAudioProcessorEditor (DaskelAudioProcessor& processor);
    ~DaskelAudioProcessorEditor() override;

    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    void resized() override;
    bool keyPressed (const juce::KeyPress& key) override;

    // The shortcut sheet, and the OPTIONS and PRESETS menus (built afresh on each click).
    void showShortcutSheet();
    juce::PopupMenu buildOptionsMenu();
    void showOptionsMenu();
    juce::PopupMenu buildPresetsMenu();
    void showPresetsMenu();
    void handlePresetsResult (int result);

    // True while the target profile is a factory chain's built-in target.
    bool referenceIsFactoryTarget();

    // One display frame.
    void frameUpdate (float elapsedMs);
    // Whether the window shows, for frames: whether the editor is visible
    // every frame, the window itself (showingCheck, isShowingNow when empty)
    // at most every ShowingForFrames::interval seconds of frameClock.
    std::function<double()> frameClock = &vantor4::ui::FrameWatchdog::clockSeconds;
    std::function<bool()> showingCheck;
    // Asked by the resting frame clock: whether a parameter, the trace feed,
    // the latency or the reference dock's state changed since asked last.
    bool hasNews();
    // The slow timer of the deck's states, the dock and the preset name; it
    // rests with the frame clock.
    bool isSlowTimerRunning() const { return isTimerRunning(); }
    void layoutContent();
    void setReducedEffects (bool reduced);

    // Header and deck buttons.
    void setDesignView (bool design);
    void updatePresetButton();
    void stepPreset (int delta);
    void toggleParameter (const juce::String& parameterId);
    void learnToggle();
    void paintFaceplate (juce::Graphics& g); // all but the brushed panel beneath

    // The deck.
    void bindDeck();
    void refreshDeckAvailability();
    void controlTouched (const juce::String& parameterId, juce::Component* source);
    void cancelValueEditing (const juce::String& parameterId, juce::Component* leaveAlone = nullptr);

    // The stage the DESIGN deck shows (0 .. 7): the screen's.
    int shownStage() const noexcept { return screen.shownStage; }
    void showStage (int stage) { screen.showStage (stage); }

    // The mode readout the canvas draws in the header.
    juce::String latencyReadout() const;

    // The canvas's smallest legible text height at the current scale.
    float legibleTextHeight() const noexcept { return textFloor; }

    DaskelAudioProcessor& processor;
    talvane::presets::UserPresetMenu presetMenu;
    daskel::ui::DaskelLnf lnf;
    vantor4::ui::TooltipHost tooltips;
    vantor4::ui::RendererPreference renderer;
    juce::ComponentBoundsConstrainer constrainer;
    Content content;
    daskel::hw::ScreenView screen;
    daskel::hw::HwDock dock;

    std::array<std::unique_ptr<daskel::hw::FilmStripKnob>, daskel::ui::numDeckSlots> deckKnobs;
    std::array<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>, daskel::ui::numDeckSlots>
        deckAttachments;
    std::array<juce::Rectangle<int>, daskel::ui::numDeckSlots> deckKnobBounds;
    std::array<std::unique_ptr<daskel::hw::ValueWell>, daskel::ui::numDeckSlots> deckWells;
    std::array<juce::String, daskel::ui::numDeckSlots> deckIds;
    std::array<int, daskel::ui::numDeckSlots> deckHoldState{};            // 0 unbuilt, 1 built free, 2 built locked
    std::array<juce::String, daskel::ui::numDeckSlots> deckTooltipReason; // the reason the tooltip was built with

    std::unique_ptr<daskel::hw::LatchPair> modeSwitch, viewSwitch;
    std::unique_ptr<juce::ParameterAttachment> modeAttachment;
    daskel::hw::LatchButton bypassButton{ "BYPASS" }, matchButton{ "MATCH A/B" };
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> bypassAttachment, matchAttachment;
    daskel::hw::PlateButton presetsButton{ "PRESETS" };
    juce::TextButton optionsButton{ "..." };

    // How the preset steps reach the factory chains.
    daskel::ui::FactoryChainAccess chains;

    double minFrameInterval = 0.0125;
    bool designView = false;
    float shownLatency = -1.0f;
    float spillLevel = 0.0f;
    juce::Rectangle<int> screenFrameBounds, deckBounds, spillBounds, headerBounds;

    // The factory target test's last judgement.
    daskel::analysis::Profile targetCache;
    bool targetIsFactory = false, targetJudged = false;

    // The keys, their rows and the sheet that lists them.
    vantor4::ui::ShortcutDispatch keys{ *this };
    // What O does: the reference dock's file chooser.
    std::function<void()> onBrowseReference;

    daskel::ui::MeterFollower meters;
    int stillFrames = 0;
    vantor4::ui::ParameterWatch parameterWatch{ juce::AudioProcessorEditor::processor };
    vantor4::ui::ValueWatch published;
    bool traceNews = false; // voiced points taken while resting, for the next frame to show

    vantor4::ui::ShowingForFrames showingForFrames;
    // The frame clock; last, so that no frame arrives during teardown.
    vantor4::ui::FramePacer pacer;

private:
    void timerCallback() override;
    void createHeader();
    void buildShortcuts();
    void bindSlot (int slot);
    juce::String slotBaseTooltip (int slot) const;
    float rawValue (const juce::String& id) const;
    void markFaceplateDirty();
    bool isShowingNow() const;
    bool showsForFrame();

    void bindScreenAndDock();
    daskel::hw::ScreenView::Providers screenProviders();

    float textFloor = 9.5f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DaskelAudioProcessorEditor)
};
