#include "tests/support/TempFolder.h"

#include <cstdlib>

namespace talvane::test
{
TempFolder::TempFolder()
    : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                  .getNonexistentChildFile ("talvane-test", {}, false))
{
    folder.createDirectory();
}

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

ScopedAppDataFolder::~ScopedAppDataFolder()
{
    ::setenv ("XDG_CONFIG_HOME", previous.toRawUTF8(), 1);
}
} // namespace talvane::test
