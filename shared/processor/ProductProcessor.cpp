/*
 * Provides the processor behaviour that products share: parameter tree, program selection, preset
 * adapter and bus rules. A product supplies its table and identity through Setup and its programs
 * through hooks such as numPrograms and applyProgram. Program values travel as a row of real
 * numbers in table order through applyProgramRow to setParameterValue, which normalises them and
 * notifies the host.
 */
#include "shared/processor/ProductProcessor.h"

#include <cmath>

namespace talvane
{
ProductProcessor::ProductProcessor (const Setup& setup)
    : juce::AudioProcessor (setup.buses), identity (setup.identity), table (setup.table),
      parameters (*this, setup.withUndoManager ? &undoManager : nullptr, "PARAMETERS", setup.table.createLayout()),
      values (parameters, setup.table)
{
    if (!setup.slotsStartEmpty)
    {
        slotA = parameters.copyState();
        // Assigning a ValueTree shares its data, so slot B needs a deep copy to be edited apart
        // from slot A.
        slotB = slotA.createCopy();
    }
}

ProductProcessor::~ProductProcessor() = default;

void ProductProcessor::clearEditHistory()
{
    // replaceState clears the undo manager under the lock the tree's flush holds.
    parameters.replaceState (parameters.copyState());
}

const juce::String ProductProcessor::getName() const
{
    return identity.name;
}

bool ProductProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto in = layouts.getMainInputChannelSet();
    const auto out = layouts.getMainOutputChannelSet();
    const auto monoOrStereo = [] (const juce::AudioChannelSet& set)
    { return set == juce::AudioChannelSet::mono() || set == juce::AudioChannelSet::stereo(); };
    // Allows mono to mono, mono to stereo and stereo to stereo; stereo to mono and disabled main
    // buses are refused.
    return monoOrStereo (in) && monoOrStereo (out) && in.size() <= out.size();
}

//==============================================================================
int ProductProcessor::getNumPrograms()
{
    // Reports at least one program even when the product has none, because hosts may not cope with
    // zero.
    return std::max (1, numPrograms());
}

int ProductProcessor::getCurrentProgram()
{
    return currentProgram.load();
}

void ProductProcessor::setCurrentProgram (int index)
{
    if (index < 0 || index >= getNumPrograms())
        return;
    // Selecting the current program again would overwrite the user's edits, so it does nothing
    // unless the product opts in.
    if (index == currentProgram.load() && !reselectAppliesProgram())
        return;

    // Stored before the values are applied, so code that runs during applyProgram already sees the
    // new index.
    currentProgram.store (index);
    sharedName.selectFactory (index);
    applyProgram (index);
}

const juce::String ProductProcessor::getProgramName (int index)
{
    return programName (index);
}

void ProductProcessor::changeProgramName (int, const juce::String&) {}

//==============================================================================
void ProductProcessor::setParameterValue (int index, float realValue)
{
    if (auto* parameter = parameters.getParameter (table.id (index)))
    {
        const auto& range = parameter->getNormalisableRange();
        // Snaps in real units before normalising: 2.2 on a four-item choice becomes 2, sent as
        // about 0.667.
        parameter->setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue (realValue)));
    }
}

void ProductProcessor::applyProgramRow (const float* row)
{
    // The row must hold table.size() values. A NaN cell means keep, and needs isnan because NaN
    // never compares equal to itself.
    for (int i = 0; i < table.size(); ++i)
        if (!std::isnan (row[i]) && !keepsCurrentValue (i))
            setParameterValue (i, row[i]);
}

presets::Adapter ProductProcessor::userPresetAdapter()
{
    presets::Adapter adapter;
    adapter.processor = this;
    adapter.productCode = identity.pluginCode;
    adapter.productName = identity.name;
    // Captures this, so the adapter must not be used after the processor is gone.
    adapter.keepCurrentValue = [this] (const std::string& parameterId)
    {
        const int index = table.indexOf (juce::String::fromUTF8 (parameterId.c_str()));
        // An ID that is not in the table gives -1 and is reported as not kept.
        return index >= 0 && keepsCurrentValue (index);
    };
    adapter.shownPreset = &sharedName;
    return adapter;
}

double ProductProcessor::hostTempo() const
{
    // The play head, its position and the tempo can each be absent; the caller then gets 0 and
    // must not divide by it.
    if (auto* head = getPlayHead())
        if (const auto position = head->getPosition())
            if (const auto tempo = position->getBpm())
                return *tempo;
    return 0.0;
}
} // namespace talvane
