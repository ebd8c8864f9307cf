#include "tests/support/TempFolder.h"
#include "tests/support/XErrors.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>

// Every test process gets its own application-data folder, so no test reads
// or writes the real user's settings or presets.
int main (int argc, char** argv)
{
    const auto appData = talvane::test::makeUniqueTempFolder ("talvane-appdata");
    ::setenv ("XDG_CONFIG_HOME", appData.getFullPathName().toRawUTF8(), 1);

    talvane::test::tolerateXErrors();

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        ::testing::InitGoogleTest (&argc, argv);
        result = RUN_ALL_TESTS();
    }
    appData.deleteRecursively();
    return result;
}
