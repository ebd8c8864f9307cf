#include "products/sibbet/SibbetAudioProcessor.h"
#include "shared/services/presets/ShownPresetState.h"

#include <cmath>

// The blob's root "SIBBET" carries the state version (1 keeps the older
// attack and release limits), the ride calibration, which snapshot is live
// and the shown preset; its children are the live parameters and, once the
// other snapshot holds something, "AB_OTHER" with that snapshot.

namespace
{
const juce::Identifier stateType{ "SIBBET" };
const juce::Identifier stateVersionKey{ "stateVersion" };
const juce::Identifier refCalKey{ "refCalDb" };
const juce::Identifier abLiveKey{ "abLive" };
const juce::Identifier otherSlotType{ "AB_OTHER" };
} // namespace

juce::ValueTree SibbetAudioProcessor::writeState (const SavedState& saved) const
{
    juce::ValueTree root (stateType);
    root.setProperty (stateVersionKey, legacyTimes.load() ? "1" : "2", nullptr);
    root.setProperty (refCalKey, juce::String (refCalDb.load()), nullptr);
    root.setProperty (abLiveKey, saved.usingB ? "B" : "A", nullptr);
    talvane::presets::writeShownPreset (root, saved.shown);

    root.appendChild (saved.live, nullptr);
    const auto other = saved.usingB ? saved.storedA : saved.storedB;
    if (other.isValid())
    {
        juce::ValueTree wrapper (otherSlotType);
        wrapper.appendChild (other, nullptr);
        root.appendChild (wrapper, nullptr);
    }
    return root;
}

std::optional<talvane::ProductProcessor::RestoredState> SibbetAudioProcessor::readState (const juce::ValueTree& root)
{
    const auto parametersType = parameters.state.getType();
    const auto live = root.getChildWithName (parametersType);
    // Without its parameters a blob is not one this product wrote: restoring
    // only its attributes would empty the other snapshot.
    if (!root.hasType (stateType) || !live.isValid())
        return std::nullopt;

    const int version = root.getProperty (stateVersionKey, 1);
    legacyTimes.store (version < 2);
    const float calibration = (float)(double)root.getProperty (refCalKey, 0.0);
    refCalDb.store (std::isfinite (calibration) ? calibration : 0.0f);

    RestoredState restored;
    restored.live = live;
    restored.usingB = root.getProperty (abLiveKey).toString() == "B";
    restored.clearsSlotsNotGiven = true;

    // Only a parameter tree can become the other snapshot.
    const auto other = root.getChildWithName (otherSlotType).getChild (0);
    if (other.hasType (parametersType))
        (*restored.usingB ? restored.slotA : restored.slotB) = other;

    restored.shown = talvane::presets::readShownPreset (root);
    return restored;
}

talvane::presets::Adapter SibbetAudioProcessor::makeUserPresetAdapter()
{
    auto adapter = userPresetAdapter();
    adapter.excludedIds = { "bypass", "listen", "output" };
    return adapter;
}

void SibbetAudioProcessor::selectSlot (bool a)
{
    ProductProcessor::selectSlot (!a);
}
