#pragma once

#include "products/sibbet/SibbetAudioProcessor.h"
#include "products/sibbet/ui/DrawerPanel.h"
#include "products/sibbet/ui/EditorLayout.h"
#include "products/sibbet/ui/EssAnalyzer.h"
#include "products/sibbet/ui/EssStrip.h"
#include "products/sibbet/ui/InspectCard.h"
#include "products/sibbet/ui/ListenChips.h"
#include "products/sibbet/ui/SibbetKnob.h"
#include "products/sibbet/ui/StyleSwitch.h"
#include "shared/services/presetmenu/UserPresetMenu.h"
#include "shared/ui/GlassChipButton.h"
#include "shared/ui/GlassLookAndFeel.h"
#include "shared/ui/editor/FramePacer.h"
#include "shared/ui/editor/ParameterWatch.h"
#include "shared/ui/editor/RendererPreference.h"
#include "shared/ui/editor/ShortcutDispatch.h"
#include "shared/ui/editor/TooltipHost.h"
#include "shared/ui/editor/ValueWatch.h"

#include <array>

// The de-esser's window: a header with the logo, the preset chip and the
// A/B chips; the ess analyzer over the ess timeline; a strip of knobs, the
// style switch, the audition chips and the command chips; the drawer and the
// inspect card floating over the analyzer. Its parts live in one source file
// per concern: construction, layout and frames here, then painting, presets
// and commands.
class SibbetAudioProcessorEditor : public juce::AudioProcessorEditor, private juce::Timer
{
public:
    using InspectCard = sibbet::ui::InspectCard;
    using Chip = vantor4::glass::GlassChipButton;
    using Knob = sibbet::ui::SibbetKnob;

    explicit SibbetAudioProcessorEditor (SibbetAudioProcessor&);
    ~SibbetAudioProcessorEditor() override;

    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;

    // One display frame at a clock time in seconds: the displays refresh at
    // most once per refreshInterval, and only while the window shows.
    void onFrame (double timestamp);

    // The shown-preset watch (every 333 ms while the frames run).
    void timerCallback() override;

    // Whether a parameter, a published level, a detection, the scopes or the shown preset changed since asked
    // last.
    bool hasNews();

    // Commands (chips, keys and menus).
    bool settlePendingEdits();
    void runLearn();
    void setDrawerOpen (bool open);
    void toggleBypass();
    void showOptionsMenu();
    void showShortcutSheet();
    void closeTopmost();
    void updateSlotChips();
    void selectSlot (bool a);

    // Presets.
    void buildPresetMenu (juce::PopupMenu& menu);
    void showPresetMenu();
    void handlePresetMenuResult (int id);
    void refreshPresetChip();

    // Visible, and its parent showing (or, on the desktop, not minimised).
    bool isEditorShowing() const;
    static constexpr double minimisedCheckInterval = 0.25;

    const sibbet::ui::EditorLayout& getLayout() const noexcept { return layout; }
    double getLastRefreshTime() const noexcept { return lastRefreshTime; }
    static constexpr double refreshInterval = 0.0125;
    static constexpr double analyzerDisplayInterval = 1.0 / 30.0;

    // What tests reach.
    vantor4::ui::FramePacer& getPacer() noexcept { return framePacer; }
    sibbet::ui::EssAnalyzer& getAnalyzer() noexcept { return analyzer; }
    sibbet::ui::EssStrip& getStrip() noexcept { return strip; }
    sibbet::ui::DrawerPanel& getDrawer() noexcept { return drawer; }
    InspectCard& getInspectCard() noexcept { return inspectCard; }
    sibbet::ui::ListenChips& getListenChips() noexcept { return listenChips; }
    sibbet::ui::StyleSwitch& getStyleSwitch() noexcept { return styleSwitch; }
    Knob& knob (int index) { return *mainKnobs[(size_t)index]; }
    Chip& getLearnChip() noexcept { return learnChip; }
    Chip& getDrawerChip() noexcept { return drawerChip; }
    Chip& getBypassChip() noexcept { return bypassChip; }
    Chip& getPresetChip() noexcept { return presetChip; }
    Chip& getSlotChip (bool a) noexcept { return a ? slotAChip : slotBChip; }
    Chip& getCopySlotChip() noexcept { return copySlotChip; }
    talvane::presets::UserPresetMenu& getPresetMenu() noexcept { return presetMenu; }
    vantor4::ui::ShortcutDispatch& getKeys() noexcept { return keys; }

private:
    void buildShortcuts();
    void installCommands();
    void installPresets();
    void closeKnobEditors (bool mainKnobs, bool drawerKnobs, bool& alive);
    bool showsForFrame (double now);

    SibbetAudioProcessor& processor;
    vantor4::glass::GlassLookAndFeel lookAndFeel;
    vantor4::ui::RendererPreference rendererPreference;
    vantor4::ui::TooltipHost tooltipHost;
    sibbet::ui::EssAnalyzer analyzer;
    sibbet::ui::EssStrip strip;
    std::array<std::unique_ptr<Knob>, 4> mainKnobs; // amount, range, speed, output
    sibbet::ui::StyleSwitch styleSwitch;
    sibbet::ui::ListenChips listenChips;
    Chip learnChip, drawerChip, bypassChip, optionsChip;
    juce::ParameterAttachment bypassAttachment;
    talvane::presets::UserPresetMenu presetMenu;
    int seenPresetCounter = 0;
    Chip presetChip, slotAChip, slotBChip, copySlotChip;
    sibbet::ui::DrawerPanel drawer;
    InspectCard inspectCard;
    double lastRefreshTime = -1.0, lastAnalyzerDisplayTime = -1.0;
    const juce::ComponentPeer* shownPeer = nullptr; // found not minimised at shownAskedAt
    double shownAskedAt = 0.0;
    vantor4::ui::ShortcutDispatch keys{ *this }; // the shortcut rows and their sheet
    sibbet::ui::EditorLayout layout;

    // Last: the frame clock stops before anything it drives goes.
    vantor4::ui::ParameterWatch parameterWatch{ juce::AudioProcessorEditor::processor };
    vantor4::ui::ValueWatch published;
    vantor4::ui::FramePacer framePacer{ *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SibbetAudioProcessorEditor)
};
