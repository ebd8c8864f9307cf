/*
 * Turns a shared level into a needle position and draws it over a cached dial. Ticks come from the
 * component's own timer or, after followFrames, from advance; both end in tick, which eases the
 * needle and asks for a repaint only when it has moved visibly. paint rebuilds the dial through
 * paintFace when the image is missing or the scale changed, then adds dimming, needle and glass on
 * top. resized drops the dial, which is how a new size gets its own.
 */
#include "products/marrish/ui/HwVuComponent.h"

#include "products/marrish/ui/HwPainters.h"
#include "shared/ui/GlassBodies.h"
#include "shared/ui/GlassFonts.h"

#include <cmath>

namespace marrish::hw
{
namespace
{
// Radians to either side of upright. The literal 1.24 used for the needle and the marks is twice
// this, so the two must change together.
constexpr float kHalfSweep = 0.62f;

// The angle runs clockwise from straight up, and y grows downwards, hence the minus: angle 0 lies
// q above the centre.
juce::Point<float> onDial (float cx, float py, float q, float angle)
{
    return { cx + q * std::sin (angle), py - q * std::cos (angle) };
}

// addCentredArc also measures clockwise from the top, so angles here and in onDial mean the same.
void strokeArc (juce::Graphics& g, float cx, float cy, float radius, float from, float to, float thickness)
{
    juce::Path arc;
    arc.addCentredArc (cx, cy, radius, radius, 0.0f, from, to, true);
    g.strokePath (arc, juce::PathStrokeType (thickness));
}
} // namespace

// Only a reference to the level is kept, so the atomic must outlive this component.
HwVuComponent::HwVuComponent (const std::atomic<float>& level) : levelSource (level)
{
    startTimer (33);
}

HwVuComponent::~HwVuComponent()
{
    stopTimer();
}

// Zero or negative levels skip the logarithm and take the -40 dB floor, which clamps to 0. A level
// of 1 is 0 dB and gives 23 / 26, about 0.885; 0.5 is about -6 dB and gives 0.653.
float HwVuComponent::targetFor (float level)
{
    const float db = level > 0.0f ? std::max (20.0f * std::log10 (level), -40.0f) : -40.0f;
    return juce::jlimit (0.0f, 1.0f, (db + 23.0f) / 26.0f);
}

void HwVuComponent::timerCallback()
{
    if (tick() && onMotion)
        onMotion();
}

// There is no way back: framed stays set, and from then on setResting returns without touching the
// timer.
void HwVuComponent::followFrames()
{
    framed = true;
    stopTimer();
}

bool HwVuComponent::advance (float elapsedMs)
{
    bool repainted = false;
    // The remainder is carried over, so uneven frames keep the average rate. Frames of 16 ms tick
    // on the third, at 48, and leave 15; a single frame of 80 ms ticks twice and leaves 14. tick
    // stands left of the || so that it runs even after an earlier one repainted.
    for (dueMs += elapsedMs; dueMs >= 33.0f; dueMs -= 33.0f)
        repainted = tick() || repainted;
    return repainted;
}

void HwVuComponent::setResting (bool resting)
{
    if (framed)
        return;
    // The check for a running timer keeps repeated calls from restarting its interval and so
    // delaying the next tick.
    if (resting)
        stopTimer();
    else if (!isTimerRunning())
        startTimer (33);
}

bool HwVuComponent::tick()
{
    // From 0 towards 0.885 the needle goes to 0.0885, then to about 0.168. The comparison is with
    // the last painted position, not the last tick's, so slow movement adds up until it shows.
    // lastRepainted starts at -1, which makes the first tick repaint.
    needle += (targetFor (levelSource.load (std::memory_order_relaxed)) - needle) * 0.1f;
    if (std::abs (needle - lastRepainted) <= 0.0015f)
        return false;
    lastRepainted = needle;
    repaint();
    return true;
}

void HwVuComponent::resized()
{
    // paint compares only the scale, so an invalid image is what tells it that the size changed.
    face = {};
}

void HwVuComponent::paint (juce::Graphics& g)
{
    const float W = (float)getWidth(), H = (float)getHeight();
    const float s = std::max (1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    if (!face.isValid() || !juce::approximatelyEqual (faceScale, s))
    {
        faceScale = s;
        // ARGB because the rounded corners leave pixels uncovered. The kept picture is set after
        // paintFace, once the image holds the finished dial.
        face = juce::Image (juce::Image::ARGB, std::max (1, (int)std::ceil (W * s)),
                            std::max (1, (int)std::ceil (H * s)), true);
        juce::Graphics fg (face);
        fg.addTransform (juce::AffineTransform::scale (s));
        paintFace (fg);
        ++faceBuilds;
        faceKept.setPicture (face);
    }
    if (s != 1.0f || !faceKept.drawAt (g, 0, 0))
        vantor4::glass::drawImageAtScale (g, face, s);

    const float m = std::max (W - 16.0f, 0.0f), t = std::max (H - 16.0f, 0.0f);
    // Darkens the window when the needle is low: 0.24 at rest, 0.144 at a needle of 0.1, nothing
    // from 0.25 upwards.
    const float dim = (1.0f - std::min (4.0f * needle, 1.0f)) * 0.24f;
    if (dim > 0.004f)
    {
        g.setColour (juce::Colours::black.withAlpha (dim));
        g.fillRect (juce::Rectangle<float> (8.0f, 8.0f, m, t));
    }

    {
        // The pivot lies below the window, so the clip hides the lower part of the needle. The
        // saved state lifts the clip again before the glass is drawn.
        const juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (8, 8, juce::roundToInt (m), juce::roundToInt (t));
        // 0 leans fully left, 0.5 stands upright and 1 leans fully right.
        const float a = needle * 1.24f - kHalfSweep;
        const juce::Point<float> pivot (m / 2.0f + 8.0f, 1.55f * t + 8.0f);
        const float length = 0.93f * 1.28f * t;
        const juce::Point<float> tip (pivot.x + length * std::sin (a), pivot.y - length * std::cos (a));
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8)56));
        g.drawLine (pivot.x + 2.0f, pivot.y, tip.x + 2.5f, tip.y + 2.0f, 1.6f);
        g.setColour (juce::Colour (0xff1c1712));
        g.drawLine (juce::Line<float> (pivot, tip), 1.8f);
    }

    // Shade and glare come after the needle so that it appears to sit behind glass.
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha ((juce::uint8)64), 8.0f, 8.0f,
                                             juce::Colours::transparentBlack, 8.0f, 8.0f + 0.3f * t, false));
    g.fillRect (juce::Rectangle<float> (8.0f, 8.0f, m, t));
    juce::Path glare;
    glare.startNewSubPath (8.0f + 0.12f * m, 8.0f);
    glare.lineTo (8.0f + 0.3f * m, 8.0f);
    glare.lineTo (8.0f + 0.2f * m, 8.0f + t);
    glare.lineTo (8.0f + 0.06f * m, 8.0f + t);
    glare.closeSubPath();
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8)9));
    g.fillPath (glare);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8)20));
    g.fillRect (juce::Rectangle<float> (11.0f, t + 7.0f, m - 6.0f, 1.0f));
}

void HwVuComponent::paintFace (juce::Graphics& g) const
{
    const float W = (float)getWidth(), H = (float)getHeight();
    const float f = std::max (W - 20.0f, 0.0f), gh = std::max (H - 20.0f, 0.0f);
    // The centre of the arcs lies below the component, which leaves only their shallow tops in
    // view.
    const float cx = f / 2.0f + 10.0f, py = 1.55f * gh + 10.0f, r = 1.28f * gh;

    g.setGradientFill (
        juce::ColourGradient (juce::Colour (0xff26272b), 0.0f, 0.0f, juce::Colour (0xff121316), 0.0f, H, false));
    g.fillRoundedRectangle (0.0f, 0.0f, W, H, 6.0f);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8)36));
    g.fillRect (juce::Rectangle<float> (6.0f, 1.0f, W - 12.0f, 1.0f));
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8)153));
    g.fillRect (juce::Rectangle<float> (6.0f, H - 1.0f, W - 12.0f, 1.0f));
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8)128));
    g.drawRoundedRectangle (0.0f, 0.0f, W, H, 6.0f, 1.0f);

    const juce::Rectangle<float> window (8.0f, 8.0f, std::max (W - 16.0f, 0.0f), std::max (H - 16.0f, 0.0f));
    drawInsetWell (g, window, 3.0f, 1.4f);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8)178));
    g.drawRoundedRectangle (window, 3.0f, 1.0f);

    juce::ColourGradient dial (juce::Colour (0xffeacb90), cx, gh + 2.0f, juce::Colour (0xffab8449), 10.0f, 10.0f, true);
    dial.addColour (0.5, juce::Colour (0xffd2ab6c));
    g.setGradientFill (dial);
    // The dial starts 2 points inside the window drawn above, leaving the well visible as a rim.
    g.fillRect (juce::Rectangle<float> (10.0f, 10.0f, f, gh));
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha ((juce::uint8)61), 0.0f, 10.0f,
                                             juce::Colours::transparentBlack, 0.0f, 18.0f, false));
    g.fillRect (juce::Rectangle<float> (10.0f, 10.0f, f, 8.0f));
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha ((juce::uint8)38), 10.0f, 0.0f,
                                             juce::Colours::transparentBlack, 16.0f, 0.0f, false));
    g.fillRect (juce::Rectangle<float> (10.0f, 10.0f, 6.0f, gh));

    g.setColour (juce::Colour (0xd92a221a));
    strokeArc (g, cx, py, 0.905f * r, -kHalfSweep, kHalfSweep, 1.0f);
    g.setColour (juce::Colour (0xff9e2418));
    // The red band starts at the angle of mark 6, 6 * 1.24 / 7 - 0.62, and runs to the end of the
    // sweep.
    strokeArc (g, cx, py, 0.885f * r, 0.442857f, kHalfSweep, 3.2f);

    const char* labels[] = { "-20", "-10", "-7", "-5", "-3", "-1", "0", "+3" };
    // Eight marks share seven equal gaps, from -0.62 at index 0 to 0.62 at index 7. Each mark but
    // the last is followed by a shorter one halfway to the next.
    for (int w = 0; w < 8; ++w)
    {
        const juce::Colour colour (w < 6 ? 0xff2a221a : 0xff9e2418);
        const float a = (float)w * 1.24f / 7.0f - kHalfSweep;
        g.setColour (colour);
        g.drawLine (juce::Line<float> (onDial (cx, py, 0.87f * r, a), onDial (cx, py, 0.945f * r, a)),
                    w == 6 ? 1.8f : 1.2f);
        if (w < 7)
        {
            const float minor = ((float)w + 0.5f) * 1.24f / 7.0f - kHalfSweep;
            g.setColour (colour.withAlpha ((juce::uint8)204));
            g.drawLine (juce::Line<float> (onDial (cx, py, 0.885f * r, minor), onDial (cx, py, 0.93f * r, minor)),
                        0.8f);
        }
        g.setColour (colour);
        g.setFont (vantor4::glass::makeFont (0.115f * gh, false));
        const auto at = onDial (cx, py, 1.02f * r, a);
        g.drawText (labels[w], juce::Rectangle<float> (at.x - 16.0f, at.y - 6.0f, 32.0f, 12.0f),
                    juce::Justification::centred, false);
    }

    g.setColour (juce::Colour (0xe62a221a));
    g.setFont (vantor4::glass::makeFont (0.175f * gh, true));
    // The box reaches from 0.44 of the dial's height to its foot, so the centred text lands at
    // about 0.72; the caption below lands at 0.84 in the same way.
    g.drawText ("VU", juce::Rectangle<float> (10.0f, 0.44f * gh + 10.0f, f, std::max (gh - 0.44f * gh, 0.0f)),
                juce::Justification::centred, false);
    g.setColour (juce::Colour (0xd92a221a));
    g.setFont (vantor4::glass::makeKernedFont (0.095f * gh, 0.12f, false));
    g.drawText ("SUB LEVEL", juce::Rectangle<float> (10.0f, 0.68f * gh + 10.0f, f, std::max (gh - 0.68f * gh, 0.0f)),
                juce::Justification::centred, false);
}
} // namespace marrish::hw
