/*
 * Checks environment lookup, the settings folder and the file create, write and rename calls
 * against real variables and real files. The file tests each work in a temporary folder of their
 * own.
 */
#include "shared/platform/Platform.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

using namespace talvane;

TEST (Platform, EnvironmentVariablePresentEmptyAndAbsent)
{
    ::setenv ("TALVANE_PLATFORM_TEST", "", 1);
    // A variable set to "" still has a value; only an unset one gives none. The ASSERT guards the
    // dereference below.
    ASSERT_TRUE (platform::getEnvironmentVariable ("TALVANE_PLATFORM_TEST").has_value());
    EXPECT_EQ (*platform::getEnvironmentVariable ("TALVANE_PLATFORM_TEST"), "");
    ::unsetenv ("TALVANE_PLATFORM_TEST");
    EXPECT_FALSE (platform::getEnvironmentVariable ("TALVANE_PLATFORM_TEST").has_value());
}

TEST (Platform, AppDataFolderFollowsXdgConfigHome)
{
    test::ScopedAppDataFolder appData;
    EXPECT_EQ (platform::userApplicationDataFolder(), appData.get());
}

TEST (Platform, ExclusiveCreateRefusesExistingFile)
{
    test::TempFolder dir;
    const auto f = dir / "a.txt";
    const int fd = platform::createExclusive (f);
    ASSERT_GE (fd, 0);
    EXPECT_TRUE (platform::writeSyncAndClose (fd, "abc", 3));
    EXPECT_EQ (f.loadFileAsString(), "abc");
    EXPECT_EQ (platform::createExclusive (f), -1);
}

TEST (Platform, RenameReplacingAndNoReplace)
{
    test::TempFolder dir;
    const auto a = dir / "a", b = dir / "b", c = dir / "c";
    a.replaceWithText ("A");
    b.replaceWithText ("B");
    c.replaceWithText ("C");

    // The steps build on each other: the refused rename leaves a and b alone, the replacing one
    // then frees the name a, and only so can c take it.
    EXPECT_FALSE (platform::renameNoReplace (a, b));
    EXPECT_EQ (b.loadFileAsString(), "B");
    EXPECT_TRUE (a.existsAsFile());

    EXPECT_TRUE (platform::renameReplacing (a, b));
    EXPECT_EQ (b.loadFileAsString(), "A");
    EXPECT_FALSE (a.exists());

    EXPECT_TRUE (platform::renameNoReplace (c, a));
    EXPECT_EQ (a.loadFileAsString(), "C");
    EXPECT_FALSE (c.exists());
}
