#include "tests/products/cavorn/ui/EditorFixture.h"
#include "tests/products/cavorn/ui/PlayNoise.h"
#include "tests/support/RepaintCounter.h"

#include <gtest/gtest.h>

using cavorn::test::playNoise;

// With noise playing only the light and the meters move: in 60 frames a
// second the window is asked to paint on at most the view's 30 shown frames,
// the meters' levels still step every frame and are shown on those frames.
TEST_F (EditorFixture, PlayingTheMetersShowOnTheFramesTheLightShows)
{
    processor->setPlayConfigDetails (2, 2, 48000.0, 400);
    processor->prepareToPlay (48000.0, 400);
    double now = 100.0;
    editor->frameClock = [&now] { return now; };
    juce::Random random (7);
    const auto step = [&]
    {
        playNoise (*processor, random, 800);
        now += 1.0 / 60.0;
        editor->onFrame();
    };
    for (int frame = 0; frame < 240; ++frame) // the reveal runs, the view settles
        step();

    auto& view = lightField();
    auto* meter = talvane::test::findComponent<vantor4::glass::FlatMeter> (
        *editor, [] (const vantor4::glass::FlatMeter& m) { return m.label == "IN"; });
    ASSERT_NE (meter, nullptr);
    const auto viewArea = editor->getLocalArea (&view, view.getLocalBounds());
    const auto meterArea = editor->getLocalArea (meter, meter->getLocalBounds());
    ASSERT_TRUE (viewArea.intersects (meterArea)); // the meters lie over the view

    auto& asked = *new talvane::test::RepaintAreas (*editor);
    editor->setCachedComponentImage (&asked);
    int paintedFrames = 0, viewFrames = 0, meterFrames = 0, metersAlone = 0, levelSteps = 0;
    for (int frame = 0; frame < 60; ++frame)
    {
        asked.areas.clear();
        const float level = meter->displayPeakDb;
        const int viewAsked = view.repaintsRequested;
        step();
        levelSteps += meter->displayPeakDb != level ? 1 : 0;
        paintedFrames += asked.areas.isEmpty() ? 0 : 1;
        viewFrames += asked.areas.intersects (viewArea) ? 1 : 0;
        if (asked.areas.intersects (meterArea))
        {
            ++meterFrames;
            metersAlone += view.repaintsRequested == viewAsked ? 1 : 0;
        }
    }
    editor->setCachedComponentImage (nullptr);

    EXPECT_GE (levelSteps, 55);
    EXPECT_GE (meterFrames, 20);
    EXPECT_EQ (metersAlone, 0); // frames the view shows nothing of its own
    EXPECT_LE (paintedFrames, 31);
    EXPECT_LE (viewFrames, 31);
}
