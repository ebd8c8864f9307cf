#include "products/cavorn/CavornIds.h"
#include "products/cavorn/CavornReverbAudioProcessor.h"
#include "shared/services/presets/ShownPresetState.h"

#include <cmath>

// Lock order everywhere: abLock, then the parameter tree's lock (inside
// copyState). abLock is never held while the host is notified: a switch or a
// restore changes the slots and publishes the state it is about to apply as
// pendingLive under the lock, then applies it after releasing it, so a save
// made in between still writes usingB together with matching children.

namespace
{
const juce::Identifier stateType{ "CavornReverbState" };
const juce::Identifier usingBKey{ "usingB" };
const juce::Identifier mixLockKey{ "mixLock" };
const juce::Identifier paramIdKey{ "id" };
const juce::Identifier paramValueKey{ "value" };

void setStoredValue (juce::ValueTree& parameters, const juce::String& id, float value)
{
    for (auto child : parameters)
        if (child.getProperty (paramIdKey).toString() == id)
            child.setProperty (paramValueKey, value, nullptr);
}

// A deep copy of a restored parameter tree without stored values that read as
// NaN: the parameter tree would take them as they are and silence the engine,
// while a missing value gives the parameter its default.
juce::ValueTree restoredCopy (const juce::ValueTree& parameters)
{
    auto copy = parameters.createCopy();
    for (auto child : copy)
        if (child.hasProperty (paramValueKey) && std::isnan ((double)child.getProperty (paramValueKey)))
            child.removeProperty (paramValueKey, nullptr);
    return copy;
}
} // namespace

void CavornReverbAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    juce::ValueTree live, other;
    bool b = false;
    bool m = false;
    {
        const juce::ScopedLock sl (abLock);
        b = usingB.load();
        m = mixLock.load();
        live = pendingLive.isValid() ? pendingLive.createCopy() : apvts.copyState();
        other = (b ? slotA : slotB).createCopy();
    }

    juce::ValueTree root (stateType);
    root.setProperty (usingBKey, b, nullptr);
    root.setProperty (mixLockKey, m, nullptr);
    talvane::presets::writeShownPreset (root, sharedName.get());
    root.appendChild (b ? other : live, nullptr);
    root.appendChild (b ? live : other, nullptr);

    if (auto xml = root.createXml())
        copyXmlToBinary (*xml, destData);
}

void CavornReverbAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = getXmlFromBinary (data, sizeInBytes);
    if (xml == nullptr)
        return;

    const auto tree = juce::ValueTree::fromXml (*xml);
    const auto parametersType = apvts.state.getType();
    juce::ValueTree live;
    int generation = 0;
    const bool olderForm = tree.hasType (parametersType);

    if (tree.hasType (stateType) && tree.getNumChildren() >= 2)
    {
        if (!tree.getChild (0).hasType (parametersType) || !tree.getChild (1).hasType (parametersType))
            return;

        const auto a = restoredCopy (tree.getChild (0));
        const auto b = restoredCopy (tree.getChild (1));
        const bool useB = tree.getProperty (usingBKey, false);
        live = (useB ? b : a).createCopy();

        const juce::ScopedLock sl (abLock);
        slotA = a;
        slotB = b;
        usingB.store (useB);
        mixLock.store ((bool)tree.getProperty (mixLockKey, false));
        sharedName.restore (talvane::presets::readShownPreset (tree));
        generation = beginApply (live);
    }
    else if (olderForm)
    {
        live = restoredCopy (tree);

        const juce::ScopedLock sl (abLock);
        slotA = live.createCopy();
        slotB = live.createCopy();
        usingB.store (false);
        sharedName.restore ({});
        generation = beginApply (live);
    }
    else
    {
        return;
    }

    // The older form's slots become the parameters as the tree then holds them.
    applyLiveState (live, -1.0f, generation, olderForm);
}

void CavornReverbAudioProcessor::selectSlot (bool useB)
{
    juce::ValueTree live;
    float keptMix = -1.0f;
    int generation = 0;
    {
        const juce::ScopedLock sl (abLock);
        if (useB == usingB.load())
            return;

        const float mix = raw.mix->load();
        (usingB.load() ? slotB : slotA) = pendingLive.isValid() ? pendingLive.createCopy() : apvts.copyState();
        usingB.store (useB);
        live = (useB ? slotB : slotA).createCopy();

        auto published = live.createCopy();
        if (mixLock.load())
        {
            if (auto* parameter = apvts.getParameter (cavorn::ids::mix))
                keptMix = parameter->getNormalisableRange().snapToLegalValue (mix);
            setStoredValue (published, cavorn::ids::mix, keptMix);
        }
        generation = beginApply (published);
    }

    applyLiveState (live, keptMix, generation, false);
}

void CavornReverbAudioProcessor::copyActiveSlotToOther()
{
    const juce::ScopedLock sl (abLock);
    auto live = pendingLive.isValid() ? pendingLive.createCopy() : apvts.copyState();
    (usingB.load() ? slotA : slotB) = live;
}

int CavornReverbAudioProcessor::beginApply (const juce::ValueTree& live)
{
    pendingLive = live.createCopy();
    ++appliesInFlight;
    return ++applyGeneration;
}

void CavornReverbAudioProcessor::applyLiveState (juce::ValueTree live, float mixToKeep, int generation,
                                                 bool refreshSlots)
{
    for (;;)
    {
        apvts.replaceState (live.createCopy());

        if (mixToKeep >= 0.0f)
            if (auto* parameter = apvts.getParameter (cavorn::ids::mix))
                parameter->setValueNotifyingHost (parameter->getNormalisableRange().convertTo0to1 (mixToKeep));

        engine.resetRequested.store (1);

        const juce::ScopedLock sl (abLock);
        if (generation == applyGeneration)
        {
            if (refreshSlots && appliesInFlight == 1)
            {
                slotA = apvts.copyState();
                slotB = slotA.createCopy();
            }
            if (--appliesInFlight == 0)
                pendingLive = {};
            return;
        }

        // A newer switch or restore began while this one applied and may have
        // finished before it: apply the newest state again so it stands.
        generation = applyGeneration;
        live = pendingLive.createCopy();
        mixToKeep = -1.0f; // already folded into the published state
        refreshSlots = false;
    }
}

talvane::presets::Adapter CavornReverbAudioProcessor::makeUserPresetAdapter()
{
    talvane::presets::Adapter adapter;
    adapter.processor = this;
    adapter.productCode = "Cvq1";
    adapter.productName = "Cavorn Reverb";
    adapter.excludedIds = { "bypass" };
    adapter.keepCurrentValue = [this] (const std::string& id) { return mixLock.load() && id == "mix"; };
    adapter.shownPreset = &sharedName;
    return adapter;
}
