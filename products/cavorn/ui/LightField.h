#pragma once

#include "products/cavorn/ui/CoverageFill.h"
#include "products/cavorn/ui/DecayBandTable.h"
#include "products/cavorn/ui/PlateRows.h"
#include "products/cavorn/ui/SpaceHints.h"
#include "products/cavorn/ui/SpacePalette.h"
#include "shared/dsp/core/RealFft.h"
#include "shared/ui/FeelSpec.h"
#include "shared/ui/GestureCoalescer.h"
#include "shared/ui/KeptImageMemory.h"
#include "shared/ui/ParameterValueEntry.h"
#include "shared/ui/PointerGesture.h"
#include "shared/ui/PolylineStroke.h"

#include "shared/ui/editor/ValueWatch.h"
#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

class CavornReverbAudioProcessor;

namespace cavorn::ui
{
// The decay contour view: the six per-band decay ratios as a contour with
// draggable nodes over a logarithmic frequency axis, and behind it the wet
// tail as light, a scrolling image of the wet signal's spectrum. Message
// thread only; the editor drives it through advanceFrame.
class LightField : public juce::Component, public juce::SettableTooltipClient
{
public:
    static constexpr int numBands = numContourBands;

    // Light field sizes.
    static constexpr int fftOrder = 11;
    static constexpr int fftSize = 1 << fftOrder; // 2048
    static constexpr int numColumns = 112;
    static constexpr int lightRows = 168;
    static constexpr int paletteSize = 256;

    // The feel of the band ratios, shared by the value entries and the view's
    // own wheel, keys and fine drag.
    inline static constexpr vantor4::ui::FeelSpec ratioFeel{
        vantor4::ui::FeelSpec::logRatio, 1.1, 1.02, 1.0, 0.1, 0.0, 0.15, 0.0, 0.0, true, 1.0
    };

    struct Band
    {
        std::unique_ptr<juce::ParameterAttachment> attachment;
        juce::RangedAudioParameter* parameter = nullptr; // null: the parameter is missing, the band is inert
        float ratio = 1.0f;
    };

    // What the view reads of the reverb engine, published from the audio
    // thread. An empty function reads as "nothing published".
    struct EngineTap
    {
        std::function<int()> scopeAvailable;
        std::function<int (float* dest, int maxCount)> popScope; // stores the read index atomically
        std::function<float()> duckReductionDb;
        std::function<float()> freezeLevel;
        std::function<double()> preparedSampleRate;
    };

    explicit LightField (CavornReverbAudioProcessor& processor);

    // The view on any parameter tree and engine tap; parameters missing from
    // the tree leave their part of the view unbound and inert.
    LightField (juce::AudioProcessorValueTreeState& parameters, EngineTap tap);

    ~LightField() override;

    static EngineTap tapFor (CavornReverbAudioProcessor& processor);

    //==============================================================================
    // Geometry (view coordinates).
    float xForFrequency (float frequency) const noexcept;
    float yForRatio (float ratio) const noexcept;
    float ratioForY (float y) const noexcept;
    juce::Point<float> nodePosition (int band) const noexcept;
    int nodeAt (juce::Point<float> point) const noexcept;
    int bandAt (juce::Point<float> point) const noexcept;

    static float xForFrequencyIn (juce::Rectangle<float> plot, float frequency) noexcept;
    static float yForRatioIn (juce::Rectangle<float> plot, float ratio) noexcept;
    static float ratioForYIn (juce::Rectangle<float> plot, float y) noexcept;

    // The uniform Catmull-Rom curve through the nodes, 12 segments per span.
    juce::Path contourPath() const;

    // What the view draws: the plot and the strip beside it, with room for
    // the strokes along its lower edge. The rest of the view (the bar panel
    // lies over it) is never painted, so the view never repaints it.
    juce::Rectangle<int> paintBounds() const noexcept;

    //==============================================================================
    // Frame step and state. True while the view wants frames at the full
    // rate: a repaint is due within the next few frames.
    bool advanceFrame();
    void setReducedEffects (bool on);

    // Whether the engine published anything the view shows since asked last
    // (scope samples, the duck, the freeze); asked while frames rest.
    bool hasNews();

    //==============================================================================
    // Interaction.
    void settle (bool keepSelection);
    void selectBand (int band, bool openEntry);
    void placeEntry();
    void stepBand (int band, int steps, bool fine);
    static double stepRatio (double ratio, int direction, bool fine);
    bool canInteract();
    bool acceptsEdits();

    // Ratio entry text: "x1.000"; parsing accepts 1.5, 1.5x, 1.5 x, x1.5, X 1.5.
    static juce::String ratioToText (float ratio);
    static std::optional<float> textToRatio (const juce::String& text);

    // Readout texts.
    static juce::String secondsText (float seconds);                // 2 decimals below 10, else 1
    static juce::String nodeReadoutText (float ratio, float decay); // "x1.25   2.50 s"
    static juce::String targetText (float decay, float ratio);      // "2.000 s target"
    static juce::String mixText (float mixPercent);                 // nearest, ties to even

    //==============================================================================
    // Light field (frame step parts).
    static float columnFrequency (int column) noexcept;
    void pollScope();
    void rebuildPalette();
    // True when the picture changed: a frozen or an empty light stays as it is.
    bool scrollLight();
    // True when the silhouette moved visibly since it last counted as moved.
    bool silhouetteMoved();
    // The first row (view coordinates) the light or the silhouette reaches:
    // frames in which only they move repaint the rows from there down, and
    // from where they reached in the frame before.
    int movingTop() const noexcept;
    static void computeBins (double sampleRate, int* binLow, int* binHigh) noexcept;
    // The light stretched over `size` pixels as drawImage stretches it at
    // medium quality (bilinear between pixel centres, edges held): only the
    // given rows are brought up to date.
    const juce::Image& stretchLight (juce::Point<int> size, juce::Range<int> rows);

    // What lies under the view, from its owner: its opaque picture of the
    // window at a physical scale of 1 and where the view lies in it, or an
    // empty image after painting it into the graphics itself (in the view's
    // coordinates). With it set the view is opaque: it draws that backdrop
    // over its whole bounds, the plot composed over it here in one pass (the
    // backdrop, the light at its opacity and the grid, as the renderer blends
    // them) rather than the owner copying its picture and the renderer
    // blending each layer over it. Composed rows are kept until the light,
    // an opacity, the backdrop, the grid or the size change.
    struct Backdrop
    {
        juce::Image image;
        juce::Point<int> viewOrigin;
    };
    std::function<Backdrop (juce::Graphics&)> paintBackdrop;
    juce::Rectangle<int> plateArea() const noexcept; // view coordinates
    juce::Rectangle<int> stripArea() const noexcept; // the side strip beside the plot, view coordinates
    int plateRowsComposed = 0;                       // counted for tests
    int plateCopies = 0; // paints that copied the composed plot into the target rather than blending it, for tests
    bool writeWholeRowsDirectly = true;  // off: composed rows a clip rectangle holds whole are copied after, for tests
    int plateRowsWrittenWhole = 0;       // composed rows written into the target as they were made, for tests
    bool keepAxisLabels = true;          // off: each label is drawn anew every paint, for tests
    bool fillCoveredRowsDirectly = true; // off: the renderer fills all of the silhouette, for tests
    int coveredRowFills = 0;             // paints that filled the silhouette's covered rows directly, for tests
    bool blendStripDirectly = true;      // off: the renderer stretches the side strip's light, for tests
    int stripBlends = 0;                 // paints that blended the side strip's light directly, for tests
    int axisLabelsDrawn = 0;             // labels drawn into their kept pictures, for tests
    bool blendAxisLabelsDirectly = true; // off: the renderer draws the kept labels' pictures, for tests
    int axisLabelBlends = 0;             // kept labels blended straight into the target, for tests
    int valueBoxesDrawn = 0;             // the decay and mix boxes drawn, for tests
    bool keepContourStrokes = true;      // off: the contour's outlines are built anew every paint, for tests
    int contourStrokesBuilt = 0;         // the contour's stroke outlines built, for tests

    // How the silhouette and its strokes are filled: by a CoverageFill where
    // the renderer allows, or, for tests, by the renderer filling their whole
    // paths, or in strips (where a CoverageFill cannot).
    enum class SilhouetteFill
    {
        coverage,
        paths,
        strips
    };
    SilhouetteFill silhouetteFill = SilhouetteFill::coverage;
    int silhouetteCoverageFills = 0; // paints that summed the silhouette's coverage directly, for tests
    bool leaveFaintRowsBare = true;  // off: light rows of no byte above 1 are composed too, for tests
    bool keepImageMemory = true;     // off: the grid and the composed plot are new images at each size, for tests

    // Colour rules of the light palette.
    static juce::Colour mixColours (juce::Colour a, juce::Colour b, float t);
    static juce::Colour lighten (juce::Colour c, float k);
    static juce::Colour atAlpha (juce::Colour c, float alpha);

    //==============================================================================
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
    void focusLost (FocusChangeType) override;
    void resized() override;
    juce::String getTooltip() override;

    //==============================================================================
    // Hooks the editor installs.
    std::function<bool()> beforeInteraction;
    std::function<bool()> mayInteract;

    // Fields the editor writes directly. Layout: call resized() afterwards.
    float scale = 1.0f;
    int sideReserve = 0;
    int bottomReserve = 0;
    SpacePalette palette = spacePalette (Space::hall);
    bool cavornLook = false;
    float revealLight = 1.0f;
    float revealText = 1.0f;

    juce::Rectangle<float> plotArea;

    // Values taken each frame, and their copies from the previous frame.
    Space space = Space::hall;
    float decaySeconds = 2.0f;
    float mixPercent = 25.0f;
    float duckDepth = 0.0f;
    float freezeAmount = 0.0f;
    bool bypassed = false;
    float previousDecay = -1e9f, previousMix = -1e9f, previousDuck = -1e9f, previousFreeze = -1e9f;
    bool previousBypassed = false;

    // Repaint pacing.
    int idleFrames = 0;
    vantor4::ui::ValueWatch published;
    int slowFrameCount = 0;
    int idleLimit = 6;
    int slowRepaintInterval = 120;
    int quietFrames = 0;
    bool reducedEffects = false;

    // Interaction state.
    int hoverBand = -1;
    int dragBand = -1;
    int selectedBand = -1;
    int lastChangedBand = -1;
    bool settling = false;
    float grabOffset = 0.0f;
    float dragY = 0.0f;
    float lastY = 0.0f;
    juce::String readoutText;

    // Light field state.
    double analysisRate = 48000.0;
    std::array<int, numColumns> binLow{};
    std::array<int, numColumns> binHigh{};
    std::array<float, numColumns> columnTilt{}; // each column's level tilt, dB
    std::array<float, numColumns> levels{};
    std::array<float, numColumns> smoothedLevels{};
    juce::Image lightImage;
    int lightVersion = 0;        // counts the changes of lightImage's picture
    int firstLitRow = lightRows; // rows above it are transparent; lightRows: the light is empty
    std::array<float, numColumns> shownSilhouette{};
    int shownMovingTop = 0;    // movingTop() at the previous frame
    int repaintsRequested = 0; // by the frame step and input, counted for tests
    // Frames where only the light and the silhouette move are shown at most
    // this often (0: every frame); frameSeconds is the frame's time, set by
    // the owner before each step.
    double lightDisplayInterval = 0.0;
    double frameSeconds = 0.0;
    double lightShownAt = 0.0;
    static constexpr int noUnshownLight = std::numeric_limits<int>::max();
    int unshownLightTop = noUnshownLight; // the highest row moved since last shown
    float rowAccumulator = 0.0f;
    std::vector<juce::Colour> lightPalette;
    struct PaletteKey
    {
        SpacePalette colours;
        bool cavornLook = false;
        bool built = false;
    } paletteKey;

    // Grid cache, and the tiles of it that hold anything.
    juce::Image gridImage;
    vantor4::glass::KeptImageMemory gridMemory; // its pixels, kept across sizes
    juce::RectangleList<int> gridTiles;
    float gridScale = 1.0f;
    bool gridDirty = true;

    // Each settled axis label (its four dark offsets and its face) drawn once
    // into a picture at the display's scale, blended in as one.
    struct AxisLabel
    {
        juce::Image image;
        juce::Rectangle<int> area; // view coordinates
        juce::String text;
        float scale = 0.0f;
    };
    std::array<AxisLabel, 4> axisLabels;

    vantor4::ui::ParameterValueEntry* entry (int band) const noexcept;
    juce::RangedAudioParameter* bandParameter (int band) const noexcept;
    bool isGestureOpen() const;

private:
    // Members go in reverse of the teardown order: hooks above, then the
    // engine tap and analysis, the attachments, the entries, the drag gesture,
    // the coalescer and the grid and texts.
    EngineTap tap;
    std::atomic<float>* spaceValue = nullptr;
    std::atomic<float>* decayValue = nullptr;
    std::atomic<float>* mixValue = nullptr;
    std::atomic<float>* bypassValue = nullptr;

    std::unique_ptr<talvane::dsp::RealFft> fft;
    std::vector<float> scopeWindow;
    std::vector<float> scopeChunk;
    std::vector<float> fftBuffer;
    std::vector<float> hannWindow;

    std::array<Band, numBands> bands;
    std::array<std::unique_ptr<vantor4::ui::ParameterValueEntry>, numBands> entries;
    vantor4::ui::PointerGesture pointerGesture;
    vantor4::ui::GestureCoalescer coalescer;
    vantor4::ui::WheelAccumulator wheel;

    struct Texts
    {
        juce::String hundred{ "100" }, thousand{ "1k" }, tenThousand{ "10k" }, quarter{ ".25x" }, decay{ "DECAY" },
            frozen{ "FROZEN" }, mix{ "MIX" }, hold{ "HOLD" }, bypassed{ "BYPASSED" }, decayUnit{ "S" }, mixUnit{ "%" };
    } texts;

    float readValue (std::atomic<float>* value, float fallback) const noexcept;
    void repaintView();
    void makeEntries();
    void closeEntries();
    void resetBand (int band);
    void rebuildGrid (float displayScale);
    void paintLight (juce::Graphics&, float intensity, bool plotDrawn);
    bool paintUnder (juce::Graphics&, float intensity); // true: the plot's light and grid are drawn too
    bool paintPlate (juce::Graphics&, const Backdrop&, float intensity);
    int litTop() const noexcept; // the view's first row the light may reach
    void paintSilhouette (juce::Graphics&, float intensity);
    bool blendStrip (juce::Graphics&, const juce::AffineTransform&);
    void fillSilhouette (juce::Graphics&, const juce::ColourGradient&, float bottom);
    void drawAxisLabel (juce::Graphics&, const juce::String&, juce::Rectangle<float>, float textAlpha);
    void drawAxisLabels (juce::Graphics&, float textAlpha, float displayScale);

    // The stretched light and its scratch: two source rows stretched across,
    // and each column's source pixel and weight.
    struct StretchedRow
    {
        const juce::uint16* upper;
        const juce::uint16* lower;
        unsigned weight; // of the lower row, in 1/256
    };
    void prepareStretch (int width);
    const juce::uint16* stretchedSourceRow (const juce::Image::BitmapData& source, int sourceRow, int avoid);
    StretchedRow stretchedLightRow (const juce::Image::BitmapData& source, int y, int height);

    juce::Image stretchedLight;
    std::vector<juce::uint16> stripWeights; // the side strip's columns' weights along a clip rectangle's run
    std::vector<juce::uint32> stripPixels;  // and a row's light pixels along it
    std::vector<juce::uint16> stretchedRows[2];
    int stretchedRowOf[2] = { -1, -1 };
    std::vector<int> columnSource;
    std::vector<juce::uint16> columnWeight;
    plotrows::StretchPlan stretchPlan; // how the columns take their sources
    vantor4::glass::PolylineStroke silhouette;
    CoverageFill coverage;
    juce::Path silhouettePath, strokePath; // the area under the line and a stroke's outline, kept for their storage

    // The contour's stroke outlines, and the contour and scale they were built for.
    struct ContourStrokes
    {
        juce::Path contour, wide, narrow;
        float accuracy = 0.0f;
        bool valid = false;
    } contourStrokes;

    // The composed plot and what it was composed from.
    struct Plate
    {
        juce::Image image, bare; // the composed plot from the light's top row down; the backdrop with the grid over it
        juce::Image backdrop, grid;                              // held, so a new one never shares their address
        vantor4::glass::KeptImageMemory imageMemory, bareMemory; // the pixels of image and bare, kept across sizes
        juce::Point<int> origin;
        int gridAlpha = -1, version = -1, alpha = -1, litTop = -1;
        juce::Range<int> rows;                  // of image, composed
        std::vector<juce::uint32> under, mixed; // the backdrop's plot as native pixels, and a row's scratch
        std::vector<juce::uint8> gridHeld;      // the grid's groups of eight pixels holding any, row by row
        std::vector<juce::uint32> gridPacked;   // and their pixels, from gridPackedAt[y] for row y
        std::vector<size_t> gridPackedAt;
    } plate;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LightField)
};
} // namespace cavorn::ui
