#pragma once

#include "products/vesk/ui/Interaction.h"
#include "products/vesk/ui/VeskLookAndFeel.h"
#include "products/vesk/ui/editor/FrameRules.h"
#include "products/vesk/ui/editor/PerformanceControls.h"
#include "products/vesk/ui/editor/SoundTitle.h"
#include "products/vesk/ui/frame/PagePlate.h"
#include "products/vesk/ui/frame/TuningTag.h"
#include "products/vesk/ui/frame/VeskFrame.h"
#include "products/vesk/ui/frame/VeskKeyboard.h"
#include "shared/ui/editor/FramePacer.h"
#include "shared/ui/editor/RendererPreference.h"
#include "shared/ui/editor/ShortcutList.h"
#include "shared/ui/editor/ShortcutSheet.h"
#include "shared/ui/editor/TooltipHost.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>
#include <optional>
#include <vector>

class VeskAudioProcessor;

namespace talvane::updates
{
class Checker;
}

namespace vesk::ui
{
class AnnealPanel;
namespace library
{
class LibraryView;
}
namespace obj
{
class Animated;
class KnobA;
} // namespace obj
} // namespace vesk::ui

// The Vesk Synthesizer's window: the frame with header, rail and strip, the
// eight pages of the plate, the glass window, the library and Anneal
// overlays and the shortcut sheet. It decides which page and which overlay
// shows, hosts the one-interaction-at-a-time rule, ticks the face's
// animations once per display frame and refreshes its texts every 333 ms.
// Message thread only.
class VeskAudioProcessorEditor : public juce::AudioProcessorEditor,
                                 public vesk::ui::InteractionHost,
                                 private juce::Timer
{
public:
    using PageId = vesk::ui::frame::PageId;

    struct UpdateState
    {
        bool available = false;
        bool dismissed = false;
        juce::String latest;
    };

    explicit VeskAudioProcessorEditor (VeskAudioProcessor& processor);
    ~VeskAudioProcessorEditor() override;

    // The plate's page, clamped to 0..7; closes the library first.
    void showPage (int page);
    void mountPageGlass();
    void openLibrary();
    void closeLibrary();
    void openAnneal();
    void showOptionsMenu();
    void showShortcutSheet();
    UpdateState currentUpdateState() const;

    // One tick of the face's animations, `ms` since the one before.
    void onFrame (float ms);
    // The 333 ms refresh (tests call it directly).
    void refreshNow() { timerCallback(); }
    void refreshLowKeepMark();

    // InteractionHost
    bool prepareControl (juce::Component* control) override;
    bool idle() override;
    bool beforeTyping() override;
    void hold (bool raise) override;

    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    bool keyStateChanged (bool isKeyDown) override;
    void focusLost (FocusChangeType cause) override;
    void resized() override;

    // Reached by tests and the tick.
    int getCurrentPage() const noexcept { return currentPage; }
    vesk::ui::frame::VeskFrame& getFrame() noexcept { return frame; }
    // The page, built on the first ask (null outside 0..7); `builtPage` builds nothing.
    vesk::ui::frame::PagePlate* getPage (int page);
    vesk::ui::frame::PagePlate* builtPage (int page) const;
    vesk::ui::library::LibraryView& getLibrary() noexcept { return *libraryView; }
    vesk::ui::AnnealPanel& getAnneal() noexcept { return *anneal; }
    vantor4::ui::ShortcutSheet* getShortcutSheet() const noexcept { return shortcutSheet.get(); }
    const vantor4::ui::ShortcutList& getShortcuts() const noexcept { return shortcuts; }
    vantor4::ui::FramePacer& getPacer() noexcept { return pacer; }
    bool isLibraryShowing() const;
    bool isAnnealShowing() const;
    bool isSheetShowing() const;
    vesk::ui::VeskKeyboard& getKeyboard() noexcept { return keyboard; }
    vesk::ui::TuningTag& getTuningTag() noexcept { return tuningTag; }
    vesk::ui::frame::WindowSlot* getGlassWindow() const noexcept { return glassWindow.get(); }
    vesk::ui::editor::PerformanceControls& getPerformanceControls() noexcept { return *performance; }
    bool getPlayGlow() const noexcept { return playGlow.glow; }

    // The menu as last built (tests read its items).
    juce::PopupMenu buildOptionsMenu();

private:
    void timerCallback() override;
    void buildShortcuts();
    void installPage (int page);
    void layoutWindow();
    void stepSound (int delta);
    void refreshSoundTitle();
    void refreshPerformanceCaptions();
    void refreshPages();
    void setLibraryKeyLit (bool lit);
    void advancePlayGlow (float ms);
    bool frameHasNews();

    // The on-screen keyboard's computer keys.
    void stepTypingOctave (int delta);
    void dropTypedNotes();
    bool offerKeyToKeyboard (const juce::KeyPress& key);
    bool keyboardKeyStateChanged (bool isKeyDown);
    bool textFieldHasFocus() const;
    void takeFocusWhenShown();

    VeskAudioProcessor& processor;
    vesk::ui::InteractionArbiter arbiter{ *this };
    bool layoutPending = false;
    bool closing = false;
    int currentPage = 0;
    vesk::ui::VeskLookAndFeel lookAndFeel;
    vantor4::ui::RendererPreference renderer;
    vesk::ui::VeskKeyboard keyboard;
    vesk::ui::TuningTag tuningTag;
    vesk::ui::frame::VeskFrame frame;
    // Play is built with the window, the others when first shown.
    std::array<std::unique_ptr<vesk::ui::frame::PagePlate>, vesk::ui::frame::pageCount> pages;
    std::unique_ptr<vesk::ui::frame::WindowSlot> glassWindow;
    std::unique_ptr<vesk::ui::editor::PerformanceControls> performance;

    // Per-frame state.
    vesk::ui::editor::PlayGlow playGlow;
    std::optional<bool> pageGlow; // as last passed to the built pages
    std::vector<vesk::ui::obj::Animated*> animatedControls;

    std::unique_ptr<vesk::ui::library::LibraryView> libraryView;
    std::unique_ptr<vesk::ui::AnnealPanel> anneal;
    vantor4::ui::ShortcutList shortcuts;
    std::unique_ptr<vantor4::ui::ShortcutSheet> shortcutSheet;
    std::unique_ptr<vesk::ui::editor::SoundTitle> soundTitle;
    std::shared_ptr<talvane::updates::Checker> updateChecker;
    vantor4::ui::TooltipHost tooltips{ *this };
    juce::ComponentBoundsConstrainer constrainer;
    vantor4::ui::FramePacer pacer{ *this }; // last: no frame can follow the editor's teardown

    JUCE_DECLARE_WEAK_REFERENCEABLE (VeskAudioProcessorEditor)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VeskAudioProcessorEditor)
};
