/*
 * Exercises the hardware-style screen against a real processor, without an audio callback or
 * window. Tests write the processor's public state or parameters, step the screen with refresh()
 * or its frame pacer, then read back the spectrum columns, the header texts, the detect parameter
 * or the areas repainted. Mouse and key input goes straight to the component's handlers. Each test
 * gets a fresh processor and screen from the fixture, with a clock that moves only when the test
 * moves it.
 */
#include "products/marrish/MarrishAudioProcessor.h"
#include "products/marrish/ui/HwScreenComponent.h"
#include "tests/support/MouseEvents.h"
#include "tests/support/RepaintCounter.h"

#include <gtest/gtest.h>

#include <cmath>

using marrish::hw::HwScreenComponent;

namespace
{
struct ScreenFixture : ::testing::Test
{
    MarrishAudioProcessor processor;
    std::unique_ptr<HwScreenComponent> screen;
    juce::uint32 now = 50000;

    void SetUp() override
    {
        processor.prepareToPlay (48000.0, 512);
        screen = std::make_unique<HwScreenComponent> (processor);
        screen->setBounds (0, 0, 980, 200);
        // The screen reads the fixture's counter as its time, so message expiry can be tested to
        // the millisecond without waiting.
        screen->clock = [this] { return now; };
    }

    // Sends whole blocks of 512, so the count rounds up: 48000 samples become 94 blocks, or 48128
    // samples. The phase runs on from done + i, which keeps block edges free of jumps that would
    // smear the spectrum. The screen refreshes after each block.
    void feedSine (double hz, int samples, double rate = 48000.0)
    {
        std::vector<float> block (512);
        for (int done = 0; done < samples; done += 512)
        {
            for (int i = 0; i < 512; ++i)
                block[(size_t)i] = (float)std::sin (2.0 * juce::MathConstants<double>::pi * hz * (done + i) / rate);
            processor.screenFifo.push (block.data(), 512);
            screen->refresh();
        }
    }

    juce::RangedAudioParameter& param (const char* id)
    {
        // The id must name an existing ranged parameter, since the cast result is dereferenced
        // directly.
        return *dynamic_cast<juce::RangedAudioParameter*> (processor.parameters.getParameter (id));
    }

    // The host-facing setter takes a normalised value, so the plain one is converted through the
    // parameter's own range first.
    void set (const char* id, float plain) { param (id).setValueNotifyingHost (param (id).convertTo0to1 (plain)); }
    float detect() { return processor.parameters.getRawParameterValue ("detect")->load(); }

    juce::MouseEvent mouseAt (juce::Point<float> at, juce::ModifierKeys mods)
    {
        return talvane::test::mouseEvent (*screen, at, mods, { juce::Time::currentTimeMillis() });
    }
};

// On a tie, max_element returns the first maximum, so the lowest such column wins.
int peakColumn (const std::array<float, HwScreenComponent::columns>& display)
{
    return (int)(std::max_element (display.begin(), display.end()) - display.begin());
}

const juce::ModifierKeys leftPress (juce::ModifierKeys::leftButtonModifier);
} // namespace

TEST_F (ScreenFixture, AHundredHertzTonePeaksNearColumn97)
{
    processor.subLevel = 0.5f; // a sounding sub keeps the spectrum from decaying between analyses
    feedSine (100.0, 48000);
    const int peak = peakColumn (screen->displayValues());
    // With columns spaced logarithmically from 16 Hz at 0 to 1000 Hz at 219, 100 Hz falls at 219 *
    // ln(6.25) / ln(62.5), about 97.1.
    EXPECT_NEAR (peak, 97, 2);
    EXPECT_GT (screen->displayValues()[(size_t)peak], 0.95f);

    // A change of rate clears the spectrum at the next update.
    processor.prepareToPlay (44100.0, 512);
    screen->refresh();
    EXPECT_EQ (*std::max_element (screen->displayValues().begin(), screen->displayValues().end()), 0.0f);
}

TEST_F (ScreenFixture, ColumnsNeverReadBinZero)
{
    EXPECT_NEAR (HwScreenComponent::columnFrequency (0), 16.0, 1.0e-9);
    EXPECT_NEAR (HwScreenComponent::columnFrequency (219), 1000.0, 1.0e-6);
    for (int j = 0; j < HwScreenComponent::columns; ++j)
        EXPECT_GE (HwScreenComponent::binFor (HwScreenComponent::columnFrequency (j), 44100.0), 1);
    // 16 / 5.38 is 2.97, so expecting 2 pins rounding down rather than to the nearest bin.
    EXPECT_EQ (HwScreenComponent::binFor (16.0, 44100.0), 2); // bins of 5.38 Hz
    // 30 kHz would be bin 5573, beyond the spectrum, so the index is held at 4095.
    EXPECT_EQ (HwScreenComponent::binFor (30000.0, 44100.0), 4095);
}

TEST_F (ScreenFixture, TheDetectLineDragsClampsAndResets)
{
    // Nothing sets detect first, so the press below finds the line only while the parameter starts
    // at 350 Hz.
    const float x350 = screen->xOf (350.0f);
    int begins = 0, interactions = 0;
    screen->onInteraction = [&] { ++interactions; };
    struct Count : juce::AudioProcessorParameter::Listener
    {
        int* begins;
        int ends = 0;
        void parameterValueChanged (int, float) override {}
        void parameterGestureChanged (int, bool starting) override { starting ? ++*begins : ++ends; }
    } count;
    count.begins = &begins;
    param ("detect").addListener (&count);

    screen->mouseDown (mouseAt ({ x350, 120.0f }, leftPress));
    EXPECT_TRUE (screen->isDragging());
    EXPECT_EQ (interactions, 1);
    // The axis is 976 px wide and spans a ratio of 62.5, so 600 px would multiply the frequency by
    // about 12.7 if nothing stopped it.
    screen->mouseDrag (mouseAt ({ x350 + 600.0f, 120.0f }, leftPress));
    EXPECT_NEAR (detect(), 500.0f, 0.06f) << "stops at 500 Hz";
    screen->mouseDrag (mouseAt ({ x350 - 900.0f, 120.0f }, leftPress));
    EXPECT_NEAR (detect(), 100.0f, 0.06f) << "stops at 100 Hz";
    screen->mouseUp (mouseAt ({ x350 - 900.0f, 120.0f }, leftPress));
    // The press, both clamped drags and the release must reach the host as a single gesture.
    EXPECT_EQ (begins, 1);
    EXPECT_EQ (count.ends, 1);

    // The same movement with the fine modifier moves a tenth as far in log frequency.
    set ("detect", 200.0f);
    const float x200 = screen->xOf (200.0f);
    const auto fine = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | vantor4::ui::feelModifiers().fine);
    screen->mouseDown (mouseAt ({ x200, 120.0f }, leftPress));
    screen->mouseDrag (mouseAt ({ x200 + 97.6f, 120.0f }, fine)); // a tenth of the axis' width
    screen->mouseUp (mouseAt ({ x200 + 97.6f, 120.0f }, fine));
    // A tenth of the axis is ln(62.5) * 0.1; the fine modifier cuts that to 0.01, taking 200 Hz to
    // about 208.4 Hz.
    EXPECT_NEAR (std::log (detect() / 200.0f), std::log (62.5f) * 0.01f, 0.002f);

    // The reset click restores 350 Hz in one gesture.
    begins = 0;
    count.ends = 0;
    // The fine drag has moved the line, so the click position comes from the current value.
    const float x = screen->xOf (detect());
    screen->mouseDown (mouseAt ({ x, 120.0f }, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier |
                                                                   vantor4::ui::feelModifiers().reset)));
    EXPECT_NEAR (detect(), 350.0f, 0.06f);
    // No mouseUp has been sent: the reset must open and close its gesture within the press itself.
    EXPECT_FALSE (screen->isDragging());
    EXPECT_EQ (begins, 1);
    EXPECT_EQ (count.ends, 1);

    // A press away from the line does nothing; Escape ends a drag.
    screen->mouseDown (mouseAt ({ screen->xOf (40.0f), 120.0f }, leftPress));
    EXPECT_FALSE (screen->isDragging());
    screen->mouseDown (mouseAt ({ screen->xOf (350.0f), 120.0f }, leftPress));
    EXPECT_TRUE (screen->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (screen->isDragging());
    // The listener is a local while the processor belongs to the fixture, so it must be detached
    // before the test returns.
    param ("detect").removeListener (&count);
}

TEST_F (ScreenFixture, ArrowsStepSemitonesInOneCoalescedGesture)
{
    // 350 Hz lies 3.96 semitones below 440 Hz, and the step lands on the grid at -3, or 370.0 Hz.
    // Raising 350 Hz itself by a semitone would give 370.8 Hz and miss the tolerance.
    EXPECT_TRUE (screen->keyPressed (juce::KeyPress (juce::KeyPress::upKey)));
    EXPECT_TRUE (screen->hasOpenWheelGesture());
    // One semitone up on the grid about 440 Hz.
    EXPECT_NEAR (detect(), 440.0f * std::pow (2.0f, -3.0f / 12.0f), 0.1f);
    // The key press leaves its gesture open so that further steps can join it; this closes it.
    screen->endDetectDrag();
    EXPECT_FALSE (screen->hasOpenWheelGesture());
    EXPECT_FALSE (screen->keyPressed (juce::KeyPress ('x')));
}

TEST_F (ScreenFixture, HeaderLinesAndTheFlash)
{
    screen->refresh();
    EXPECT_EQ (screen->getModeText(), "AUTO TRACKING  /  OVERRIDE STANDBY");
    EXPECT_EQ (screen->getPresetText(), "Default");

    set ("overrideOn", 1.0f);
    set ("subSolo", 1.0f);
    screen->refresh();
    EXPECT_EQ (screen->getModeText(), "MANUAL  /  SUB SOLO");
    // Override and solo are still on, so this also checks that power off takes precedence over
    // both.
    set ("power", 0.0f);
    screen->refresh();
    EXPECT_EQ (screen->getModeText(), "POWER OFF");

    set ("output", 0.01f);
    screen->refresh();
    EXPECT_EQ (screen->getPresetText(), "Custom");
    // Override, solo and power keep their changed values here, so a match also shows that they
    // play no part in recognising a preset.
    set ("blend", 1.0f);
    set ("detect", 200.0f);
    set ("resonance", 0.3f);
    set ("clip", 0.65f);
    set ("output", -1.0f);
    screen->refresh();
    EXPECT_EQ (screen->getPresetText(), "808 / Concrete Floor");
    EXPECT_EQ (screen->findMatchingFactoryPreset(), 1);

    screen->flashMessage ("BLEND  50 %");
    EXPECT_EQ (screen->headerRightText(), "BLEND  50 %");
    // The message holds for 1400 ms: still there at 1399, gone at 1400.
    now += 1399;
    EXPECT_EQ (screen->headerRightText(), "BLEND  50 %");
    now += 1;
    EXPECT_EQ (screen->headerRightText(), "808 / Concrete Floor");

    juce::Image image (juce::Image::RGB, 980, 200, true);
    juce::Graphics g (image);
    screen->paintEntireComponent (g, true);
}

// While a sub sounds the screen runs every frame, but repaints only what the
// sound moved: nothing for a steady picture, the hills for a louder sub.
TEST_F (ScreenFixture, ASoundingSubRepaintsOnlyWhatMoved)
{
    processor.subLevel = 0.25f;
    processor.slotFrequencyHz[0] = 50.0f;
    processor.slotState[0] = 2;
    // Lets the picture settle, so that later repaints come from the level change alone.
    for (int i = 0; i < 5; ++i)
        screen->refresh();

    talvane::test::RepaintCounter counter (*screen);
    counter.reset();                 // the counter's own hook-up repaints
    EXPECT_TRUE (screen->refresh()); // the sub keeps the frames running
    EXPECT_EQ (counter.repaints, 0);

    processor.subLevel = 0.5f;
    EXPECT_TRUE (screen->refresh());
    // Fatal on purpose: with no repaint the area would be empty and the bounds below would pass
    // without testing anything.
    ASSERT_GT (counter.repaints, 0);
    const auto plot = screen->plotArea();
    // The hills may reach an octave above the 50 Hz slot plus a 60 px margin, which rules out
    // repainting the whole plot.
    EXPECT_LT (counter.area.getRight(), (int)screen->xOf (2.0f * 50.0f) + 60);
    EXPECT_LT (counter.area.getWidth(), (int)plot.getWidth() / 2);
}

// A refresh that does not show steps the screen on but repaints nothing, and
// a paint meanwhile shows the picture last shown; the next showing refresh
// repaints the hills the louder sub moved.
TEST_F (ScreenFixture, ARefreshThatDoesNotShowRepaintsNothing)
{
    processor.subLevel = 0.25f;
    processor.slotFrequencyHz[0] = 50.0f;
    processor.slotState[0] = 2;
    for (int i = 0; i < 5; ++i)
        screen->refresh();
    const auto paint = [this]
    {
        juce::Image image (juce::Image::RGB, screen->getWidth(), screen->getHeight(), true, juce::SoftwareImageType());
        juce::Graphics g (image);
        screen->paintEntireComponent (g, false);
        return image;
    };
    const auto before = paint();

    processor.subLevel = 0.5f;
    {
        talvane::test::RepaintCounter counter (*screen);
        counter.reset();
        EXPECT_TRUE (screen->refresh (false)) << "moving";
        EXPECT_EQ (counter.repaints, 0);
    }
    const auto meanwhile = paint();
    int differing = 0;
    for (int y = 0; y < before.getHeight(); ++y)
        for (int x = 0; x < before.getWidth(); ++x)
            differing += before.getPixelAt (x, y) != meanwhile.getPixelAt (x, y) ? 1 : 0;
    EXPECT_EQ (differing, 0);

    talvane::test::RepaintCounter counter (*screen);
    counter.reset();
    // The level has not changed since the hidden refresh, so the repaint it held back must still
    // be owed.
    EXPECT_TRUE (screen->refresh (true));
    EXPECT_GT (counter.repaints, 0);
    EXPECT_TRUE (counter.area.getHorizontalRange().contains ((int)screen->xOf (50.0f)));
}

// Frames at 60 a second step the screen every time, but a moving sub shows at
// most every displayInterval.
TEST_F (ScreenFixture, FramesShowWhatMovedAtTheScreensOwnRate)
{
    processor.slotFrequencyHz[0] = 50.0f;
    processor.slotState[0] = 2;
    auto& frames = screen->getFramePacer();
    int shown = 0;
    for (int frame = 0; frame < 60; ++frame)
    {
        // The level rises on every frame, so there is always something new to show and only the
        // pacing can hold a repaint back.
        processor.subLevel = 0.2f + 0.01f * (float)frame;
        talvane::test::RepaintCounter counter (*screen);
        counter.reset();
        frames.onFrame (1000.0f / 60.0f);
        shown += counter.repaints > 0 ? 1 : 0;
    }
    EXPECT_GE (shown, 25);
    // Sixty frames make one second, which allows one showing per interval plus one for where the
    // first falls.
    EXPECT_LE (shown, (int)std::ceil (1.0 / HwScreenComponent::displayInterval) + 1);
}
