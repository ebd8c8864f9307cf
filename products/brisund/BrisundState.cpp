#include "products/brisund/MultibandCompressAudioProcessor.h"
#include "shared/services/presets/ShownPresetState.h"

// The blob's root "VANTOR4_MBC_STATE" carries dspVersion, linkAll, usingB and
// the shown preset; its children are the live parameters, then "SLOT_A" and
// "SLOT_B", each wrapping one parameter tree. Restore also reads a bare
// parameter tree and the older "VANTOR4_PLUGIN_STATE" with its band IDs of
// the form threshB3. A slot the blob does not carry becomes a copy of the
// restored parameters, never what the previous session held.

namespace
{
const juce::Identifier stateType{ "VANTOR4_MBC_STATE" };
const juce::Identifier legacyStateType{ "VANTOR4_PLUGIN_STATE" };
const juce::Identifier parametersType{ "PARAMETERS" };
const juce::Identifier legacyParametersType{ "PARAMS" };
const juce::Identifier paramType{ "PARAM" };
const juce::Identifier slotAType{ "SLOT_A" };
const juce::Identifier slotBType{ "SLOT_B" };
const juce::Identifier currentStateType{ "currentState" };
const juce::Identifier dspVersionKey{ "dspVersion" };
const juce::Identifier linkAllKey{ "linkAll" };
const juce::Identifier usingBKey{ "usingB" };
const juce::Identifier legacyLinkAllKey{ "linkAllEnabled" };
const juce::Identifier legacyActiveStateKey{ "activeState" };
const juce::Identifier idKey{ "id" };

struct LegacyPrefix
{
    const char* prefix;
    const char* suffix;
};

constexpr LegacyPrefix kLegacyPrefixes[] = {
    { "threshB", "thresh" }, { "ratioB", "ratio" }, { "attackB", "attack" }, { "releaseB", "release" },
    { "makeupB", "makeup" }, { "soloB", "solo" },   { "muteB", "mute" },     { "bandOn", "on" },
};

// The band number of a legacy ID after its prefix: digits 1 to 6 only (an
// empty rest counts as such), read as one number that must lie in 1..6.
int legacyBandNumber (const juce::String& id, const juce::String& prefix)
{
    if (!id.startsWith (prefix))
        return 0;
    const auto rest = id.substring (prefix.length());
    if (!rest.containsOnly ("123456"))
        return 0;
    return id.getTrailingIntValue();
}

// Renames PARAM children that carry band IDs of the older scheme.
void migrateLegacyParamIds (juce::ValueTree& tree)
{
    for (auto child : tree)
    {
        if (!child.hasType (paramType))
            continue;

        const auto id = child.getProperty (idKey).toString();
        for (const auto& legacy : kLegacyPrefixes)
        {
            const int number = legacyBandNumber (id, legacy.prefix);
            if (number >= 1 && number <= brisund::numBands)
            {
                child.setProperty (idKey, brisund::bandParamId (number - 1, legacy.suffix), nullptr);
                break;
            }
        }
    }
}

juce::ValueTree migratedCopy (const juce::ValueTree& tree)
{
    auto copy = tree.createCopy();
    migrateLegacyParamIds (copy);
    return copy;
}

// A slot wrapper's parameter tree; a wrapper that is missing or holds
// anything but a parameter tree gives the restored live parameters.
juce::ValueTree slotOrLive (const juce::ValueTree& root, const juce::Identifier& wrapper, const juce::ValueTree& live)
{
    const auto first = root.getChildWithName (wrapper).getChild (0);
    return first.hasType (parametersType) ? migratedCopy (first) : live;
}

// The legacy form's parameters: a parameter tree, or the same under the
// older type name; anything else gives an invalid tree.
juce::ValueTree legacyParameters (const juce::ValueTree& root)
{
    const auto first = root.getChildWithName (currentStateType).getChild (0);
    if (first.hasType (parametersType))
        return migratedCopy (first);
    if (!first.hasType (legacyParametersType))
        return {};

    juce::ValueTree live (parametersType);
    live.copyPropertiesFrom (first, nullptr);
    for (const auto& child : first)
        live.appendChild (child.createCopy(), nullptr);
    migrateLegacyParamIds (live);
    return live;
}
} // namespace

juce::ValueTree MultibandCompressAudioProcessor::writeState (const SavedState& saved) const
{
    juce::ValueTree root (stateType);
    root.setProperty (dspVersionKey, dspVersion.load(), nullptr);
    root.setProperty (linkAllKey, linkAll.load(), nullptr);
    root.setProperty (usingBKey, saved.usingB, nullptr);
    talvane::presets::writeShownPreset (root, saved.shown);

    // The live slot is the live tree itself: each child gets its own copy.
    root.appendChild (saved.live.createCopy(), nullptr);
    juce::ValueTree wrapperA (slotAType), wrapperB (slotBType);
    wrapperA.appendChild (saved.slotA().createCopy(), nullptr);
    wrapperB.appendChild (saved.slotB().createCopy(), nullptr);
    root.appendChild (wrapperA, nullptr);
    root.appendChild (wrapperB, nullptr);
    return root;
}

std::optional<talvane::ProductProcessor::RestoredState>
MultibandCompressAudioProcessor::readState (const juce::ValueTree& root)
{
    RestoredState restored;

    if (root.hasType (stateType))
    {
        const auto live = root.getChildWithName (parametersType);
        if (!live.isValid())
            return std::nullopt;

        restored.live = migratedCopy (live);
        restored.slotA = slotOrLive (root, slotAType, restored.live);
        restored.slotB = slotOrLive (root, slotBType, restored.live);
        restored.usingB = (bool)root.getProperty (usingBKey, false);
        restored.shown = talvane::presets::readShownPreset (root);
        dspVersion.store (juce::jlimit (1, 2, (int)root.getProperty (dspVersionKey, 1)));
        linkAll.store ((bool)root.getProperty (linkAllKey, false));
        return restored;
    }

    if (root.hasType (parametersType))
    {
        restored.live = migratedCopy (root);
        restored.slotsFollowLive = true;
        restored.shown = talvane::presets::SharedName::Snapshot{};
        dspVersion.store (1);
        return restored;
    }

    if (root.hasType (legacyStateType))
    {
        restored.live = legacyParameters (root);
        if (!restored.live.isValid())
            return std::nullopt;

        restored.slotsFollowLive = true;
        restored.usingB = root.getProperty (legacyActiveStateKey, "A").toString() == "B";
        restored.shown = talvane::presets::SharedName::Snapshot{};
        dspVersion.store (1);
        linkAll.store ((bool)root.getProperty (legacyLinkAllKey, false));
        return restored;
    }

    return std::nullopt;
}

talvane::presets::Adapter MultibandCompressAudioProcessor::makeUserPresetAdapter()
{
    auto adapter = userPresetAdapter();
    adapter.beforeLoad = [this] { beginPresetApply(); };
    adapter.afterLoad = [this] { endPresetApply(); };
    return adapter;
}
