#pragma once

#include "products/daskel/TraceFeed.h"
#include "products/daskel/ui/StageTable.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <functional>

namespace daskel::hw
{
// Per stage, up to eight unit switch IDs (null ends them): the units the
// rail counts and toggles.
extern const std::array<std::array<const char*, 8>, numStages> stageUnitSwitches;

// The row of eight stage tiles along the screen's bottom. Each tile's bar
// lights with the stage's current work; in DESIGN the rail selects the
// shown stage and switches whole stages off and back on. Message thread.
class StageRail : public juce::Component, public juce::SettableTooltipClient
{
public:
    StageRail (juce::AudioProcessorValueTreeState& tree, daskel::ui::TraceFeed& feed);

    std::function<void (int stage)> onSelect;
    bool designMode = false;
    int selectedStage = 1;
    int pressedTile = -1;
    float labelHeight = 9.5f;

    void selectStage (int stage);
    void toggleStage (int stage);
    int tileAt (juce::Point<float> position) const;

    // A stage counts as on when any of its units is on; IN always does.
    bool stageIsOn (int stage) const;
    int rememberedUnitsOf (int stage) const { return rememberedUnits[(size_t)juce::jlimit (0, 7, stage)]; }

    // The activity targets of one frame from the feed's fields, each 0 .. 1.
    static std::array<float, numStages> activityTargets (const daskel::ui::TraceFeed& feed);

    // One frame: the smoothed activity moves a quarter of the way to the
    // targets; true (and a repaint) when it moved more than 0.02 from what
    // the tiles show.
    bool followActivity (const std::array<float, numStages>& targets);
    void followFeed() { followActivity (activityTargets (feed)); }

    const std::array<float, numStages>& shown() const noexcept { return shownActivity; }

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void focusLost (FocusChangeType cause) override;
    void paint (juce::Graphics& g) override;

private:
    static bool leftOnly (const juce::MouseEvent& e);

    juce::AudioProcessorValueTreeState& tree;
    daskel::ui::TraceFeed& feed;
    std::array<std::array<std::atomic<float>*, 8>, numStages> units{};
    std::array<int, numStages> rememberedUnits{};
    std::array<float, numStages> smoothedActivity{};
    std::array<float, numStages> shownActivity{};

    JUCE_DECLARE_WEAK_REFERENCEABLE (StageRail)
    JUCE_DECLARE_NON_COPYABLE (StageRail)
};
} // namespace daskel::hw
