#include "products/daskel/ui/StageRail.h"
#include "tests/products/daskel/ui/DaskelEditorFixture.h"

#include <gtest/gtest.h>

using namespace daskel::test;

namespace
{
// A rail 800 wide (tiles of 100 with 94 of face) on a live processor.
struct StageRailFixture : ::testing::Test
{
    DaskelAudioProcessor processor;
    daskel::hw::StageRail rail{ processor.parameters, processor.traceFeed };
    std::vector<int> selections;
    std::unique_ptr<DesktopHolder> holder;

    void SetUp() override
    {
        rail.onSelect = [this] (int stage) { selections.push_back (stage); };
        holder = std::make_unique<DesktopHolder> (rail, juce::Rectangle<int> (0, 0, 800, 32));
        rail.designMode = true;
    }
    void TearDown() override { holder.reset(); }

    void click (float downX, float upX)
    {
        rail.mouseDown (press (rail, { downX, 16.0f }, left));
        if (upX != downX)
            rail.mouseDrag (press (rail, { upX, 16.0f }, left));
        rail.mouseUp (press (rail, { upX, 16.0f }, left));
    }
    void doubleClick (float x) { rail.mouseDoubleClick (press (rail, { x, 16.0f }, left)); }

    std::string shapeUnits()
    {
        std::string bits;
        for (const char* id : { "dhOn", "deOn", "eq1On", "eq2On", "eq3On", "eq4On", "eq5On" })
            bits += realValue (processor, id) > 0.5f ? '1' : '0';
        return bits;
    }
    void setShape (const std::string& bits)
    {
        int i = 0;
        for (const char* id : { "dhOn", "deOn", "eq1On", "eq2On", "eq3On", "eq4On", "eq5On" })
            setReal (processor, id, bits[(size_t)i++] == '1' ? 1.0f : 0.0f);
    }
};
} // namespace

// A double-click switches off exactly the units that were on and the next
// brings back exactly those; with nothing remembered only the first unit
// comes on. IN has no units.
TEST_F (StageRailFixture, DoubleClickSwitchesAStageOffAndBackToItsUnits)
{
    setShape ("0000000");
    doubleClick (250.0f);
    EXPECT_EQ (shapeUnits(), "1000000"); // a fresh rail: de-harsh only

    setShape ("0101010"); // de-ess, bands 2 and 4
    GestureLog log (*processor.parameters.getParameter ("deOn"));
    doubleClick (250.0f);
    EXPECT_EQ (shapeUnits(), "0000000");
    EXPECT_FALSE (rail.stageIsOn (2));
    doubleClick (250.0f);
    EXPECT_EQ (shapeUnits(), "0101010");
    EXPECT_EQ (log.events, "bvebve");

    const float inputGain = realValue (processor, "inGain");
    doubleClick (50.0f);
    EXPECT_EQ (realValue (processor, "inGain"), inputGain);
    EXPECT_TRUE (rail.stageIsOn (0));

    // Enter toggles the selected stage.
    setReal (processor, "c1On", 1.0f);
    setReal (processor, "c2On", 0.0f);
    rail.selectedStage = 3;
    EXPECT_TRUE (rail.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_EQ (realValue (processor, "c1On"), 0.0f);
    EXPECT_TRUE (rail.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_EQ (realValue (processor, "c1On"), 1.0f);
    EXPECT_EQ (realValue (processor, "c2On"), 0.0f);
}

// Tiles are 100 wide with a 6-pixel gap at their right; a press that leaves
// its tile selects nothing.
TEST_F (StageRailFixture, ClicksSelectOnlyInsideTheirTile)
{
    EXPECT_EQ (rail.tileAt ({ 193.9f, 5.0f }), 1);
    EXPECT_EQ (rail.tileAt ({ 194.0f, 5.0f }), -1);
    EXPECT_EQ (rail.tileAt ({ 799.0f, 5.0f }), -1);
    EXPECT_EQ (rail.tileAt ({ 300.0f, 32.0f }), -1);

    click (196.0f, 196.0f); // the gap at TUNE's right
    click (150.0f, 250.0f); // TUNE dragged to SHAPE
    EXPECT_TRUE (selections.empty());

    click (250.0f, 260.0f);
    click (705.0f, 705.0f);
    EXPECT_EQ (selections, (std::vector<int>{ 2, 7 }));
    EXPECT_EQ (rail.selectedStage, 7);
}

// Left and Right wrap round; outside DESIGN neither keys nor clicks act.
TEST_F (StageRailFixture, KeysWrapAndActOnlyInDesign)
{
    rail.selectedStage = 0;
    EXPECT_TRUE (rail.keyPressed (juce::KeyPress (juce::KeyPress::leftKey)));
    EXPECT_EQ (rail.selectedStage, 7);
    EXPECT_TRUE (rail.keyPressed (juce::KeyPress (juce::KeyPress::rightKey)));
    EXPECT_EQ (rail.selectedStage, 0);
    EXPECT_FALSE (rail.keyPressed (juce::KeyPress (juce::KeyPress::rightKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_FALSE (rail.keyPressed (juce::KeyPress ('a')));
    EXPECT_EQ (selections, (std::vector<int>{ 7, 0 }));

    rail.designMode = false;
    setReal (processor, "tuneOn", 1.0f);
    EXPECT_FALSE (rail.keyPressed (juce::KeyPress (juce::KeyPress::rightKey)));
    EXPECT_FALSE (rail.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    click (150.0f, 150.0f);
    doubleClick (150.0f);
    EXPECT_EQ (selections, (std::vector<int>{ 7, 0 }));
    EXPECT_EQ (realValue (processor, "tuneOn"), 1.0f);
}

// The bars follow the feed a quarter of the way a frame and are redrawn only
// once they moved more than 0.02 from what is shown.
TEST_F (StageRailFixture, ActivityRepaintsOnlyPastItsThreshold)
{
    processor.traceFeed.compressionDb.store (-6.0f); // COMP 0.5
    processor.traceFeed.voiced.store (1);
    processor.traceFeed.correctionCents.store (-90.0f); // TUNE clamped to 1
    const auto targets = daskel::hw::StageRail::activityTargets (processor.traceFeed);
    EXPECT_FLOAT_EQ (targets[3], 0.5f);
    EXPECT_FLOAT_EQ (targets[1], 1.0f);
    EXPECT_FLOAT_EQ (targets[0], 0.0f);

    std::array<float, 8> small{};
    small[4] = 0.07f; // 0.0175 in one frame
    EXPECT_FALSE (rail.followActivity (small));
    EXPECT_FLOAT_EQ (rail.shown()[4], 0.0f);
    EXPECT_TRUE (rail.followActivity (small));
    EXPECT_NEAR (rail.shown()[4], 0.07f * (1.0f - 0.75f * 0.75f), 1e-6f);
}
