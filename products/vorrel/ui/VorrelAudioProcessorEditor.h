#pragma once

#include "products/vorrel/VorrelAudioProcessor.h"
#include "products/vorrel/ui/CoalRing.h"
#include "products/vorrel/ui/ConsoleButton.h"
#include "products/vorrel/ui/MenuDots.h"
#include "products/vorrel/ui/SignalReadout.h"
#include "products/vorrel/ui/StartingPoints.h"
#include "products/vorrel/ui/VorrelButton.h"
#include "products/vorrel/ui/VorrelKnob.h"
#include "shared/services/presetmenu/UserPresetMenu.h"
#include "shared/services/settings/SharedSettingsFile.h"
#include "shared/ui/GlassLookAndFeel.h"
#include "shared/ui/KeptImageMemory.h"
#include "shared/ui/ParameterValueEntry.h"
#include "shared/ui/editor/FramePacer.h"
#include "shared/ui/editor/ParameterWatch.h"
#include "shared/ui/editor/RendererPreference.h"
#include "shared/ui/editor/ShortcutList.h"
#include "shared/ui/editor/ShortcutSheet.h"
#include "shared/ui/editor/TooltipHost.h"
#include "shared/ui/editor/ValueWatch.h"

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace vorrel::ui
{
// Takes a published linear peak (exchanging it with -1). False when nothing
// was published since the last take; else writes it in dB, floored at -100.
bool takePeakDb (std::atomic<float>& published, float& db);
} // namespace vorrel::ui

// The saturator's window: the Drive knob in its ember ring, Tone, Mix and
// Output, AUTO and POWER, the options button, the starting-point bar and the
// peak readout over a painted panel. Split by concern: construction and
// layout here, the frame step, the panel, the presets and the keys in their
// own files.
class VorrelAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit VorrelAudioProcessorEditor (VorrelAudioProcessor& processor);
    ~VorrelAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;

    // One display frame at time t (seconds): heat, peaks and the preset label.
    // True when something drawn moved or is still gliding.
    bool onFrame (double t);
    // Asked while the frame clock rests: a parameter or the shown preset
    // changed, or levels came that move something drawn (they are taken by a
    // frame at clock(), so levels that change no pixel bring no frames).
    bool hasNews();

    // The frame clock's time in seconds (FrameWatchdog::clockSeconds; tests set their own).
    std::function<double()> clock = [] { return vantor4::ui::FrameWatchdog::clockSeconds(); };
    vantor4::ui::FramePacer& framePacer() noexcept { return pacer; }

    void endInteractions();
    void closeValueEntries();
    void toggleParameter (const juce::String& parameterId);
    vantor4::ui::FeelSpec makeFeel (const juce::String& parameterId, bool percent) const;
    void showOptionsMenu();
    void showShortcuts();

    // Starting points and user presets.
    void refreshPresetLabel();
    void stepStartingPoint (int direction);
    void showPresetMenu();
    void buildStartingPoints (juce::PopupMenu& menu);
    void handlePresetMenuResult (int menuId);
    void userPresetShown();
    void clearShownUserPreset();
    vorrel::ui::KnobValues readPresetValues() const;

    // Draws the panel in logical coordinates.
    void paintBackdrop (juce::Graphics& g, int width, int height);

    VorrelAudioProcessor& vorrelProcessor;
    vantor4::glass::GlassLookAndFeel lookAndFeel;

    vorrel::ui::CoalRing coal;
    vorrel::ui::VorrelKnob driveKnob{ true }, toneKnob{ false }, mixKnob{ false }, outputKnob{ false };
    vorrel::ui::VorrelButton autoButton{ true }, powerButton{ false };
    vorrel::ui::MenuDots optionsButton;
    vorrel::ui::ConsoleButton previousButton{ "<" }, presetButton{ "Default" }, nextButton{ ">" };
    vorrel::ui::SignalReadout readout;
    std::array<std::unique_ptr<vantor4::ui::ParameterValueEntry>, 4> valueEntries;

    std::atomic<float>* powerValue = nullptr;
    std::atomic<float>* autoValue = nullptr;

    int startingPointIndex = -1;
    float inputPeakDb = -100.0f, outputPeakDb = -100.0f;
    bool presetMenuOpen = false;

    talvane::presets::UserPresetMenu userPresets;
    juce::String shownUserPreset;
    vorrel::ui::KnobValues shownUserPresetValues{};
    bool presetLabelSynced = false;
    int lastRestoreCount = 0;

    vantor4::ui::ShortcutList shortcuts;
    std::unique_ptr<vantor4::ui::ShortcutSheet> shortcutSheet;

    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>> sliderAttachments;
    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>> buttonAttachments;

    vantor4::ui::TooltipHost tooltips;
    std::shared_ptr<vantor4::ui::detail::SharedSettingsFile> settings;
    vantor4::ui::RendererPreference renderer;

    double frameInterval = 0.0125;
    double lastUpdate = -1.0, previousFrame = -1.0;

    juce::Image backdropCache;
    vantor4::glass::KeptImageMemory backdropMemory;
    float backdropScale = 0.0f;

    std::array<vorrel::ui::VorrelKnob*, 4> knobs() { return { &driveKnob, &toneKnob, &mixKnob, &outputKnob }; }

private:
    void bindKnob (vorrel::ui::VorrelKnob& knob, const juce::String& parameterId);
    void bindButton (juce::Button& button, const juce::String& parameterId);
    void createValueEntries();
    void buildShortcuts();
    void applyStartingPointFromMenu (int index);
    void setIncal (float value);

    vantor4::ui::ParameterWatch parameterWatch{ juce::AudioProcessorEditor::processor };
    vantor4::ui::ValueWatch published;
    vantor4::ui::FramePacer pacer; // last: no frame can arrive during teardown

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VorrelAudioProcessorEditor)
};
