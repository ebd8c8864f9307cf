/*
 * Stores the shown program index and user preset name in a state object, as ValueTree properties
 * or XML attributes, and reads them back. An unset field is removed when writing, so an older
 * value cannot survive in a reused state, and reading then gives the default. makeShownPresetCheck
 * separately hashes the parameter values.
 */
#include "shared/services/presets/ShownPresetState.h"

namespace talvane::presets
{
void writeShownPreset (juce::ValueTree& state, const SharedName::Snapshot& shown)
{
    if (shown.factoryIndex >= 0)
        state.setProperty (kShownPresetKey, shown.factoryIndex, nullptr);
    else
        state.removeProperty (kShownPresetKey, nullptr);

    if (shown.userName.isNotEmpty())
        state.setProperty (kShownUserPresetKey, shown.userName, nullptr);
    else
        state.removeProperty (kShownUserPresetKey, nullptr);
}

void writeShownPreset (juce::XmlElement& state, const SharedName::Snapshot& shown)
{
    if (shown.factoryIndex >= 0)
        state.setAttribute (kShownPresetKey, shown.factoryIndex);
    else
        state.removeAttribute (kShownPresetKey);

    if (shown.userName.isNotEmpty())
        state.setAttribute (kShownUserPresetKey, shown.userName);
    else
        state.removeAttribute (kShownUserPresetKey);
}

// Joins each PARAM child as "id=value;", for example "gain=0.5;", and hashes the text. Child order
// counts: the same values in another order give a different text.
juce::String makeShownPresetCheck (const juce::ValueTree& state)
{
    static const juce::Identifier paramType{ "PARAM" };
    juce::String text;
    for (const auto& child : state)
        if (child.hasType (paramType))
            text << child.getProperty ("id").toString() << "=" << child.getProperty ("value").toString() << ";";

    return juce::String::toHexString (text.hashCode64());
}

SharedName::Snapshot readShownPreset (const juce::ValueTree& state)
{
    SharedName::Snapshot s;
    // Negative stored numbers become -1, the same as no stored index.
    if (state.hasProperty (kShownPresetKey))
        s.factoryIndex = juce::jmax (-1, static_cast<int> (state.getProperty (kShownPresetKey)));
    s.userName = state.getProperty (kShownUserPresetKey).toString();
    return s;
}

SharedName::Snapshot readShownPreset (const juce::XmlElement& state)
{
    SharedName::Snapshot s;
    if (state.hasAttribute (kShownPresetKey))
        s.factoryIndex = juce::jmax (-1, state.getIntAttribute (kShownPresetKey, -1));
    s.userName = state.getStringAttribute (kShownUserPresetKey);
    return s;
}
} // namespace talvane::presets
