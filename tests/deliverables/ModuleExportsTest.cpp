/*
 * Checks what built modules export, using `readDefinedDynamicSymbols`. The first test proves the
 * reader on a fixture with a known export and a known GNU-unique object, and on files it must
 * refuse. That gives weight to the second, which requires each listed VST3 module to export
 * exactly three entry points and no unique object.
 */
#include "tests/deliverables/DynamicSymbols.h"
#include "tests/host/Deliverables.h"

#include <gtest/gtest.h>

#include <cxxabi.h>

#include <cstdlib>
#include <set>

using namespace talvane::test;

namespace
{
// Gives the demangled C++ name for messages, or the name unchanged when it can't be demangled.
// `__cxa_demangle` allocates its result with malloc, hence the `free`, which does nothing on null.
std::string readable (const std::string& name)
{
    int status = 0;
    char* demangled = abi::__cxa_demangle (name.c_str(), nullptr, nullptr, &status);
    std::string result = status == 0 ? demangled : name;
    std::free (demangled);
    return result;
}

// The result points into `symbols`, so it holds only until that vector is changed; null means the
// name is absent.
const DynamicSymbol* find (const std::vector<DynamicSymbol>& symbols, const std::string& name)
{
    for (const auto& symbol : symbols)
        if (symbol.name == name)
            return &symbol;
    return nullptr;
}
} // namespace

TEST (ModuleExports, TheCheckSeesExportsAndUniqueObjects)
{
    std::vector<DynamicSymbol> symbols;
    juce::String error;
    ASSERT_TRUE (readDefinedDynamicSymbols (juce::File (TALVANE_EXPORT_FIXTURE), symbols, error)) << error;

    const auto* entry = find (symbols, "fixtureEntry");
    ASSERT_NE (entry, nullptr);
    EXPECT_FALSE (entry->gnuUnique);
    // This is the mangled name of the static `calls` inside the inline function `countCalls`.
    const auto* counter = find (symbols, "_ZZ10countCallsvE5calls");
    ASSERT_NE (counter, nullptr);
    EXPECT_TRUE (counter->gnuUnique);
    EXPECT_EQ (find (symbols, "malloc"), nullptr) << "imports are not exports";

    // Files that are no shared object, or only part of one, are refused.
    juce::MemoryBlock head;
    ASSERT_TRUE (juce::File (TALVANE_EXPORT_FIXTURE).loadFileAsData (head));
    // 256 bytes still hold the whole 64-byte ELF header, so this file passes the header checks and
    // is refused later, when its sections can't be read.
    head.setSize (256);
    const auto truncated = juce::File::createTempFile (".so");
    ASSERT_TRUE (truncated.replaceWithData (head.getData(), head.getSize()));
    for (const auto& file : { juce::File (TALVANE_DELIVERABLES_LIST), truncated, juce::File() })
    {
        EXPECT_FALSE (readDefinedDynamicSymbols (file, symbols, error)) << file.getFullPathName();
        EXPECT_TRUE (symbols.empty());
        EXPECT_FALSE (error.isEmpty());
    }
    truncated.deleteFile();
}

// Modules a host loads into one process must not see each other: each VST3
// module offers the host its entry points and nothing the loader could bind
// or merge across modules.
TEST (ModuleExports, EveryVst3ModuleExportsOnlyItsEntryPoints)
{
    const auto modules = deliverableFiles (juce::File (TALVANE_DELIVERABLES_LIST), "vst3");
    // With an empty list the loop below would check nothing and the test would pass.
    ASSERT_FALSE (modules.isEmpty()) << TALVANE_DELIVERABLES_LIST;

    const std::set<std::string> entryPoints{ "GetPluginFactory", "ModuleEntry", "ModuleExit" };
    for (const auto& module : modules)
    {
        SCOPED_TRACE (module.getFullPathName());
        std::vector<DynamicSymbol> symbols;
        juce::String error;
        ASSERT_TRUE (readDefinedDynamicSymbols (module, symbols, error)) << error;

        std::set<std::string> exported;
        for (const auto& symbol : symbols)
        {
            EXPECT_FALSE (symbol.gnuUnique) << "GNU-unique object " << readable (symbol.name);
            EXPECT_EQ (entryPoints.count (symbol.name), 1u) << "exports " << readable (symbol.name);
            exported.insert (symbol.name);
        }
        // The loop catches extra exports; comparing the sets also catches a missing entry point.
        EXPECT_EQ (exported, entryPoints);
    }
}
