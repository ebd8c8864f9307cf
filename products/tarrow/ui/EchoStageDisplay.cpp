/*
 * Animates a stage view of two delay engines, each a lane whose repeats are placed by time and
 * depth. Once a frame, advanceFrame reads the parameters and the processor's readout, eases the
 * shown values toward them and picks the smallest repaint that covers what moved: levels, lanes
 * and grid, or the whole stage. The repaint areas are worked out from the same shown values
 * through depthToY and forEachRepeat, and the last areas are kept so that old positions are
 * redrawn too. Setters and resizing mark images stale or reset stillFrames, which gets the frames
 * going again.
 */
#include "products/tarrow/ui/EchoStageDisplay.h"

#include "products/tarrow/SkerrowDelayAudioProcessor.h"

#include <cmath>

namespace skerrowui
{
namespace
{
constexpr juce::uint32 characterColours[] = { 0xff6fd8ff, 0xffffa94d, 0xffc46bff, 0xff86efc1 };
constexpr const char* characterNames[] = { "STUDIO", "TAPE", "BUCKET", "GHOST" };

} // namespace

float EchoStageDisplay::readRaw (const std::atomic<float>* raw, float fallback)
{
    // A parameter id the tree doesn't know gives a null pointer; the fallback then stands in for
    // the value.
    return raw != nullptr ? raw->load() : fallback;
}

juce::Colour EchoStageDisplay::characterColour (int index)
{
    // An index outside 0..3 takes the first colour.
    return juce::Colour (characterColours[index >= 0 && index < 4 ? index : 0]);
}

const char* EchoStageDisplay::characterName (int index)
{
    return characterNames[juce::jlimit (0, 3, index)];
}

const std::array<const char*, 21>& EchoStageDisplay::engineSuffixes()
{
    static const std::array<const char*, 21> suffixes = { "on",         "sync",      "time",  "division", "timeMode",
                                                          "feedback",   "character", "age",   "noise",    "filterType",
                                                          "filterFreq", "filterRes", "drive", "diffuse",  "pitch",
                                                          "pitchMode",  "depth",     "pan",   "width",    "level",
                                                          "reverse" };
    // The array is static, so the returned reference stays valid after the call.
    return suffixes;
}

EchoStageDisplay::EchoStageDisplay (SkerrowDelayAudioProcessor& p) : processor (p)
{
    setOpaque (true);
    setTooltip ("ECHO STAGE — drag a head node: sideways = time, up/down = depth; last repeat or wheel = feedback. "
                "Cmd+wheel = time, Alt+wheel = depth, Shift = fine, right-click for the lane menu");

    auto& tree = processor.parameters;
    for (int i = 0; i < 2; ++i)
    {
        auto& l = lanes[(size_t)i];
        l.colour = characterColour (l.character);
        // The pointers are looked up once here, so advanceFrame can read the values each frame
        // without searching by id.
        const auto raw = [&] (const char* s) { return tree.getRawParameterValue (skerrow::engineParamId (i, s)); };
        l.characterRaw = raw ("character");
        l.feedbackRaw = raw ("feedback");
        l.depthRaw = raw ("depth");
        l.onRaw = raw ("on");
        l.reverseRaw = raw ("reverse");
        l.syncRaw = raw ("sync");
        l.timeRaw = raw ("time");
        l.divisionRaw = raw ("division");
        l.time = engineParameter (i, "time");
        l.division = engineParameter (i, "division");
        l.depth = engineParameter (i, "depth");
        l.feedback = engineParameter (i, "feedback");
    }

    auto* undo = &processor.undoManager;
    // Gives a run of wheel steps its own undo transaction. The lambda keeps the address of the
    // processor's undo manager, so the processor must outlive the display.
    coalescer.setBeforeBegin ([undo] { undo->beginNewTransaction ("Stage wheel"); });
}

EchoStageDisplay::~EchoStageDisplay()
{
    endInteraction();
}

juce::RangedAudioParameter* EchoStageDisplay::engineParameter (int laneIndex, const char* suffix) const
{
    return processor.parameters.getParameter (skerrow::engineParamId (laneIndex, suffix));
}

// Depth -1 lies 13 % of the plot's height above its bottom, depth 1 lies 19 % below its top. The
// power lifts the middle a little: with the plot at y = 10 and 400 high the ends are 358 and 86,
// and depth 0 lands at about 207 instead of 222.
float EchoStageDisplay::depthToY (float depth) const
{
    const float top = plotArea.getY(), h = plotArea.getHeight();
    const float yBack = top + 0.19f * h, yFront = top + h - 0.13f * h;
    const float t = (juce::jlimit (-1.0f, 1.0f, depth) + 1.0f) / 2.0f;
    return yFront + (yBack - yFront) * std::pow (t, 0.85f);
}

// Undoes depthToY, so the exponents 0.85 and 1 / 0.85 must change together. A y beyond the two
// ends gives -1 or 1, and a plot too flat to tell depths apart gives 0, which also avoids dividing
// by zero.
float EchoStageDisplay::yToDepth (float y) const
{
    const float top = plotArea.getY(), h = plotArea.getHeight();
    const float yBack = top + 0.19f * h, yFront = top + h - 0.13f * h;
    if (std::abs (yBack - yFront) < 1.0f)
        return 0.0f;
    const float t = juce::jlimit (0.0f, 1.0f, (y - yFront) / (yBack - yFront));
    return 2.0f * std::pow (t, 1.0f / 0.85f) - 1.0f;
}

// Shrinks linearly from front to back and grows with the component's height. At a height of 560
// the scale is 1.2: depth -1 gives 1.18 * 34 * 1.2 = 48 px and depth 1 gives 0.52 * 34 * 1.2 = 21
// px.
float EchoStageDisplay::headSizeForDepth (float depth) const
{
    return (1.18f - (juce::jlimit (-1.0f, 1.0f, depth) + 1.0f) * 0.66f * 0.5f) * 34.0f *
           (0.8f + 0.4f * (float)getHeight() / 560.0f);
}

void EchoStageDisplay::requestRepaint()
{
    ++repaintCount;
    if (coveredArea.isEmpty())
        repaint();
    else
    {
        // The covered part is cut out, so drawing isn't requested there.
        juce::RectangleList<int> shown (getLocalBounds());
        shown.subtract (coveredArea);
        for (const auto& r : shown)
            repaint (r);
    }
    // A full request takes in the old level positions, so there is none left to redraw. The lanes'
    // present places are noted for the next requestPlacesRepaint.
    levelAreas = {};
    previousPlaces = placesArea();
}

// Asks for the lanes, grid and input column where they are now and where they were at the last
// request. Without the old places, a moving lane would leave traces behind.
void EchoStageDisplay::requestPlacesRepaint()
{
    ++repaintCount;
    ++placesRepaints;
    const auto now = placesArea();
    juce::RectangleList<int> area (now);
    area.add (previousPlaces); // where they were
    if (!coveredArea.isEmpty())
        area.subtract (coveredArea);
    for (const auto& r : area)
        repaint (r);
    lastPlacesArea = area;
    previousPlaces = now;
    // The lane rows span the full width and take in the level areas, so these needn't be
    // remembered.
    levelAreas = {};
}

juce::RectangleList<int> EchoStageDisplay::placesArea() const
{
    // Across the stage: each lane's rows (its line, streak, repeats and
    // labels, the selected one's glow band) and the time axis; the beat
    // lines; the input column.
    juce::RectangleList<int> parts;
    const float w = (float)getWidth();
    // The 3 px margin and the rounding outward keep soft edges inside the area.
    const auto add = [&parts] (juce::Rectangle<float> r)
    { parts.add (r.expanded (3.0f).getSmallestIntegerContainer()); };
    for (int i = 0; i < 2; ++i)
    {
        const auto& l = lanes[(size_t)i];
        const float y = depthToY (l.shownDepth);
        // Starts with 40 px on each side for the lane's labels, then widens to hold its repeats,
        // whose height goes with their size M.
        float top = y - 40.0f, bottom = y + 40.0f;
        forEachRepeat (l, y,
                       [&] (int, float, float, float yj, float M)
                       {
                           top = juce::jmin (top, yj - 1.8f * M);
                           bottom = juce::jmax (bottom, yj + 1.8f * M);
                       });
        if (i == selectedLane)
        {
            const float u = juce::jmax (36.0f, 3.4f * headSizeForDepth (l.shownDepth));
            top = juce::jmin (top, y - u / 2.0f);
            bottom = juce::jmax (bottom, y + u / 2.0f);
        }
        add (juce::Rectangle<float>::leftTopRightBottom (0.0f, top, w, bottom));
    }
    const float left = timeLeft(), ppm = pixelsPerMs(), plotBottom = plotArea.getBottom();
    const double beat = bpm > 0.0 ? 60000.0 / bpm : 0.0;
    // The tempo limit also keeps the loop short and keeps out the beat of 0 that stands for no
    // tempo. At 120 bpm a beat is 500 ms, so a range of 1600 ms gives lines at 500, 1000 and 1500
    // ms.
    if ((lanes[0].sync || lanes[1].sync) && bpm > 20.0 && timeRangeMs > beat)
    {
        const float top = plotArea.getY() + 0.14f * plotArea.getHeight(), lineBottom = plotBottom - 2.0f;
        for (int i = 1; i * beat < timeRangeMs; ++i)
        {
            const float x = left + (float)(i * beat) * ppm;
            add ({ x - 1.0f, top, 2.0f, lineBottom - top });
        }
    }
    add (juce::Rectangle<float>::leftTopRightBottom (0.0f, plotBottom - 24.0f, w, plotBottom));
    parts.add (inputArea());
    return parts;
}

juce::Rectangle<int> EchoStageDisplay::inputArea() const
{
    // The input column at its widest spread, its glow and its rounded bar.
    const float m = 0.66f * plotArea.getHeight();
    const float my = plotArea.getBottom() - m - 0.08f * plotArea.getHeight();
    const float mx = timeLeft() - 2.2f;
    return juce::Rectangle<float> (mx - 17.0f, my - 3.0f, 40.0f, m + 6.0f).getSmallestIntegerContainer();
}

juce::RectangleList<int> EchoStageDisplay::levelArea (int index) const
{
    // What paintLane draws that the levels change: each repeat's sprites
    // (on its lift and its shadow and contact on the lane), the faint dots
    // of the last repeats, and the self-oscillation label.
    juce::RectangleList<int> parts;
    const auto& l = lanes[(size_t)index];
    // A lane that has faded out has no levels to show, so its list stays empty.
    if (l.shownOn < 0.01f)
        return parts;
    const float left = timeLeft();
    const float y = depthToY (l.shownDepth);
    const auto add = [&parts] (float x0, float y0, float x1, float y1)
    {
        parts.add (
            juce::Rectangle<float>::leftTopRightBottom (x0, y0, x1, y1).expanded (2.0f).getSmallestIntegerContainer());
    };
    forEachRepeat (
        l, y,
        [&] (int j, float A, float x, float yj, float M)
        {
            // Very faint repeats are small dots, so a box of 0.3 M each way is enough.
            if (A < 0.02f)
            {
                add (x - 0.3f * M, yj - 0.3f * M, x + 0.3f * M, yj + 0.3f * M);
                return;
            }
            const float o = j == 0 ? l.dragGlow : 0.0f, p = 1.0f - 0.15f * o;
            const float sh = juce::jmax (0.64f * M * p, 5.0f);
            // The streak grows with feedback and level: feedback 0.4 and A = 1 give 0.64 + 2.4 + 3
            // = 6.04 times M. Below it is added on the left, or on the right when the lane is
            // reversed, while the other side gets just the sprites' half width.
            const float len = (1.6f * juce::jmin (l.shownFeedback, 1.2f) + 2.4f * A + 3.0f) * M;
            // The widest of the sprites decides, including the drag glow and the larger ring room
            // of the first repeat. A sprite that is drawn wider needs its factor raised here, or
            // its rim won't be redrawn.
            const float half = juce::jmax (1.725f * M, (0.75f * o + 2.2f) * M, 1.35f * M * p, j == 0 ? 2.2f * M : 0.0f);
            add (x - juce::jmax (half, l.reverse ? 0.0f : len), juce::jmin (yj - 1.725f * M, y - sh / 2.0f - 1.6f),
                 x + juce::jmax (half, l.reverse ? len : 0.0f), juce::jmax (yj + 1.725f * M, y + sh / 2.0f + 1.6f));
        });
    // Both possible label places are added, so a change from one to the other leaves nothing
    // behind.
    if (l.shownFeedback > 1.001f) // above or below its lane's name
    {
        add (left + 22.0f, y - 36.0f, left + 112.0f, y - 24.0f);
        add (left + 22.0f, y + 21.0f, left + 112.0f, y + 33.0f);
    }
    return parts;
}

// Redraws the levels' old and new boxes and then keeps the new ones. After a wider repaint has
// emptied levelAreas, just the new boxes are asked for.
void EchoStageDisplay::requestLevelRepaint()
{
    ++repaintCount;
    LevelAreas now;
    for (int i = 0; i < 2; ++i)
        now.lanes[(size_t)i] = levelArea (i);
    now.input = inputArea();
    for (int i = 0; i < 2; ++i)
    {
        for (const auto& r : now.lanes[(size_t)i])
            repaint (r);
        for (const auto& r : levelAreas.lanes[(size_t)i]) // where it was, should it have shifted
            repaint (r);
    }
    repaint (now.input);
    levelAreas = now;
}

// Steps the animation by one frame and asks for the repaint it needs. Returns true while something
// moved within the last stillFramesBeforeIdle frames, and false once idle. The three flags rank
// the movement: moved alone means levels, wholeMoved adds lanes and time range, otherMoved calls
// for the full stage. Apart from the background fade, the readout's hold time and the level
// repaint's pacing, the steps are per frame and not per millisecond.
bool EchoStageDisplay::advanceFrame (float elapsedMs)
{
    auto& readout = processor.core.readout;
    using R = skerrow::DelayReadout;
    bool moved = false;
    bool wholeMoved = false; // something beside the levels moved
    bool otherMoved = false; // something beside the levels and the places of lanes and grid moved
    bpm = (double)R::read (readout.bpm);
    const float left = timeLeft(), right = timeRight();
    const float ppm = pixelsPerMs();

    for (int i = 0; i < 2; ++i)
    {
        auto& l = lanes[(size_t)i];
        const int c = juce::roundToInt (readRaw (l.characterRaw, 1.0f));
        // The null check makes the first frame build the sprites even if the character matches.
        if (c != l.spriteCharacter || l.sprites[0].isNull())
        {
            l.character = c;
            rebuildLaneSprites (l, c);
            moved = wholeMoved = otherMoved = true;
        }

        const float fT = readRaw (l.feedbackRaw, 40.0f) * 0.01f;
        const float dT = readRaw (l.depthRaw, 0.0f) * 0.01f;
        const float oT = readRaw (l.onRaw, 1.0f) > 0.5f ? 1.0f : 0.0f;
        l.reverse = readRaw (l.reverseRaw, 0.0f) > 0.5f;
        l.sync = readRaw (l.syncRaw, 1.0f) > 0.5f;

        // A drag that sets the time shows the parameter itself instead of the engine's reported
        // time, and follows it faster (0.6 against 0.35).
        const bool timeDrag = drag.lane == i && drag.dragging &&
                              (drag.kind == StageDragKind::timeAndDepth || drag.kind == StageDragKind::time);
        float target, coefficient;
        if (timeDrag)
        {
            coefficient = 0.6f;
            if (readRaw (l.syncRaw, 1.0f) > 0.5f)
            {
                const int index = juce::jlimit (0, 20, juce::roundToInt (readRaw (l.divisionRaw, 13.0f)));
                // 240 / bpm is the length of a whole note in seconds. At 120 bpm that is 2 s, so a
                // quarter, 0.25 whole notes, gives 500 ms. The result is capped at 8000 ms, and
                // the tempo is held at 1 or more against a division by zero.
                target = (float)juce::jmin (8000.0, 240.0 / juce::jmax (bpm, 1.0) *
                                                        skerrow::divisionWholeNotes (index) * 1000.0);
            }
            else
            {
                target = readRaw (l.timeRaw, 500.0f);
            }
        }
        else
        {
            coefficient = 0.35f;
            target = R::read (readout.timeMs[i]);
        }
        // Covers a fixed share of the remaining way each frame: from 0 toward 500 ms at 0.35 it
        // passes 175, 289 and 363.
        l.shownTimeMs += (target - l.shownTimeMs) * coefficient;
        l.shownFeedback += (fT - l.shownFeedback) * 0.25f;
        // While its head is dragged the depth isn't eased, so the head doesn't lag behind the
        // pointer.
        if (drag.lane == i && drag.dragging && drag.kind == StageDragKind::timeAndDepth)
            l.shownDepth = dT;
        else
            l.shownDepth += (dT - l.shownDepth) * 0.2f;
        l.shownOn += (oT - l.shownOn) * 0.2f;

        // The time is judged in pixels, so a zoomed-out stage settles sooner; feedback, depth and
        // switch are judged in their own units.
        l.easing = std::abs (ppm * (target - l.shownTimeMs)) > 0.3f || std::abs (fT - l.shownFeedback) > 0.0015f ||
                   std::abs (dT - l.shownDepth) > 0.0015f || std::abs (oT - l.shownOn) > 0.004f;
        if (l.easing)
            moved = wholeMoved = true;

        const bool headDrag = drag.lane == i && drag.dragging && drag.kind == StageDragKind::timeAndDepth;
        const bool headHover = hover.lane == i && hover.part == StagePart::head;
        const float hoverTarget = headDrag || headHover ? 1.0f : 0.0f;
        const float dragTarget = headDrag ? 1.0f : 0.0f;
        // Glows come up faster than they fade.
        l.hoverGlow += (hoverTarget - l.hoverGlow) * (hoverTarget > 0.0f ? 0.45f : 0.28f);
        l.dragGlow += (dragTarget - l.dragGlow) * (headDrag ? 0.5f : 0.3f);
        if (std::abs (hoverTarget - l.hoverGlow) > 0.006f || std::abs (dragTarget - l.dragGlow) > 0.006f)
            moved = wholeMoved = otherMoved = true;

        const float L = R::read (readout.outputPeak[i]);
        // With reduced effects the level is fixed and doesn't set moved, so sound alone won't keep
        // the stage redrawing. lastLevel still follows the readout, so turning effects back on
        // doesn't set off a pulse from an old reading.
        if (reducedEffects)
        {
            l.shownLevel = 0.3f;
            l.pulse = 0.0f;
            l.lastLevel = L;
        }
        else
        {
            // Rises quickly and falls slowly, like a meter.
            l.shownLevel += (L - l.shownLevel) * (L > l.shownLevel ? 0.55f : 0.06f);
            // A rise of more than 0.04 since the last frame starts a pulse. It loses a tenth per
            // frame and stays above 0.01 for 43 frames, keeping the stage moving that long even if
            // the level has settled.
            if (L > l.lastLevel + 0.04f)
                l.pulse = 1.0f;
            l.lastLevel = L;
            l.pulse *= 0.9f;
            if (std::abs (L - l.shownLevel) > 0.003f || l.pulse > 0.01f)
                moved = true;
        }

        // resized clears visible; it is set again here once the plot has an area, together with a
        // fresh head position.
        if (plotArea.getWidth() > 0.0f && plotArea.getHeight() > 0.0f)
        {
            l.headPoint = { juce::jlimit (left, right, left + ppm * l.shownTimeMs), depthToY (l.shownDepth) };
            l.headSize = headSizeForDepth (l.shownDepth);
            l.visible = l.shownOn > 0.01f;
        }
        // More feedback means more audible repeats, so more of them get room: 500 ms at feedback
        // 0.4 asks for 1600 ms, at 0.7 for 2250 ms.
        l.span = (l.shownFeedback > 0.65f ? 4.5f : 3.2f) * l.shownTimeMs;
    }

    const float P = R::read (readout.inputPeak);
    const float D = R::read (readout.duckGain);
    const float F = R::read (readout.freeze);
    shownInputPeak += (P - shownInputPeak) * (P > shownInputPeak ? 0.5f : 0.05f);
    shownDuckGain += (D - shownDuckGain) * 0.3f;
    shownFreeze += (F - shownFreeze) * 0.15f;

    // The longer lane sets the time range, whether or not that lane is switched on. The result is
    // held within 400..16000 ms and eased, so the grid glides to a new scale.
    const float S = juce::jmax (200.0f, lanes[0].span, lanes[1].span);
    const float rangeTarget = juce::jlimit (400.0f, 16000.0f, S);
    timeRangeMs += (rangeTarget - timeRangeMs) * 0.1f;

    float duckThreshold = 0.002f;
    if (reducedEffects)
    {
        shownInputPeak = 0.25f;
        duckThreshold = 0.05f;
    }
    else if (std::abs (P - shownInputPeak) > 0.003f)
    {
        moved = true;
    }
    // Uses the range just stepped, so the test below measures the distance left in pixels. With
    // 800 px for 1600 ms, the range counts as moving while more than 1 ms remains.
    const float newPpm = (right - left) / juce::jmax (timeRangeMs, 1.0f);
    if (std::abs (D - shownDuckGain) > duckThreshold)
        moved = true;
    const bool rangeEasing = std::abs ((rangeTarget - timeRangeMs) * newPpm) > 0.5f;
    if (std::abs (F - shownFreeze) > 0.002f || std::abs (bpm - previousBpm) > 0.01)
        moved = wholeMoved = otherMoved = true;
    if (rangeEasing)
        moved = wholeMoved = true;
    // A changing range shifts the heads of both lanes, even if their own values have settled.
    for (auto& l : lanes)
        l.easing = l.easing || rangeEasing;
    previousBpm = bpm;

    if (readoutDirty)
    {
        readoutDirty = false;
        // Runs before the wheel's lane and kind are cleared, so it can still use them.
        updateReadout();
        wheelLane = -1;
        wheelKind = StageDragKind::none;
    }

    if (drag.dragging)
    {
        readoutAlpha += (1.0f - readoutAlpha) * 0.3f;
    }
    else
    {
        // The hold time is tested as it was before this frame, so the frame in which it runs out
        // still fades in; fading out starts with the next.
        const float before = readoutHoldMs;
        readoutHoldMs = juce::jmax (0.0f, readoutHoldMs - elapsedMs);
        if (before > 0.0f)
            readoutAlpha += (1.0f - readoutAlpha) * 0.3f;
        else
            readoutAlpha += (0.0f - readoutAlpha) * 0.16f;
    }

    // Runs on elapsed time and takes 280 ms in all: a 16 ms frame adds about 0.057.
    if (backgroundFade < 1.0f)
        backgroundFade = juce::jmin (1.0f, backgroundFade + juce::jmax (elapsedMs, 0.0f) / 280.0f);

    if (drag.dragging || hover.lane >= 0 || readoutHoldMs > 0.0f || readoutAlpha > 0.004f || backgroundFade < 1.0f)
        moved = wholeMoved = otherMoved = true;
    // Partial opacity asks for full repaints but leaves moved alone, so by itself it doesn't keep
    // the frames going; setStageOpacity resets stillFrames for that.
    otherMoved = otherMoved || stageOpacity < 1.0f;
    wholeMoved = wholeMoved || otherMoved;
    // The counters stop one past the limit, which is enough for the tests below and can't
    // overflow. A narrower repaint is used only after more than stillFramesBeforeIdle frames
    // without wider movement, so the last wide change is fully drawn first.
    framesSinceWholeMove = wholeMoved ? 0 : juce::jmin (framesSinceWholeMove + 1, stillFramesBeforeIdle + 1);
    framesSinceOtherMove = otherMoved ? 0 : juce::jmin (framesSinceOtherMove + 1, stillFramesBeforeIdle + 1);

    if (moved)
        stillFrames = 0;
    // A frame with movement ends up at 1, and the cap before the increment keeps the count from
    // growing without end.
    stillFrames = juce::jmin (stillFrames, stillFramesBeforeIdle) + 1;
    if (stillFrames <= stillFramesBeforeIdle)
    {
        // While only levels move (and everything else has settled), only the
        // lanes and the input column change.
        // They are shown at most levelRate times a second (the last still
        // frame always), while every frame steps them.
        if (framesSinceWholeMove > stillFramesBeforeIdle)
        {
            levelWaitMs += juce::jmax (elapsedMs, 0.0f);
            const float interval = 1000.0f / (float)levelRate;
            // The 2 ms of slack accept a frame that comes slightly early: at a rate of 30, a wait
            // of 31.4 ms passes for the 33.3 ms interval. The last still frame is forced, so the
            // resting levels are what stays on screen.
            if (levelWaitMs + 2.0f >= interval || stillFrames == stillFramesBeforeIdle)
            {
                // Carries the remainder over to hold the average rate, and limits it to one
                // interval so a long stall isn't followed by a burst.
                levelWaitMs = juce::jlimit (0.0f, interval, levelWaitMs - interval);
                requestLevelRepaint();
            }
        }
        else
        {
            levelWaitMs = 0.0f;
            // Only the time range and the lanes' time, depth, feedback or
            // switch moved: the lanes, the grid and the input column change.
            if (framesSinceOtherMove > stillFramesBeforeIdle)
                requestPlacesRepaint();
            else
                requestRepaint();
        }
        idleFrames = 0;
        return true;
    }
    // The idle repaint every so many frames keeps nothing moving.
    if (++idleFrames >= idleRepaintFrames)
    {
        requestRepaint();
        idleFrames = 0;
    }
    return false;
}

void EchoStageDisplay::setAccentColour (juce::Colour colour, bool animate)
{
    // The same colour still goes through while there is no background to show.
    if (colour == accent && background.isValid())
        return;
    // A fade starts from the background as it stands.
    if (backgroundStale && animate && background.isValid() && getWidth() > 0 && getHeight() > 0)
    {
        renderStageBackground (background, accent);
        backgroundStale = false;
    }
    previousAccent = accent;
    accent = colour;
    if (getWidth() > 0 && getHeight() > 0)
    {
        if (animate && background.isValid())
        {
            // Copies of a juce::Image share their pixels. Emptying background first gives the new
            // picture an image of its own, so it isn't drawn over the one being faded out.
            previousBackground = background;
            background = {};
            renderStageBackground (background, accent);
            backgroundStale = false;
            backgroundFade = 0.0f;
        }
        else
        {
            // Without a fade the drawing is put off: the image is marked stale, and several
            // changes in a row cost no rendering here.
            backgroundStale = true;
            compositeStale = true;
            backgroundFade = 1.0f;
        }
    }
    rebuildGlowImages();
    requestRepaint();
}

void EchoStageDisplay::selectLane (int laneIndex)
{
    selectedLane = juce::jlimit (0, 1, laneIndex);
    // Gets advanceFrame out of its idle state, so the next frames count as active again.
    stillFrames = 0;
    requestRepaint();
}

void EchoStageDisplay::setReducedEffects (bool on)
{
    if (on == reducedEffects)
        return;
    reducedEffects = on;
    stillFrames = 0;
    requestRepaint();
}

void EchoStageDisplay::setStageOpacity (float opacity)
{
    opacity = juce::jlimit (0.0f, 1.0f, opacity);
    // Tiny changes are stored without waking the display. No repaint is asked for here; the next
    // advanceFrame does that once stillFrames is 0.
    if (std::abs (opacity - stageOpacity) > 0.002f)
        stillFrames = 0;
    stageOpacity = opacity;
}

void EchoStageDisplay::setBottomInset (int pixels)
{
    if (pixels == bottomInset)
        return;
    bottomInset = pixels;
    // The component's size is unchanged, so JUCE won't call this; the plot area depends on the
    // inset and has to be laid out again.
    resized();
    requestRepaint();
}

void EchoStageDisplay::resized()
{
    const float w = (float)getWidth(), h = (float)getHeight();
    // Leaves 18 px at the sides and 10 px above and below, less the inset: 800 by 560 with an
    // inset of 60 gives 764 by 480. The limits keep a tiny component from getting negative sizes.
    plotArea = { 18.0f, 10.0f, juce::jmax (0.0f, w - 36.0f),
                 juce::jmax (0.0f, juce::jmax (0.0f, h - 20.0f) - (float)bottomInset) };
    backdropStale = true; // drawn at the next paint, as laid out then
    rebuildGlowImages();
    // Head positions from the old layout no longer hold, so the lanes stay hidden until
    // advanceFrame has placed them again.
    for (auto& l : lanes)
        l.visible = false;
    // A fade under way is dropped, since its old picture has the former size.
    previousBackground = {};
    backgroundFade = 1.0f;
    // Without an area there is nothing to render: the background isn't marked stale, and its image
    // is released below.
    backgroundStale = getWidth() > 0 && getHeight() > 0;
    compositeStale = true;
    if (!backgroundStale)
        background = {};
}

void EchoStageDisplay::visibilityChanged()
{
    // Hiding the stage in mid-drag may keep the mouse-up from arriving, so the interaction is
    // closed here; disabling it does the same.
    if (!isVisible())
        endInteraction();
}

void EchoStageDisplay::enablementChanged()
{
    if (!isEnabled())
        endInteraction();
}
} // namespace skerrowui
