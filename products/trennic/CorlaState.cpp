#include "products/trennic/CorlaAudioProcessor.h"
#include "products/trennic/TrennicState.h"

// The blob's root "TRENNICEQ" carries trennicVersion, slotIsA and, under the
// current dynamics timing, dynTiming="1"; its children are the live
// parameters, then "SLOT_A" and "SLOT_B" each wrapping one parameter tree.
// The older bare "PARAMETERS" blob still loads, with the older timing. Every
// tree from outside passes upgradeParameterTree before it goes live.

namespace corla
{
namespace ids
{
const juce::Identifier stateRoot{ "TRENNICEQ" };
const juce::Identifier slotA{ "SLOT_A" };
const juce::Identifier slotB{ "SLOT_B" };
const juce::Identifier slotIsA{ "slotIsA" };
const juce::Identifier dynTiming{ "dynTiming" };
const juce::Identifier version{ "trennicVersion" };
} // namespace ids

namespace
{
const juce::Identifier parametersType{ "PARAMETERS" };
const juce::Identifier paramType{ "PARAM" };
const juce::Identifier idKey{ "id" };
const juce::Identifier valueKey{ "value" };

bool hasParameter (const juce::ValueTree& tree, const juce::String& id)
{
    return tree.getChildWithProperty (idKey, id).isValid();
}

void appendParameter (juce::ValueTree& tree, const juce::String& id, double value)
{
    juce::ValueTree child (paramType);
    child.setProperty (idKey, id, nullptr);
    child.setProperty (valueKey, value, nullptr);
    tree.appendChild (child, nullptr);
}
} // namespace

juce::ValueTree upgradeParameterTree (const juce::ValueTree& tree)
{
    if (!tree.isValid() || tree.getType() != parametersType)
        return {};

    auto copy = tree.createCopy();
    for (int band = 0; band < numBands; ++band)
    {
        const auto id = bandParamId (band, "dynSource");
        if (!hasParameter (copy, id))
            appendParameter (copy, id, 0.0);
    }
    return copy;
}

juce::ValueTree readSlotTree (const juce::ValueTree& state, const juce::Identifier& slot)
{
    return upgradeParameterTree (state.getChildWithName (slot).getChildWithName (parametersType));
}

juce::ValueTree withDefaultsForMissing (const juce::ValueTree& tree)
{
    if (!tree.isValid())
        return {};

    auto copy = tree.createCopy();
    const auto& table = parameterTable();
    for (int i = 0; i < table.size(); ++i)
        if (!hasParameter (copy, table.id (i)))
            appendParameter (copy, table.id (i), table[i].defaultValue);
    return copy;
}
} // namespace corla

namespace
{
const juce::Identifier presetNameKey{ "presetName" };
} // namespace

juce::ValueTree CorlaAudioProcessor::writeState (const SavedState& saved) const
{
    juce::ValueTree root (corla::ids::stateRoot);
    root.setProperty (corla::ids::version, 3, nullptr);
    root.setProperty (corla::ids::slotIsA, !saved.usingB, nullptr);
    if (!legacyDynamicsTiming.load())
        root.setProperty (corla::ids::dynTiming, 1, nullptr);

    root.appendChild (saved.live.createCopy(), nullptr);
    // The slots as stored: the live one holds what it had when it was last stored.
    const std::pair<const juce::Identifier*, const juce::ValueTree*> slots[] = {
        { &corla::ids::slotA, &saved.storedA }, { &corla::ids::slotB, &saved.storedB }
    };
    for (const auto& [name, tree] : slots)
        if (tree->isValid())
        {
            juce::ValueTree wrapper (*name);
            wrapper.appendChild (tree->createCopy(), nullptr);
            root.appendChild (wrapper, nullptr);
        }
    return root;
}

std::optional<talvane::ProductProcessor::RestoredState> CorlaAudioProcessor::readState (const juce::ValueTree& root)
{
    const auto type = root.getType().toString();
    RestoredState restored;

    if (type.equalsIgnoreCase ("PARAMETERS"))
    {
        // Only the exact type is a parameter tree; another case changes nothing.
        restored.live = corla::withDefaultsForMissing (corla::upgradeParameterTree (root));
        if (!restored.live.isValid())
            return std::nullopt;
        restored.slotsFollowLive = true;
        restored.usingB = false;
        legacyDynamicsTiming.store (true);
        return restored;
    }

    if (!type.equalsIgnoreCase (corla::ids::stateRoot.toString()))
        return std::nullopt;

    legacyDynamicsTiming.store ((int)root.getProperty (corla::ids::dynTiming, 0) < 1);

    const auto live = root.getChildWithName (parameters.state.getType());
    // Without a parameter tree the live parameters stay as they are.
    restored.live =
        live.isValid() ? corla::withDefaultsForMissing (corla::upgradeParameterTree (live)) : parameters.copyState();
    if (!restored.live.isValid())
        return std::nullopt;

    const auto slotOrLive = [&] (const juce::Identifier& slot)
    {
        const auto tree = corla::readSlotTree (root, slot);
        return tree.isValid() ? corla::withDefaultsForMissing (tree) : restored.live.createCopy();
    };
    restored.slotA = slotOrLive (corla::ids::slotA);
    restored.slotB = slotOrLive (corla::ids::slotB);
    if (root.hasProperty (corla::ids::slotIsA))
        restored.usingB = !(bool)root.getProperty (corla::ids::slotIsA);
    return restored;
}

void CorlaAudioProcessor::stateApplied()
{
    // The values a restore or switch set reach the tree now, and no undo step holds them.
    clearEditHistory();
}

void CorlaAudioProcessor::storeSlotState (bool toB)
{
    storeSlot (toB);
}

void CorlaAudioProcessor::recallSlotState (bool fromB)
{
    recallSlot (fromB);
}

juce::String CorlaAudioProcessor::getPresetName() const
{
    return parameters.state.getProperty (presetNameKey).toString();
}

void CorlaAudioProcessor::setPresetName (const juce::String& name)
{
    parameters.state.setProperty (presetNameKey, name, nullptr);
}
