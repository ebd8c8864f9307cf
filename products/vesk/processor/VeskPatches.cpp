/*
 * Applies a preset element, the Init sound or a user preset file to the processor. A preset is
 * layered on a full reset, so whatever it leaves out has its default value, and its children take
 * effect in document order. Parameters go through the host-notifying path, while routes and tables
 * go through the setters that also update the state tree. A user file instead replaces the whole
 * saved state and then takes its name from the file.
 */
#include "products/vesk/processor/VeskAudioProcessor.h"

#include <cmath>

// Patches: a preset element applied on top of the reset patch state, the
// Init sound, the remembered oscillator tables and user preset files.

namespace
{
const juce::Identifier kPatchName{ "patchName" };
const juce::Identifier kPatchPack{ "patchPack" };

// True when absent; else the first non-blank character is 1, t or y.
bool readBipolar (const juce::XmlElement& route)
{
    if (!route.hasAttribute ("bipolar"))
        return true;
    // A present but blank attribute counts as false: " Yes" gives true, "false" and "" give false.
    const auto text = route.getStringAttribute ("bipolar").trimStart();
    return text.isNotEmpty() && juce::String ("1tTyY").containsChar (text[0]);
}

juce::Identifier macroProperty (int number)
{
    return juce::Identifier ("macroName" + juce::String (number));
}
} // namespace

void VeskAudioProcessor::loadPatch (const juce::XmlElement& preset, const juce::String& pack)
{
    resetPatchState();

    // Writes a plain value through the parameter's own range, telling the host.
    const auto setPlain = [this] (const juce::String& id, double value)
    {
        // An id without a parameter is skipped, so a preset may name parameters that do not exist
        // here.
        if (auto* parameter = parameters.getParameter (id))
            parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float)value));
    };

    // While this is set, setRoute changes the tree without compiling it. The flag is cleared after
    // the loop and one publishRoutes call covers all the routes.
    holdRoutePublication = true;
    for (const auto* child : preset.getChildIterator())
    {
        const auto tag = child->getTagName();
        if (tag.equalsIgnoreCase ("P"))
        {
            // A missing value reads as 0 and is applied; NaN and infinity are dropped before they
            // reach the parameter.
            const double value = child->getDoubleAttribute ("v");
            if (std::isfinite (value))
                setPlain (child->getStringAttribute ("id"), value);
        }
        else if (tag.equalsIgnoreCase ("R"))
        {
            // Route slots count from 0 but depth parameters from 1, so slot 3 writes "mod4Depth".
            // A missing slot attribute means slot 0.
            const int slot = child->getIntAttribute ("slot");
            const double depth = child->getDoubleAttribute ("depth");
            setRoute (slot, child->getStringAttribute ("src"), child->getStringAttribute ("dst"),
                      (float)child->getDoubleAttribute ("curve"), readBipolar (*child));
            // The depth is written even when the route itself was refused.
            if (std::isfinite (depth))
                setPlain ("mod" + juce::String (slot + 1) + "Depth", depth);
        }
        else if (tag.equalsIgnoreCase ("T"))
        {
            // Table slots count from 1, so a missing slot reads as 0 and is ignored by the setter.
            setOscillatorTable (child->getIntAttribute ("slot"), child->getStringAttribute ("table"));
        }
    }
    holdRoutePublication = false;
    publishRoutes();

    auto& state = parameters.state;
    // The reset kept the old macro names. With a pack, an unnamed macro loses its old name;
    // without one it keeps it.
    for (int number = 1; number <= 4; ++number)
    {
        const auto name = preset.getStringAttribute ("macroName" + juce::String (number));
        if (name.isNotEmpty())
            state.setProperty (macroProperty (number), name, nullptr);
        else if (pack.isNotEmpty())
            state.removeProperty (macroProperty (number), nullptr);
    }

    // The default covers an absent attribute; the later test covers one that is blank after
    // trimming.
    auto name = preset.getStringAttribute ("presetName", "Init").trim();
    state.setProperty (kPatchName, name.isEmpty() ? juce::String ("Init") : name, nullptr);
    if (pack.isNotEmpty())
        state.setProperty (kPatchPack, pack, nullptr);
    else
        state.removeProperty (kPatchPack, nullptr);
}

void VeskAudioProcessor::resetToInit()
{
    resetPatchState();
    auto& state = parameters.state;
    for (int number = 1; number <= 4; ++number)
        state.removeProperty (macroProperty (number), nullptr);
    state.setProperty (kPatchName, "Init", nullptr);
    state.removeProperty (kPatchPack, nullptr);
}

// Stores the name as well as setting the engine, so that a later applyOscillatorTables picks the
// same table.
void VeskAudioProcessor::setOscillatorTable (int oscillator, const juce::String& tableName)
{
    if (oscillator < 1 || oscillator > vesk::numOscillators)
        return;
    parameters.state.setProperty ("osc" + juce::String (oscillator) + "Table", tableName, nullptr);
    engine.setOscillatorTable (oscillator, tableName);
}

bool VeskAudioProcessor::loadUserPresetFile (const juce::File& file)
{
    const auto xml = juce::XmlDocument::parse (file);
    // Refused before anything is touched, so a wrong or unreadable file leaves the current patch
    // intact.
    if (xml == nullptr || !xml->getTagName().equalsIgnoreCase ("VESK"))
        return false;

    juce::MemoryBlock blob;
    // Packing the XML in JUCE's binary form lets the file take the same path as a state handed
    // over by the host.
    copyXmlToBinary (*xml, blob);
    setStateInformation (blob.getData(), (int)blob.getSize());

    // The file's name is the preset's identity: "Warm.old.veskpreset" is "Warm.old".
    const auto fileName = file.getFileName();
    const int dot = fileName.lastIndexOfChar ('.');
    // A dot at position 0 is not an extension, so ".veskpreset" keeps its full name.
    const auto name = dot > 0 ? fileName.substring (0, dot) : fileName;
    // Has to follow the restore, which can bring in a patchName of its own.
    parameters.state.setProperty (kPatchName, name, nullptr);
    parameters.state.removeProperty (kPatchPack, nullptr);
    return true;
}
