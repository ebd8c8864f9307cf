#pragma once

#include "products/fennock/ui/FennockLookAndFeel.h"
#include "products/fennock/ui/FennockView.h"
#include "shared/ui/editor/ColourFade.h"
#include "shared/ui/editor/FramePacer.h"
#include "shared/ui/editor/ParameterWatch.h"
#include "shared/ui/editor/RendererPreference.h"
#include "shared/ui/editor/ShortcutDispatch.h"
#include "shared/ui/editor/TooltipHost.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

class FennockSummingAudioProcessor;

// The summing mixer's window: one page, the channel page while the instance
// is a channel and the bus page while it is a bus, rebuilt when the mode
// changes, with its own accent, size and limits per mode.
class FennockSummingAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit FennockSummingAudioProcessorEditor (FennockSummingAudioProcessor& processor);
    ~FennockSummingAudioProcessorEditor() override;

    struct ModeSize
    {
        int width, height, minWidth, minHeight, maxWidth, maxHeight;
    };
    static const ModeSize& sizeFor (int mode);
    static juce::Colour accentFor (int mode);
    // The light variant of an accent: each channel 255 − (255 − c) × 0.7407407, truncated.
    static juce::Colour lightAccent (juce::Colour accent);

    void paint (juce::Graphics&) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress&) override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;

    void rebuildPage();
    // One frame of the clock: the page's tick while the window shows.
    void frame (float intervalMs);
    void tick (float intervalMs);
    // Whether a parameter, the mode or what the page shows changed since asked last.
    bool hasNews();
    void setAccentColour (juce::Colour colour);
    void showShortcutSheet();
    void fillOptionsMenu (juce::PopupMenu& menu);

    fennock::FennockView* getPage() noexcept { return page.get(); }
    int getPageMode() const noexcept { return pageMode; }
    const vantor4::glass::ColourFade& getAccentFade() const noexcept { return accentFade; }
    vantor4::ui::ShortcutDispatch& getKeys() noexcept { return keys; }

    // Whether the window shows, for frames: whether the editor is visible
    // every frame, the window itself (showingCheck, isShowingNow when empty)
    // at most every ShowingForFrames::interval seconds of frameClock.
    std::function<double()> frameClock = &vantor4::ui::FrameWatchdog::clockSeconds;
    std::function<bool()> showingCheck;

private:
    bool isShowingNow() const;
    bool showsForFrame();
    void buildShortcuts();

    FennockSummingAudioProcessor& processor;
    fennock::FennockLookAndFeel look;
    vantor4::ui::RendererPreference renderer;
    vantor4::ui::TooltipHost tooltips;
    std::unique_ptr<fennock::FennockView> page;
    vantor4::ui::ShortcutDispatch keys;
    int pageMode = -1;
    vantor4::glass::ColourFade accentFade;
    vantor4::ui::ParameterWatch parameterWatch{ juce::AudioProcessorEditor::processor };
    vantor4::ui::ShowingForFrames showingForFrames;
    vantor4::ui::FramePacer pacer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FennockSummingAudioProcessorEditor)
};
