#include "products/daskel/ui/DaskelAudioProcessorEditor.h"

#include <cmath>

// One display frame: the deck's states, the trace feed, the meters and the
// light spill, the latency readout. Frames come from the frame pacer (at most
// one per minFrameInterval); once several frames in a row moved nothing the
// pacer rests and frames come only now and then until something moves.

namespace
{
// Still frames in a row before the pacer rests.
constexpr int stillFramesBeforeRest = 30;
} // namespace

void DaskelAudioProcessorEditor::frameUpdate (float elapsedMs)
{
    juce::ignoreUnused (elapsedMs); // the screen's reveal slides by it
    if (!isVisible() || !isShowingNow())
        return;

    juce::Component::SafePointer<DaskelAudioProcessorEditor> safe (this);
    refreshDeckAvailability();
    if (safe == nullptr)
        return;

    bool moved = false;
    const auto drained = traceRing.drain (processor.traceFeed);
    moved = drained.needsRepaint;
    if (meters.follow (processor.traceFeed))
        moved = true;

    if (std::abs (meters.presence - spillLevel) > 0.015f)
    {
        spillLevel = meters.presence;
        content.repaint (spillBounds);
        moved = true;
    }
    // Still settling toward the target counts as motion too.
    if (std::abs (meters.presence - daskel::ui::MeterFollower::presenceTarget (meters.voiced, meters.loudnessLufs)) >
        0.015f)
        moved = true;

    if (stageRail.followActivity (daskel::hw::StageRail::activityTargets (processor.traceFeed)))
        moved = true;
    if (stationScope.isVisible() && stationScope.sampleFeed())
        moved = true;

    const auto latency = (float)processor.getLatencySamples();
    if (!juce::approximatelyEqual (latency, shownLatency))
    {
        shownLatency = latency;
        modeSwitch->repaint();
        content.repaint (headerBounds);
        moved = true;
    }

    stillFrames = moved ? 0 : stillFrames + 1;
    if (moved && pacer.isResting())
        pacer.setResting (false);
    else if (!moved && stillFrames >= stillFramesBeforeRest && !pacer.isResting())
        pacer.setResting (true);
}
