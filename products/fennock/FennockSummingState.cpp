/*
 * Saves the instance to a ValueTree and restores it. The two directions work differently:
 * writeState puts everything in one tree, while readState applies the identity to this instance at
 * once and returns parameters, A/B slots and shown preset in a RestoredState. Identity values go
 * through the same setters the editor-facing code has, or straight to the registry or own record.
 * Missing attributes fall back to a default or leave the current value alone.
 */
#include "products/fennock/FennockSummingAudioProcessor.h"

#include <cinttypes>
#include <cstdio>

// The blob's root "FennockSummingState" carries the instance's identity (mode,
// group, user label, variation row, SPACE seed, lane order) and the shown
// preset as attributes, the live parameters as its first child and, once the
// other A/B slot holds settings, "AB_OTHER" with "usingB" and that slot.

namespace group = fennock::group;

namespace
{
// These names are the saved format. Changing one means that state saved earlier is no longer found
// under it.
const juce::Identifier stateType{ "FennockSummingState" };
const juce::Identifier modeKey{ "mode" };
const juce::Identifier groupKey{ "group" };
const juce::Identifier labelKey{ "label" };
const juce::Identifier varSlotKey{ "varSlot" };
const juce::Identifier spaceSeedKey{ "spaceSeed" };
const juce::Identifier laneOrderKey{ "laneOrder" };
const juce::Identifier shownPresetKey{ "tqlvShownPreset" };
const juce::Identifier shownUserPresetKey{ "tqlvShownUserPreset" };
const juce::Identifier otherSlotType{ "AB_OTHER" };
const juce::Identifier usingBKey{ "usingB" };

juce::String hexText (std::uint64_t value)
{
    // Room for the 16 digits of a full 64-bit value and the terminator.
    char text[24];
    std::snprintf (text, sizeof (text), "%" PRIx64, value);
    return text;
}

// Hex digits in order, anything else skipped; more than 16 digits keep the low 64 bits.
std::uint64_t parseHex (const juce::String& text)
{
    std::uint64_t value = 0;
    for (auto c : text)
    {
        const int digit = juce::CharacterFunctions::getHexDigitValue (c);
        // Each digit moves the earlier ones up four bits: "1f" gives 1, then 16 + 15 = 31.
        if (digit >= 0)
            value = (value << 4) | (std::uint64_t)digit;
    }
    return value;
}
} // namespace

juce::ValueTree FennockSummingAudioProcessor::writeState (const SavedState& saved) const
{
    const auto& rec = record();

    juce::ValueTree root (stateType);
    root.setProperty (modeKey, currentMode() == group::busMode ? "bus" : "channel", nullptr);
    root.setProperty (groupKey, getGroup(), nullptr);
    root.setProperty (labelKey, getLabel(), nullptr);
    root.setProperty (varSlotKey, (int)rec.varSlot.load(), nullptr);
    root.setProperty (spaceSeedKey, hexText (spaceSeed()), nullptr);
    // Written as decimal text, which restoreIdentity reads back as a 64-bit number.
    root.setProperty (laneOrderKey, juce::String ((juce::int64)rec.serial.load()), nullptr);
    if (saved.shown.factoryIndex >= 0)
        root.setProperty (shownPresetKey, saved.shown.factoryIndex, nullptr);
    if (saved.shown.userName.isNotEmpty())
        root.setProperty (shownUserPresetKey, saved.shown.userName, nullptr);

    // A tree can have just one parent, so a copy goes in and the caller's tree stays where it is.
    root.appendChild (saved.live.createCopy(), nullptr);

    // The live settings belong to the selected slot, so the one to store is the opposite: A while
    // B is in use.
    const auto other = saved.usingB ? saved.storedA : saved.storedB;
    if (other.isValid())
    {
        juce::ValueTree otherElement (otherSlotType);
        otherElement.setProperty (usingBKey, saved.usingB, nullptr);
        otherElement.appendChild (other.createCopy(), nullptr);
        root.appendChild (otherElement, nullptr);
    }
    return root;
}

std::optional<talvane::ProductProcessor::RestoredState>
FennockSummingAudioProcessor::readState (const juce::ValueTree& root)
{
    // A tree of another type is refused before anything in the instance has changed.
    if (!root.hasType (stateType))
        return std::nullopt;

    restoreIdentity (root);

    RestoredState restored;
    // Without a parameter child the parameters keep their values.
    const auto stored = root.getChildWithName (parameters.state.getType());
    restored.live = stored.isValid() ? stored : parameters.copyState();

    // The other slot as saved; a blob without one empties both and selects A.
    restored.clearsSlotsNotGiven = true;
    const auto otherSlot = root.getChildWithName (otherSlotType);
    if (otherSlot.isValid() && otherSlot.getNumChildren() > 0)
    {
        // Mirrors writeState: usingB true means B was live, so the stored child is slot A.
        const bool b = otherSlot.getProperty (usingBKey, false);
        (b ? restored.slotA : restored.slotB) = otherSlot.getChild (0).createCopy();
        restored.usingB = b;
    }
    else
    {
        restored.usingB = false;
    }

    talvane::presets::SharedName::Snapshot shown;
    // -1 stands for no factory preset. A missing attribute gives it, and any lower number is
    // raised to it.
    shown.factoryIndex = root.hasProperty (shownPresetKey) ? std::max (-1, (int)root.getProperty (shownPresetKey)) : -1;
    shown.userName = root.getProperty (shownUserPresetKey).toString();
    restored.shown = shown;
    return restored;
}

void FennockSummingAudioProcessor::restoreIdentity (const juce::ValueTree& root)
{
    // A missing or unknown mode text restores as a channel.
    setMode (root.getProperty (modeKey, "channel").toString() == "bus" ? group::busMode : group::channelMode);
    setGroup ((int)root.getProperty (groupKey, 1));

    {
        // The block ends before publishLabel, which takes this lock itself and then calls the
        // registry.
        const juce::ScopedLock sl (labelLock);
        userLabel = root.getProperty (labelKey).toString();
    }
    publishLabel();

    // Without the attribute this is -1 and the row the instance already has is kept. An own record
    // limits the row to the last variation.
    const int row = root.getProperty (varSlotKey, -1);
    if (row >= 0)
    {
        if (slot < 0)
            ownSlot.varSlot.store (std::min (row, group::kNumVariations - 1));
        else
            registry.restoreVarSlot (slot, row);
    }

    const auto seedText = root.getProperty (spaceSeedKey).toString();
    // State without a seed keeps the one from the constructor.
    if (seedText.isNotEmpty())
        seed.store (parseHex (seedText));

    const auto laneText = root.getProperty (laneOrderKey).toString();
    if (laneText.isNotEmpty())
    {
        const auto lane = (std::int64_t)laneText.getLargeIntValue();
        if (slot < 0)
            ownSlot.serial.store (lane);
        else
            registry.restoreLaneOrder (slot, lane);
    }
}

void FennockSummingAudioProcessor::stateApplied()
{
    bumpUi();
}

talvane::presets::Adapter FennockSummingAudioProcessor::makeUserPresetAdapter()
{
    auto adapter = userPresetAdapter();
    // User presets hold the bus settings only.
    for (auto p : { fennock::Param::tone, fennock::Param::mute, fennock::Param::trim, fennock::Param::comp,
                    fennock::Param::bypass })
        adapter.excludedIds.push_back (fennock::paramId (p).toStdString());
    // The callback holds this pointer, so the adapter must not be used after the processor is
    // gone.
    adapter.afterLoad = [this] { bumpUi(); };
    return adapter;
}
