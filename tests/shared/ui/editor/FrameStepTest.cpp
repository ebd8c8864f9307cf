#include "shared/ui/editor/FrameStep.h"
#include "shared/ui/editor/FramePacer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using vantor4::ui::FramePacer;
using vantor4::ui::FrameStep;
using vantor4::ui::FrameWatchdog;

namespace
{
// A pacer fed vertical blanks by hand from the clock's present (the steps
// count their deadlines on that clock; no message loop runs their timers).
struct PacedSteps
{
    juce::Component owner;
    FramePacer pacer{ owner };
    std::vector<std::string> events;
    double now = 0.0;

    PacedSteps()
    {
        pacer.onFrame = [this] (float) { events.push_back ("frame"); };
    }

    void blanks (double interval, double seconds)
    {
        for (const double end = now + seconds; now + interval <= end + 1e-9;)
        {
            now += interval;
            pacer.verticalBlank (now);
        }
    }
};
} // namespace

TEST (FrameStep, RunsAtTheFirstVerticalBlankAtOrAfterEachDeadlineOnItsPeriod)
{
    struct Case
    {
        int periodMs;
        double blankInterval;
        bool rides; // blanks at least once a period, with room for a late one
    };
    const Case cases[] = {
        { 16, 0.01, true },  { 33, 0.01, true },   { 66, 0.01, true },
        { 33, 0.016, true }, { 16, 0.016, false }, // a 60 Hz clock could bring a blank after two deadlines: the step
                                                   // keeps its timer
    };

    for (const auto& c : cases)
    {
        PacedSteps paced;
        std::vector<double> runs;
        FrameStep step ([&] { runs.push_back (paced.now); });
        step.ride (&paced.pacer);
        paced.pacer.assumeVerticalBlankInterval (c.blankInterval);
        paced.now = FrameWatchdog::clockSeconds();
        step.start (c.periodMs);
        const double first = step.deadline();
        paced.blanks (c.blankInterval, 2.0);
        if (!c.rides)
        {
            EXPECT_TRUE (runs.empty()) << c.periodMs << " ms on " << c.blankInterval;
            continue;
        }

        // As many steps as periods: none merged into one blank, none added.
        const double period = c.periodMs * 0.001;
        EXPECT_NEAR ((double)runs.size(), 2.0 / period, 1.0) << c.periodMs << " ms on " << c.blankInterval;
        for (size_t k = 0; k < runs.size(); ++k)
        {
            const double due = first + (double)k * period;
            EXPECT_GE (runs[k], due - 1e-9) << c.periodMs << " ms, step " << k;
            EXPECT_LT (runs[k], due + c.blankInterval) << c.periodMs << " ms, step " << k;
        }
    }
}

TEST (FrameStep, RunsBeforeTheFrameOfItsBlankSoItsRepaintIsPaintedWithIt)
{
    PacedSteps paced;
    FrameStep step ([&] { paced.events.push_back ("step"); });
    step.ride (&paced.pacer);
    paced.pacer.assumeVerticalBlankInterval (0.01);
    step.start (20);                           // every other 10 ms blank, as the frames
    paced.now = step.deadline() - 0.02 + 1e-6; // each blank a microsecond after a deadline
    paced.pacer.verticalBlank (paced.now);     // the first frame
    paced.events.clear();
    paced.blanks (0.01, 0.1);

    const std::vector<std::string> expected{ "step",  "frame", "step",  "frame", "step",
                                             "frame", "step",  "frame", "step",  "frame" };
    EXPECT_EQ (paced.events, expected);
}

TEST (FrameStep, ABlankLaterThanAPeriodRunsItOnceAndCountsTheNextFromThere)
{
    PacedSteps paced;
    int runs = 0;
    FrameStep step ([&] { ++runs; });
    step.ride (&paced.pacer);
    paced.pacer.assumeVerticalBlankInterval (0.01);
    step.start (16);

    paced.now = step.deadline() - 0.016 + 0.1; // six periods without a blank
    paced.pacer.verticalBlank (paced.now);
    EXPECT_EQ (runs, 1);
    EXPECT_NEAR (step.deadline(), paced.now + 0.016, 1e-9);

    step.stop();
    paced.blanks (0.01, 0.1);
    EXPECT_EQ (runs, 1);
}
