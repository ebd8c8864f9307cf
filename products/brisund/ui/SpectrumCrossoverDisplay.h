#pragma once

#include "products/brisund/MultibandCompressAudioProcessor.h"
#include "products/brisund/ui/CrossoverValueEntry.h"
#include "products/brisund/ui/MovedAreas.h"
#include "products/brisund/ui/PlotLines.h"
#include "products/brisund/ui/SpectrumAnalyser.h"
#include "products/brisund/ui/SpectrumGeometry.h"
#include "shared/ui/ColumnTrace.h"
#include "shared/ui/FeelSpec.h"
#include "shared/ui/GestureCoalescer.h"
#include "shared/ui/JoinedRepaint.h"
#include "shared/ui/KeptImageMemory.h"
#include "shared/ui/PolylineStroke.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace mbcui
{
// The multiband window's large graph: live PRE and POST spectra from 20 Hz to
// 20 kHz, the six bands in their colours between the five crossovers, each
// band's threshold line, gain-change bar and label, and small solo and mute
// boxes. Crossovers and thresholds are dragged, wheeled and reset here, and
// crossover frequencies typed into small entries. The editor drives it from
// its frame clock (tick). Message thread only; its parts live in one source
// file per concern: state and frame step, painting, interaction.
class SpectrumCrossoverDisplay : public juce::Component, public juce::SettableTooltipClient
{
public:
    explicit SpectrumCrossoverDisplay (MultibandCompressAudioProcessor& processor);
    ~SpectrumCrossoverDisplay() override;

    std::function<void (int band)> onThresholdTouched;
    std::function<void (int band)> onBandSelected;
    // What a sibling above covers with opaque pixels on every paint, in the
    // display's coordinates: the display's own paint leaves it out.
    std::function<juce::RectangleList<int>()> coveredFromAbove;

    // One frame; true while the display moves or was touched within its activity window.
    // Every frame steps the spectra and gain bars; while only they move, they
    // are shown at most movedRate times a second, and every paint draws what
    // was last shown.
    bool tick (float elapsedMs);
    static constexpr int movedRate = 30;
    // Whether the last frame showed what moves (false only while it held it back).
    bool isShownFrame() const noexcept { return shownFrame; }

    void selectBand (int band);
    void setAccent (juce::Colour accent, bool animate);
    void setOpacity (float opacity);
    void retintFill();
    void setMargins (int left, int right, int bottom);

    // Ends every open edit: coalesced gesture, press gesture, value entries.
    void closeValueEntries();
    void openCrossoverEntry (int index);
    void endPressGesture();

    spectrum::Plot plot() const;
    spectrum::HitResult hitTestAt (juce::Point<float> position) const;
    CrossoverWindow windowOf (int crossover) const;

    int getSelectedBand() const noexcept { return selectedBand; }
    int getSelectedCrossover() const noexcept { return selectedCrossover; }
    int getOpenEntry() const noexcept { return openEntry; }
    bool isPressGestureOpen() const noexcept { return pressGestureOpen; }
    bool needsBackgroundRebuild() const noexcept { return needsBackground; }
    bool hasBackground() const noexcept { return background.isValid(); }
    const juce::Image& getOpaqueBackdrop() const noexcept { return opaqueBackground; }
    float getOpacity() const noexcept { return opacity; }

    // The part of the parent the next paint covers with opaque pixels (while
    // fading, the display fills its panel first), in the parent's coordinates;
    // empty when it may let the parent show through.
    juce::Rectangle<int> opaquelyCoveredArea() const;
    float shownGainChange (int band) const noexcept { return grDisplay[(size_t)band]; }
    const juce::String& gainLabelText (int band) const noexcept { return grLabel[(size_t)band]; }
    const SpectrumAnalyser::Channel& preSpectrum() const noexcept { return pre; }
    const SpectrumAnalyser::Channel& postSpectrum() const noexcept { return post; }
    const SpectrumAnalyser& getAnalyser() const noexcept { return analyser; }
    CrossoverValueEntry* getEntry (int index) const;
    vantor4::ui::GestureCoalescer& getCoalescer() noexcept { return coalescer; }
    juce::Colour getFillTop() const noexcept { return fillTop; }
    int getRepaintRequests() const noexcept { return repaintRequests; }

    // The colour 28 % of the way from the POST fill's base to the POST line, in HSB the short way.
    static juce::Colour retintedFillTop();

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void visibilityChanged() override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;
    juce::String getTooltip() override;

    // Indices into the raw values.
    enum RawIndex
    {
        rawCrossover = 0,
        rawThreshold = rawCrossover + 5,
        rawSolo = rawThreshold + 6,
        rawMute = rawSolo + 6,
        rawOn = rawMute + 6,
        numRawValues = rawOn + 6
    };

private:
    float raw (int index) const;
    std::array<float, 5> crossovers() const;
    std::array<float, 6> thresholds() const;
    bool bandOn (int band) const { return raw (rawOn + band) > 0.5f; }
    // The whole display, or only the plot (and what its strokes reach) where
    // everything that moves frame by frame is drawn.
    void requestRepaint (bool whole = true);
    // Only what the spectra and gain bars changed since the last repaint asked for.
    void repaintMoved();
    // Neighbouring strips of moved spectrum, left to right, added to `moved`
    // as the few rectangles JoinedRepaint joins them into.
    void repaintJoined (const vantor4::glass::RepaintStrip* strips, int count, MovedAreas& moved);
    // Takes the current spectra, gain bars and opacity as what paints draw.
    void rememberShown();
    void showMoving();

    // Frame step parts.
    void updateGainBars (float elapsedMs, bool& activity);
    void closeFinishedEntry();

    // Painting.
    void renderBackground (float scale, juce::Image::PixelFormat targetFormat);
    void copyOpaqueBackdrop (juce::Graphics&) const;
    void paintSpectra (juce::Graphics&, const spectrum::Plot&);
    void paintBand (juce::Graphics&, const spectrum::Plot&, int band, const std::array<float, 5>& xovers);
    void paintCrossovers (juce::Graphics&, const spectrum::Plot&, const std::array<float, 5>& xovers);

    // Interaction.
    void toggleSwitch (int rawBase, int band, const char* undoName);
    void resetThreshold (int band);
    void stepCrossover (int index, int steps, bool fine);
    void stepThreshold (int band, int steps, bool fine);

    MultibandCompressAudioProcessor& processor;
    juce::UndoManager& undoManager;
    std::array<juce::RangedAudioParameter*, 5> crossoverParameters{};
    std::array<juce::RangedAudioParameter*, 6> thresholdParameters{};
    std::array<juce::RangedAudioParameter*, 6> soloParameters{}, muteParameters{};
    std::array<std::unique_ptr<juce::ParameterAttachment>, 5> crossoverAttachments;
    std::array<std::unique_ptr<juce::ParameterAttachment>, 6> thresholdAttachments;
    std::array<std::atomic<float>*, numRawValues> rawValues{};
    std::array<float, numRawValues> defaults{};

    SpectrumAnalyser analyser;
    SpectrumAnalyser::Channel pre, post;
    std::array<float, 6> grDisplay{};
    std::array<juce::String, 6> grLabel;
    std::array<int, 6> grLabelTenths{ -1, -1, -1, -1, -1, -1 };
    std::array<std::unique_ptr<CrossoverValueEntry>, 5> valueEntries;
    int openEntry = -1;
    int selectedCrossover = 0;
    bool pressGestureOpen = false;
    bool needsBackground = true;
    float pixelScale = 1.0f;
    vantor4::glass::KeptImageMemory backgroundMemory; // the backdrop's pages, kept across sizes
    juce::Image background, previousBackground;
    juce::Image opaqueBackground; // the backdrop without alpha, when it has none
    juce::Colour accent;
    float backgroundFade = 1.0f;
    juce::Image movedScratch; // the backdrop moved by a fraction of a pixel
    float opacity = 1.0f;
    bool dirty = false;
    int dirtyTicks = 0;
    juce::Colour fillTop, fillBottom;
    int selectedBand = 0;
    int leftMargin = 0, rightMargin = 0, bottomMargin = 0;
    spectrum::HitResult hover, drag;
    vantor4::ui::WheelAccumulator wheel;
    vantor4::ui::GestureCoalescer coalescer;
    vantor4::ui::FeelSpec crossoverFeel, thresholdFeel;
    juce::int64 lastWheelTime = 0;
    bool keyChanged = false;
    float dragX = 0.0f, dragY = 0.0f;
    juce::Point<float> lastMouse;
    spectrum::RefreshPolicy refresh;
    float spectrumMotion = 1.0f;
    float movedWaitMs = 0.0f; // since the spectra and gain bars were last shown
    bool shownFrame = true;
    std::array<float, numRawValues> lastValues{};
    int repaintRequests = 0;

    // What the last repaint asked for shows: paints draw it, and only what
    // moved from it is repainted.
    std::array<float, SpectrumAnalyser::numBins> shownPre{}, shownPost{};
    std::array<float, 6> shownGain{};
    std::array<int, 6> shownGainTenths{};
    std::array<juce::String, 6> shownLabel;
    float shownOpacity = -1.0f;

    std::array<KeptOutline, 12> chipOutlines; // each band's solo and mute boxes
    vantor4::glass::ColumnTrace traces;
    vantor4::glass::PolylineStroke preLine, postLine;
    std::vector<juce::Point<float>> prePoints, postPoints; // the spectra's curves, kept between frames

    // The fonts and fixed words the overlays are drawn with, made once rather than on every paint.
    struct Lettering
    {
        Lettering();
        juce::Font gain, value, band, chip, compOff;
        std::array<juce::String, 6> bandNames;
        juce::String solo, mute, off;
    };
    const Lettering lettering;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpectrumCrossoverDisplay)
};
} // namespace mbcui
