/*
 * Turns the processor's A/B slots, mix lock and shown preset into a saved tree and back. The shell
 * supplies what to save and receives what was read, while the mix lock is read and stored here
 * directly. After a state has been applied, the engine is asked to reset. The same lock also
 * decides whether the current mix is kept.
 */
#include "products/cavorn/CavornReverbAudioProcessor.h"
#include "shared/services/presets/ShownPresetState.h"

// The blob's root "CavornReverbState" carries usingB, mixLock and the shown
// preset, then slot A and slot B as two parameter trees (the live one written
// from the current values). A bare parameter tree, the older form, fills both
// slots.

using cavorn::Param;

namespace
{
const juce::Identifier stateType{ "CavornReverbState" };
const juce::Identifier usingBKey{ "usingB" };
const juce::Identifier mixLockKey{ "mixLock" };
} // namespace

juce::ValueTree CavornReverbAudioProcessor::writeState (const SavedState& saved) const
{
    juce::ValueTree root (stateType);
    root.setProperty (usingBKey, saved.usingB, nullptr);
    root.setProperty (mixLockKey, mixLock.load(), nullptr);
    talvane::presets::writeShownPreset (root, saved.shown);
    // readState finds the slots by position, so slot A must be child 0 and slot B child 1.
    root.appendChild (saved.slotA(), nullptr);
    root.appendChild (saved.slotB(), nullptr);
    return root;
}

std::optional<talvane::ProductProcessor::RestoredState>
CavornReverbAudioProcessor::readState (const juce::ValueTree& root)
{
    const auto parametersType = parameters.state.getType();
    RestoredState restored;

    if (root.hasType (stateType) && root.getNumChildren() >= 2)
    {
        // Both slots are checked before the mix lock is stored, so a rejected tree leaves the lock
        // as it was.
        if (!root.getChild (0).hasType (parametersType) || !root.getChild (1).hasType (parametersType))
            return std::nullopt;

        const bool useB = root.getProperty (usingBKey, false);
        restored.slotA = root.getChild (0);
        restored.slotB = root.getChild (1);
        restored.live = useB ? restored.slotB : restored.slotA;
        restored.usingB = useB;
        restored.shown = talvane::presets::readShownPreset (root);
        mixLock.store ((bool)root.getProperty (mixLockKey, false));
        return restored;
    }

    if (root.hasType (parametersType))
    {
        // This form has no mixLock property, so the lock keeps its present value.
        restored.live = root;
        restored.usingB = false;
        restored.shown = talvane::presets::SharedName::Snapshot{};
        restored.slotsFollowLive = true;
        return restored;
    }

    return std::nullopt;
}

void CavornReverbAudioProcessor::stateApplied()
{
    engine.resetRequested.store (1);
}

bool CavornReverbAudioProcessor::keepsCurrentValue (int index) const
{
    return index == (int)Param::mix && mixLock.load();
}

talvane::presets::Adapter CavornReverbAudioProcessor::makeUserPresetAdapter()
{
    auto adapter = userPresetAdapter();
    // User presets leave bypass out, as the factory rows do with keep.
    adapter.excludedIds = { cavorn::paramId (Param::bypass).toStdString() };
    return adapter;
}
