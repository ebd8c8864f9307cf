#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

namespace talvane::test
{
// A symbol a shared object offers to other modules of the process.
struct DynamicSymbol
{
    std::string name;
    bool gnuUnique = false; // merged across modules by the loader; pins the module
};

// The symbols a 64-bit ELF shared object defines in its dynamic symbol table
// (what other modules and the loader can see). False with `error` set when
// the file is not such an object or is damaged.
bool readDefinedDynamicSymbols (const juce::File& file, std::vector<DynamicSymbol>& symbols, juce::String& error);
} // namespace talvane::test
