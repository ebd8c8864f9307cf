#pragma once

#include "products/brisund/MultibandCompressAudioProcessor.h"
#include "products/brisund/ui/BackdropCache.h"
#include "products/brisund/ui/BandControls.h"
#include "products/brisund/ui/BlendedBuffer.h"
#include "products/brisund/ui/EditorLayout.h"
#include "products/brisund/ui/KeptPaint.h"
#include "products/brisund/ui/MbLookAndFeel.h"
#include "products/brisund/ui/PrecisionKnob.h"
#include "products/brisund/ui/SpectrumCrossoverDisplay.h"
#include "shared/ui/FlatMeter.h"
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

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>

// The multiband compressor's window: header (title, presets, A/B, COPY, UNDO,
// REDO, LINK ALL, options), the spectrum crossover display with its meters,
// the floating control bar of the shown band, the drive-stage strip and the
// output footer. One frame step on the message thread drives every animation
// and polls what the audio thread and the host changed. Its parts live in one
// source file per concern: construction here, then the band controls, the
// frame step, the layout and painting, the presets and the keys.
class MultibandCompressAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit MultibandCompressAudioProcessorEditor (MultibandCompressAudioProcessor&);
    ~MultibandCompressAudioProcessorEditor() override;

    // Ends every open edit (display entries and gestures, every knob's entry,
    // nudge and drag). False when the editor was destroyed on the way.
    bool finishPendingGestures();

    void selectBand (int band);
    bool refreshBandStatus();
    void toggleShownBandParameter (const juce::String& suffix);
    void toggleLowLatency();
    void showShortcutSheet();
    void showOptionsMenu();

    // One display refresh at a clock time in seconds; frames are paced from it.
    void handleVBlank (double seconds);
    // One accepted frame, delta milliseconds after the previous one.
    void tickFrame (float deltaMs);
    // Whether a frame runs: the editor and its parents visible, and the
    // window showing, which frames ask through showingCheck (isShowing when
    // empty) at most every showingCheckInterval seconds of frameClock.
    bool showsForFrame();
    std::function<double()> frameClock = &vantor4::ui::FrameWatchdog::clockSeconds;
    std::function<bool()> showingCheck;
    static constexpr double showingCheckInterval = vantor4::ui::ShowingForFrames::interval;

    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;

    // What tests and accessibility reach.
    int getShownBand() const noexcept { return shownBand; }
    const juce::String& getBandStatusText() const noexcept { return bandStatusText; }
    const juce::String& getDriveStatusText() const noexcept { return driveStatusText; }
    const mbcui::EditorLayout& getLayout() const noexcept { return layout; }
    const mbcui::BandBarLayout& getBandBarLayout() const noexcept { return bandBarLayout; }
    mbcui::BandControls& bandControls (int band) noexcept { return bands[(size_t)band]; }
    mbcui::SpectrumCrossoverDisplay& getDisplay() noexcept { return display; }
    const mbcui::BackdropCache& getBackdrop() const noexcept { return backdrop; }
    const vantor4::glass::Reveal& getReveal() const noexcept { return reveal; }
    const vantor4::glass::RevealLayer& getRevealLayer (int stage) const { return revealLayers[(size_t)stage]; }
    const vantor4::glass::ColourFade& getAccentFade() const noexcept { return accent; }
    float getLastFrameDelta() const noexcept { return lastFrameDeltaMs; }
    double getMinimumFrameInterval() const noexcept { return framePacer.minimumInterval; }
    bool isShortcutSheetShowing() const noexcept { return keys.isSheetShowing(); }

    // The glass panel behind the band control bar, 26 px larger on every side.
    // Its picture (with a blurred shadow) is kept per size and pixel scale: the
    // reveal's fades repaint it without drawing it again.
    class FloatingBar : public juce::Component
    {
    public:
        FloatingBar();
        ~FloatingBar() override;
        void paint (juce::Graphics&) override;
        void alphaChanged() override;
        // Faded from an image of its own, drawn straight at full opacity
        // (left alone while a reveal layer paints it).
        void updateBuffering();

        // How many times the picture was drawn.
        int pictureRenders() const noexcept { return renders; }
        // What its next paint copies opaque from the picture, in the parent's
        // coordinates: nothing unless it shows itself, at full opacity, unmoved
        // and from a picture of its size at one pixel per unit.
        juce::RectangleList<int> copiedParts() const;

    private:
        void drawPicture (juce::Graphics&) const;
        // The picture's opaque middle (empty where a pixel there is not).

        juce::Image picture;
        juce::RectangleList<int> opaquePanel;
        float pictureScale = 0.0f;
        int renders = 0;
    };

    // The preset box, A, B and COPY on the processor shell, with the
    // multiband rule for what the box shows.
    class PresetControls : public vantor4::ui::PresetBar
    {
    public:
        using PresetBar::PresetBar;

    protected:
        void selectionChanged() override;
        void showFactoryProgram (int shownIndex, int currentProgram) override;
    };

    enum RevealStage
    {
        headerStage,
        displayStage,
        bandBarStage,
        stripStage,
        numRevealStages
    };

private:
    // Construction.
    void setUpHeader();
    void buildBandControls (int band);
    void installBandTextConverters (mbcui::BandControls& controls);
    void installReadoutParser (mbcui::PrecisionKnob& knob, std::function<std::optional<float> (const juce::String&)>);
    void buildDriveAndFooterControls();
    void buildShortcuts();
    std::array<mbcui::PrecisionKnob*, 5> globalKnobs() const;
    float rawValue (brisund::Param parameter) const { return processor.values.loadFinite (parameter); }
    bool isOn (brisund::Param parameter) const { return rawValue (parameter) > 0.5f; }

    // Frame step and appearance.
    void setUpRevealLayers();
    void applyReveal();
    // Puts a KeptPaint on each control outside the display and a BlendedBuffer
    // on each meter, or takes the kept paints off.
    void keepControlPaints (bool on);
    void paintRevealLayers (juce::Graphics&);
    // The controls of a reveal stage (the display apart: it fades itself).
    std::vector<juce::Component*> stageComponents (int stage);
    void applyAccent (juce::Colour colour);
    // True while a selector's highlight slides.
    bool followProcessor();
    // Whether a parameter, a level, the spectra's input, undo, the link flag or the presets changed since
    // asked last.
    bool hasNews();
    void layoutBandBar (int band);
    void renderStripCache (float scale);
    void drawStripCache (juce::Graphics&, float offset, float alpha, float scale);
    void repaintClipped (juce::Rectangle<int> area);

    MultibandCompressAudioProcessor& processor;
    mbcui::MbLookAndFeel lookAndFeel;
    vantor4::ui::TooltipHost tooltipHost;
    vantor4::ui::RendererPreference rendererPreference;
    PresetControls presets; // the user preset menu, the preset box, A, B and COPY
    juce::TextButton undoButton{ "UNDO" }, redoButton{ "REDO" }, linkButton{ "LINK ALL" }, optionsButton{ "..." };
    vantor4::ui::ShortcutDispatch keys{ *this };
    mbcui::SpectrumCrossoverDisplay display;
    vantor4::glass::FlatMeter inMeter{ "IN" }, outMeter{ "OUT" };
    FloatingBar floatingBar;
    std::array<mbcui::BandControls, 6> bands;
    std::unique_ptr<mbcui::PrecisionKnob> inDrive, outExciter;
    std::unique_ptr<vantor4::glass::SegmentSelector> driveMode, oversampling;
    juce::TextButton compButton{ "COMP" };
    std::unique_ptr<juce::ButtonParameterAttachment> compAttachment;
    std::unique_ptr<mbcui::PrecisionKnob> lookahead, mix, output;

    int shownBand = -1;
    struct StatusCache
    {
        int key = -1;
        float lowHz = -1.0f, highHz = -1.0f;
    } statusCache;
    juce::String bandStatusText, driveStatusText;
    vantor4::glass::Reveal reveal;
    vantor4::glass::ColourFade accent;
    mbcui::BackdropCache backdrop;
    struct StripCache
    {
        juce::Image image;
        bool dirty = true;
        float scale = 1.0f;
        int renders = 0;
    } stripCache;
    float glowLevel = 0.0f;
    float shownGlowLevel = 0.0f; // the level the flow diagram was last repainted for
    float lastFrameDeltaMs = 0.0f;
    vantor4::ui::ShowingForFrames showingForFrames;
    mbcui::EditorLayout layout;
    mbcui::BandBarLayout bandBarLayout;
    // While the reveal runs, each stage's controls are drawn from one picture.
    std::array<vantor4::glass::RevealLayer, numRevealStages> revealLayers;
    juce::Image stripScratch;

    // Last: the frame clock stops before anything it drives goes.
    vantor4::ui::ParameterWatch parameterWatch{ juce::AudioProcessorEditor::processor };
    vantor4::ui::ValueWatch published;
    vantor4::ui::FramePacer framePacer{ *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MultibandCompressAudioProcessorEditor)
};
