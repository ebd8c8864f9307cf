#pragma once

#include <juce_core/juce_core.h>

#include <ostream>
#include <vector>

namespace talvane::test
{
// One product as the build's deliverables list gives it: its identity and the
// files of its deliverables (a file that was not built is empty).
struct BuiltProduct
{
    juce::String name, pluginCode, version, category;
    juce::File vst3Binary;
    juce::File standaloneProgram;

    // The bundle folder around the VST3 binary.
    juce::File vst3Bundle() const;

    // The name with everything but letters and digits left out, usable in a
    // test's name ("Cavorn Reverb" -> "CavornReverb").
    std::string testName() const;
};

// Reads a deliverables list (kind TAB file TAB name TAB code TAB version TAB
// category, one row per deliverable) into one entry per product, in list
// order. A row that does not read that way leaves a sentence in `error`.
std::vector<BuiltProduct> readDeliverables (const juce::String& text, juce::String& error);

// The list this build wrote, read once. `error` tells why it is empty.
const std::vector<BuiltProduct>& builtProducts();
const juce::String& builtProductsError();

// gtest prints a parameter with this.
void PrintTo (const BuiltProduct& product, std::ostream* os);
} // namespace talvane::test
