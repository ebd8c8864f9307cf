#pragma once

#include "products/gendle/ui/CurvedStroke.h"
#include "products/gendle/ui/GrDisplayFills.h"
#include "shared/ui/FeelSpec.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <utility>

// The gain-reduction display: a curtain of the last 480 frames of gain
// reduction from the top, the input level history in the lower half with a
// draggable threshold line on the same scale, and a needle meter with peak
// hold and a large readout. It owns no timer: the editor pushes one sample
// and advances it once per display frame. Message thread only.
namespace compui
{
class GrDisplay : public juce::Component, public juce::TooltipClient
{
public:
    static constexpr int historySize = 480;
    // The ring keeps the last historySize pushes and room for those made
    // while the levels shown last are held.
    static constexpr int ringSlack = 8, ringSize = historySize + ringSlack;

    GrDisplay();
    ~GrDisplay() override;

    std::function<void()> onDragStart;
    std::function<void (float)> onThresholdChange;
    std::function<void()> onDragEnd;
    std::function<void (int, bool)> onWheel;

    void pushSample (float inputDb, float reductionDb);
    // One display frame; true while the picture moves (more than a flat
    // history lengthening), a held peak has yet to fall or a frame not shown
    // has yet to be. With show false, a frame where only the histories, the
    // needle or the held peak move steps them but asks for no repaint, and
    // every paint until a shown frame draws them as last shown (for an owner
    // that shows the levels on fewer frames than it steps them).
    bool advanceFrame (float elapsedMs, bool show = true);
    void setThreshold (float db, bool enabled);
    void setBypassed (bool bypassed);
    void setAccent (juce::Colour accent, juce::Colour lightAccent);
    void setPanelColour (juce::Colour colour, bool crossFade);
    void setLayoutHints (juce::Rectangle<float> leftWell, juce::Rectangle<float> rightWell, float floorY, float scale);
    void setEmphasis (float value);
    void endDrag();

    float levelToY (float db) const;
    float yToLevel (float y) const;
    float thresholdY() const { return levelToY (threshold); }
    float lowestThresholdY() const;
    float minimumThreshold() const;
    bool isThresholdShown() const;
    bool isOverThreshold (juce::Point<float> point) const;

    // Needle meter geometry: a reduction in dB to its angle from vertical.
    static float needleAngle (float reductionDb);
    // The parts of a premultiplied image not wholly clear: each rowsPerPart
    // rows' span from their first to their last pixel that is not (blending
    // the rest changes nothing).
    static juce::RectangleList<int> litParts (const juce::Image&, int rowsPerPart);
    // "0.0" below 0.05 dB, else "-" and the value with one decimal.
    static juce::String readoutText (float needleDb);
    // The rows about the baseline, widened by two pixels, that a line of any
    // of these glyphs in this font can mark.
    static juce::Range<float> inkRows (const juce::Font&, const juce::String& glyphs);
    // Where drawText (text, box, justification) in this font can mark: its
    // glyphs' outlines, widened by two pixels.
    static juce::Rectangle<int> textInk (const juce::Font&, const juce::String& text, juce::Rectangle<float> box,
                                         juce::Justification);

    float getNeedle() const noexcept { return needle; }
    float getPeakHold() const noexcept { return peakHold; }
    int getCount() const noexcept { return count; }
    float getThreshold() const noexcept { return threshold; }
    bool isDragging() const noexcept { return dragging; }
    bool isHovering() const noexcept { return hover; }
    float getLayerFade() const noexcept { return layerFade; }
    float getEmphasis() const noexcept { return emphasis; }
    // The still layer's format: the target's where it covers whole pixels.
    juce::Image::PixelFormat getLayerFormat() const noexcept { return currentLayer.getFormat(); }
    // Where the last paint copied the kept dial.
    const juce::RectangleList<int>& getDialCopied() const noexcept { return dialCopied; }

    juce::String tooltip;
    vantor4::ui::FeelSpec feel;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    juce::String getTooltip() override;

private:
    void setHover (bool shouldHover);
    // wholePixels: the layer's pixels lie wholly within the display at its scale.
    void renderStaticLayer (juce::Graphics& g, float w, float h, bool wholePixels);
    void paintWell (juce::Graphics& g, juce::Point<float> centre, float r);
    // The levels as a paint draws them: the latest, or those last shown while a frame holds them.
    struct Levels
    {
        int writeIndex, count;
        float needle, peakHold;
        std::uint64_t pushes; // how many were ever pushed: which samples the ring's slots hold
    };
    Levels drawnLevels() const noexcept
    {
        return levelsHeld ? shown : Levels{ writeIndex, count, needle, peakHold, pushes };
    }
    void makeHistoryShapes (const Levels& v, float pixelScale);
    // The meter's shade as an image at one image pixel per screen pixel, made
    // when its area changes; false where it has none.
    bool keepWell (juce::Point<float> centre, float r);
    // Where the histories and the threshold line can mark, as strips across
    // the display (made from the shapes makeHistoryShapes left).
    juce::RectangleList<int> historyRows (const Levels& v) const;
    // Where the threshold line's "THR" is written.
    juce::Rectangle<float> thresholdLabel() const;
    // Where the histories leave the shade's area free, within the clip: there
    // nothing draws between the layer and the shade, and keptDial, the layer
    // with the shade blended over it (made here when missing), is copied in
    // place of both. Empty where the layer is not copied and the shade not
    // blended straight into the target at one image pixel per screen pixel.
    juce::RectangleList<int> keptDialParts (juce::Graphics& g, const Levels& v);
    void paintHistories (juce::Graphics& g, const Levels& v, juce::Colour main, juce::Colour light, float e);
    void paintMeter (juce::Graphics& g, const Levels& v, juce::Colour main, juce::Colour light, float e);
    // A history's line, in place of what `dest` held.
    void historyPath (const std::array<float, ringSize>& ring, const Levels& v, const std::function<float (float)>& toY,
                      juce::Path& dest) const;
    // The histories' lines, areas and strokes, kept from paint to paint with the room they took.
    struct HistoryShapes
    {
        juce::Path inputLine, inputArea, reductionLine, reductionArea;
        CurvedStroke stroke; // a line flattened for its strokes
        // The areas flattened under the paint's transform, for each fill's table.
        juce::Path inputAreaLines, reductionAreaLines;
        std::array<juce::Path, 2> inputStrokes;
        std::array<juce::Path, 3> reductionStrokes;
        // What they were made from: the same again makes the same shapes.
        struct Source
        {
            std::uint64_t pushes, written; // or the run's first push and 0, for slots of one value
            int count;
            float width, height, pixelScale;
            bool oneValue;
            bool operator== (const Source& o) const noexcept
            {
                return pushes == o.pushes && written == o.written && count == o.count && width == o.width &&
                       height == o.height && pixelScale == o.pixelScale && oneValue == o.oneValue;
            }
        };
        std::optional<Source> madeFrom;
        bool reused = false; // this paint's shapes are the last paint's
        // Their tables while they are: the input's area and two strokes
        // without a floor, above it and in its band, then the curtain's four.
        std::array<displayfills::HeldTable, 13> held;
    } historyShapes;

    // What the picture shows beside the histories; a frame that changes none
    // of it and leaves the histories as they looked repaints nothing.
    struct PictureState
    {
        float needle, peakHold, layerFade, threshold, emphasis;
        bool thresholdEnabled, hover, dragging, bypassed;
        bool operator== (const PictureState& o) const noexcept;
    };
    PictureState pictureState() const noexcept;
    // The strip a flat history still filling up changes in.
    juce::Rectangle<int> growingEdge() const;
    // Where the histories draw now: the curtain's strip from the top and the
    // input's down to the floor (empty below 3 points); with curvesOnly, only
    // the rows the curves span.
    std::array<juce::Rectangle<int>, 2> historyAreas (bool curvesOnly) const;
    // What changes in the meter from the needle and held peak shown `before`
    // to those of now: both needles, both marks and the arc between.
    juce::Rectangle<int> needleArea (const PictureState& before) const;
    // Where the readout's text may draw.
    juce::Rectangle<int> readoutArea() const;
    // readoutText, remembering the last two it made (a frame's needle before
    // and now, and the paint's).
    juce::String readoutOf (float needleDb) const;
    // textInk of the scale's numbers and the title, as of the boxes and font they were found for.
    struct KeptInk
    {
        juce::String text;
        juce::Rectangle<float> box;
        float fontHeight = 0.0f;
        juce::Rectangle<int> ink;
    };
    std::array<KeptInk, 6> labelInks;
    // inkRows of any readout and of its unit, for the fonts' heights they were found for.
    juce::Range<float> readoutInk;
    std::pair<float, float> readoutInkHeights{ 0.0f, 0.0f };
    mutable std::array<std::pair<float, juce::String>, 2> readouts{
        { { std::numeric_limits<float>::quiet_NaN(), {} }, { std::numeric_limits<float>::quiet_NaN(), {} } }
    };

    std::array<float, ringSize> inputHistory, reductionHistory;
    int writeIndex = 0, count = 0;
    std::uint64_t pushes = 0;
    std::uint64_t sameSince = 0; // the first push of the run that repeats it
    Levels shown{};              // as of the last frame that showed the levels
    bool levelsHeld = false;     // a frame not shown holds them
    bool historyHeld = false;    // and the histories moved since
    int pushesHeld = 0;          // pushes since the levels were last shown
    int samePushes = 0;          // pushes in a row that repeated the one before
    bool historyMoved = true;
    bool onlyGrowing = false;                                        // one value so far, still filling
    std::optional<PictureState> painted;                             // as of the last repaint the frame asked for
    std::array<juce::Rectangle<int>, 2> paintedHistory, paintedSpan; // historyAreas() as of then
    int paintedCount = 0;
    float inputEnvelope = -100.0f, reductionEnvelope = 0.0f;
    float inputSmoothed = -100.0f, reductionSmoothed = 0.0f;
    float lastReduction = 0.0f, needle = 0.0f, peakHold = 0.0f;
    int holdFrames = 0;
    juce::Colour accent{ 0xff6bd9ff }, lightAccent{ 0xff91e2ff };
    bool bypassed = false;
    float meterX = 0.0f, meterY = 0.0f, meterRadius = 0.0f;
    juce::Path scaleArc, majorTicks, minorTicks;
    // The scale's arc and ticks stroked, at the pixel scale they were built for (0: none yet).
    std::array<juce::Path, 3> scaleStrokes;
    std::array<displayfills::KeptShape, 3> keptScale; // their tables
    float scaleStrokesScale = 0.0f;
    juce::Rectangle<float> leftWell, rightWell;
    float floorY = -1.0f, layoutScale = 1.0f;
    float threshold = -24.0f;
    bool thresholdEnabled = false;
    vantor4::ui::WheelAccumulator wheel;
    bool hover = false, dragging = false;
    float dragOffset = 0.0f, virtualY = 0.0f, lastY = 0.0f;
    juce::Image previousLayer, currentLayer;
    juce::Image wellImage;            // the meter's shade, redrawn when its area changes
    juce::RectangleList<int> wellLit; // the parts of it not wholly clear, in its pixels
    juce::Rectangle<int> wellArea;
    juce::Image keptDial;                // the layer and the shade over wellArea, made when either changes
    juce::RectangleList<int> dialCopied; // where this paint copied it (the shade is not blended there again)
    juce::Image movedScratch;            // an image moved by a fraction of a pixel
    juce::Colour panelColour{ 0xff6bd9ff };
    float layerFade = 1.0f, emphasis = 1.0f, layerScale = 1.0f;
    bool layerDirty = true, crossFadeRequested = false;
};

} // namespace compui
