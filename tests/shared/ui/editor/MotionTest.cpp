/*
 * Checks an easing curve and the two animations that shape their progress with it, a colour fade
 * and a staggered reveal of several items. Times are in milliseconds. Some tests write elapsedMs
 * directly to sample an animation at a chosen moment, others go through advance(), which adds time
 * and ends the run. Expected values are given in terms of easeMotion(), so they follow the curve
 * if its shape changes; only the EaseMotion tests pin the shape itself.
 */
#include "shared/ui/editor/Motion.h"
#include "shared/ui/editor/ColourFade.h"
#include "shared/ui/editor/Reveal.h"

#include <gtest/gtest.h>

using namespace vantor4::glass;

TEST (EaseMotion, EndsClampsAndShape)
{
    struct Case
    {
        float t, expected, tolerance;
    };
    // Times outside 0 to 1 are clamped to the ends. The rise is steep at first: about half is done
    // after a tenth of the time.
    const Case cases[] = {
        { 0.0f, 0.0f, 0.0f }, { 1.0f, 1.0f, 0.0f },   { -3.0f, 0.0f, 0.0f },
        { 7.0f, 1.0f, 0.0f }, { 0.1f, 0.49f, 0.01f }, { 0.5f, 0.97f, 0.01f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (easeMotion (c.t), c.expected, c.tolerance) << "t = " << c.t;
}

TEST (EaseMotion, RisesMonotonically)
{
    float previous = 0.0f;
    for (int i = 1; i <= 100; ++i)
    {
        const float v = easeMotion ((float)i / 100.0f);
        EXPECT_GE (v, previous);
        previous = v;
    }
}

namespace
{
// Hue runs from 0 to 1 with red at both ends, so 0.98 and 0.05 are close neighbours.
float hueOf (juce::Colour c)
{
    float h, s, b;
    c.getHSB (h, s, b);
    return h;
}
} // namespace

TEST (ColourFade, RedToOrangeWrapsThroughHueZero)
{
    ColourFade fade;
    fade.snapTo (juce::Colour (0.98f, 1.0f, 1.0f, 1.0f));
    fade.fadeTo (juce::Colour (0.05f, 1.0f, 1.0f, 1.0f), 100.0f);

    // The short way from 0.98 to 0.05 goes up through 1: 1.05 - 0.98 = 0.07, not 0.93 downwards.
    // The tolerance allows for hues read back from 8-bit colours.
    EXPECT_NEAR (fade.hueStep, 0.07f, 0.005f);
    for (float t = 0.0f; t < 100.0f; t += 5.0f)
    {
        fade.elapsedMs = t;
        const float h = hueOf (fade.current());
        EXPECT_TRUE (h >= 0.97f || h <= 0.06f) << "hue " << h << " at " << t;
    }
}

TEST (ColourFade, GreyToBlueKeepsTheBlueHue)
{
    const auto blue = juce::Colour (0.6f, 0.8f, 0.9f, 1.0f);
    ColourFade fade;
    fade.snapTo (juce::Colour (0xff808080));
    fade.fadeTo (blue, 200.0f);

    // A grey has no hue of its own, so the fade borrows the target's. Starting from hue 0 instead
    // would run through other colours on the way to blue.
    EXPECT_FLOAT_EQ (fade.fromHue, fade.toHue);
    EXPECT_FLOAT_EQ (fade.hueStep, 0.0f);
    fade.elapsedMs = 50.0f;
    EXPECT_NEAR (hueOf (fade.current()), hueOf (blue), 0.01f);
}

TEST (ColourFade, SameTargetDoesNotRestartAndEndShowsTarget)
{
    const auto red = juce::Colours::red;
    const auto green = juce::Colours::green;
    ColourFade fade;
    fade.snapTo (red);
    EXPECT_EQ (fade.current(), red);

    fade.fadeTo (green, 300.0f);
    fade.elapsedMs = 120.0f;
    // Asking again for the target already being faded to changes nothing, so a caller may repeat
    // the request without holding the fade at its start.
    fade.fadeTo (green, 300.0f);
    EXPECT_FLOAT_EQ (fade.elapsedMs, 120.0f);

    fade.elapsedMs = 300.0f;
    EXPECT_EQ (fade.current(), green);

    // A zero duration shows the target at once, with no time having to pass.
    fade.fadeTo (juce::Colours::blue, 0.0f);
    EXPECT_EQ (fade.current(), juce::Colours::blue);
    EXPECT_FLOAT_EQ (fade.durationMs, 0.0f);
}

TEST (ColourFade, HalfwayAlphaFollowsTheEasedProgress)
{
    ColourFade fade;
    fade.snapTo (juce::Colours::white.withAlpha (0.0f));
    fade.fadeTo (juce::Colours::white, 100.0f);
    fade.elapsedMs = 50.0f;
    EXPECT_NEAR (fade.current().getFloatAlpha(), easeMotion (0.5f), 1.0f / 255.0f);
}

TEST (Reveal, GroupTimings)
{
    Reveal reveal;
    reveal.count = 5;
    reveal.state = 2;

    // total = max(520, 4 * 40 + 280) = 520, lead = 156.
    reveal.elapsedMs = 156.0f;
    EXPECT_FLOAT_EQ (reveal.progress(), 0.0f);
    reveal.elapsedMs = 520.0f;
    EXPECT_FLOAT_EQ (reveal.progress(), 1.0f);
    // The group's progress runs over the 520 - 156 = 364 ms after the lead, so half way is at 338
    // ms.
    reveal.elapsedMs = 156.0f + 0.5f * 364.0f;
    EXPECT_FLOAT_EQ (reveal.progress(), easeMotion (0.5f));

    // Item 4 starts 160 ms after item 0.
    float p = -1.0f;
    reveal.elapsedMs = 160.0f;
    EXPECT_FLOAT_EQ (reveal.itemOffset (4, p), 8.0f);
    EXPECT_FLOAT_EQ (p, 0.0f);
    // Each item takes 280 ms, so 140 ms after its start it is half way, and its offset has shrunk
    // from 8 px by the eased share.
    reveal.elapsedMs = 160.0f + 140.0f;
    const float offset = reveal.itemOffset (4, p);
    EXPECT_FLOAT_EQ (p, easeMotion (0.5f));
    EXPECT_FLOAT_EQ (offset, (1.0f - easeMotion (0.5f)) * 8.0f);

    // An index beyond the last item behaves as the last item.
    float beyond = -1.0f;
    EXPECT_FLOAT_EQ (reveal.itemOffset (9, beyond), offset);
    EXPECT_FLOAT_EQ (beyond, p);
}

TEST (Reveal, ShownAndHiddenStates)
{
    Reveal reveal;
    EXPECT_FLOAT_EQ (reveal.staggerMs, 40.0f);
    EXPECT_FLOAT_EQ (reveal.durationMs, 280.0f);
    EXPECT_FLOAT_EQ (reveal.travel, 8.0f);

    // Starts outside the range 0 to 1, so the checks show that itemOffset() wrote it.
    float p = -1.0f;
    reveal.state = 0;
    EXPECT_FLOAT_EQ (reveal.progress(), 1.0f);
    EXPECT_FLOAT_EQ (reveal.itemOffset (0, p), 0.0f);
    EXPECT_FLOAT_EQ (p, 1.0f);

    reveal.state = 1;
    EXPECT_FLOAT_EQ (reveal.progress(), 0.0f);
    EXPECT_FLOAT_EQ (reveal.itemOffset (0, p), 8.0f);
    EXPECT_FLOAT_EQ (p, 0.0f);
}

TEST (Reveal, AdvanceStartsWithoutTimeThenRunsItsWholeRun)
{
    Reveal reveal;
    reveal.count = 5;
    reveal.state = Reveal::hidden;

    // The first call only starts the run and drops its 16.7 ms, which passed before anything was
    // revealed.
    EXPECT_TRUE (reveal.advance (16.7f));
    EXPECT_EQ (reveal.state, Reveal::running);
    EXPECT_FLOAT_EQ (reveal.elapsedMs, 0.0f);

    EXPECT_TRUE (reveal.advance (500.0f));
    EXPECT_TRUE (reveal.advance (-5.0f)); // time never runs backwards
    EXPECT_EQ (reveal.state, Reveal::running);
    EXPECT_FLOAT_EQ (reveal.elapsedMs, 500.0f);

    // The call that completes the run still returns true, so the caller gets to show the final
    // state; the next one returns false and adds no time.
    EXPECT_TRUE (reveal.advance (20.0f)); // 520 ms: the whole run
    EXPECT_EQ (reveal.state, Reveal::shown);
    EXPECT_FALSE (reveal.advance (10.0f));
    EXPECT_FLOAT_EQ (reveal.elapsedMs, 520.0f);

    reveal.count = 9; // (9 - 1) x 40 + 280 = 600 ms
    EXPECT_FLOAT_EQ (reveal.totalMs(), 600.0f);
}

TEST (Reveal, AppliedToAComponentAsAlphaAndDownwardTravel)
{
    Reveal reveal;
    reveal.count = 5;
    juce::Component moved, faded;

    reveal.state = Reveal::hidden;
    // The last argument chooses whether the component travels as well as fades.
    applyReveal (moved, reveal, 0, true);
    applyReveal (faded, reveal, 0, false);
    EXPECT_FLOAT_EQ (moved.getAlpha(), 0.0f);
    EXPECT_EQ (moved.getTransform(), juce::AffineTransform::translation (0.0f, 8.0f));
    EXPECT_TRUE (faded.getTransform().isIdentity());

    reveal.state = Reveal::running;
    reveal.elapsedMs = 40.0f + 140.0f; // item 1 half way
    const float p = easeMotion (0.5f);
    applyReveal (moved, reveal, 1, true);
    // A component keeps its alpha in 8 bits, so the expected value is rounded to the same steps.
    EXPECT_FLOAT_EQ (moved.getAlpha(), (float)juce::roundToInt (p * 255.0f) / 255.0f);
    EXPECT_EQ (moved.getTransform(), juce::AffineTransform::translation (0.0f, (1.0f - p) * 8.0f));
    EXPECT_FLOAT_EQ (reveal.itemProgress (1), p);

    reveal.state = Reveal::shown;
    applyReveal (moved, reveal, 1, true);
    EXPECT_FLOAT_EQ (moved.getAlpha(), 1.0f);
    // At rest no transform is left behind, not even a translation by nothing.
    EXPECT_TRUE (moved.getTransform().isIdentity());
}

TEST (ColourFade, AdvanceRunsAFadeToItsEndOnly)
{
    ColourFade fade;
    fade.snapTo (juce::Colours::red);
    EXPECT_FALSE (fade.isRunning());
    // After snapTo() there is no fade to advance, so the time is ignored.
    fade.advance (50.0f);
    EXPECT_FLOAT_EQ (fade.elapsedMs, 0.0f);

    fade.fadeTo (juce::Colours::blue, 280.0f);
    EXPECT_TRUE (fade.isRunning());
    fade.advance (200.0f);
    fade.advance (-20.0f);
    EXPECT_FLOAT_EQ (fade.elapsedMs, 200.0f);
    // 200 + 100 would be 300 ms; elapsed time stops at the duration of 280.
    fade.advance (100.0f);
    EXPECT_FLOAT_EQ (fade.elapsedMs, 280.0f);
    EXPECT_FALSE (fade.isRunning());
    EXPECT_EQ (fade.current(), juce::Colours::blue);
}
