#include "products/tarrow/SkerrowDelayAudioProcessor.h"
#include "shared/services/presets/ShownPresetState.h"

#include <cmath>

// The blob's root is the live parameter tree "PARAMETERS" with the live slot,
// the host program, the DSP revision and the shown preset (with the check of
// the values it was shown for) as attributes, followed by the two slots, each
// wrapped in "skerrowSlotA" / "skerrowSlotB". Blobs without wrappers, without
// the revision or without the shown preset are older forms and still load.

namespace
{
const juce::Identifier paramType{ "PARAM" };
const juce::Identifier idKey{ "id" };
const juce::Identifier valueKey{ "value" };
const juce::Identifier slotIsBKey{ "slotIsB" };
const juce::Identifier programKey{ "program" };
const juce::Identifier dspRevisionKey{ "skerrowDspRev" };
const juce::Identifier slotAType{ "skerrowSlotA" };
const juce::Identifier slotBType{ "skerrowSlotB" };
} // namespace

void SkerrowDelayAudioProcessor::repairStateValues (juce::ValueTree& state) const
{
    for (auto child : state)
    {
        if (!child.hasType (paramType))
            continue;
        const int index = table.indexOf (child.getProperty (idKey).toString());
        if (index < 0)
            continue;
        const auto& value = child.getProperty (valueKey);
        if (!std::isfinite ((double)value) || value.isVoid())
            child.setProperty (valueKey, parameterDefaults[(size_t)index], nullptr);
    }
}

juce::ValueTree SkerrowDelayAudioProcessor::takeSlotTree (juce::ValueTree& state, const juce::Identifier& wrapperType)
{
    auto wrapper = state.getChildWithName (wrapperType);
    if (!wrapper.isValid())
        return {};
    auto slot = wrapper.getChild (0).createCopy();
    state.removeChild (wrapper, nullptr);
    return slot;
}

void SkerrowDelayAudioProcessor::appendSlotTree (juce::ValueTree& state, const juce::Identifier& wrapperType,
                                                 const juce::ValueTree& slot)
{
    if (!slot.isValid())
        return;
    juce::ValueTree wrapper (wrapperType);
    wrapper.appendChild (slot.createCopy(), nullptr);
    state.appendChild (wrapper, nullptr);
}

void SkerrowDelayAudioProcessor::removeShownPresetKeys (juce::ValueTree& state)
{
    for (const auto* key : { talvane::presets::kShownPresetKey, talvane::presets::kShownUserPresetKey,
                             talvane::presets::kShownPresetCheckKey })
        state.removeProperty (key, nullptr);
}

juce::ValueTree SkerrowDelayAudioProcessor::writeState (const SavedState& saved) const
{
    auto root = saved.live.createCopy();
    repairStateValues (root);
    const auto liveCopy = root.createCopy();
    auto other = (saved.usingB ? saved.storedA : saved.storedB).createCopy();
    repairStateValues (other);

    root.setProperty (slotIsBKey, saved.usingB ? 1 : 0, nullptr);
    root.setProperty (programKey, saved.program, nullptr);
    root.setProperty (dspRevisionKey, dspRevision.load(), nullptr);

    talvane::presets::writeShownPreset (root, saved.shown);
    if (saved.shown.factoryIndex >= 0 || saved.shown.userName.isNotEmpty())
        root.setProperty (talvane::presets::kShownPresetCheckKey, talvane::presets::makeShownPresetCheck (root),
                          nullptr);
    else
        root.removeProperty (talvane::presets::kShownPresetCheckKey, nullptr);

    appendSlotTree (root, slotAType, saved.usingB ? other : liveCopy);
    appendSlotTree (root, slotBType, saved.usingB ? liveCopy : other);
    return root;
}

std::optional<talvane::ProductProcessor::RestoredState>
SkerrowDelayAudioProcessor::readState (const juce::ValueTree& root)
{
    if (!root.hasType (parameters.state.getType()))
        return std::nullopt;

    auto live = root.createCopy();
    auto wrappedA = takeSlotTree (live, slotAType);
    auto wrappedB = takeSlotTree (live, slotBType);
    for (auto* tree : { &live, &wrappedA, &wrappedB })
        if (tree->isValid())
            repairStateValues (*tree);

    RestoredState restored;
    restored.usingB = (bool)live.getProperty (slotIsBKey, false);
    restored.program = juce::jlimit (0, getNumPrograms() - 1, (int)live.getProperty (programKey, 0));
    dspRevision.store (juce::jlimit (0, 1, (int)live.getProperty (dspRevisionKey, 0)));
    // The root's records are read here; the parameter tree keeps none of them,
    // so a restored session saves the same blob again.
    for (const auto& key : { slotIsBKey, programKey, dspRevisionKey })
        live.removeProperty (key, nullptr);

    // The shown preset comes back only for the values it was shown with.
    const bool unchanged = talvane::presets::makeShownPresetCheck (live) ==
                           live.getProperty (talvane::presets::kShownPresetCheckKey).toString();
    restored.shown = unchanged ? talvane::presets::readShownPreset (live) : talvane::presets::SharedName::Snapshot{};
    removeShownPresetKeys (live);

    // A missing slot is a copy of the restored live values.
    restored.slotsFollowLive = !wrappedA.isValid() && !wrappedB.isValid();
    if (!restored.slotsFollowLive)
    {
        restored.slotA = wrappedA.isValid() ? wrappedA : live.createCopy();
        restored.slotB = wrappedB.isValid() ? wrappedB : live.createCopy();
        removeShownPresetKeys (restored.slotA);
        removeShownPresetKeys (restored.slotB);
    }
    restored.live = live;
    return restored;
}

void SkerrowDelayAudioProcessor::stateApplied()
{
    snapBooleanParameters();
}
