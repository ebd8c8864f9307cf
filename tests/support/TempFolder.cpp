/*
 * Creates uniquely named temp folders; the two classes tie one to a scope, the second also
 * pointing XDG_CONFIG_HOME at it.
 */
#include "tests/support/TempFolder.h"

#include <cstdlib>
#include <stdexcept>
#include <stdlib.h>

namespace talvane::test
{
juce::File makeUniqueTempFolder (const char* prefix)
{
    auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory)
                       .getChildFile (juce::String (prefix) + "-XXXXXX")
                       .getFullPathName()
                       .toStdString();
    // mkdtemp overwrites the X's in place, so the pattern must be writable and then holds the real
    // path.
    if (::mkdtemp (pattern.data()) == nullptr)
        throw std::runtime_error ("cannot create a temporary folder");
    return juce::File (pattern);
}

TempFolder::TempFolder() : folder (makeUniqueTempFolder ("talvane-test")) {}

TempFolder::~TempFolder()
{
    folder.deleteRecursively();
}

ScopedAppDataFolder::ScopedAppDataFolder()
{
    if (const char* v = std::getenv ("XDG_CONFIG_HOME"))
        previous = v;
    ::setenv ("XDG_CONFIG_HOME", temp.get().getFullPathName().toRawUTF8(), 1);
}

// This body runs before temp is destroyed, so the variable stops naming the folder before its
// deletion.
ScopedAppDataFolder::~ScopedAppDataFolder()
{
    ::setenv ("XDG_CONFIG_HOME", previous.toRawUTF8(), 1);
}
} // namespace talvane::test
