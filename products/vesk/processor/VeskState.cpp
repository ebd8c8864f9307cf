/*
 * Converts between the processor's live data and its saved form. Parameters and snapshots travel
 * as value trees, while samples and tuning are added to and read from the XML directly. Reading
 * builds a detached result and migrates it by version without touching the engine. Once that
 * result is in the live tree, stateApplied pushes the settings derived from it to the engine.
 */
#include "products/vesk/processor/VeskAudioProcessor.h"

// The saved state: root "VESK" (stateVersion 4, liveSlotIsA) around the live
// parameter tree, the stored snapshots SLOTA and SLOTB, the samples and the
// tuning texts. States of versions 1 to 3 switch on the legacy behaviours of
// their time, in the live tree and in both snapshots.

namespace
{
const juce::Identifier kRoot{ "VESK" };
const juce::Identifier kStateVersion{ "stateVersion" };
const juce::Identifier kLiveSlotIsA{ "liveSlotIsA" };
const juce::Identifier kSlotA{ "SLOTA" }, kSlotB{ "SLOTB" };
const juce::Identifier kSatMixLegacy{ "satMixLegacy" }, kEngineLegacy{ "engineLegacy" },
    kChordGlideLegacy{ "chordGlideLegacy" }, kEngine10Legacy{ "engine10Legacy" };
constexpr int kCurrentStateVersion = 4;

juce::ValueTree storedSlot (const juce::Identifier& name, const juce::ValueTree& slot)
{
    juce::ValueTree holder (name);
    // The copy is needed because a ValueTree can have one parent at a time; adding the snapshot
    // itself would tie it to this holder.
    holder.appendChild (slot.createCopy(), nullptr);
    return holder;
}

juce::ValueTree restoredSlot (const juce::ValueTree& root, const juce::Identifier& name)
{
    const auto holder = root.getChildWithName (name);
    // The result is detached from the root. A missing or empty holder gives an invalid tree, which
    // stands for no snapshot.
    return holder.isValid() && holder.getNumChildren() > 0 ? holder.getChild (0).createCopy() : juce::ValueTree();
}

// JUCE's boolean-attribute rule: true when absent, else by the first non-blank character.
bool readBoolAttribute (const juce::ValueTree& root, const juce::Identifier& name)
{
    if (!root.hasProperty (name))
        return true;
    const auto text = root.getProperty (name).toString().trimStart();
    const auto first = text.isEmpty() ? juce::juce_wchar (0) : text[0];
    return first == '1' || first == 't' || first == 'T' || first == 'y' || first == 'Y';
}

// The legacy switches a state of this version needs.
void migrate (juce::ValueTree& tree, int version)
{
    // The thresholds add up: version 1 sets all four switches, version 2 all but satMixLegacy,
    // version 3 the last two, version 4 none. Switches already in the tree are not cleared.
    if (version <= 1)
        tree.setProperty (kSatMixLegacy, true, nullptr);
    if (version <= 2)
        tree.setProperty (kEngineLegacy, true, nullptr);
    if (version <= 3)
    {
        tree.setProperty (kChordGlideLegacy, true, nullptr);
        tree.setProperty (kEngine10Legacy, true, nullptr);
    }
}
} // namespace

juce::ValueTree VeskAudioProcessor::writeState (const SavedState& saved) const
{
    juce::ValueTree root (kRoot);
    root.setProperty (kStateVersion, kCurrentStateVersion, nullptr);
    // Written as text whose first character readBoolAttribute understands.
    root.setProperty (kLiveSlotIsA, saved.usingB ? "0" : "1", nullptr);
    // Added without a copy, so the live tree passed in must not already belong to a parent.
    root.appendChild (saved.live, nullptr);
    // The snapshots as stored: no operation of the synthesizer switches slots.
    if (saved.storedA.isValid())
        root.appendChild (storedSlot (kSlotA, saved.storedA), nullptr);
    if (saved.storedB.isValid())
        root.appendChild (storedSlot (kSlotB, saved.storedB), nullptr);
    return root;
}

void VeskAudioProcessor::writeExtraXml (juce::XmlElement& root) const
{
    writeSamples (root);

    const auto tuning = engine.tuning.texts();
    // Leaving TUNING out is meaningful: restoreTuning takes its absence as equal temperament.
    if (!tuning.hasTable)
        return;
    auto* element = root.createNewChildElement ("TUNING");
    element->setAttribute ("sclName", tuning.sclName);
    element->setAttribute ("kbmName", tuning.kbmName);
    // Empty texts are left out, and restoreTuning reads a missing child back as an empty string.
    if (tuning.sclText.isNotEmpty())
        element->createNewChildElement ("SCL")->addTextElement (tuning.sclText);
    if (tuning.kbmText.isNotEmpty())
        element->createNewChildElement ("KBM")->addTextElement (tuning.kbmText);
}

std::optional<talvane::ProductProcessor::RestoredState> VeskAudioProcessor::readState (const juce::ValueTree& root)
{
    if (!root.hasType (kRoot))
        return std::nullopt;

    // A root without a version counts as version 1 and so gets every legacy switch. A version
    // above 4 is accepted and migrates nothing.
    const int version = root.hasProperty (kStateVersion) ? (int)root.getProperty (kStateVersion) : 1;
    RestoredState restored;
    // Without a live tree the current one stays (and still migrates).
    const auto live = root.getChildWithName (parameters.state.getType());
    restored.live = live.isValid() ? live.createCopy() : parameters.copyState();
    migrate (restored.live, version);

    // The stored flag names slot A, so it is inverted here; when it is absent, slot A is live.
    restored.usingB = !readBoolAttribute (root, kLiveSlotIsA);
    restored.slotA = restoredSlot (root, kSlotA);
    restored.slotB = restoredSlot (root, kSlotB);
    // The version is captured by value because this function runs after readState has returned.
    restored.adjustSlots = [version] (juce::ValueTree& slot) { migrate (slot, version); };
    return restored;
}

void VeskAudioProcessor::stateApplied()
{
    // The legacy switches go first, since the tables set at the end depend on engine10Legacy. The
    // last call is still needed, as a restore can change table names without changing that switch.
    publishLegacyFlags();
    publishRoutes();
    publishFxOrder();
    applyOscillatorTables();
}

void VeskAudioProcessor::restoreExtraXml (const juce::XmlElement& root)
{
    restoreSamples (root);
    restoreTuning (root);
}

void VeskAudioProcessor::restoreTuning (const juce::XmlElement& root)
{
    const auto* element = root.getChildByName ("TUNING");
    if (element == nullptr)
    {
        // Resets only when a table is loaded, so a state without tuning does not disturb one
        // already equal.
        if (engine.tuning.texts().hasTable)
            engine.tuning.resetToEqual();
        return;
    }

    const auto textOf = [element] (const char* name)
    {
        const auto* child = element->getChildByName (name);
        return child != nullptr ? child->getAllSubText() : juce::String();
    };
    juce::String message;
    // A tuning that fails to load falls back to equal temperament, so the previous patch's scale
    // does not linger.
    if (!engine.tuning.loadScala (textOf ("SCL"), element->getStringAttribute ("sclName"), textOf ("KBM"),
                                  element->getStringAttribute ("kbmName"), message))
        engine.tuning.resetToEqual();
}
