#include "tests/products/daskel/ui/DaskelEditorFixture.h"

#include "products/daskel/ui/EditorGeometry.h"
#include "products/daskel/ui/PanelPainters.h"
#include "tests/support/FindComponent.h"
#include "tests/support/PixelCount.h"
#include "tests/support/RepaintCounter.h"
#include "tests/support/ShowingProbe.h"

#include <cstring>
#include <set>

using namespace daskel::test;
using Editor = DaskelAudioProcessorEditor;

namespace
{
void pushPoints (DaskelAudioProcessor& p, int n, bool voiced)
{
    for (int i = 0; i < n; ++i)
    {
        daskel::ui::TracePoint point;
        point.voiced = voiced ? 1 : 0;
        point.pitchNote = 60.0f + (float)(i % 7);
        p.traceFeed.push (point);
    }
}

// How many frames the pacer delivers over one second of vertical blanks
// every millisecond, with a voiced point arriving before each, so that every
// frame moves something.
int framesInOneSecond (Editor& editor, DaskelAudioProcessor& processor, double start)
{
    int frames = 0;
    auto original = editor.pacer.onFrame;
    editor.pacer.onFrame = [&frames, original] (float ms)
    {
        ++frames;
        original (ms);
    };
    for (int i = 0; i < 1000; ++i)
    {
        pushPoints (processor, 1, true);
        editor.pacer.verticalBlank (start + i * 0.001);
    }
    editor.pacer.onFrame = original;
    return frames;
}

int paintedRenders (Editor& editor, float scale)
{
    juce::Image image (juce::Image::RGB, juce::roundToInt (1180.0f * scale), juce::roundToInt (720.0f * scale), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    editor.content.paint (g);
    return editor.content.faceplateRenders;
}
} // namespace

TEST_F (DaskelEditorFixture, OpensAtItsSizeWithItsLimitsAndNames)
{
    EXPECT_EQ (editor->getWidth(), 1180);
    EXPECT_EQ (editor->getHeight(), 720);
    EXPECT_EQ (editor->getTitle(), "Daskel");
    EXPECT_EQ (editor->getDescription(), "Vocal chain");
    EXPECT_TRUE (editor->isResizable());

    auto* c = editor->getConstrainer();
    ASSERT_NE (c, nullptr);
    EXPECT_EQ (c->getMinimumWidth(), 1000);
    EXPECT_EQ (c->getMinimumHeight(), 610);
    EXPECT_EQ (c->getMaximumWidth(), 1770);
    EXPECT_EQ (c->getMaximumHeight(), 1080);
    EXPECT_DOUBLE_EQ (c->getFixedAspectRatio(), 1180.0 / 720.0);

    // The accent pair the look takes: the accent and its soft variant.
    auto& lnf = editor->lnf;
    EXPECT_EQ (lnf.findColour (juce::PopupMenu::highlightedBackgroundColourId).getARGB(), 0xe6d97e45u);
    EXPECT_EQ (juce::Colour (0xffd97e45).withMultipliedSaturation (0.45f).withMultipliedBrightness (1.18f).getARGB(),
               0xffffcfb0u);
    EXPECT_EQ (editor->presetsButton.getButtonText(), "PRESETS");
    EXPECT_EQ (editor->optionsButton.getButtonText(), "...");
    EXPECT_EQ (editor->modeSwitch->getName(), "TRACK / MIX");
    EXPECT_EQ (editor->viewSwitch->getName(), "PLAY / DESIGN");
    EXPECT_EQ (editor->bypassButton.getButtonText(), "BYPASS");
    EXPECT_EQ (editor->matchButton.getButtonText(), "MATCH A/B");
    EXPECT_EQ (editor->modeSwitch->getTooltip(),
               utf8 ("MODE — Track is zero-lookahead for recording, 0.1 ms; Mix is full quality"));
    EXPECT_EQ (editor->optionsButton.getTooltip(),
               utf8 ("OPTIONS — UI settings; tooltips, reduced effects, keyboard shortcuts"));
}

TEST_F (DaskelEditorFixture, ScalesTheCanvasAndKeepsTextLegible)
{
    using R = juce::Rectangle<int>;
    EXPECT_EQ (editor->modeSwitch->getBounds(), R (383, 9, 192, 30));
    EXPECT_EQ (editor->viewSwitch->getBounds(), R (605, 9, 192, 30));
    EXPECT_EQ (editor->presetsButton.getBounds(), R (888, 10, 108, 28));
    EXPECT_EQ (editor->optionsButton.getBounds(), R (1006, 12, 26, 24));
    EXPECT_EQ (editor->bypassButton.getBounds(), R (66, 569, 96, 22));
    EXPECT_EQ (editor->matchButton.getBounds(), R (66, 601, 96, 22));
    EXPECT_EQ (editor->spillBounds, R (50, 503, 1080, 52));
    for (int i = 0; i < 6; ++i)
    {
        const int c = 229 + 118 * i;
        EXPECT_EQ (knob (i).getBounds(), R (c - 60, 529, 120, 120));
        EXPECT_EQ (editor->deckKnobBounds[(size_t)i], R (c - 60, 529, 120, 120));
        ASSERT_NE (well (i), nullptr);
        EXPECT_EQ (well (i)->getBounds(), R (c - 50, 654, 100, 24));
    }
    EXPECT_FLOAT_EQ (editor->legibleTextHeight(), 9.5f);

    editor->setSize (1770, 1080);
    EXPECT_FLOAT_EQ (editor->content.getTransform().getScaleFactor(), 1.5f);
    EXPECT_FLOAT_EQ (editor->legibleTextHeight(), 9.5f);

    editor->setSize (1000, 720); // a host forcing another aspect: letterboxed
    EXPECT_NEAR (editor->content.getTransform().mat00, 0.8475f, 0.0005f);
    EXPECT_NEAR (editor->legibleTextHeight(), 9.5f / 0.8475f, 0.01f);

    editor->setSize (708, 432); // scale 0.6 counts as 0.75
    EXPECT_NEAR (editor->legibleTextHeight(), 12.667f, 0.001f);
    EXPECT_EQ (editor->content.getBounds(), R (0, 0, 1180, 720));
}

TEST_F (DaskelEditorFixture, FramesAreCappedAt80ASecondOr33WithReducedEffects)
{
    // Vertical blanks from a clock time later than any the window has seen.
    const double start = vantor4::ui::FrameWatchdog::clockSeconds() + 1000.0;
    const int normal = framesInOneSecond (*editor, *processor, start);
    EXPECT_LE (normal, 80);
    EXPECT_GE (normal, 70);

    editor->setReducedEffects (true);
    EXPECT_EQ (daskel::hw::glowLevel, 0.0f);
    const int reduced = framesInOneSecond (*editor, *processor, start + 10.0);
    EXPECT_LE (reduced, 33);
    EXPECT_GE (reduced, 30);

    editor->setReducedEffects (false);
    EXPECT_EQ (daskel::hw::glowLevel, 1.0f);
}

TEST_F (DaskelEditorFixture, AFrameTakesAtMost256TracePoints)
{
    pushPoints (*processor, 300, true);
    editor->frameUpdate (16.7f);
    EXPECT_EQ (editor->screen.trace.size(), 256);
    editor->frameUpdate (16.7f);
    EXPECT_EQ (editor->screen.trace.size(), 300);
    editor->frameUpdate (16.7f);
    EXPECT_EQ (editor->screen.trace.size(), 300);
}

// Whether the window shows is a round trip to the display server: frames ask
// it four times a second, and only whether the editor is visible in between.
TEST_F (DaskelEditorFixture, FramesAskWhetherTheWindowShowsFourTimesASecond)
{
    talvane::test::ShowingProbe probe (*editor);
    const auto frame = [this] { editor->frameUpdate (20.0f); };
    probe.expectFourAsksASecond (frame);

    // A window that does not show takes no trace point until it is asked again.
    probe.shows = false;
    probe.now += 1.0;
    const auto before = editor->screen.trace.size();
    pushPoints (*processor, 3, true);
    probe.step (10, frame);
    EXPECT_EQ (editor->screen.trace.size(), before) << "no frame ran";
    probe.shows = true;
    probe.step (15, frame);
    EXPECT_EQ (editor->screen.trace.size(), before + 3);

    probe.expectHiddenFramesAskNothing (*editor, frame);
}

// Nothing moving rests the frame clock; a voiced point wakes it.
TEST_F (DaskelEditorFixture, StillFramesRestThePacerAndMotionWakesIt)
{
    for (int i = 0; i < 40; ++i)
        editor->frameUpdate (16.7f);
    EXPECT_TRUE (editor->pacer.isResting());
    pushPoints (*processor, 3, true);
    editor->frameUpdate (16.7f);
    EXPECT_FALSE (editor->pacer.isResting());
}

// Settled with no audio, a resting second only asks for news: no frame, no
// slow timer, no repaint; a voiced point or a parameter brings both back.
TEST_F (DaskelEditorFixture, ASettledWindowRunsNoFrameNorTimerUntilNewsComes)
{
    for (int i = 0; i < 40; ++i)
        editor->frameUpdate (16.7f);
    ASSERT_TRUE (editor->pacer.isResting());
    EXPECT_FALSE (editor->isSlowTimerRunning());

    int frames = 0;
    auto original = editor->pacer.onFrame;
    editor->pacer.onFrame = [&frames, original] (float ms)
    {
        ++frames;
        original (ms);
    };
    talvane::test::RepaintCounter counter (*editor);
    counter.reset();
    const double start = vantor4::ui::FrameWatchdog::clockSeconds() + 1000.0;
    for (int i = 0; i <= 10; ++i)
        editor->pacer.tick (start + 0.1 * i);
    EXPECT_EQ (frames, 0);
    EXPECT_EQ (counter.repaints, 0);
    EXPECT_FALSE (editor->isSlowTimerRunning());

    pushPoints (*processor, 3, true);
    editor->pacer.tick (start + 1.1);
    EXPECT_EQ (frames, 1);
    EXPECT_FALSE (editor->pacer.isResting());
    EXPECT_TRUE (editor->isSlowTimerRunning());

    for (int i = 0; i < 40; ++i)
        editor->frameUpdate (16.7f);
    ASSERT_TRUE (editor->pacer.isResting());
    set ("matchAmount", 0.3f);
    editor->pacer.tick (start + 1.2);
    EXPECT_EQ (frames, 2);
    editor->pacer.onFrame = original;
}

// DESIGN with no audio settles too, at every station with its scope.
TEST_F (DaskelEditorFixture, DesignRestsAtEveryStationWithNoAudio)
{
    for (int stage = 0; stage < 8; ++stage)
    {
        design (stage);
        for (int i = 0; i < 120 && !editor->pacer.isResting(); ++i)
            editor->frameUpdate (12.5f);
        for (int i = 0; i < 40; ++i)
            editor->frameUpdate (12.5f);
        EXPECT_TRUE (editor->pacer.isResting()) << stage;
    }
}

TEST_F (DaskelEditorFixture, TheSpillFollowsTheVoiceUnlessEffectsAreReduced)
{
    processor->traceFeed.voiced.store (1);
    daskel::ui::TraceFeed::store (processor->traceFeed.loudnessLufs, -15.0f);
    for (int i = 0; i < 60; ++i)
        editor->frameUpdate (16.7f);
    EXPECT_GT (editor->spillLevel, 0.9f);

    const auto spillPixel = [this]
    {
        juce::Image image (juce::Image::RGB, 1180, 720, true);
        juce::Graphics g (image);
        editor->content.paint (g);
        return image.getPixelAt (590, 506).getBrightness();
    };
    const float lit = spillPixel();
    editor->setReducedEffects (true);
    const float dark = spillPixel();
    EXPECT_GT (lit, dark + 0.05f);
}

// The faceplate and the screen's backdrop are kept in the pixel format of the
// target they are drawn on, so that they are copied rather than converted.
TEST_F (DaskelEditorFixture, OpaquePicturesAreKeptInTheTargetsFormat)
{
    for (const auto format : { juce::Image::ARGB, juce::Image::RGB })
    {
        juce::Image image (format, 1770, 1080, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (1.5f));
        editor->content.paint (g);
        g.setOrigin (editor->screen.getPosition());
        editor->screen.paint (g);
        EXPECT_EQ (editor->content.faceplate.getFormat(), format);
        EXPECT_EQ (editor->screen.backdropPicture().getFormat(), format);
    }
}

// The screen's backdrop has the bytes of its vertical gradient filled over
// the whole picture, at each physical scale and in each format.
TEST_F (DaskelEditorFixture, TheScreensBackdropHasItsGradientsBytes)
{
    for (const auto format : { juce::Image::ARGB, juce::Image::RGB })
        for (const float scale : { 1.0f, 1.5f, 1.37f })
        {
            SCOPED_TRACE (juce::String (scale) + " format " + juce::String ((int)format));
            juce::Image image (format, 1770, 1080, true, juce::SoftwareImageType());
            {
                juce::Graphics g (image);
                g.addTransform (juce::AffineTransform::scale (scale));
                g.setOrigin (editor->screen.getPosition());
                editor->screen.paint (g);
            }
            const auto& backdrop = editor->screen.backdropPicture();
            ASSERT_EQ (backdrop.getFormat(), format);
            juce::Image expected (format, backdrop.getWidth(), backdrop.getHeight(), false, juce::SoftwareImageType());
            {
                juce::Graphics g (expected);
                g.setGradientFill (juce::ColourGradient (juce::Colour (0xff070a10), 0.0f, 0.0f,
                                                         juce::Colour (0xff05070c), 0.0f, (float)expected.getHeight(),
                                                         false));
                g.fillAll();
            }
            EXPECT_TRUE (talvane::test::sameBytes (backdrop, expected));
        }
}

// Rendered again through physical scales and formats (its memory kept from
// one to the next), the faceplate has every byte of one rendered into a new
// image: the brushed panel with the faceplate over it.
TEST_F (DaskelEditorFixture, TheFaceplateThroughScalesHasTheBytesOfAFreshOne)
{
    struct Step
    {
        float scale;
        juce::Image::PixelFormat format;
    };
    const Step steps[] = { { 1.0f, juce::Image::ARGB }, { 1.5f, juce::Image::ARGB },  { 1.37f, juce::Image::RGB },
                           { 1.0f, juce::Image::RGB },  { 1.25f, juce::Image::ARGB }, { 1.5f, juce::Image::ARGB } };
    for (const auto& step : steps)
    {
        SCOPED_TRACE (juce::String (step.scale) + " format " + juce::String ((int)step.format));
        const int w = juce::roundToInt (1180.0f * step.scale), h = juce::roundToInt (720.0f * step.scale);
        {
            juce::Image target (step.format, w, h, true, juce::SoftwareImageType());
            juce::Graphics g (target);
            g.addTransform (juce::AffineTransform::scale (step.scale));
            editor->content.paint (g);
        }
        juce::Image expected (step.format, w, h, true);
        daskel::hw::paintBrushedPanelInto (expected, step.scale, { 0.0f, 0.0f, 1180.0f, 720.0f },
                                           daskel::hw::colours::panelInk, 0.03f);
        {
            juce::Graphics g (expected);
            g.addTransform (juce::AffineTransform::scale (step.scale));
            editor->paintFaceplate (g);
        }
        const auto& kept = editor->content.faceplate;
        ASSERT_EQ (kept.getBounds(), expected.getBounds());
        ASSERT_EQ (kept.getFormat(), expected.getFormat());
        EXPECT_TRUE (talvane::test::sameBytes (kept, expected));
    }
}

// The faceplate is rendered once per physical scale, at that scale's pixels.
TEST_F (DaskelEditorFixture, TheFaceplateIsRenderedOncePerPhysicalScale)
{
    const int start = paintedRenders (*editor, 1.0f);
    EXPECT_EQ (paintedRenders (*editor, 1.0f), start);
    EXPECT_EQ (paintedRenders (*editor, 1.5f), start + 1);
    EXPECT_EQ (editor->content.faceplate.getWidth(), 1770);
    EXPECT_EQ (editor->content.faceplate.getHeight(), 1080);
    EXPECT_EQ (paintedRenders (*editor, 1.5f), start + 1);
    EXPECT_EQ (paintedRenders (*editor, 1.0f), start + 2);
    EXPECT_EQ (paintedRenders (*editor, 0.5f), start + 2); // below 1 counts as 1

    // A deck change that the faceplate carries renders it again.
    set ("tuneOn", 0.0f);
    editor->refreshDeckAvailability();
    EXPECT_EQ (paintedRenders (*editor, 1.0f), start + 3);
}

// The readout follows the mode switch at once; its number is the latency the
// processor reports.
TEST_F (DaskelEditorFixture, TheReadoutFollowsTheModeBeforeTheLatencyChanges)
{
    // Unprepared, the processor keeps the latency it reports (and a rate of
    // 0 counts as 1 sample a second).
    processor->setLatencySamples (6);
    EXPECT_EQ (editor->latencyReadout(), "MIX  6000.0 MS");
    editor->modeSwitch->select (0);
    EXPECT_EQ (get ("mode"), 0.0f);
    EXPECT_EQ (processor->getLatencySamples(), 6);
    EXPECT_EQ (editor->latencyReadout(), "TRACK  6000.0 MS");

    processor->setRateAndBufferSizeDetails (48000.0, 512);
    processor->setLatencySamples (600);
    EXPECT_EQ (editor->latencyReadout(), "TRACK  12.5 MS");

    editor->toggleParameter ("mode");
    EXPECT_EQ (get ("mode"), 1.0f);
    editor->toggleParameter ("bypass");
    EXPECT_EQ (get ("bypass"), 1.0f);
    editor->toggleParameter ("bypass");
    EXPECT_EQ (get ("bypass"), 0.0f);
    editor->toggleParameter ("noSuchParameter");
}

TEST_F (DaskelEditorFixture, TheViewIsKeptInTheState)
{
    EXPECT_FALSE (editor->designView);
    editor->viewSwitch->select (1);
    EXPECT_TRUE (editor->designView);
    EXPECT_TRUE ((bool)processor->parameters.state.getProperty ("designView"));
    EXPECT_EQ (editor->viewSwitch->selectedIndex(), 1);

    open();
    EXPECT_TRUE (editor->designView);
    EXPECT_EQ (knob (0).getComponentID(), "tuneAmount"); // a new screen shows TUNE
}

TEST_F (DaskelEditorFixture, BypassAndMatchLatchTheirParameters)
{
    editor->bypassButton.triggerClick();
    editor->matchButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (get ("bypass"), 1.0f);
    EXPECT_EQ (get ("gmBypass"), 1.0f);
    set ("gmBypass", 0.0f);
    EXPECT_FALSE (editor->matchButton.getToggleState());
}
