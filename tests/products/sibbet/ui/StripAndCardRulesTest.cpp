#include "products/sibbet/ui/EssStrip.h"
#include "products/sibbet/ui/InspectCard.h"

#include <gtest/gtest.h>

using sibbet::engine::PublishedEvent;
using sibbet::ui::EssStrip;
using sibbet::ui::InspectCard;

namespace
{
PublishedEvent eventAt (double start, double end, float depth, float score)
{
    PublishedEvent e;
    e.start = start;
    e.end = end;
    e.peakReductionDb = depth;
    e.peakScore = score;
    return e;
}
} // namespace

TEST (SibbetStripRules, BarsRunRightToLeftAtNinetyPixelsASecond)
{
    // Strip 1100 x 68: bar area 56 high, baseline 62; the present 14 px from the right.
    auto bar = EssStrip::barFor (eventAt (9.0, 9.5, 3.0f, 0.5f), 10.0, 6.0f, 1100, 68);
    ASSERT_TRUE (bar.has_value());
    EXPECT_FLOAT_EQ (bar->body.getX(), 1086.0f - 90.0f);
    EXPECT_FLOAT_EQ (bar->body.getWidth(), 45.0f);
    EXPECT_FLOAT_EQ (bar->body.getHeight(), 28.0f);
    EXPECT_FLOAT_EQ (bar->body.getBottom(), 62.0f);
    EXPECT_EQ (bar->hitArea, juce::Rectangle<float> (993.0f, 30.0f, 51.0f, 36.0f));
    EXPECT_FLOAT_EQ (bar->confidence, 0.5f);
}

TEST (SibbetStripRules, BarMinimumsAndRange)
{
    // Zero depth stands 0.08 of the area; a tiny area still 3 px; a short ess 2.5 px wide.
    auto bar = EssStrip::barFor (eventAt (9.99, 9.99, 0.0f, 0.0f), 10.0, 6.0f, 1100, 68);
    ASSERT_TRUE (bar.has_value());
    EXPECT_FLOAT_EQ (bar->body.getHeight(), 56.0f * 0.08f);
    EXPECT_FLOAT_EQ (bar->body.getWidth(), 2.5f);
    EXPECT_FLOAT_EQ (bar->confidence, 0.15f);
    bar = EssStrip::barFor (eventAt (9.0, 9.5, 0.0f, 1.0f), 10.0, 6.0f, 1100, 20);
    EXPECT_FLOAT_EQ (bar->body.getHeight(), 3.0f);
    EXPECT_FLOAT_EQ (bar->confidence, 0.95f);

    // A range below 1 dB counts as 1 dB: 0.5 dB is half the area, not all of it.
    bar = EssStrip::barFor (eventAt (9.0, 9.5, 0.5f, 1.0f), 10.0, 0.2f, 1100, 68);
    EXPECT_FLOAT_EQ (bar->body.getHeight(), 28.0f);
    bar = EssStrip::barFor (eventAt (9.0, 9.5, 30.0f, 1.0f), 10.0, 6.0f, 1100, 68);
    EXPECT_FLOAT_EQ (bar->body.getHeight(), 56.0f) << "never above the area";

    // Off the left edge: more than (1086 + 4) / 90 s ago.
    EXPECT_FALSE (EssStrip::barFor (eventAt (0.0, 0.0, 3.0f, 0.5f), 12.2, 6.0f, 1100, 68).has_value());
    EXPECT_TRUE (EssStrip::barFor (eventAt (0.0, 0.0, 3.0f, 0.5f), 12.1, 6.0f, 1100, 68).has_value());
}

TEST (SibbetStripRules, LiveMarkerAboveThirtyPercent)
{
    EXPECT_FALSE (EssStrip::liveMarker (0.3f, 6.0f, 6.0f, 1100, 68).has_value());
    const auto marker = EssStrip::liveMarker (0.31f, 3.0f, 6.0f, 1100, 68);
    ASSERT_TRUE (marker.has_value());
    EXPECT_EQ (*marker, juce::Rectangle<float> (1084.0f, 34.0f, 4.0f, 28.0f));
    EXPECT_FLOAT_EQ (EssStrip::liveMarker (1.0f, 3.0f, 0.1f, 1100, 68)->getHeight(), 56.0f);
}

TEST (SibbetCardRules, TextsOfTheTitleAndFigures)
{
    auto e = eventAt (12.346, 12.4, 4.26f, 0.876f);
    e.centreHz = 6543.6f;
    EXPECT_EQ (InspectCard::titleText (e, false), "ESS 12.35 s");
    EXPECT_EQ (InspectCard::titleText (e, true), juce::String::fromUTF8 ("ESS 12.35 s \xc2\xb7 LINKED MODEL"));
    EXPECT_EQ (InspectCard::figuresText (e), "4.3 dB commanded   88% conf   6544 Hz");
}

TEST (SibbetCardRules, MarkerAndVerticalScale)
{
    PublishedEvent e;
    e.snapshot.binWidth = 187.5f;
    e.snapshot.inputDb.fill (-100.0f);
    const juce::Rectangle<float> plot (12.0f, 60.0f, 306.0f, 128.0f);
    const auto s = InspectCard::scaleFor (e, plot);
    EXPECT_EQ (s.i0, 2);
    EXPECT_EQ (s.i1, 106);

    // All below -85 dB: top -81, floor -137; lower values on the bottom line.
    EXPECT_FLOAT_EQ (s.top, -81.0f);
    EXPECT_FLOAT_EQ (s.floor, -137.0f);
    EXPECT_FLOAT_EQ (s.yOf (-200.0f), plot.getBottom() - 2.0f);
    EXPECT_FLOAT_EQ (s.yOf (-81.0f), plot.getY() + 2.0f);

    EXPECT_FALSE (InspectCard::markerX (s, 375.0f).has_value());
    EXPECT_FALSE (InspectCard::markerX (s, 20000.0f).has_value());
    ASSERT_TRUE (InspectCard::markerX (s, 376.0f).has_value());
    EXPECT_NEAR (*InspectCard::markerX (s, 376.0f), plot.getX(), 0.3f);

    // The vertical scale follows the loudest bin in 375 Hz .. 20 kHz only.
    e.snapshot.inputDb[0] = 0.0f;
    e.snapshot.inputDb[50] = -20.0f;
    EXPECT_FLOAT_EQ (InspectCard::scaleFor (e, plot).top, -16.0f);

    // No bin between 375 Hz and 20 kHz: nothing to draw.
    e.snapshot.binWidth = 30000.0f;
    const auto empty = InspectCard::scaleFor (e, plot);
    EXPECT_GT (empty.i0, empty.i1);
}
