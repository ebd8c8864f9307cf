#include "tests/host/Deliverables.h"

namespace talvane::test
{
juce::Array<juce::File> deliverableFiles (const juce::File& list, const juce::String& kind)
{
    juce::StringArray lines;
    list.readLines (lines);

    juce::Array<juce::File> files;
    for (const auto& line : lines)
        if (line.upToFirstOccurrenceOf ("\t", false, false) == kind)
            files.add (juce::File (line.fromFirstOccurrenceOf ("\t", false, false)));
    return files;
}
} // namespace talvane::test
