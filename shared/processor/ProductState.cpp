#include "shared/processor/ProductProcessor.h"

#include <cmath>
#include <functional>

// Lock order everywhere: slotLock, then the parameter tree's lock (inside
// copyState). slotLock is never held while the host hears of a change: a
// switch or a restore changes the slots and publishes the state it is about to
// apply as pendingLive under the lock, then applies it after releasing it, so
// a save made in between still writes usingB together with matching slots.

namespace talvane
{
namespace
{
const juce::Identifier paramIdKey{ "id" };
const juce::Identifier paramValueKey{ "value" };
const juce::Identifier programKey{ "program" };

// A deep copy of a restored parameter tree without stored values that are not
// finite numbers: the tree would take a NaN as it is and silence the engine,
// an infinity would pin the parameter to an end of its range, while a missing
// value gives the parameter its default.
juce::ValueTree withoutNonFiniteValues (const juce::ValueTree& parameters)
{
    if (!parameters.isValid())
        return {};

    auto copy = parameters.createCopy();
    for (auto child : copy)
        if (child.hasProperty (paramValueKey) && !std::isfinite ((double)child.getProperty (paramValueKey)))
            child.removeProperty (paramValueKey, nullptr);
    return copy;
}

// The blob's XML without text elements: a ValueTree has no place for them.
juce::ValueTree treeFromXml (const juce::XmlElement& xml)
{
    std::function<void (juce::XmlElement&)> dropText = [&dropText] (juce::XmlElement& e)
    {
        for (int i = e.getNumChildElements(); --i >= 0;)
        {
            auto* child = e.getChildElement (i);
            if (child->isTextElement())
                e.removeChildElement (child, true);
            else
                dropText (*child);
        }
    };
    juce::XmlElement copy (xml);
    dropText (copy);
    return juce::ValueTree::fromXml (copy);
}

void setStoredValue (juce::ValueTree& parameters, const juce::String& id, float value)
{
    for (auto child : parameters)
        if (child.getProperty (paramIdKey).toString() == id)
            child.setProperty (paramValueKey, value, nullptr);
}
} // namespace

juce::ValueTree ProductProcessor::liveCopy()
{
    return pendingLive.isValid() ? pendingLive.createCopy() : parameters.copyState();
}

void ProductProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    SavedState saved;
    {
        const juce::ScopedLock sl (slotLock);
        saved.usingB = usingB.load();
        saved.program = currentProgram.load();
        saved.live = liveCopy();
        saved.storedA = slotA.createCopy();
        saved.storedB = slotB.createCopy();
    }
    saved.shown = sharedName.get();

    const auto root = writeState (saved);
    if (auto xml = root.createXml())
    {
        writeExtraXml (*xml);
        copyXmlToBinary (*xml, destData);
    }
}

void ProductProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = getXmlFromBinary (data, sizeInBytes);
    if (xml == nullptr)
        return;

    auto restored = readState (treeFromXml (*xml));
    if (!restored.has_value() || !restored->live.hasType (parameters.state.getType()))
        return;

    const auto live = withoutNonFiniteValues (restored->live);
    int generation = 0;
    {
        const juce::ScopedLock sl (slotLock);
        if (restored->slotsFollowLive)
        {
            slotA = live.createCopy();
            slotB = live.createCopy();
        }
        if (restored->slotA.isValid() || restored->clearsSlotsNotGiven)
            slotA = withoutNonFiniteValues (restored->slotA);
        if (restored->slotB.isValid() || restored->clearsSlotsNotGiven)
            slotB = withoutNonFiniteValues (restored->slotB);
        if (restored->adjustSlots)
            for (auto* slot : { &slotA, &slotB })
                if (slot->isValid())
                    restored->adjustSlots (*slot);
        if (restored->usingB.has_value())
            usingB.store (*restored->usingB);
        if (restored->program.has_value())
            currentProgram.store (juce::jlimit (0, getNumPrograms() - 1, *restored->program));
        if (restored->shown.has_value())
            sharedName.restore (*restored->shown);
        generation = beginApply (live);
    }

    applyLiveState (live, {}, generation, restored->slotsFollowLive);
    restoreExtraXml (*xml);
}

void ProductProcessor::selectSlot (bool useB)
{
    makeSlotLive (useB, true);
}

void ProductProcessor::recallSlot (bool fromB)
{
    makeSlotLive (fromB, false);
}

void ProductProcessor::makeSlotLive (bool useB, bool storeLeft)
{
    juce::ValueTree live;
    KeptValues kept;
    int generation = 0;
    {
        const juce::ScopedLock sl (slotLock);
        if (storeLeft && useB == usingB.load())
            return;

        for (int i = 0; i < table.size(); ++i)
            if (keepsCurrentValue (i))
                if (auto* parameter = parameters.getParameter (table.id (i)))
                    kept.push_back ({ i, parameter->getNormalisableRange().snapToLegalValue (values.load (i)) });

        if (storeLeft)
        {
            auto left = liveCopy();
            if (slotsKeepProgram())
                left.setProperty (programKey, currentProgram.load(), nullptr);
            (usingB.load() ? slotB : slotA) = left;
        }
        usingB.store (useB);
        auto& target = useB ? slotB : slotA;
        if (!target.isValid())
            target = liveCopy();
        live = target.createCopy();
        if (slotsKeepProgram())
            currentProgram.store (juce::jlimit (0, getNumPrograms() - 1, (int)live.getProperty (programKey, 0)));

        // A slot that holds no parameter tree (a damaged blob kept as it was)
        // changes only which slot is live: it never becomes the tree's state.
        if (!live.hasType (parameters.state.getType()))
            return;

        auto published = live.createCopy();
        for (const auto& [index, value] : kept)
            setStoredValue (published, table.id (index), value);
        generation = beginApply (published);
    }

    applyLiveState (live, std::move (kept), generation, false);
}

void ProductProcessor::storeSlot (bool toB)
{
    const juce::ScopedLock sl (slotLock);
    auto copy = liveCopy();
    if (slotsKeepProgram())
        copy.setProperty (programKey, currentProgram.load(), nullptr);
    (toB ? slotB : slotA) = copy;
}

void ProductProcessor::copyActiveSlotToOther()
{
    const juce::ScopedLock sl (slotLock); // re-entered by storeSlot: usingB cannot change in between
    storeSlot (!usingB.load());
}

int ProductProcessor::beginApply (const juce::ValueTree& live)
{
    pendingLive = live.createCopy();
    ++appliesInFlight;
    return ++applyGeneration;
}

void ProductProcessor::applyLiveState (juce::ValueTree live, KeptValues kept, int generation, bool refreshSlots)
{
    for (;;)
    {
        stateApplying();
        parameters.replaceState (live.createCopy());
        setEveryParameterToItsStoredValue();

        // Kept parameters get their value back as an ordinary host change.
        for (const auto& [index, value] : kept)
            setParameterValue (index, value);

        stateApplied();

        const juce::ScopedLock sl (slotLock);
        if (generation == applyGeneration)
        {
            if (refreshSlots && appliesInFlight == 1)
            {
                slotA = parameters.copyState();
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
        kept.clear(); // already folded into the published state
        refreshSlots = false;
    }
}

// The tree only signals values that differ from what it held, while a host
// may have moved a parameter's normalised value without changing the real
// value the tree keeps (a switch set to 0.27 still reads off). Every
// parameter is brought to exactly the value the restored tree gives it.
void ProductProcessor::setEveryParameterToItsStoredValue()
{
    for (int i = 0; i < table.size(); ++i)
        if (auto* parameter = parameters.getParameter (table.id (i)))
        {
            // Values that differ by rounding alone are left as they are.
            const float expected = parameter->convertTo0to1 (values.load (i));
            if (std::abs (parameter->getValue() - expected) > 1.0e-6f)
                parameter->setValueNotifyingHost (expected);
        }
}
} // namespace talvane
