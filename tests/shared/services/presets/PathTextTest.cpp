/*
 * Checks the text helpers that stand between UTF-8 and wide strings: conversion both ways, joining
 * a child name to a folder path, and reading environment variables. Conversion is all or nothing,
 * so one bad byte or value gives an empty result. The environment test sets real process variables
 * before it reads them back.
 */
#include "shared/services/presets/PathText.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace talvane::detail;

TEST (PathText, Utf8ToWideIsStrict)
{
    struct Case
    {
        std::string utf8;
        bool valid;
        std::wstring wide;
    };
    const Case cases[] = {
        { "", true, L"" },
        { "Warm Hall", true, L"Warm Hall" },
        { "\xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\xb9", true, L"\u00e9\u20ac\U0001f3b9" },
        { "a\xff", false, L"" },
        { "\xe2\x82", false, L"" },
        { "\xed\xa0\x80", false, L"" },
        { "\xc1\xbf", false, L"" },
    };
    for (const auto& c : cases)
    {
        // Starting from stale text shows that refused input empties the output instead of leaving
        // the old value.
        std::wstring out = L"stale";
        EXPECT_EQ (utf8ToWide (c.utf8, out), c.valid) << c.utf8;
        EXPECT_EQ (out, c.wide) << c.utf8;
        if (c.valid)
        {
            EXPECT_EQ (wideToUtf8 (out), c.utf8);
        }
    }
}

TEST (PathText, WideToUtf8RefusesSurrogatesAndOutOfRangeValues)
{
    EXPECT_EQ (wideToUtf8 (std::wstring (1, static_cast<wchar_t> (0xd800))), "");
    // The valid letter in front is dropped too, so no partial text comes back.
    EXPECT_EQ (wideToUtf8 (L"a" + std::wstring (1, static_cast<wchar_t> (0x110000))), "");
}

TEST (PathText, ChildPathJoinsWithOneSeparator)
{
    std::wstring out;
    ASSERT_TRUE (childPathUtf8 (L"/a/b", "c.tqpreset", out));
    EXPECT_EQ (out, L"/a/b/c.tqpreset");
    ASSERT_TRUE (childPathUtf8 (L"/a/b/", "c", out));
    EXPECT_EQ (out, L"/a/b/c");
    EXPECT_FALSE (childPathUtf8 (L"/a", "bad\xff", out));
}

TEST (PathText, EnvironmentValuesInUtf8)
{
    // The prefix has 21 characters, and 21 + 106 = 127.
    const std::string longName = "TALVANE_PRESETS_TEST_" + std::string (106, 'X'); // 127 characters
    ASSERT_EQ (longName.size(), 127u);
    ::setenv (longName.c_str(), "long", 1);
    ::setenv ("TALVANE_PRESETS_TEST_VALUE", "C:\\Users\\\xc3\xa9", 1);
    ::setenv ("TALVANE_PRESETS_TEST_EMPTY", "", 1);
    ::setenv ("TALVANE_PRESETS_TEST_BAD", "a\xff", 1);
    ::unsetenv ("TALVANE_PRESETS_TEST_UNSET");

    EXPECT_EQ (getEnvironmentUtf8 ("TALVANE_PRESETS_TEST_VALUE"), "C:\\Users\\\xc3\xa9");
    EXPECT_EQ (getEnvironmentUtf8 ("TALVANE_PRESETS_TEST_EMPTY"), "");
    // A value that is not UTF-8 reads the same as an empty or unset one, so the result alone
    // cannot tell the three apart.
    EXPECT_EQ (getEnvironmentUtf8 ("TALVANE_PRESETS_TEST_BAD"), "");
    EXPECT_EQ (getEnvironmentUtf8 ("TALVANE_PRESETS_TEST_UNSET"), "");
    EXPECT_EQ (getEnvironmentUtf8 ((longName + "YYY").c_str()), "long"); // only the first 127 characters count
    EXPECT_EQ (getEnvironmentUtf8 (nullptr), "");
}
