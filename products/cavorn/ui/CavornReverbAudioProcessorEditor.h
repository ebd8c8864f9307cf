#pragma once

#include "CavornLookAndFeel.h"
#include "EditorKnobTable.h"
#include "EditorLayout.h"
#include "EditorTexts.h"
#include "ExactKnob.h"
#include "LightField.h"
#include "PredelaySync.h"
#include "SpaceCard.h"
#include "SpacePalette.h"
#include "shared/ui/CoordinatedButton.h"
#include "shared/ui/CoordinatedCombo.h"

#include "products/cavorn/CavornReverbAudioProcessor.h"
#include "shared/services/presetmenu/PresetComboBox.h"
#include "shared/services/presetmenu/UserPresetMenu.h"
#include "shared/ui/FlatMeter.h"
#include "shared/ui/editor/ColourFade.h"
#include "shared/ui/editor/FrameWatchdog.h"
#include "shared/ui/editor/RendererPreference.h"
#include "shared/ui/editor/Reveal.h"
#include "shared/ui/editor/ShortcutList.h"
#include "shared/ui/editor/ShortcutSheet.h"
#include "shared/ui/editor/TooltipHost.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>

class TabTipSelector;

// The reverb's window: header with spaces, presets and A/B, the decay contour
// view with meters, the bar panel (large knobs, sync, space card), the knob
// band and the footer. One frame function on the message thread drives all
// animation and polling.
class CavornReverbAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit CavornReverbAudioProcessorEditor (CavornReverbAudioProcessor&);
    ~CavornReverbAudioProcessorEditor() override;

    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;

    // Brings every control but the given ones to rest (open gestures end, open
    // value entries close unapplied). False on re-entry or when the editor was
    // destroyed meanwhile; the caller then goes no further.
    bool settleControls (cavorn::ui::ExactKnob* except, bool keepCard, bool keepField);

    void onFrame();
    void applySpace (int space);
    void applyPalette();
    void applyReveal();
    void syncPresetDisplay();
    void buildShortcuts();
    void showShortcutGuide();

    // The rounded panel behind the large knobs and the space card.
    class BarPanel : public juce::Component
    {
    public:
        std::function<void (juce::Graphics&)> paintOverlay;
        void paint (juce::Graphics&) override;

    private:
        juce::Image cache;
        float cacheScale = 0.0f;
    };

    // Read access for tests and the host.
    using PresetBox = vantor4::ui::CoordinatedComboT<talvane::presets::PresetComboBox>;
    cavorn::ui::ExactKnob* getKnob (int index) const noexcept;
    SpaceCard* getSpaceCard() const noexcept { return spaceCard.get(); }
    LightField* getLightField() const noexcept { return lightField.get(); }
    PresetBox& getPresetBox() noexcept { return presetBox; }
    vantor4::ui::CoordinatedButton& getSlotButton (int slot) noexcept { return slot == 0 ? slotA : slotB; }
    vantor4::ui::CoordinatedButton& getLockButton() noexcept { return lockButton; }
    const vantor4::ui::ShortcutList& getShortcuts() const noexcept { return shortcuts; }
    vantor4::ui::ShortcutSheet* getShortcutSheet() const noexcept { return shortcutSheet.get(); }
    const cavorn::ui::PredelaySyncStatus& getPredelayStatus() const noexcept { return predelayStatus; }
    const cavorn::ui::EditorLayout& getLayout() const noexcept { return layout; }
    bool isUserPresetShown() const noexcept { return userPresetShown; }
    double getMinimumFrameInterval() const noexcept { return minFrameInterval; }
    bool isCavornLookShown() const noexcept { return cavornLookShown; }
    juce::Colour getPrimaryColour() const { return primaryFade.current(); }
    const vantor4::glass::Reveal& getReveal() const noexcept { return reveal; }

    // Visible, and its parent showing (or, on the desktop, its window present
    // and not minimised): frames run only then.
    bool isEditorShowing() const;

    // The vertical-blank step at a clock time in seconds; paces onFrame.
    void vblankFrame (double nowSeconds);

private:
    using Knob = cavorn::ui::ExactKnob;

    std::unique_ptr<Knob> makeKnob (int index, juce::Component& parent);
    void presetSelectionChanged();
    void showOptionsMenu();
    void updatePredelaySync();
    void updateStoredStates();
    void followProcessor();
    void applySpaceHints (int space);
    float revealAlpha (int group) const;
    void applyRevealTo (juce::Component& c, int group, bool withOffset);
    void ensureBackgroundImages (float renderScale);
    void renderBackground (juce::Image& image, juce::Colour primary, juce::Colour tertiary, bool cavornLook);
    void paintPredelayStatus (juce::Graphics&);
    int presetChangeCount() const;
    float rawValue (const char* parameterID, float fallback) const;

    // 1
    CavornReverbAudioProcessor& processor;
    // 2
    cavorn::ui::CavornLookAndFeel lookAndFeel;
    // 3
    vantor4::ui::RendererPreference rendererPreference;
    // 4
    vantor4::ui::TooltipHost tooltipHost;
    // 5
    std::unique_ptr<TabTipSelector> spaceTabs;
    // 6
    talvane::presets::UserPresetMenu userPresetMenu;
    // 7
    PresetBox presetBox;
    bool userPresetShown = false;
    int shownProgramIndex = -1;
    int lastSeenPresetChange = 0;
    // 8
    vantor4::ui::CoordinatedButton slotA{ "A" }, slotB{ "B" }, copyButton{ "COPY" }, freezeButton{ "FREEZE" },
        bypassButton{ "BYPASS" };
    // 9
    std::unique_ptr<juce::ButtonParameterAttachment> freezeAttachment, bypassAttachment;
    // 10
    std::unique_ptr<LightField> lightField;
    // 11
    vantor4::glass::FlatMeter inMeter{ "IN" }, outMeter{ "OUT" };
    // 12
    BarPanel barPanel;
    // 13
    std::array<std::unique_ptr<Knob>, 4> largeKnobs;
    // 14
    vantor4::ui::CoordinatedComboT<juce::ComboBox> syncBox;
    std::unique_ptr<juce::ComboBoxParameterAttachment> syncAttachment;
    // 15
    std::unique_ptr<SpaceCard> spaceCard;
    // 16
    std::array<std::unique_ptr<Knob>, 7> bandKnobs;
    // 17
    std::unique_ptr<TabTipSelector> eraTabs;
    // 18
    std::array<std::unique_ptr<Knob>, 3> footerKnobs;
    // 19
    vantor4::ui::CoordinatedButton lockButton{ "LOCK" }, optionsButton{ cavorn::ui::texts::optionsButtonText };
    // 20
    vantor4::ui::ShortcutList shortcuts;
    // 21
    std::unique_ptr<vantor4::ui::ShortcutSheet> shortcutSheet;

    // 22: view state
    int currentSpace = -1;
    bool settling = false;
    cavorn::ui::PredelaySyncStatus predelayStatus;
    cavorn::ui::EditorLayout layout;
    vantor4::glass::Reveal reveal;
    vantor4::glass::ColourFade primaryFade, secondaryFade, tertiaryFade;
    bool spaceIsCavorn = false;
    bool cavornLookShown = false;
    bool coloursFading = false;
    bool revealing = false;
    bool crossfading = false;
    bool backgroundValid = false;
    float crossfadeElapsed = 0.0f;
    double lastFrameMs = 0.0;
    double minFrameInterval = 0.0125;
    double lastVBlankSeconds = -1.0;
    juce::Image previousBackground, currentBackground;
    float backgroundScale = 1.0f;

    // 23
    vantor4::ui::FrameWatchdog watchdog;
    // 24
    juce::VBlankAttachment vblank;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CavornReverbAudioProcessorEditor)
};
