#include "products/daskel/ui/DaskelAudioProcessorEditor.h"

#include "products/daskel/ui/PanelPalette.h"
#include "products/daskel/ui/StageTable.h"

#include <cmath>
#include <utility>

// One display frame: the deck's states, the soft cells, the trace feed, the
// meters, the reveal, the rail and the scope, the flash and the reference
// card, the light spill and the latency readout. Frames come from the frame
// pacer (at most one per minFrameInterval); once several frames in a row
// moved nothing the pacer rests and frames come only now and then until
// something moves.

namespace
{
// Still frames in a row before the pacer rests.
constexpr int stillFramesBeforeRest = 30;
} // namespace

void DaskelAudioProcessorEditor::frameUpdate (float elapsedMs)
{
    if (!showsForFrame())
        return;

    juce::Component::SafePointer<DaskelAudioProcessorEditor> safe (this);
    refreshDeckAvailability();
    if (safe == nullptr)
        return;

    std::vector<juce::Component::SafePointer<daskel::hw::SoftCellComponent>> cells;
    for (auto& cell : screen.softCells)
        cells.emplace_back (cell.get());
    for (auto& cell : cells)
    {
        if (cell != nullptr)
            cell->refreshState();
        if (safe == nullptr)
            return;
    }

    const bool older = processor.dspRevision.load() < 2;
    if (older != screen.olderDspRevision)
    {
        screen.olderDspRevision = older;
        for (auto& cell : screen.softCells)
            if (cell->getParameter().getParameterID() == "breathSens")
                cell->setTooltipText (daskel::hw::describeParameter ("breathSens", older));
    }

    bool markScreen = false, markReadouts = false;
    const auto drained = screen.trace.drain (processor.traceFeed);
    const bool markTrace = drained.needsRepaint || std::exchange (traceNews, false);
    bool moved = false;
    const auto nowMs = juce::Time::getMillisecondCounter();
    meters.follow (processor.traceFeed);
    screen.presence = meters.presence;
    if (screen.readoutsMoved (nowMs))
        markReadouts = true;
    if (screen.followReveal (elapsedMs, daskel::hw::glowLevel < 0.5f))
        markScreen = true;
    if (safe == nullptr)
        return;

    if (screen.rail.followActivity (daskel::hw::StageRail::activityTargets (processor.traceFeed)))
        moved = true;
    if (screen.scope.isVisible() && screen.scope.sampleFeed())
        moved = true;
    if (screen.expireFlash (nowMs))
        markScreen = true;
    if (screen.followCard())
        markScreen = true;
    // A flash still shown waits for its expiry frame.
    if (screen.flashText.isNotEmpty() || !juce::approximatelyEqual (screen.reveal, screen.revealTarget))
        moved = true;
    if (markScreen)
    {
        screen.repaint();
        moved = true;
    }
    else
    {
        if (markTrace)
            screen.repaintTrace();
        if (markReadouts)
            screen.repaintReadouts();
        moved = moved || markTrace || markReadouts;
    }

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

bool DaskelAudioProcessorEditor::hasNews()
{
    juce::Component::SafePointer<DaskelAudioProcessorEditor> safe (this);
    // Unvoiced points move nothing on screen; taking them here leaves none
    // waiting when a voice comes.
    if (screen.trace.drain (processor.traceFeed).needsRepaint)
        traceNews = true;
    const bool parameters = parameterWatch.takeChange();

    using Feed = daskel::ui::TraceFeed;
    const auto& f = processor.traceFeed;
    const auto reference = processor.getReferenceStatus();
    std::array<double, 31> values{ Feed::load (f.pitchHz),
                                   Feed::load (f.correctionCents),
                                   Feed::load (f.loudnessLufs),
                                   Feed::load (f.riderGainDb),
                                   Feed::load (f.compressionDb),
                                   Feed::load (f.deEssDb),
                                   Feed::load (f.gateGain),
                                   Feed::load (f.breathGain),
                                   (double)f.voiced.load (std::memory_order_relaxed),
                                   Feed::load (f.pointsPerSecond),
                                   Feed::load (f.doublerLevel),
                                   Feed::load (f.spaceLevel),
                                   Feed::load (f.saturationHeat),
                                   Feed::load (f.deHarshDb),
                                   Feed::load (f.comp1Db),
                                   Feed::load (f.comp2Db),
                                   (double)processor.getLatencySamples(),
                                   (double)processor.dspRevision.load(),
                                   (double)reference.requested,
                                   (double)reference.handled,
                                   (double)reference.status,
                                   (double)processor.voiceCapture.state.load(),
                                   (double)processor.voiceCapture.activeSeconds.load(),
                                   processor.targetProfile.confidence,
                                   processor.takeProfile.confidence };
    for (size_t i = 0; i < f.deHarshBandDb.size(); ++i)
        values[25 + i] = Feed::load (f.deHarshBandDb[i]);
    const bool shown = published.changed (values.data(), values.size());

    // The dock's status, or its error's hold running out.
    if (shown || dock.shownError().isNotEmpty())
        dock.refresh();
    if (safe == nullptr)
        return false;
    updatePresetButton();
    return traceNews || parameters || shown;
}
