#pragma once

#include "products/cavorn/CavornReverbAudioProcessor.h"
#include "products/cavorn/ui/CavornLookAndFeel.h"
#include "products/cavorn/ui/EditorKnobTable.h"
#include "products/cavorn/ui/EditorLayout.h"
#include "products/cavorn/ui/EditorTexts.h"
#include "products/cavorn/ui/ExactKnob.h"
#include "products/cavorn/ui/LightField.h"
#include "products/cavorn/ui/PredelaySync.h"
#include "products/cavorn/ui/SpaceCard.h"
#include "products/cavorn/ui/TabTipSelector.h"
#include "shared/ui/CoordinatedButton.h"
#include "shared/ui/CoordinatedCombo.h"
#include "shared/ui/FlatMeter.h"
#include "shared/ui/KeptImageMemory.h"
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

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <memory>
#include <vector>

// The reverb's window: header with spaces, presets and A/B, the decay contour
// view with meters, the bar panel (large knobs, sync, space card), the knob
// band and the footer. One frame function on the message thread drives all
// animation and polling. Its parts live in one source file per concern:
// construction and layout here, then the frame step, the backdrop painting,
// the presets and the keys.
class CavornReverbAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit CavornReverbAudioProcessorEditor (CavornReverbAudioProcessor&);
    ~CavornReverbAudioProcessorEditor() override;

    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;

    // Brings every control but the given ones to rest (open gestures end, open
    // value entries close unapplied). False on re-entry or when the editor was
    // destroyed meanwhile; the caller then goes no further.
    bool settleControls (cavorn::ui::ExactKnob* except, bool keepCard, bool keepField);

    // One frame of animation and polling. The frame clock rests (polls a few
    // times a second) once frames have moved nothing for a while.
    void onFrame();
    bool isFrameClockResting() const noexcept { return framePacer.isResting(); }
    // Whether a parameter, a level, the host's tempo, the view's engine tap or the presets changed since asked
    // last.
    bool hasNews();

    // The clock frames measure their time on, in seconds (tests step their own).
    std::function<double()> frameClock = &vantor4::ui::FrameWatchdog::clockSeconds;
    void applySpace (int space);
    void applyPalette();
    void applyReveal();
    void syncPresetDisplay();
    void buildShortcuts();
    void showShortcutGuide();

    // Visible, and its parent showing (or, on the desktop, its window present
    // and not minimised): frames run only then.
    bool isEditorShowing() const;
    // What frames ask instead of isEditorShowing (tests count the calls); it
    // is asked at most every showingCheckInterval seconds of the frame clock
    // while the editor and its parents stay visible.
    std::function<bool()> showingCheck;
    static constexpr double showingCheckInterval = vantor4::ui::ShowingForFrames::interval;
    // How often the contour view shows frames where only its light moves;
    // the meters, over the view, show on the frames the view shows, or as
    // often on their own while it shows none.
    static constexpr double lightDisplayInterval = 1.0 / 30.0;

    // What the bar panel's status line says about predelay sync.
    const cavorn::ui::PredelaySyncStatus& getPredelayStatus() const noexcept { return predelayStatus; }

    // The reveal's groups, in the order they come in.
    enum RevealGroup
    {
        headerGroup,
        displayGroup, // the contour view and the meters
        barPanelGroup,
        knobBandGroup,
        footerGroup,
        numRevealGroups
    };

    const vantor4::glass::Reveal& getReveal() const noexcept { return reveal; }
    const vantor4::glass::RevealLayer& getRevealLayer (int group) const { return revealLayers[(size_t)group]; }

    // Reveal frames whose backdrop was mixed from the kept pictures, counted for tests.
    int revealBackdropsMixed = 0;
    // On: a reveal frame's backdrop is mixed straight into the window's image
    // where it can be copied there; off: into a picture of its own, then
    // copied (for comparisons).
    bool mixRevealIntoWindow = true;

    // Once the reveal is over, the controls around the contour view and the
    // meters keep what they painted (ComponentPixelKeep); off: they paint
    // every time (for comparisons).
    void setControlPicturesKept (bool on);
    bool areControlPicturesKept() const noexcept { return controlPicturesKept; }
    // Raised where the controls' look changes without their own repaint.
    int controlLookChanges = 0;

    // On: the pictures made per size (background, settled backdrop, bar
    // panel, the view's grid and plot) take their pixels from memory kept
    // from the previous size; off: each is a new image (for comparisons).
    void setImageMemoryKept (bool on);

    // The shortest time between two frames from the vertical blank, in seconds.
    double getMinimumFrameInterval() const noexcept { return framePacer.minimumInterval; }

    // The rounded panel behind the large knobs and the space card.
    class BarPanel : public juce::Component
    {
    public:
        std::function<void (juce::Graphics&)> paintOverlay;
        void paint (juce::Graphics&) override;
        bool keepImageMemory = true;

        // The opaque middle of a picture of the panel at one pixel per pixel,
        // copied rather than blended when painted (empty if any pixel of it
        // is not opaque).

    private:
        juce::Image cache;
        vantor4::glass::KeptImageMemory cacheMemory;
        float cacheScale = 0.0f;
        juce::RectangleList<int> opaqueMiddle;
    };

private:
    using Knob = cavorn::ui::ExactKnob;
    bool controlPicturesKept = true;
    void keepControlPictures (bool on);

    static constexpr float fadeMs = 280.0f; // colour fades and the background crossfade

    // Construction and layout.
    void setUpPresets();
    std::unique_ptr<Knob> makeKnob (cavorn::ui::EditorKnob index, juce::Component& parent);
    Knob* knobAt (int index) const noexcept; // none before it is made
    void setReducedEffects (bool on);
    float rawValue (cavorn::Param parameter) const;
    // Each parameter's value as the tree holds it, looked up once (null: missing).
    mutable std::array<std::atomic<float>*, cavorn::numParameters> rawValues{};
    mutable std::array<bool, cavorn::numParameters> rawValueLooked{};

    // Frame step.
    bool showsForFrame (double nowSeconds);
    void updatePredelaySync();
    void updateStoredStates();
    bool followProcessor (bool showMeters); // true while a selector or a meter moves
    void applySpaceHints (cavorn::Space space);
    std::vector<juce::Component*> groupComponents (int group); // the controls of a reveal group
    void setUpRevealLayers();
    void paintRevealLayers (juce::Graphics&);

    // Backdrop painting.
    void ensureBackgroundImages (float renderScale);
    // `image` is cleared first unless it is known to be clear already.
    void renderBackground (juce::Image& image, juce::Colour primary, juce::Colour tertiary, bool cavornLook,
                           bool isClear = false);
    void paintWindowFill (juce::Graphics& g);
    bool isBackdropSettled();                            // the reveal and any crossfade over, at a whole pixel scale
    const juce::Image& settledPicture (juce::Graphics&); // settledBackground, made when missing
    void paintBackdrop (juce::Graphics& g);              // the window fill, background and rules
    bool paintRevealBackdrop (juce::Graphics& g, float progress); // false: not at whole pixels into a window image
    cavorn::ui::LightField::Backdrop backdropUnderView (juce::Graphics& g);
    void paintSeparators (juce::Graphics& g); // the rules under the header and over the knob band and footer
    void paintPredelayStatus (juce::Graphics&);

    // Keys and options.
    void showOptionsMenu();

    CavornReverbAudioProcessor& processor;
    cavorn::ui::CavornLookAndFeel lookAndFeel;
    vantor4::ui::RendererPreference rendererPreference;
    vantor4::ui::TooltipHost tooltipHost;
    std::unique_ptr<cavorn::ui::TabTipSelector> spaceTabs;
    vantor4::ui::PresetBar presetBar; // the user preset menu, the preset box, A, B, COPY and LOCK
    vantor4::ui::CoordinatedButton freezeButton{ "FREEZE" }, bypassButton{ "BYPASS" };
    std::unique_ptr<juce::ButtonParameterAttachment> freezeAttachment, bypassAttachment;
    std::unique_ptr<cavorn::ui::LightField> lightField;
    vantor4::glass::FlatMeter inMeter{ "IN" }, outMeter{ "OUT" };
    BarPanel barPanel;
    std::array<std::unique_ptr<Knob>, cavorn::ui::numLargeKnobs> largeKnobs;
    vantor4::ui::CoordinatedComboT<juce::ComboBox> syncBox;
    std::unique_ptr<juce::ComboBoxParameterAttachment> syncAttachment;
    std::unique_ptr<cavorn::ui::SpaceCard> spaceCard;
    std::array<std::unique_ptr<Knob>, cavorn::ui::numBandKnobs> bandKnobs;
    std::unique_ptr<cavorn::ui::TabTipSelector> eraTabs;
    std::array<std::unique_ptr<Knob>, cavorn::ui::numFooterKnobs> footerKnobs;
    vantor4::ui::CoordinatedButton optionsButton{ cavorn::ui::texts::optionsButtonText };
    vantor4::ui::ShortcutDispatch keys{ *this }; // the shortcut rows and their sheet

    // View state.
    int currentSpace = -1; // none shown yet
    bool settling = false;
    cavorn::ui::PredelaySyncStatus predelayStatus;
    cavorn::ui::EditorLayout layout;
    vantor4::glass::Reveal reveal;
    // While the reveal runs, each group's controls are drawn from one picture.
    std::array<vantor4::glass::RevealLayer, numRevealGroups> revealLayers;
    vantor4::glass::ColourFade primaryFade, secondaryFade, tertiaryFade;
    bool spaceIsCavorn = false;
    bool cavornLookShown = false;
    bool coloursFading = false;
    bool revealing = false;
    bool crossfading = false;
    bool backgroundValid = false;
    float crossfadeElapsed = 0.0f;
    double lastFrameMs = 0.0; // 0: no frame yet
    vantor4::ui::ShowingForFrames showingForFrames;
    double metersShownAt = -1.0; // frame clock seconds; negative: none shown yet
    juce::Image previousBackground, currentBackground;
    float backgroundScale = 1.0f;
    // The window fill with the current background and the rules over it,
    // opaque, for settled frames at whole pixel scales: one copy instead of
    // two fills and a blend. Emptied whenever the background is drawn again.
    juce::Image settledBackground;
    juce::Image::PixelFormat settledFormat = juce::Image::RGB;       // as the window's image, where known
    vantor4::glass::KeptImageMemory backgroundMemory, settledMemory; // their pixels, kept across sizes
    bool keepImageMemory = true;
    // The window fill with the rules alone, and a reveal frame's backdrop mixed from it and the settled picture.
    juce::Image bareBackground, revealBackdrop;

    vantor4::ui::ParameterWatch parameterWatch{ juce::AudioProcessorEditor::processor };
    vantor4::ui::ValueWatch published;
    // Last: the frame clock stops before anything it drives goes.
    vantor4::ui::FramePacer framePacer{ *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CavornReverbAudioProcessorEditor)
};
