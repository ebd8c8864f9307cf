#include "tests/products/tarrow/ui/EditorFixture.h"
#include "tests/shared/ui/hw/PaintTestSupport.h"

using namespace skerrowui;

struct TarrowStagePaint : TarrowEditorFixture
{
    void SetUp() override
    {
        TarrowEditorFixture::SetUp();
        settle();
        stage().setCoveredArea ({});
        stage().setStageOpacity (1.0f);
        stageFrames (240);
    }

    void stageFrames (int n)
    {
        for (int i = 0; i < n; ++i)
            stage().advanceFrame (1000.0f / 60.0f);
    }

    juce::Image picture() { return stage().createComponentSnapshot (stage().getLocalBounds(), true, 1.0f); }
};

// A paint through a clip of many small rectangles (as a level frame's) draws
// the input column, the faint last repeats and the lane labels within their
// own bounds: the pixels of a whole paint wherever the clip lets it draw,
// whichever way the rectangles cut them (but for each rectangle's first
// column, where the renderer's image fills round a run's first pixel apart).
TEST_F (TarrowStagePaint, PaintsThroughManyRectanglesGiveTheWholePaintsPixels)
{
    set ("a_feedback", 105.0f);                                               // A's oscillation label shows
    skerrow::DelayReadout::write (processor->core.readout.timeMs[1], 150.0f); // B's faint last repeats in view
    skerrow::DelayReadout::write (processor->core.readout.inputPeak, 0.2f);
    stageFrames (240);
    picture();
    const auto whole = picture();
    for (const auto tile : { juce::Point<int> (7, 5), { 5, 11 }, { 13, 2 }, { 16, 16 }, { 31, 9 }, { 64, 4 } })
    {
        juce::RectangleList<int> clip;
        for (int y = 0; y < whole.getHeight(); y += 2 * tile.y)
            for (int x = (y / (2 * tile.y)) % 2 * tile.x; x < whole.getWidth(); x += 2 * tile.x)
                clip.addWithoutMerging ({ x, y, tile.x, tile.y });
        juce::Image shown (juce::Image::ARGB, whole.getWidth(), whole.getHeight(), true);
        {
            juce::Graphics g (shown);
            g.reduceClipRegion (clip);
            stage().paintEntireComponent (g, false);
        }
        int differing = 0;
        for (const auto& r : clip)
            for (int y = r.getY(); y < juce::jmin (r.getBottom(), whole.getHeight()); ++y)
                for (int x = r.getX() + 1; x < juce::jmin (r.getRight(), whole.getWidth()); ++x)
                    differing += shown.getPixelAt (x, y) != whole.getPixelAt (x, y) ? 1 : 0;
        EXPECT_EQ (differing, 0) << tile.x << " x " << tile.y;
    }
}

// While the time range eases (the grid on the move) and the selected lane's
// band holds still, the band is kept in the stage picture and the grid drawn
// over it: not resampled each frame, the pixels of drawing both anew.
TEST_F (TarrowStagePaint, AGridOnTheMoveIsDrawnOverThePictureKeptWithTheBand)
{
    skerrow::DelayReadout::write (processor->core.readout.timeMs[0], 900.0f);
    const int gridRenders = stage().getGridRenders();
    int kept = -1;
    juce::Image shown;
    for (int frame = 0; frame < 25; ++frame)
    {
        stage().advanceFrame (1000.0f / 60.0f);
        shown = picture();
        if (frame == 2)
            kept = stage().getBandResamplings();
    }
    EXPECT_EQ (stage().getBandResamplings(), kept);
    EXPECT_EQ (stage().getGridRenders(), gridRenders);
    EXPECT_GT (std::abs (stage().getTimeRangeMs() - 3.2f * 900.0f), 20.0f); // still easing
    stage().setStageOpacity (0.5f);
    picture();
    stage().setStageOpacity (1.0f);
    EXPECT_TRUE (talvane::test::samePixels (shown, picture())); // the band not still: all drawn anew
}

// While only the time range and the lanes' places ease (the selected lane's
// band moving with its depth), a frame asks for the lanes' rows, the grid and
// the input column only: every pixel that changed from the last frame lies in
// what it asked for, and that is less than the stage.
TEST_F (TarrowStagePaint, AFrameWhereOnlyPlacesMoveRepaintsAllThatChangedAndNoMore)
{
    const auto settled = [this]
    {
        picture();
        return picture();
    };
    skerrow::DelayReadout::write (processor->core.readout.timeMs[0], 900.0f);
    set ("a_depth", -30.0f);
    set ("b_depth", 40.0f);
    set ("b_feedback", 60.0f);
    auto shown = settled();
    const auto bounds = stage().getLocalBounds();
    int placesFrames = 0;
    for (int frame = 0; frame < 50; ++frame)
    {
        const int before = stage().getPlacesRepaints();
        stage().advanceFrame (1000.0f / 60.0f);
        const auto now = settled();
        if (stage().getPlacesRepaints() > before)
        {
            ++placesFrames;
            const auto& area = stage().getLastPlacesArea();
            const juce::Image::BitmapData a (shown, juce::Image::BitmapData::readOnly);
            const juce::Image::BitmapData b (now, juce::Image::BitmapData::readOnly);
            int outside = 0;
            for (int y = 0; y < bounds.getHeight(); ++y)
                for (int x = 0; x < bounds.getWidth(); ++x)
                    if (std::memcmp (a.getPixelPointer (x, y), b.getPixelPointer (x, y), (size_t)a.pixelStride) != 0 &&
                        !area.containsPoint ({ x, y }))
                        ++outside;
            EXPECT_EQ (outside, 0) << "frame " << frame;
            juce::RectangleList<int> asked (area);
            asked.clipTo (bounds);
            long long pixels = 0;
            for (const auto& r : asked)
                pixels += (long long)r.getWidth() * r.getHeight();
            EXPECT_LT (pixels, (long long)bounds.getWidth() * bounds.getHeight() * 3 / 4) << "frame " << frame;
        }
        shown = now;
    }
    EXPECT_GT (placesFrames, 20);
}

// Every pixel a level frame changes lies inside what it asks to repaint:
// each repeat's head, streak (one lane reversed) and its shadow on the lane
// below it as it rises, on lanes at the front and at the back.
TEST_F (TarrowStagePaint, EveryPixelALevelFrameChangesIsInsideWhatItAsksFor)
{
    struct Areas : juce::CachedComponentImage
    {
        void paint (juce::Graphics&) override {}
        bool invalidateAll() override
        {
            all = true;
            return false;
        }
        bool invalidate (const juce::Rectangle<int>& r) override
        {
            areas.add (r);
            return false;
        }
        void releaseResources() override {}
        juce::RectangleList<int> areas;
        bool all = false;
    };
    set ("b_reverse", 1.0f);
    set ("a_depth", -70.0f);
    set ("b_depth", 60.0f);
    set ("b_feedback", 70.0f);
    stageFrames (240);
    picture(); // every place drawn twice: kept
    auto before = picture();
    int outside = 0, changed = 0;
    for (int i = 0; i < 30; ++i)
    {
        const float level = 0.05f + 0.06f * (float)(i % 5); // rising steps pulse the lanes
        skerrow::DelayReadout::write (processor->core.readout.outputPeak[0], level);
        skerrow::DelayReadout::write (processor->core.readout.outputPeak[1], 0.3f - level);
        auto* asked = new Areas();
        stage().setCachedComponentImage (asked);
        asked->all = false; // taking the image repaints the whole
        stage().advanceFrame (1000.0f / 30.0f);
        const auto areas = asked->areas;
        const bool all = asked->all;
        stage().setCachedComponentImage (nullptr);
        ASSERT_FALSE (all);
        const auto after = picture();
        for (int y = 0; y < after.getHeight(); ++y)
            for (int x = 0; x < after.getWidth(); ++x)
                if (after.getPixelAt (x, y) != before.getPixelAt (x, y))
                {
                    ++changed;
                    outside += areas.containsPoint ({ x, y }) ? 0 : 1;
                }
        before = after;
    }
    EXPECT_GT (changed, 1000);
    EXPECT_EQ (outside, 0);
}
