#pragma once

#include "products/tarrow/ui/SpriteBlend.h"
#include "products/tarrow/ui/SpriteKeep.h"
#include "shared/ui/GestureCoalescer.h"
#include "shared/ui/KeptImageMemory.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <functional>

class SkerrowDelayAudioProcessor;

namespace skerrowui
{
enum class StagePart : int
{
    none = 0,
    head = 1,
    rail = 2,
    lastRepeat = 3
};

// For drags: 1 time and depth, 2 time only, 3 feedback. For wheel steps: 1
// depth, 2 time, 3 feedback.
enum class StageDragKind : int
{
    none = 0,
    timeAndDepth = 1,
    time = 2,
    feedback = 3
};

struct StageTarget
{
    int lane = -1;
    StagePart part = StagePart::none;
    bool operator== (const StageTarget& o) const { return lane == o.lane && part == o.part; }
    bool operator!= (const StageTarget& o) const { return !(*this == o); }
};

// The echo stage: each engine a lane of repeats, time running left to right
// and depth placing the lane from the front (low, large) to the back (high,
// small). It is also a control surface: heads, rails and last repeats are
// dragged, wheeled, double-clicked and right-clicked to change time, depth
// and feedback. Expensive drawing is cached in images; a frame composites
// them and repaints only while something moves.
class EchoStageDisplay : public juce::Component, public juce::SettableTooltipClient
{
public:
    enum LaneMenuItem
    {
        resetTime = 1,
        resetFeedback = 2,
        resetDepth = 3,
        resetEngine = 4,
        toggleSync = 5,
        toggleReverse = 6,
        toggleOn = 7,
        copyToOther = 8
    };

    enum Sprite
    {
        bead,
        glow,
        rim,
        ring,
        flare,
        streak,
        shadow,
        contact,
        numSprites
    };

    struct Lane
    {
        float shownTimeMs = 500.0f, shownFeedback = 0.4f, shownDepth = 0.0f, shownLevel = 0.0f, shownOn = 1.0f;
        float pulse = 0.0f, lastLevel = 0.0f;
        bool reverse = false, sync = true;
        int character = 1;
        std::array<juce::Image, numSprites> sprites;
        // Each sprite's part that holds anything (with a clear margin) and
        // where that part lies in the sprite, as proportions: drawn instead
        // of the whole sprite, its clear border is not resampled.
        std::array<juce::Image, numSprites> content;
        std::array<juce::Rectangle<float>, numSprites> contentBox;
        int spriteCharacter = 0;
        juce::Colour colour;
        float hoverGlow = 0.0f, dragGlow = 0.0f;
        juce::Point<float> headPoint, lastRepeatPoint;
        float headSize = 0.0f, lastRepeatRadius = 0.0f;
        float span = 0.0f;
        bool visible = false;
        // Its time, depth, feedback or switch still eases (or the time range
        // does): its sprites are drawn at the nearest half pixel, not exactly.
        bool easing = false;
        std::atomic<float>*characterRaw = nullptr, *feedbackRaw = nullptr, *depthRaw = nullptr, *onRaw = nullptr,
        *reverseRaw = nullptr, *syncRaw = nullptr, *timeRaw = nullptr, *divisionRaw = nullptr;
        juce::RangedAudioParameter *time = nullptr, *division = nullptr, *depth = nullptr, *feedback = nullptr;
    };

    struct StageDrag
    {
        int lane = -1;
        StageDragKind kind = StageDragKind::none;
        int gestureMask = 0;
        float accumulatedX = 0.0f, accumulatedY = 0.0f, lastRawX = 0.0f, lastRawY = 0.0f;
        juce::Point<float> pressPoint;
        bool dragging = false;
        float startTimeMs = 0.0f, startFeedbackPercent = 0.0f, startDepthPercent = 0.0f;
        int startDivision = 0;
        bool movesTime = false, movesFeedback = false, movesDepth = false;
    };

    explicit EchoStageDisplay (SkerrowDelayAudioProcessor& processor);
    ~EchoStageDisplay() override;

    std::function<void (int)> onLaneSelected;
    std::function<void (int)> onLaneTouched;

    // One frame; true while the stage moves (before its still frames run out).
    bool advanceFrame (float elapsedMs);
    // Frames where only the levels move show them this many times a second.
    static constexpr int levelRate = 30;
    void setAccentColour (juce::Colour colour, bool animate);
    void selectLane (int lane);
    void setReducedEffects (bool on);
    void setStageOpacity (float opacity);
    void setBottomInset (int pixels);
    // Where an opaque sibling covers the stage (stage coordinates; empty for
    // none): the stage neither paints it nor asks for it to be repainted.
    void setCoveredArea (juce::Rectangle<int> area) { coveredArea = area; }
    void endInteraction();

    float depthToY (float depth) const;
    float yToDepth (float y) const;
    float headSizeForDepth (float depth) const;
    float timeLeft() const { return plotArea.getX() + 26.0f; }
    float timeRight() const { return plotArea.getRight() - 8.0f; }
    float pixelsPerMs() const { return (timeRight() - timeLeft()) / juce::jmax (timeRangeMs, 1.0f); }

    StageTarget targetAt (juce::Point<float> p) const;
    juce::PopupMenu buildLaneMenu (int lane) const;
    void showLaneMenu (int lane);
    void applyLaneMenuResult (int lane, int item);
    void updateReadout();

    // A raw parameter value, or the fallback for a parameter the tree lacks.
    static float readRaw (const std::atomic<float>* raw, float fallback);
    static juce::Colour characterColour (int index);
    static const char* characterName (int index);
    // The 21 per-engine suffixes that a reset or copy walks, in order.
    static const std::array<const char*, 21>& engineSuffixes();

    // What tests and the editor reach.
    const Lane& lane (int i) const { return lanes[(size_t)i]; }
    Lane& lane (int i) { return lanes[(size_t)i]; }
    int getSelectedLane() const noexcept { return selectedLane; }
    float getTimeRangeMs() const noexcept { return timeRangeMs; }
    float getShownInputPeak() const noexcept { return shownInputPeak; }
    juce::Rectangle<float> getPlotArea() const noexcept { return plotArea; }
    int getBottomInset() const noexcept { return bottomInset; }
    int getRepaintCount() const noexcept { return repaintCount; }
    // Repaints asked for the lanes' rows, the grid and the input column only.
    int getPlacesRepaints() const noexcept { return placesRepaints; }
    const juce::RectangleList<int>& getLastPlacesArea() const noexcept { return lastPlacesArea; }
    int getBandResamplings() const noexcept { return bandResamplings; }
    // Times the settled stage's picture was drawn with the grid and axis in it.
    int getGridRenders() const noexcept { return gridRenders; }
    int getBackdropRenders() const noexcept { return backdropRenders; }
    // The format the settled stage's picture is kept in (none before a paint).
    juce::Image::PixelFormat getKeptPictureFormat() const { return composite.getFormat(); }
    int getReadoutRows() const noexcept { return readoutRows; }
    const juce::String& getReadoutLabel (int row) const { return readoutLabels[(size_t)row]; }
    const juce::String& getReadoutValue (int row) const { return readoutValues[(size_t)row]; }
    float getReadoutHoldMs() const noexcept { return readoutHoldMs; }
    float getReadoutAlpha() const noexcept { return readoutAlpha; }
    const StageDrag& getDrag() const noexcept { return drag; }
    bool isReducedEffects() const noexcept { return reducedEffects; }

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void visibilityChanged() override;
    void enablementChanged() override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void renderBackdrop();
    void renderStageBackground (juce::Image& image, juce::Colour accent);
    void rebuildGlowImages();
    void rebuildLaneSprites (Lane& lane, int character);
    void paintLane (juce::Graphics& g, int index, bool second, float otherY);
    // Calls visit (j, A, x, yj, M) for each repeat a lane at height y draws:
    // its number, amplitude, place on the time axis, height on its lift and
    // size, up to the plot's right end or the last audible repeat.
    template <typename Visit> void forEachRepeat (const Lane& l, float y, Visit&& visit) const
    {
        const float left = timeLeft(), right = timeRight(), ppm = pixelsPerMs();
        const float bottom = plotArea.getBottom();
        const float floorTop = 0.2f * juce::jmax (bottom + 8.0f, 60.0f);
        const float lift = juce::jmin (juce::jmax (y - (floorTop + 6.0f), 0.0f),
                                       (0.26f - (l.shownDepth + 1.0f) * 0.085f) * plotArea.getHeight());
        const float headSize = headSizeForDepth (l.shownDepth);
        float A = 1.0f;
        for (int j = 0; j < 30 && A >= 0.0025f; ++j)
        {
            const float x = left + (j + 1) * l.shownTimeMs * ppm;
            if (x > right)
                break;
            const float yj = juce::jlimit (floorTop + 4.0f, bottom - 4.0f, y - (1.0f - A) * lift);
            const float M = (0.45f * std::sqrt (juce::jmin (A, 1.6f)) + 0.55f) * headSize;
            visit (j, A, x, yj, M);
            A *= juce::jmax (l.shownFeedback, 0.0f);
        }
    }
    void drawLaneSprite (juce::Graphics& g, const Lane& l, Sprite sprite, juce::Rectangle<float> area, float opacity);
    void drawGlowBand (juce::Graphics& g, juce::Rectangle<float> area, float opacity);
    void paintReadout (juce::Graphics& g);
    void paintGridAndAxis (juce::Graphics& g);
    void requestRepaint();
    // Only what the levels move: the lanes and the input column.
    void requestLevelRepaint();
    // Only what the time range and the lanes' places move: the lanes' rows,
    // the grid and axis, the input column (where they were and are).
    void requestPlacesRepaint();
    juce::RectangleList<int> placesArea() const;
    juce::Rectangle<int> inputArea() const;
    juce::RectangleList<int> levelArea (int lane) const;
    // Ends any drag and tells the owner a lane is addressed; false when that destroyed the display.
    bool touchLane (int lane);
    void setParameter (juce::RangedAudioParameter* p, float normalised);
    void resetParameter (juce::RangedAudioParameter* p);
    juce::RangedAudioParameter* engineParameter (int lane, const char* suffix) const;

    SkerrowDelayAudioProcessor& processor;
    std::array<Lane, 2> lanes;
    int bottomInset = 0;
    juce::Rectangle<int> coveredArea;
    float shownInputPeak = 0.0f, shownDuckGain = 1.0f, shownFreeze = 0.0f;
    float timeRangeMs = 2000.0f;
    double bpm = 120.0, previousBpm = 120.0;
    int selectedLane = 0;
    int stillFrames = 0, idleFrames = 0;
    int stillFramesBeforeIdle = 6, idleRepaintFrames = 120;
    float levelWaitMs = 0.0f; // since the levels were last shown
    bool reducedEffects = false;
    float renderScale = 1.0f;
    juce::Colour previousAccent{ 0xff6fd8ff }, accent{ 0xff6fd8ff };
    juce::Image backdrop, glowColumn, glowBand, previousBackground, background;
    SpriteKeep keptSprites;   // the lanes' sprites in places that hold still
    SpriteKeep keptGlows;     // the glow column while the stage fades in
    juce::Image bandStrip;    // the glow band's ends resampled, kept from frame to frame
    juce::Image composite;    // the backdrop with the settled stage over it
    juce::Image bareBackdrop; // the backdrop alone, opaque, to fade the composite in over
    // The pixels of the backdrop, the current stage background and the
    // composite, kept across sizes.
    vantor4::glass::KeptImageMemory backdropMemory, backgroundMemory, compositeMemory;
    bool compositeStale = true;
    // The backdrop waits for the next paint too: the window lays the stage
    // out and then gives it its inset.
    bool backdropStale = true;
    int backdropRenders = 0;
    // The stage background waits for the next paint: a window being laid out
    // and tinted sets its size, inset and accent one after another.
    bool backgroundStale = false;
    // Where the selected lane's glow band lies and how strongly it shows.
    struct BandPlacement
    {
        juce::Rectangle<float> area;
        float opacity = 0.0f;
        bool operator== (const BandPlacement& o) const noexcept { return area == o.area && opacity == o.opacity; }
        // Closer than a 64th of a pixel and a 2048th of full strength: the
        // same picture (a lane settling creeps by less than that for long).
        bool isNear (const BandPlacement& o) const noexcept;
    };
    BandPlacement glowBandPlacement() const;
    BandPlacement previousBand, withBandPlacement;
    // What places the beat lines, ticks and time labels (kept only once it holds exactly still).
    struct GridPlacement
    {
        bool sync = false;
        double bpm = 0.0;
        float rangeMs = 0.0f, left = 0.0f, ppm = 0.0f;
        juce::Rectangle<float> plot;
        bool operator== (const GridPlacement& o) const noexcept
        {
            return sync == o.sync && bpm == o.bpm && rangeMs == o.rangeMs && left == o.left && ppm == o.ppm &&
                   plot == o.plot;
        }
        bool operator!= (const GridPlacement& o) const noexcept { return !(*this == o); }
    };
    GridPlacement gridPlacement() const;
    GridPlacement previousGrid, withBandGrid;
    // The composite with the band (if shown) drawn over it, and the grid and
    // axis once they hold still.
    juce::Image withBand;
    bool withBandHasGrid = false;
    juce::Rectangle<float> previousColumn; // where the input column's glow was last painted
    KeptRoundedFill inputBar;              // the input column's bar, its place fixed
    juce::Rectangle<float> plotArea;
    float backgroundFade = 1.0f, stageOpacity = 1.0f;
    StageTarget hover;
    StageDrag drag;
    vantor4::ui::WheelAccumulator wheel;
    vantor4::ui::GestureCoalescer coalescer;
    int wheelLane = -1;
    StageDragKind wheelKind = StageDragKind::none;
    bool wheelUsedAlt = false;
    bool readoutDirty = false;
    std::array<juce::String, 3> readoutLabels, readoutValues;
    int readoutRows = 0;
    float readoutAlpha = 0.0f, readoutHoldMs = 0.0f;
    float readoutLabelWidth = 0.0f, readoutValueWidth = 0.0f;
    juce::Point<float> readoutAnchor;
    int repaintCount = 0;
    int bandResamplings = 0; // times the glow band was resampled, kept or not
    int gridRenders = 0;
    int framesSinceWholeMove = 0;
    int framesSinceOtherMove = 0;
    int placesRepaints = 0;
    juce::RectangleList<int> previousPlaces; // as the last whole or places repaint found them
    juce::RectangleList<int> lastPlacesArea; // what the last places repaint asked for
    struct LevelAreas
    {
        std::array<juce::RectangleList<int>, 2> lanes;
        juce::Rectangle<int> input;
    };
    LevelAreas levelAreas; // as the last level repaint asked for

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EchoStageDisplay)
};
} // namespace skerrowui
