/*
 * Draws recent events as bars that slide left with the audio clock, and a marker for the present
 * level at the right. refresh takes the processor's published values into members and asks for a
 * repaint of the marker or of the whole strip; paint draws from those members and reads the events
 * from the ring. paint also rebuilds hitAreas, so a click is judged against the bars last drawn. A
 * ring read can fail, and callers must cope with that.
 */
#include "products/sibbet/ui/EssStrip.h"

#include "products/sibbet/ui/SibbetPalette.h"
#include "shared/ui/GlassFonts.h"
#include "shared/ui/LinearGradientFill.h"
#include "shared/ui/OpaqueImageCopy.h"

#include <cmath>

namespace sibbet::ui
{
namespace
{
constexpr double pixelsPerSecond = 90.0;

// The ring holds the latest numSlots events of one generation. Were there 64 slots and a count of
// 100, indices 36 to 99 would be held, as 100 - 36 is just 64. An index from another generation
// names a different event and is refused.
bool windowHolds (const sibbet::engine::EventRingHeader& header, std::int64_t generation, std::int64_t index)
{
    return header.generation == generation && index < header.count &&
           header.count - index <= sibbet::engine::EventRing::numSlots;
}
} // namespace

EssStrip::EssStrip (SibbetAudioProcessor& p) : processor (p)
{
    // An opaque component must cover all its pixels, which the ground does before anything else is
    // drawn.
    setOpaque (true);
    setTitle ("Ess strip");
    setDescription ("Timeline of detected esses; height is commanded depth, brightness is confidence");
    setTooltip (juce::String::fromUTF8 (
        "ESS STRIP \xe2\x80\x94 every detected ess; height is commanded depth, brightness is confidence. Click one to "
        "inspect its command and available linked spectrum model"));
    // Room for one area per slot, the most a paint can add, so filling the list does not allocate.
    hitAreas.reserve ((size_t)sibbet::engine::EventRing::numSlots);
}

EssStrip::~EssStrip() = default;

bool EssStrip::readEvent (const sibbet::engine::EventRing& ring, std::int64_t generation, std::int64_t index,
                          Event& out)
{
    sibbet::engine::EventRingHeader header;
    if (!ring.readHeader (header) || !windowHolds (header, generation, index))
        return false;
    Event copy;
    if (!ring.readEvent (generation, index, copy))
        return false;
    // The window may have moved on while the event was being copied, so the header is read again
    // and the copy is dropped if its index has left the window.
    if (!ring.readHeader (header) || !windowHolds (header, generation, index))
        return false;
    // Written only after all checks have passed, so a false result leaves the caller's event
    // untouched.
    out = copy;
    return true;
}

float EssStrip::rangeDb() const
{
    // At least 1, because depths are divided by it.
    return std::max (1.0f, processor.values.load (sibbet::Param::range));
}

// The present lies at x = w - 14. For a strip of 400 x 72 at clock 10, an event from 9 to 9.5 runs
// from 296 to 341. With a depth of 6 against a range of 12 it takes half of the 60 px available,
// so it is 30 high with its top at 36.
std::optional<EssStrip::Bar> EssStrip::barFor (const Event& event, double clock, float range, int w, int h)
{
    const float e = (float)std::max (0, h - 12);
    const float b = e + 6.0f;
    const float x1 = (float)((double)(w - 14) - (clock - event.start) * pixelsPerSecond);
    const float x2 = (float)((double)(w - 14) - (clock - event.end) * pixelsPerSecond);
    // The right end decides, so a long event that began off the strip still counts while its tail
    // is in view.
    if (x2 < -4.0f)
        return std::nullopt;

    range = std::max (1.0f, range);
    // A shallow event still gets 8% of the height, and 3 px at the least, so that it can be seen.
    const float height = std::max (3.0f, e * juce::jlimit (0.08f, 1.0f, event.peakReductionDb / range));
    const float top = b - height;
    const float width = std::max (2.5f, x2 - x1);
    Bar bar;
    bar.body = { x1, top, width, height };
    // Larger than the bar by 3 px at the sides and 4 px above and below: the narrowest bar, 2.5
    // px, can be clicked over 8.5 px.
    bar.hitArea = { x1 - 3.0f, top - 4.0f, std::max (0.0f, width + 6.0f), std::max (0.0f, height + 8.0f) };
    bar.confidence = juce::jlimit (0.15f, 0.95f, event.peakScore);
    return bar;
}

std::optional<juce::Rectangle<float>> EssStrip::liveMarker (float level, float depthDb, float range, int w, int h)
{
    // Written as a negation so that a level that is not a number gives no marker either.
    if (!(level > 0.3f))
        return std::nullopt;
    const float e = (float)std::max (0, h - 12);
    const float height = std::max (3.0f, e * juce::jlimit (0.08f, 1.0f, depthDb / std::max (1.0f, range)));
    // The marker is 4 px wide from w - 16, so its middle lies on w - 14, where bars have their
    // present, and it stands on the same base line as they do.
    return juce::Rectangle<float> ((float)w - 16.0f, e + 6.0f - height, 4.0f, height);
}

bool EssStrip::refresh()
{
    const double clock = processor.audioClockSeconds.load (std::memory_order_relaxed);
    const float score = processor.essScore.load (std::memory_order_relaxed);
    const float depth = processor.commandedDepthDb.load (std::memory_order_relaxed);

    bool changed = false;
    sibbet::engine::EventRingHeader header;
    // A failed header read leaves the last seen generation and count in place, and the next frame
    // tries again.
    if (processor.getEngine().events().readHeader (header) &&
        (header.generation != seenGeneration || header.count != seenCount))
    {
        seenGeneration = header.generation;
        seenCount = header.count;
        changed = true;
    }
    // 0.005 s is 0.45 px of travel. shownClock stays put until the difference is larger, so small
    // steps add up and are not lost.
    if (std::abs (clock - shownClock) > 0.005)
    {
        // The clock moves only the bars: with none in view at either time the picture stays.
        changed = changed || barsInView (shownClock) || barsInView (clock);
        shownClock = clock;
    }
    bool markerMoved = false;
    juce::Rectangle<int> markerArea;
    const bool liveMoved = std::abs (score - liveLevel) > 0.02f || std::abs (depth - liveDepth) > 0.1f;
    if (liveMoved)
    {
        // The marker alone: repainted where it was and is, nothing while hidden either side.
        const float range = rangeDb();
        for (const auto& marker : { liveMarker (liveLevel, liveDepth, range, getWidth(), getHeight()),
                                    liveMarker (score, depth, range, getWidth(), getHeight()) })
            if (marker.has_value())
            {
                // Widened by 1 px and rounded outwards, so that the marker's softened edges are
                // repainted too.
                const auto r = marker->expanded (1.0f).getSmallestIntegerContainer();
                markerArea = markerArea.isEmpty() ? r : markerArea.getUnion (r);
                markerMoved = true;
            }
        liveLevel = score;
        liveDepth = depth;
    }
    // All of it when the range moved since the last whole repaint (the bars' heights).
    if (changed || (liveMoved && rangeDb() != wholeRange))
    {
        wholeRange = rangeDb();
        repaint();
    }
    else if (markerMoved)
        repaint (markerArea);
    // This can be true with no repaint asked for, when the level moved but the marker was hidden
    // before and after.
    return changed || markerMoved || liveMoved;
}

bool EssStrip::barsInView (double clock) const
{
    if (seenCount <= 0)
        return false;
    // The newest event lies furthest right, so if its bar is off the left edge, the older ones are
    // as well.
    Event newest;
    if (!readEvent (processor.getEngine().events(), seenGeneration, seenCount - 1, newest))
        return true; // not known: the strip draws what it can read
    return barFor (newest, clock, rangeDb(), getWidth(), getHeight()).has_value();
}

void EssStrip::paintGround (juce::Graphics& g, int w, int h)
{
    const auto paintOnto = [w, h] (juce::Graphics& to)
    {
        to.setGradientFill (juce::ColourGradient (colours::displayTop, (float)w / 2.0f, 0.0f, colours::windowBottom,
                                                  (float)w / 2.0f, (float)h, false));
        vantor4::glass::fillLinearAll (to);
        to.setColour (colours::hairline);
        to.drawLine (0.0f, 0.5f, (float)w, 0.5f, 1.0f);
    };
    const float scale = std::max (1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    const int iw = std::max (1, (int)std::ceil ((float)w * scale)),
              ih = std::max (1, (int)std::ceil ((float)h * scale));
    const bool whole = (float)iw == (float)w * scale && (float)ih == (float)h * scale;
    const auto format = vantor4::glass::softwareTargetFormat (g);
    // The kept picture is used only where its pixels match the target's one to one in size and
    // format; otherwise the ground is painted straight onto the target.
    if (!keepsGround || !whole || (format != juce::Image::ARGB && format != juce::Image::RGB))
    {
        paintOnto (g);
        return;
    }
    if (ground.isNull() || w != groundWidth || h != groundHeight || std::abs (scale - groundScale) > 0.001f ||
        ground.getFormat() != format)
    {
        ground = {}; // gives its memory back for the ground at the new size
        ground = groundMemory.image (format, iw, ih);
        groundWidth = w;
        groundHeight = h;
        groundScale = scale;
        juce::Graphics gg (ground);
        gg.addTransform (juce::AffineTransform::scale (scale));
        paintOnto (gg);
        ++renders;
    }
    juce::Graphics::ScopedSaveState saved (g);
    g.addTransform (juce::AffineTransform::scale (1.0f / scale));
    vantor4::glass::drawOpaqueImageAt (g, ground, 0, 0);
}

void EssStrip::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    paintGround (g, w, h);

    const float range = rangeDb();
    hitAreas.clear();
    const auto& ring = processor.getEngine().events();
    const auto shown = std::min<std::int64_t> (sibbet::engine::EventRing::numSlots, seenCount);
    // Goes from newest to oldest, which lets the loop stop at the first bar off the left edge and
    // gives the newer event the click where hit areas overlap.
    for (std::int64_t i = 0; i < shown; ++i)
    {
        Event event;
        if (!readEvent (ring, seenGeneration, seenCount - 1 - i, event))
            continue;
        const auto bar = barFor (event, shownClock, range, w, h);
        if (!bar.has_value())
            break; // this and every older ess are off the left edge

        // The whole event is kept with its area, so a click can still hand it over after the ring
        // has dropped it.
        hitAreas.push_back ({ bar->hitArea, event });
        const float c = bar->confidence;
        const auto& body = bar->body;
        g.setColour (colours::withAlpha (colours::accent, 0.1f * c));
        g.fillRoundedRectangle (body.getX() - 2.0f, body.getY() - 1.0f, std::max (0.0f, body.getWidth() + 4.0f),
                                std::max (0.0f, body.getHeight() + 2.0f), 3.0f);
        g.setColour (colours::withAlpha (colours::accent, 0.08f + 0.28f * c));
        g.fillRoundedRectangle (body, 2.0f);
        g.setColour (colours::withAlpha (colours::paleAccent, c));
        g.drawLine (body.getX(), body.getY(), body.getRight(), body.getY(), 1.2f);
    }

    if (const auto marker = liveMarker (liveLevel, liveDepth, range, w, h))
    {
        // The marker shows only above 0.3, so its opacity starts at just over 0.15; a level of 0.8
        // gives 0.4.
        g.setColour (colours::withAlpha (colours::accent, 0.5f * liveLevel));
        g.fillRoundedRectangle (*marker, 2.0f);
    }

    g.setFont (vantor4::glass::makeKernedFont (9.0f, 0.12f, true));
    g.setColour (colours::dim);
    g.drawText ("ESSES", juce::Rectangle<int> (8, 2, std::max (0, w - 16), std::max (0, h - 4)),
                juce::Justification::topLeft, false);
}

void EssStrip::mouseDown (const juce::MouseEvent& e)
{
    if (!e.mods.isLeftButtonDown() || e.mods.isRightButtonDown())
        return;
    for (const auto& hit : hitAreas)
    {
        const auto& a = hit.area;
        if (e.position.x >= a.getX() && e.position.y >= a.getY() && e.position.x < a.getRight() &&
            e.position.y < a.getBottom())
        {
            Event ignored;
            // Only asks whether the ring still holds the event. The record handed on is the one
            // stored when the bar was drawn.
            const bool found =
                readEvent (processor.getEngine().events(), hit.event.generation, hit.event.index, ignored);
            const auto event = hit.event; // onSelect may repaint and rebuild the areas
            // A copy of the callback is called, so that it may replace or clear onSelect while it
            // runs. The return follows at once because hit may no longer be valid by then.
            if (const auto select = onSelect)
                select (event, found);
            return;
        }
    }
}
} // namespace sibbet::ui
