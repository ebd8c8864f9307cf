#pragma once

#include "products/trennic/ui/ControlBar.h"
#include "products/trennic/ui/CorlaLookAndFeel.h"
#include "products/trennic/ui/EditorLayout.h"
#include "products/trennic/ui/EqCurve.h"
#include "products/trennic/ui/ParameterHandles.h"
#include "products/trennic/ui/SpectrumAnalyzer.h"
#include "products/trennic/ui/Toolbar.h"
#include "products/trennic/ui/UpdateNotice.h"
#include "shared/ui/KeptImageMemory.h"
#include "shared/ui/editor/FramePacer.h"
#include "shared/ui/editor/FrameStep.h"
#include "shared/ui/editor/ParameterWatch.h"
#include "shared/ui/editor/RendererPreference.h"
#include "shared/ui/editor/Reveal.h"
#include "shared/ui/editor/ShortcutList.h"
#include "shared/ui/editor/ShortcutSheet.h"
#include "shared/ui/editor/TooltipHost.h"
#include "shared/ui/editor/ValueWatch.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class CorlaAudioProcessor;

// Trennic EQ's window: the toolbar across the top, the analyser with the response graph over the content
// area, and the band's control plate floating over it. It keeps the selection, the listened band, the rates
// and the display settings in step on a 200 ms step riding its frame clock, saves its size and the plate's placement in
// the state, paints the content background from a cached image and plays a short staggered reveal when it opens. Once
// nothing moves its frame clock rests and the timers (its own and its panels') pause until a parameter, the
// processor's state, the display settings or the analyser's input change, or input arrives.
class CorlaAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit CorlaAudioProcessorEditor (CorlaAudioProcessor&);
    ~CorlaAudioProcessorEditor() override;

    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;

    void showShortcutSheet();
    void extendOptionsMenu (juce::PopupMenu&);
    void toggleBypass();
    void tick() { settingsStep(); } // one 200 ms step
    void advanceReveal (double seconds);

    corla::ui::layout::Layout computeLayout() const;
    int getSelectedBand() const noexcept { return selectedBand; }
    bool isPanelPinned() const noexcept { return panelPinned; }
    const vantor4::glass::Reveal& getReveal() const noexcept { return reveal; }
    const vantor4::ui::ShortcutList& getShortcuts() const noexcept { return shortcuts; }
    vantor4::ui::ShortcutSheet* getShortcutSheet() const noexcept { return shortcutSheet.get(); }
    vantor4::ui::TooltipHost& getTooltips() noexcept { return tooltips; }
    corla::ui::Toolbar& getToolbar() noexcept { return toolbar; }
    corla::ui::EqCurve& getGraph() noexcept { return graph; }
    corla::ui::SpectrumAnalyzer& getAnalyser() noexcept { return analyser; }
    corla::ui::ControlBar& getControlBar() noexcept { return controlBar; }
    corla::ui::UpdateNotice& getUpdateNotice() noexcept { return updateNotice; }
    bool hasBackgroundCache() const noexcept { return backgroundCache.isValid(); }
    const juce::Image& getBackgroundCache() const noexcept { return backgroundCache; }
    // The content background drawn into g over (0, 0, width, height), its glow filled by glowFill (the kit's
    // radial fill by default; g.fillRect gives the same pixels, slower). washApart blends the backdrop's wash
    // over the base as a pass of its own (the same pixels, slower). baseStored: every pixel of the target
    // holds the washed base already (only where it is filled washed, every pixel covered whole).
    using RadialFill = void (*) (juce::Graphics&, juce::Rectangle<float>);
    void paintBackground (juce::Graphics&, float width, float height, RadialFill glowFill = kitRadialFill,
                          bool washApart = false, bool baseStored = false) const;
    static void kitRadialFill (juce::Graphics&, juce::Rectangle<float>);

private:
    void settingsStep();
    // Whether a parameter, a level, the processor's shown state, the display settings or the analyser's
    // input changed since asked last.
    bool hasNews();
    void setPanelsResting (bool resting);
    void selectFirstActiveBand();
    void applyDisplaySettings();
    void placeControlBar();
    void pinControlBar (juce::Point<int>);
    void unpinControlBar();
    void applyReveal();
    void fillShortcuts();
    void wirePanels();
    void renderBackground (const juce::Rectangle<int>& content, float pixelScale,
                           juce::Image::PixelFormat targetFormat);
    juce::ValueTree stateTree() const;

    CorlaAudioProcessor& processor;
    corla::ui::CorlaLookAndFeel lookAndFeel;
    vantor4::ui::RendererPreference renderer;
    int placedBand = -1;
    bool panelPinned = false;
    float panelX = 0.5f, panelY = 1.0f;
    juce::Rectangle<int> placedContent;
    corla::ui::ParameterHandles handles;
    double initialRate;
    corla::ui::Toolbar toolbar;
    corla::ui::SpectrumAnalyzer analyser;
    corla::ui::EqCurve graph;
    corla::ui::ControlBar controlBar;
    vantor4::ui::TooltipHost tooltips;
    std::unique_ptr<juce::ParameterAttachment> prePostAttachment;
    int selectedBand = -1;
    bool selectionCleared = false;
    double lastEngineRate = 0.0, lastHostRate = 0.0;
    corla::ui::UpdateNotice updateNotice;
    vantor4::ui::ShortcutList shortcuts;
    std::unique_ptr<vantor4::ui::ShortcutSheet> shortcutSheet;
    vantor4::glass::KeptImageMemory backgroundMemory; // the cache's pixels, kept across sizes
    juce::Image backgroundCache;
    bool cacheOpaque = false; // every pixel covered: the window's fill under it is left out
    juce::Rectangle<int> cacheContent;
    float cachePixelScale = 0.0f, cacheRange = 0.0f;
    vantor4::glass::Reveal reveal;
    double lastFrameTime = -1.0;
    double frameClock = 0.0; // seconds of display frames delivered so far
    vantor4::ui::ParameterWatch parameterWatch{ juce::AudioProcessorEditor::processor };
    vantor4::ui::ValueWatch published;
    vantor4::ui::FramePacer frames; // vertical blanks, with a watchdog where they stop
    // The 200 ms step, on the frames' vertical blanks while they come.
    vantor4::ui::FrameStep settingsClock{ [this] { settingsStep(); } }; // last: no step follows the teardown

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CorlaAudioProcessorEditor)
};
