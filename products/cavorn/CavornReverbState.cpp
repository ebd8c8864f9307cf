#include "products/cavorn/CavornIds.h"
#include "products/cavorn/CavornReverbAudioProcessor.h"
#include "shared/services/presets/ShownPresetState.h"

// Lock order everywhere: applyLock, then abLock, then the parameter tree's
// lock (inside copyState). abLock is never held while the host is notified:
// a switch or restore takes its snapshot under it and applies it afterwards,
// publishing the state it is applying as pendingLive so that a save made in
// between still writes usingB together with the matching children.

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

    const juce::ScopedLock applying (applyLock);
    juce::ValueTree live;
    talvane::presets::SharedName::Snapshot shown;
    const bool olderForm = tree.hasType (parametersType);

    if (tree.hasType (stateType) && tree.getNumChildren() >= 2)
    {
        const auto a = tree.getChild (0);
        const auto b = tree.getChild (1);
        if (!a.hasType (parametersType) || !b.hasType (parametersType))
            return;

        const bool useB = tree.getProperty (usingBKey, false);
        live = (useB ? b : a).createCopy();
        shown = talvane::presets::readShownPreset (tree);

        const juce::ScopedLock sl (abLock);
        slotA = a.createCopy();
        slotB = b.createCopy();
        usingB.store (useB);
        mixLock.store ((bool)tree.getProperty (mixLockKey, false));
        pendingLive = live.createCopy();
    }
    else if (olderForm)
    {
        live = tree.createCopy();

        const juce::ScopedLock sl (abLock);
        slotA = live.createCopy();
        slotB = live.createCopy();
        usingB.store (false);
        pendingLive = live.createCopy();
    }
    else
    {
        return;
    }

    applyLiveState (live, -1.0f);
    engine.resetRequested.store (1);

    if (olderForm)
    {
        // The slots hold the parameters as the tree now has them, flushed.
        const juce::ScopedLock sl (abLock);
        slotA = apvts.copyState();
        slotB = slotA.createCopy();
    }

    sharedName.restore (shown);
    finishApply();
}

void CavornReverbAudioProcessor::selectSlot (bool useB)
{
    const juce::ScopedLock applying (applyLock);
    juce::ValueTree live;
    float keptMix = -1.0f;
    {
        const juce::ScopedLock sl (abLock);
        if (useB == usingB.load())
            return;

        const float mix = raw.mix->load();
        (usingB.load() ? slotB : slotA) = apvts.copyState();
        usingB.store (useB);
        live = (useB ? slotB : slotA).createCopy();
        pendingLive = live.createCopy();

        if (mixLock.load())
        {
            if (auto* parameter = apvts.getParameter (cavorn::ids::mix))
                keptMix = parameter->getNormalisableRange().snapToLegalValue (mix);
            setStoredValue (pendingLive, cavorn::ids::mix, keptMix);
        }
    }

    applyLiveState (live, keptMix);
    engine.resetRequested.store (1);
    finishApply();
}

void CavornReverbAudioProcessor::copyActiveSlotToOther()
{
    const juce::ScopedLock sl (abLock);
    auto live = pendingLive.isValid() ? pendingLive.createCopy() : apvts.copyState();
    (usingB.load() ? slotA : slotB) = live;
}

void CavornReverbAudioProcessor::applyLiveState (const juce::ValueTree& live, float mixToKeep)
{
    apvts.replaceState (live.createCopy());

    if (mixToKeep >= 0.0f)
        if (auto* parameter = apvts.getParameter (cavorn::ids::mix))
            parameter->setValueNotifyingHost (parameter->getNormalisableRange().convertTo0to1 (mixToKeep));
}

void CavornReverbAudioProcessor::finishApply()
{
    const juce::ScopedLock sl (abLock);
    pendingLive = {};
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
