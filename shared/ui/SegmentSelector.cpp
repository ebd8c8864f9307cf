/*
 * Turns clicks, arrow keys and wheel steps into a segment index and draws the labelled track with
 * its sliding thumb. The input handlers don't store the new choice: they send an index through
 * selectAsGesture to the parameter attachment, whose callback sets the selection and repaints, so
 * host automation takes the same route as a click. The selection jumps at once, while the
 * highlight position follows it a little on each call of animateHighlight, and paint reads both.
 * Hit testing and painting each work out the caption band for themselves, so their sizes have to
 * be changed together.
 */
#include "shared/ui/SegmentSelector.h"

#include "shared/ui/GlassBodies.h"
#include "shared/ui/GlassFonts.h"
#include "shared/ui/Palette.h"

#include <cmath>

namespace vantor4::glass
{
// The callback gets the value in the parameter's own range, so it is rounded and clamped to a
// valid index before paint or the key handlers use it. The attachment is declared after the labels
// and the selection that its callback touches, so they are built before it and destroyed after it.
SegmentSelector::SegmentSelector (juce::RangedAudioParameter& parameter, const juce::StringArray& segmentLabels,
                                  bool isVertical, juce::String captionText)
    : labels (segmentLabels), vertical (isVertical), caption (captionText),
      attachment (parameter,
                  [this] (float value)
                  {
                      selected = juce::jlimit (0, lastIndex(), juce::roundToInt (value));
                      repaint();
                  })
{
    setTitle (caption.isNotEmpty() ? caption : juce::String ("Selector"));
    if (!labels.isEmpty())
        setDescription (labels.joinIntoString (", "));
    // Without this the component would not take the focus, so keyPressed would get no arrow keys
    // and paint would not draw the focus ring.
    setWantsKeyboardFocus (true);
    attachment.sendInitialUpdate();
    // Where the attachment's first update comes later (a plug-in's message
    // thread in a host), the thumb opens under the selected segment all the same.
    selected = juce::jlimit (0, lastIndex(), juce::roundToInt (parameter.convertFrom0to1 (parameter.getValue())));
    // Starting the thumb at its target avoids a slide from the first segment on opening.
    highlightPosition = (float)selected;
}

SegmentSelector::~SegmentSelector() = default;

int SegmentSelector::segmentAt (juce::Point<int> p) const
{
    // 17 is the caption's 15 pixels plus the 2 pixel gap in paint; points in that band belong to
    // no segment.
    const int band = caption.isNotEmpty() ? juce::jmin (getHeight(), 17) : 0;
    if (p.x < 0 || p.y < band || p.x >= getWidth() || p.y >= getHeight())
        return -1;

    // The bounds test above leaves both divisors positive here. With three segments across 300
    // pixels, x = 250 gives 3 * 0.833 = 2.5, cut to index 2. With no labels, a point in the track
    // gives 0.
    const int n = juce::jmax (1, labels.size());
    const double fraction =
        vertical ? (double)(p.y - band) / (double)(getHeight() - band) : (double)p.x / (double)getWidth();
    return juce::jlimit (0, lastIndex(), (int)(n * fraction));
}

bool SegmentSelector::animateHighlight()
{
    const float target = (float)selected;
    if (std::abs (target - highlightPosition) <= 0.002f)
        return false;
    // Each call covers 32% of the distance left, so a move from 0 to 1 passes 0.32 and then
    // 0.5376, slowing as it nears. The speed therefore depends on how often the owner calls this.
    // The slide ends within 0.002 of the target, without a final snap.
    highlightPosition += (target - highlightPosition) * 0.32f;
    repaint();
    return true;
}

void SegmentSelector::selectAsGesture (int index)
{
    // One complete gesture lets a host take the change as a single edit. The index is passed as a
    // plain parameter value, not a normalised one.
    attachment.setValueAsCompleteGesture ((float)index);
}

void SegmentSelector::mouseMove (const juce::MouseEvent& e)
{
    const int now = segmentAt (e.getPosition());
    // Repaints only when the pointer crosses into another segment, not on each move within one.
    if (now != hovered)
    {
        hovered = now;
        repaint();
    }
}

void SegmentSelector::mouseExit (const juce::MouseEvent&)
{
    hovered = -1;
    repaint();
}

void SegmentSelector::mouseDown (const juce::MouseEvent& e)
{
    const int index = segmentAt (e.getPosition());
    // A press on the caption band gives -1 and changes nothing.
    if (index >= 0)
        selectAsGesture (index);
}

int SegmentSelector::arrowStep (int code) noexcept
{
    if (code == juce::KeyPress::leftKey || code == juce::KeyPress::upKey)
        return -1;
    if (code == juce::KeyPress::rightKey || code == juce::KeyPress::downKey)
        return 1;
    return 0;
}

bool SegmentSelector::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    // Arrows with a modifier are left unhandled, so that a parent can use them as shortcuts.
    if (mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown() || mods.isCommandDown())
        return false;

    const int dir = arrowStep (key.getKeyCode());
    if (dir == 0)
        return false;

    const int index = juce::jlimit (0, lastIndex(), selected + dir);
    if (index != selected)
        selectAsGesture (index);
    // The arrow counts as handled even at the first or last segment, so it doesn't go on to a
    // parent.
    return true;
}

void SegmentSelector::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& details)
{
    // Small wheel movements may add up to no whole step yet. Larger ones are clamped below: from
    // segment 2, n = 3 gives -1, which becomes 0.
    const int n = wheel.stepsFor (details, juce::Time::currentTimeMillis());
    if (n == 0)
        return;

    // Wheel up moves toward the first segment.
    const int index = juce::jlimit (0, lastIndex(), selected - n);
    if (index != selected)
        selectAsGesture (index);
}

void SegmentSelector::paint (juce::Graphics& g)
{
    const float W = (float)getWidth(), H = (float)getHeight();
    float t = 0.0f, h = H;

    if (caption.isNotEmpty())
    {
        // At a height of 40 the band is 15 and the gap 2, leaving a track of 23 from y = 17. The
        // limits keep the track's height from going negative in a very short component.
        const float band = juce::jmin (H, 15.0f);
        g.setColour (palette::textMuted);
        g.setFont (makeKernedFont (9.5f, 0.12f, true));
        g.drawText (caption, juce::Rectangle<float> (0.0f, 0.0f, W, band), juce::Justification::centred, true);
        const float gap = juce::jmin (H - band, 2.0f);
        t = band + gap;
        h = juce::jmax (0.0f, H - t);
    }

    const float r = vertical ? 10.0f : h / 2.0f;
    juce::Path track;
    track.addRoundedRectangle (0.0f, t, W, h, r);
    g.setColour (palette::surface);
    g.fillPath (track);

    {
        // The shading is clipped to the rounded track; the saved state lifts that clip again
        // before the rim and focus ring are drawn.
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (track);
        g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha ((juce::uint8)71), 0.0f, t,
                                                 juce::Colours::black.withAlpha ((juce::uint8)0), 0.0f, t + 0.4f * h,
                                                 false));
        g.fillRect (0.0f, t, W, 0.4f * h);
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8)11));
        g.fillRect (2.0f, t + h - 1.2f, W - 4.0f, 1.0f);
    }

    g.setColour (palette::rim.withAlpha ((juce::uint8)230));
    g.drawRoundedRectangle (0.5f, t + 0.5f, juce::jmax (0.0f, W - 1.0f), juce::jmax (0.0f, h - 1.0f), r, 1.0f);

    if (hasKeyboardFocus (false))
    {
        g.setColour (accent.withAlpha ((juce::uint8)166));
        g.drawRoundedRectangle (-1.4f, t - 1.4f, W + 2.8f, h + 2.8f, r + 1.4f, 1.2f);
    }

    const int count = labels.size();
    // At least 1, so that an empty label list doesn't divide by zero. The thumb's position may be
    // fractional during a slide: at 1.5 of three segments across 300 pixels it starts at 152.5 and
    // is 95 wide.
    const float n = (float)juce::jmax (1, count);
    const auto thumb = vertical ? juce::Rectangle<float> (2.5f, t + highlightPosition * h / n + 2.5f,
                                                          juce::jmax (0.0f, W - 5.0f), juce::jmax (0.0f, h / n - 5.0f))
                                : juce::Rectangle<float> (highlightPosition * W / n + 2.5f, t + 2.5f,
                                                          juce::jmax (0.0f, W / n - 5.0f), juce::jmax (0.0f, h - 5.0f));
    paintGlassPanel (g, thumb, accent, accentLight, thumb.getHeight() / 2.0f, false);

    g.setFont (makeKernedFont (10.5f, 0.08f, true));
    for (int i = 0; i < count; ++i)
    {
        const auto cell = vertical ? juce::Rectangle<float> (0.0f, t + (float)i * h / n, W, h / n)
                                   : juce::Rectangle<float> ((float)i * W / n, t, W / n, h);
        // The selected colour wins over the hovered one and changes at once, before the thumb has
        // arrived.
        g.setColour (i == selected ? palette::ink : (i == hovered ? palette::text : palette::textMuted));
        g.drawText (labels[i], cell, juce::Justification::centred, true);
    }
}
} // namespace vantor4::glass
