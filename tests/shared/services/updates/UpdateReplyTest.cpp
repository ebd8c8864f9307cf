/*
 * Feeds reply texts straight to parseReply, with no server, clock or settings, and checks the
 * fields of the result. Most tests walk a table whose rows pair a piece of JSON with the value
 * that should be kept. Refusal shows as an empty string and not as an error, so an empty expected
 * value means that the reply or the member was turned down. The tables expect the linux members to
 * be chosen.
 */
#include "shared/services/updates/UpdateReply.h"

#include <gtest/gtest.h>

using talvane::updates::parseReply;

TEST (UpdateReply, CarriesTheGivenIdentityAndNoTime)
{
    const auto info = parseReply (R"({"latest":"1.3.0"})", "cavorn", "1.2.0");
    EXPECT_EQ (info.productCode, "cavorn");
    EXPECT_EQ (info.currentVersion, "1.2.0");
    EXPECT_EQ (info.latest, "1.3.0");
    // The parser leaves the time at 0; a finished check is expected to carry the checker's wall
    // clock time instead.
    EXPECT_EQ (info.checkedAt, 0);
}

TEST (UpdateReply, LatestVersionFallbacks)
{
    struct Case
    {
        const char* body;
        const char* latest;
    };

    // A latest that is absent, empty, null or an object gives way to another member, while one
    // made of blanks is taken and then trimmed to nothing. Text after the closing brace is
    // ignored, but an object that is not closed gives no version at all. Member names are
    // case-sensitive.
    const Case cases[] = {
        { R"({"latest":" 1.3.0 "})", "1.3.0" },
        { R"({"latest":"1","linuxVersion":"2","version":"3"})", "1" },
        { R"({"linuxVersion":"1.4"})", "1.4" },               // this platform's member
        { R"({"winVersion":"1.4","macVersion":"1.5"})", "" }, // other platforms' members
        { R"({"winVersion":"1.4","version":"1.6"})", "1.6" },
        { R"({"latest":"","version":"2.1"})", "2.1" },
        { R"({"latest":null,"version":"2.1"})", "2.1" },
        { R"({"latest":"   ","version":"2.1"})", "" }, // blank is not empty: no fallback
        { R"({"latest":2})", "2" },                    // a number becomes its text
        { R"({"latest":1.5})", "1.5" },
        { R"({"latest":{"v":"1"},"version":"3"})", "3" }, // objects, lists and switches are no value
        { R"({"latest":["1"]})", "" },
        { R"({"latest":true})", "" },
        { R"({"latest":"1.1"} and then anything)", "1.1" },
        { R"({"Latest":"1.1"})", "" },
        { R"([{"latest":"1.1"}])", "" }, // a list is not an object
        { R"("1.1")", "" },
        { "not json", "" },
        { "", "" },
        { R"({"latest":"1.1")", "" }, // cut short
    };

    for (const auto& c : cases)
        EXPECT_EQ (parseReply (juce::String::fromUTF8 (c.body), "p", "1.0").latest, juce::String (c.latest)) << c.body;
}

TEST (UpdateReply, AddressesAreKeptOnlyAsHttpsLinks)
{
    struct Case
    {
        const char* page;
        const char* kept;
    };

    // Each page is raw JSON that is pasted into the body below, so the quoted rows are strings, 5
    // is a number and the last row an object. The scheme may be in capitals, but a host must
    // follow it, and blanks or control characters inside the address refuse it. The javascript row
    // needs the x delimiter because its text contains the sequence that would end a plain raw
    // string.
    const Case cases[] = {
        { R"("https://talvaneaudio.com/cavorn")", "https://talvaneaudio.com/cavorn" },
        { R"("  https://talvaneaudio.com/x  ")", "https://talvaneaudio.com/x" },
        { R"("HTTPS://TALVANEAUDIO.COM")", "HTTPS://TALVANEAUDIO.COM" },
        { R"("http://talvaneaudio.com")", "" },
        { R"("file:///etc/passwd")", "" },
        { R"x("javascript:alert(1)")x", "" },
        { R"("https://")", "" },
        { R"("https://talvane audio.com")", "" },
        { R"("https://a.com/\u0001x")", "" },
        { "5", "" },
        { R"({"url":"https://a.com"})", "" },
    };

    for (const auto& c : cases)
    {
        const auto body = juce::String (R"({"latest":"1","page":)") + c.page + "}";
        EXPECT_EQ (parseReply (body, "p", "1.0").page, juce::String (c.kept)) << c.page;
    }
}

TEST (UpdateReply, DownloadComesFromThisPlatformsMemberOfAnObject)
{
    struct Case
    {
        const char* download;
        const char* kept;
    };

    // Only the linux member of an object counts. The second row has links for other platforms and
    // still gives nothing.
    const Case cases[] = {
        { R"({"linux":" https://dl.talvaneaudio.com/c.tar.gz ","win":"https://w"})",
          "https://dl.talvaneaudio.com/c.tar.gz" },
        { R"({"win":"https://dl.talvaneaudio.com/c.exe","mac":"https://m"})", "" },
        { R"({"linux":"http://dl.talvaneaudio.com/c.tar.gz"})", "" },
        { R"("https://dl.talvaneaudio.com/c.tar.gz")", "" }, // a plain string gives no download
        { R"(["https://dl.talvaneaudio.com/c.tar.gz"])", "" },
    };

    for (const auto& c : cases)
    {
        const auto body = juce::String (R"({"latest":"1","download":)") + c.download + "}";
        const auto info = parseReply (body, "p", "1.0");
        EXPECT_EQ (info.download, juce::String (c.kept)) << c.download;
        // A refused download does not spoil the rest of the reply: the version is still read.
        EXPECT_EQ (info.latest, "1");
    }
}

TEST (UpdateReply, DeeplyNestedReplyIsRefusedWithoutExhaustingTheStack)
{
    // 17,000 lists opened and not closed. A parser that called itself once per level could run out
    // of stack here, so returning at all is part of what is tested.
    const auto deep = juce::String::repeatedString ("[", 17000);
    EXPECT_EQ (parseReply (deep, "p", "1.0").latest, "");
    // The version comes before the nesting, yet it is dropped too: the reply is refused as a
    // whole.
    EXPECT_EQ (parseReply (R"({"latest":"1","x":)" + deep, "p", "1.0").latest, "");

    // Brackets inside strings are text, not nesting.
    const auto quoted = R"({"latest":"2","x":")" + deep + R"("})";
    EXPECT_EQ (parseReply (quoted, "p", "1.0").latest, "2");
}
