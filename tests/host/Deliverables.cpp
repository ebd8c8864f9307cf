/*
 * Reads the list line by line and keeps the paths whose first field equals the wanted kind,
 * repeats included.
 */
#include "tests/host/Deliverables.h"

namespace talvane::test
{
juce::Array<juce::File> deliverableFiles (const juce::File& list, const juce::String& kind)
{
    juce::StringArray lines;
    list.readLines (lines);

    juce::Array<juce::File> files;
    for (const auto& line : lines)
    {
        const auto fields = juce::StringArray::fromTokens (line, "\t", {});
        // Blank and one-field lines are skipped, so fields[1] exists.
        if (fields.size() >= 2 && fields[0] == kind)
            files.add (juce::File (fields[1]));
    }
    return files;
}
} // namespace talvane::test
