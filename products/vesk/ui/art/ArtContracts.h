#pragma once

#include "products/vesk/ui/art/ArtStore.h"

// The contract files of the artwork folder: JSON objects, one per image name,
// either at the root or under "assets".
namespace vesk::ui::art
{
// Names starting with "contracts" (case kept) and ending with ".json" (any case).
bool isContractFile (const juce::String& fileName);

// One image's contract from its JSON object; members the table does not
// name, or of the wrong kind, leave the defaults.
Contract parseContract (const juce::var& object);

// Adds every contract of one file's text, replacing earlier ones of the same
// name whole. Text that is not a JSON object adds nothing.
void mergeContracts (const juce::String& jsonText, std::map<juce::String, Contract>& contracts);
} // namespace vesk::ui::art
