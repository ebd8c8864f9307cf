#include "shared/ui/editor/FramePacer.h"

#include <gtest/gtest.h>

#include <vector>

using vantor4::ui::FramePacer;

TEST (FramePacer, VerticalBlanksArePacedToTheMinimumInterval)
{
    struct Case
    {
        double minimumInterval;
        std::vector<double> blanks;
        std::vector<float> frames;
    };
    const Case cases[] = {
        // The first frame reports one 60 Hz interval; blanks closer than the minimum are skipped.
        { 0.0125, { 1.0, 1.005, 1.013, 1.02, 1.031 }, { 1000.0f / 60.0f, 13.0f, 18.0f } },
        // Reduced effects: at most one frame every 30 ms.
        { 0.03, { 1.0, 1.0167, 1.0334, 1.05, 1.0667 }, { 1000.0f / 60.0f, 33.4f, 33.3f } },
        // A stalled display never reports more than 100 ms.
        { 0.0125, { 1.0, 3.0 }, { 1000.0f / 60.0f, 100.0f } },
    };

    for (const auto& c : cases)
    {
        juce::Component owner;
        FramePacer pacer (owner);
        pacer.minimumInterval = c.minimumInterval;
        std::vector<float> frames;
        pacer.onFrame = [&frames] (float ms) { frames.push_back (ms); };
        for (double t : c.blanks)
            pacer.verticalBlank (t);

        ASSERT_EQ (frames.size(), c.frames.size()) << c.minimumInterval;
        for (size_t i = 0; i < frames.size(); ++i)
            EXPECT_NEAR (frames[i], c.frames[i], 0.01f) << i;
    }
}
