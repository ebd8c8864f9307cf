/*
 * Runs a real Checker against a loopback HTTP server and checks when a check may start, what it
 * sends, how the answer is judged and what reaches the settings. A test builds a Fixture first,
 * then as a rule the server, then the Checker, so destruction runs the other way and the clocks
 * and server outlive the checker that uses them. Settings to be picked up are stored before
 * configure, and runOneCheck then starts a check and waits for its thread. The 24-hour rule and
 * the back-off are tested by moving the fake clocks, while deadlines and waits pass in real time.
 */
#include "shared/services/updates/Checker.h"
#include "shared/services/updates/UpdateService.h"
#include "tests/shared/services/updates/LoopbackHttpServer.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

using talvane::test::HttpReply;
using talvane::test::HttpRequest;
using talvane::test::LoopbackHttpServer;
using talvane::updates::Checker;
using vantor4::ui::detail::SharedSettingsFile;

namespace
{
// The blanks around 1.3.0 are deliberate: tests that use this reply expect the trimmed text. The
// download member is an object keyed by platform, and the linux entry is the one expected back.
constexpr const char* kGoodReply =
    R"({"latest":" 1.3.0 ","page":"https://talvaneaudio.com/cavorn",)"
    R"("download":{"linux":"https://dl.talvaneaudio.com/cavorn.tar.gz","win":"https://w"}})";

// 24 h in milliseconds: 24 * 3600 * 1000.
constexpr juce::int64 kDay = 86400000;

HttpReply ok (const juce::String& body = kGoodReply)
{
    return { HttpReply::Kind::respond, 200, body, {} };
}

// The body defaults to a good reply, so a case such as 404 or 500 can only fail because of its
// code and not for want of a readable version.
HttpReply status (int code, const juce::String& body = kGoodReply)
{
    return { HttpReply::Kind::respond, code, body, {} };
}

// Steady and wall clocks the test moves by hand.
struct FakeClocks
{
    // Atomic, so that a test may move a clock while another thread reads it.
    std::atomic<juce::int64> steady{ 50000000 };
    std::atomic<juce::int64> wall{ 1800000000000 };

    // The lambdas keep a pointer to this object, so it must outlive every Checker built from the
    // result. Only the two clocks are faked: a check against a silent server still ends at
    // deadlineMs although neither clock moves.
    Checker::Timing timing (int deadlineMs = talvane::updates::kDeadlineMs)
    {
        Checker::Timing t;
        t.steadyMs = [this] { return steady.load(); };
        t.wallMs = [this] { return wall.load(); };
        t.deadlineMs = deadlineMs;
        return t;
    }
};

// A test's own settings folder, settings handle and clocks.
struct Fixture
{
    // Members are built in this order and destroyed in reverse, so the folder is in place before
    // instance() is asked for the settings and goes away only after this handle is released.
    talvane::test::ScopedAppDataFolder appData;
    std::shared_ptr<SharedSettingsFile> settings = SharedSettingsFile::instance();
    FakeClocks clocks;

    // The default text tells a key that was not written from one stored as an empty string. Tests
    // rely on both: a failed check leaves "<absent>", a success without a usable page leaves "".
    juce::String stored (const juce::String& name) const
    {
        return SharedSettingsFile::getValue (settings, "updates.cavorn." + name, "<absent>");
    }

    // Seeds a product setting. Call it before configure, after which the checker is expected to
    // show the stored answer without any request.
    void store (const juce::String& name, const juce::String& value) const
    {
        SharedSettingsFile::setValue (settings, "updates.cavorn." + name, value);
    }
};

// Polls in real time, 4000 rounds of 5 ms or about 20 s, which is longer than the default 12 s
// deadline. A check that hangs therefore gives false instead of blocking the test run.
bool waitUntilIdle (const Checker& checker)
{
    for (int i = 0; i < 4000 && checker.isBusy(); ++i)
        juce::Thread::sleep (5);
    return !checker.isBusy();
}

// Change messages that JUCE posts are delivered by the message loop, so the count can stay at zero
// until waitForCall runs that loop. The test must call it on the message thread.
struct CountingListener : juce::ChangeListener
{
    int calls = 0;
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++calls; }

    // Runs the message loop (bounded) until a change arrives or time is up.
    bool waitForCall (int timeoutMs = 2000)
    {
        // Goes round in 10 ms slices and stops at the first call, so a long timeout costs time
        // only when nothing arrives. A timeout of 50 gives up after five slices.
        for (int waited = 0; waited < timeoutMs && calls == 0; waited += 10)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        return calls > 0;
    }
};

// Runs one check to its end; true when a thread was started for it.
bool runOneCheck (Checker& checker)
{
    if (!checker.startCheckIfDue())
        return false;
    // EXPECT and not ASSERT, because GoogleTest's ASSERT macros return without a value and cannot
    // be used in a function that returns bool.
    EXPECT_TRUE (waitUntilIdle (checker));
    return true;
}

// Measures with the real clock, since the fake ones stand still while a request is waiting.
std::chrono::milliseconds elapsedSince (std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds> (std::chrono::steady_clock::now() - start);
}
} // namespace

TEST (UpdateChecker, RequestSendsTheQueryInOrderWithOnlyTheJsonAcceptHeader)
{
    Fixture f;
    LoopbackHttpServer server ([] (const HttpRequest&, int) { return ok(); });
    Checker checker (f.clocks.timing());
    // The blank in the version shows that values are escaped: it has to arrive as %20. The
    // expected query names linux, so the test holds only for a Linux build.
    checker.configure ("cavorn", "1.2.0 beta", server.endpoint());

    ASSERT_TRUE (runOneCheck (checker));
    // ASSERT, because the next statement indexes the first request and must not run on an empty
    // list.
    ASSERT_EQ (server.requestCount(), 1);

    const auto request = server.requests()[0];
    EXPECT_TRUE (request.requestLine.startsWith ("GET "));
    EXPECT_EQ (request.target(), "/api/updates?product=cavorn&platform=linux&version=1.2.0%20beta");
    // headerValues gives the values of every header with that name, so comparing with a
    // one-element list also fails if a second Accept header is sent.
    EXPECT_EQ (request.headerValues ("Accept"), juce::StringArray ("application/json"));
}

TEST (UpdateChecker, SuccessfulCheckCachesStoresAndAnnouncesTheAnswer)
{
    Fixture f;
    LoopbackHttpServer server ([] (const HttpRequest&, int) { return ok(); });
    Checker checker (f.clocks.timing());
    checker.configure ("cavorn", "1.2.0", server.endpoint());
    CountingListener listener;
    // Registered before the check starts so that its announcement cannot be missed.
    checker.addChangeListener (&listener);

    ASSERT_TRUE (runOneCheck (checker));
    EXPECT_TRUE (listener.waitForCall());
    // The listener is declared after the checker and is destroyed first, so it must be taken off
    // the list or the checker would keep a dangling pointer.
    checker.removeChangeListener (&listener);

    const auto info = checker.getInfo();
    EXPECT_EQ (info.productCode, "cavorn");
    EXPECT_EQ (info.currentVersion, "1.2.0");
    EXPECT_EQ (info.latest, "1.3.0");
    EXPECT_EQ (info.page, "https://talvaneaudio.com/cavorn");
    EXPECT_EQ (info.download, "https://dl.talvaneaudio.com/cavorn.tar.gz");
    // The wall clock was not moved during the check, so the time can be compared exactly.
    EXPECT_EQ (info.checkedAt, f.clocks.wall.load());
    EXPECT_TRUE (checker.isUpdateAvailable());

    EXPECT_EQ (f.stored ("latest"), "1.3.0");
    EXPECT_EQ (f.stored ("page"), "https://talvaneaudio.com/cavorn");
    EXPECT_EQ (f.stored ("download"), "https://dl.talvaneaudio.com/cavorn.tar.gz");
    EXPECT_EQ (f.stored ("checkedAt"), juce::String (f.clocks.wall.load()));

    // Within 24 hours of that answer no second check starts.
    EXPECT_FALSE (checker.startCheckIfDue());
    EXPECT_EQ (server.requestCount(), 1);
}

TEST (UpdateChecker, SuccessWritesAllFourKeysEvenWhenAddressesAreEmpty)
{
    Fixture f;
    // An older page is stored first to show that a success overwrites it with an empty value and
    // does not leave a link that belongs to an earlier answer.
    f.store ("page", "https://old.example/page");
    // The number 2 is taken as the text "2". The page is refused because it is not https, and the
    // download because it is a plain string and not an object with a platform member.
    LoopbackHttpServer server (
        [] (const HttpRequest&, int)
        { return ok (R"({"version":2,"page":"http://insecure.example","download":"https://plain.example"})"); });
    Checker checker (f.clocks.timing());
    checker.configure ("cavorn", "1.2.0", server.endpoint());

    ASSERT_TRUE (runOneCheck (checker));
    EXPECT_EQ (f.stored ("latest"), "2");
    EXPECT_EQ (f.stored ("page"), "");
    EXPECT_EQ (f.stored ("download"), "");
    EXPECT_EQ (f.stored ("checkedAt"), juce::String (f.clocks.wall.load()));
    EXPECT_TRUE (checker.isUpdateAvailable());
}

TEST (UpdateChecker, AnythingButAUsable200AnswerFailsAndStoresNothing)
{
    struct Case
    {
        const char* what;
        HttpReply reply;
    };

    // The cases from 404 to 201 carry a perfectly good body, so only the code can refuse them. In
    // the last one the blank latest counts as present: there is no fallback to version 1.3.0, and
    // trimming leaves nothing.
    const Case cases[] = {
        { "204", status (204, "") },
        { "404", status (404) },
        { "500", status (500) },
        { "201", status (201) },
        { "empty body", ok ("") },
        { "not JSON", ok ("<html>1.3.0</html>") },
        { "a list", ok (R"(["1.3.0"])") },
        { "no version", ok (R"({"page":"https://talvaneaudio.com"})") },
        { "blank latest", ok (R"({"latest":"  ","version":"1.3.0"})") },
    };

    for (const auto& c : cases)
    {
        // Settings, server and checker are new for each case; otherwise the back-off from one
        // failure would keep the next case from starting at all.
        Fixture f;
        LoopbackHttpServer server ([&c] (const HttpRequest&, int) { return c.reply; });
        Checker checker (f.clocks.timing());
        checker.configure ("cavorn", "1.2.0", server.endpoint());
        CountingListener listener;
        checker.addChangeListener (&listener);

        ASSERT_TRUE (runOneCheck (checker)) << c.what;
        EXPECT_EQ (server.requestCount(), 1) << c.what;
        EXPECT_EQ (checker.getInfo().latest, "") << c.what;
        EXPECT_EQ (checker.getInfo().checkedAt, 0) << c.what;
        EXPECT_EQ (f.stored ("latest"), "<absent>") << c.what;
        EXPECT_EQ (f.stored ("checkedAt"), "<absent>") << c.what;
        // Waiting for something that should not happen uses up the whole timeout, so it is kept to
        // 50 ms per case.
        EXPECT_FALSE (listener.waitForCall (50)) << c.what;
        checker.removeChangeListener (&listener);

        // A failure backs off: no immediate retry.
        EXPECT_FALSE (checker.startCheckIfDue()) << c.what;
    }
}

TEST (UpdateChecker, FollowsAtMostTwoRedirects)
{
    // With 2 redirects, requests 0 and 1 get a 301 and request 2 gets the answer. With 3, request
    // 2 is redirected as well and the checker gives up. The server sees three requests either way,
    // so the stored version is what tells the two apart.
    for (const int redirects : { 2, 3 })
    {
        Fixture f;
        // The handler needs the server's own address, which is known only once the server exists.
        // It captures this string by reference, and the string is filled in before the check
        // starts and so before the first request.
        juce::String endpoint;
        LoopbackHttpServer server (
            [&] (const HttpRequest&, int index)
            {
                if (index < redirects)
                    return HttpReply{
                        HttpReply::Kind::respond, 301, "", { "Location: " + endpoint + "?hop=" + juce::String (index) }
                    };
                return ok();
            });
        endpoint = server.endpoint();
        Checker checker (f.clocks.timing());
        checker.configure ("cavorn", "1.2.0", endpoint);

        ASSERT_TRUE (runOneCheck (checker));
        if (redirects == 2)
        {
            EXPECT_EQ (server.requestCount(), 3);
            EXPECT_EQ (checker.getInfo().latest, "1.3.0");
        }
        else
        {
            EXPECT_EQ (server.requestCount(), 3); // the third redirect is not followed
            EXPECT_EQ (checker.getInfo().latest, "");
            EXPECT_EQ (f.stored ("latest"), "<absent>");
        }
    }
}

TEST (UpdateChecker, BodyIsReadOnlyUpToItsLimit)
{
    // A reply that closes early is read although padding follows; one whose
    // object ends past the limit is cut and does not parse.
    const auto padding = juce::String::repeatedString (" ", 60000);
    // The object ends after 18 characters and some 60,000 blanks follow. Cutting the body anywhere
    // in the padding still leaves a complete object.
    const auto earlyClose = juce::String (R"({"latest":"1.3.0"})") + padding;
    // 25 characters, 17,500 times x and the two closing ones put the end of the object at 17,527.
    // The version stands at the very front, so an empty result shows that a cut object is refused
    // as a whole and not searched for what did arrive.
    const auto lateClose = R"({"latest":"1.3.0","pad":")" + juce::String::repeatedString ("x", 17500) + R"("})";

    struct Case
    {
        juce::String body;
        const char* latest;
    };

    for (const auto& c : { Case{ earlyClose, "1.3.0" }, Case{ lateClose, "" } })
    {
        Fixture f;
        LoopbackHttpServer server ([&c] (const HttpRequest&, int) { return ok (c.body); });
        Checker checker (f.clocks.timing());
        checker.configure ("cavorn", "1.2.0", server.endpoint());

        ASSERT_TRUE (runOneCheck (checker));
        EXPECT_EQ (checker.getInfo().latest, juce::String (c.latest)) << c.body.length();
    }
}

TEST (UpdateChecker, AtMostOneSuccessfulCheckPer24Hours)
{
    struct Case
    {
        juce::int64 checkedAgoMs;
        bool starts;
    };

    // The value is subtracted from the wall clock, so a negative one puts the stored check in the
    // future. The last case lies 25 hours ahead: a rule that looked only at the size of the gap
    // would wrongly start a check there.
    const Case cases[] = {
        { kDay - 60000, false }, // 23 h 59 min ago
        { kDay, true },          // exactly 24 h ago
        { 3 * kDay, true },
        { -3600000, false }, // in the future: the clock was set back
        { -3600000 - kDay, false },
    };

    for (const auto& c : cases)
    {
        Fixture f;
        LoopbackHttpServer server ([] (const HttpRequest&, int) { return ok(); });
        f.store ("latest", "1.2.5");
        f.store ("checkedAt", juce::String (f.clocks.wall.load() - c.checkedAgoMs));
        Checker checker (f.clocks.timing());
        checker.configure ("cavorn", "1.2.0", server.endpoint());
        // Nothing has been requested yet, so this version can only come from the settings.
        EXPECT_EQ (checker.getInfo().latest, "1.2.5");

        EXPECT_EQ (runOneCheck (checker), c.starts) << c.checkedAgoMs;
        EXPECT_EQ (server.requestCount(), c.starts ? 1 : 0) << c.checkedAgoMs;
    }

    // A future time stops checks until the clock passes it by 24 hours.
    Fixture f;
    LoopbackHttpServer server ([] (const HttpRequest&, int) { return ok(); });
    const auto future = f.clocks.wall.load() + 3600000;
    f.store ("checkedAt", juce::String (future));
    Checker checker (f.clocks.timing());
    checker.configure ("cavorn", "1.2.0", server.endpoint());
    // One millisecond short of 24 hours after the stored time; the next step lands exactly on it,
    // where a check is due.
    f.clocks.wall = future + kDay - 1;
    EXPECT_FALSE (checker.startCheckIfDue());
    f.clocks.wall = future + kDay;
    EXPECT_TRUE (runOneCheck (checker));
}

// Asking whether a check is due starts none; within the day of an answer
// none is due, and a day on one is again.
TEST (UpdateChecker, AskingWhetherACheckIsDueStartsNone)
{
    Fixture f;
    LoopbackHttpServer server ([] (const HttpRequest&, int) { return ok(); });
    Checker checker (f.clocks.timing());
    checker.configure ("cavorn", "1.2.0", server.endpoint());
    // With no stored time a check is due at once. Asking twice shows that the question itself does
    // not use up the permission.
    EXPECT_TRUE (checker.isCheckDue());
    EXPECT_TRUE (checker.isCheckDue());
    EXPECT_FALSE (checker.isBusy());
    EXPECT_EQ (server.requestCount(), 0);

    ASSERT_TRUE (checker.startCheckIfDue());
    ASSERT_TRUE (waitUntilIdle (checker));
    EXPECT_FALSE (checker.isCheckDue());
    EXPECT_EQ (server.requestCount(), 1);
    // Exactly 24 hours after the answer, since the wall clock has stood still until here.
    f.clocks.wall += kDay;
    EXPECT_TRUE (checker.isCheckDue());
}

TEST (UpdateChecker, TwoFailuresInARowHoldTheThirdCheckTwoToTwoAndAHalfMinutes)
{
    Fixture f;
    LoopbackHttpServer server ([] (const HttpRequest&, int) { return status (500); });
    Checker checker (f.clocks.timing());
    checker.configure ("cavorn", "1.2.0", server.endpoint());

    ASSERT_TRUE (runOneCheck (checker));
    EXPECT_FALSE (checker.startCheckIfDue());
    // 75,000 ms is the longest the first delay can be, so the second check is due whatever extra
    // was added.
    f.clocks.steady += 60000 + 15000; // first back-off: 1 min + up to a quarter
    ASSERT_TRUE (runOneCheck (checker));

    // The steady clock does not move during a check, so its value now is also the time of the
    // failure.
    const auto secondFailure = f.clocks.steady.load();
    // The second delay lies between 120,000 and 150,000 ms. Only the two ends give a sure result,
    // so the test looks 1 ms before the shortest and then at the longest.
    f.clocks.steady = secondFailure + 120000 - 1;
    EXPECT_FALSE (checker.startCheckIfDue());
    f.clocks.steady = secondFailure + 150000;
    EXPECT_TRUE (runOneCheck (checker));
    EXPECT_EQ (server.requestCount(), 3);
}

TEST (UpdateChecker, BackoffDelaysDoubleFromOneMinuteUpToSixHours)
{
    LoopbackHttpServer server ([] (const HttpRequest&, int) { return status (500); });
    // Delay after k + 1 failures: 2 to the power k minutes, capped at 360. The ninth failure gives
    // 256, and the tenth would give 512 and is held at 360.
    const juce::int64 minutes[] = { 1, 2, 4, 8, 16, 32, 64, 128, 256, 360, 360, 360 };

    for (int k = 0; k < (int)std::size (minutes); ++k)
    {
        Fixture f;
        Checker checker (f.clocks.timing());
        checker.configure ("cavorn", "1.2.0", server.endpoint());
        // Records k + 1 failures directly, which builds up the back-off without sending requests.
        for (int i = 0; i <= k; ++i)
            checker.updateBackoff (false);

        const auto failedAt = f.clocks.steady.load();
        const auto delay = minutes[k] * 60000;
        // For the fourth failure the delay is 8 minutes or 480,000 ms: at 479,999 no check may
        // start, and at 600,000, the delay plus a quarter, one must.
        f.clocks.steady = failedAt + delay - 1;
        EXPECT_FALSE (checker.startCheckIfDue()) << k + 1 << " failures";
        f.clocks.steady = failedAt + delay + delay / 4;
        EXPECT_TRUE (runOneCheck (checker)) << k + 1 << " failures";
    }

    // A success clears the back-off at once.
    Fixture f;
    Checker checker (f.clocks.timing());
    checker.configure ("cavorn", "1.2.0", server.endpoint());
    checker.updateBackoff (false);
    // Neither clock moves between these calls and the check, so only the recorded success can have
    // lifted the delay.
    checker.updateBackoff (true);
    EXPECT_TRUE (runOneCheck (checker));
}

TEST (UpdateChecker, EnvironmentVariableWithAnyValueTurnsChecksOff)
{
    Fixture f;
    LoopbackHttpServer server ([] (const HttpRequest&, int) { return ok(); });
    Checker checker (f.clocks.timing());
    checker.configure ("cavorn", "1.2.0", server.endpoint());

    // Being set is what counts, so even an empty value, "0" and "false" turn checks off.
    for (const char* value : { "", "0", "false", "1" })
    {
        ::setenv ("TALVANE_NO_UPDATE_CHECK", value, 1);
        // EXPECT lets the loop run on after a mismatch. An ASSERT would leave the test before
        // unsetenv, and the variable would switch off checks in later tests of the same process.
        EXPECT_FALSE (checker.startCheckIfDue()) << '"' << value << '"';
    }
    ::unsetenv ("TALVANE_NO_UPDATE_CHECK");
    EXPECT_EQ (server.requestCount(), 0);
    // The same checker starts now without a new configure, so the variable is not remembered and
    // the refused starts did not count as failures.
    EXPECT_TRUE (runOneCheck (checker));
}

TEST (UpdateChecker, UserSettingAndMissingConfigurationTurnChecksOff)
{
    Fixture f;
    LoopbackHttpServer server ([] (const HttpRequest&, int) { return ok(); });
    Checker checker (f.clocks.timing());
    EXPECT_FALSE (checker.startCheckIfDue()); // unconfigured
    // Product and version are both required: first the version is empty, then the product code.
    checker.configure ("cavorn", "", server.endpoint());
    EXPECT_FALSE (checker.startCheckIfDue());
    checker.configure ("", "1.2.0", server.endpoint());
    EXPECT_FALSE (checker.startCheckIfDue());

    checker.configure ("cavorn", "1.2.0", server.endpoint());
    // This key has no product in its name, unlike the updates.cavorn ones. The change takes effect
    // on a checker that is already configured.
    SharedSettingsFile::setValue (f.settings, "checkForUpdates", false);
    EXPECT_FALSE (checker.startCheckIfDue());
    SharedSettingsFile::setValue (f.settings, "checkForUpdates", true);
    EXPECT_EQ (server.requestCount(), 0);
    EXPECT_TRUE (runOneCheck (checker));
}

TEST (UpdateChecker, DeadlineCancelsAServerThatNeverFinishes)
{
    // The two kinds block the client at different points: silent before any reply head arrives,
    // stallInBody after the head and part of the body.
    for (const auto kind : { HttpReply::Kind::silent, HttpReply::Kind::stallInBody })
    {
        Fixture f;
        LoopbackHttpServer server (
            [kind] (const HttpRequest&, int) {
                return HttpReply{ kind, 200, R"({"latest":"1.3.0"})", {} };
            });
        // A deadline of 1 s in real time keeps the test short and leaves a wide margin below the 4
        // s asserted further down.
        Checker checker (f.clocks.timing (1000));
        checker.configure ("cavorn", "1.2.0", server.endpoint());

        const auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE (checker.startCheckIfDue());
        ASSERT_TRUE (waitUntilIdle (checker));
        // Well before the transport's own 5 s stall limit could have ended it.
        EXPECT_LT (elapsedSince (start).count(), 4000);
        EXPECT_EQ (server.requestCount(), 1);
        EXPECT_EQ (checker.getInfo().latest, "");
        EXPECT_EQ (f.stored ("latest"), "<absent>");
        EXPECT_FALSE (checker.startCheckIfDue()); // counted as a failure
    }
}

TEST (UpdateChecker, DestroyingTheCheckerMidRequestReturnsPromptly)
{
    for (const auto kind : { HttpReply::Kind::silent, HttpReply::Kind::stallInBody })
    {
        Fixture f;
        LoopbackHttpServer server (
            [kind] (const HttpRequest&, int) {
                return HttpReply{ kind, 200, R"({"latest":"1.3.0"})", {} };
            });
        // Held by pointer so that reset can run the destructor at a chosen moment and its duration
        // can be measured.
        auto checker = std::make_unique<Checker> (f.clocks.timing());
        checker->configure ("cavorn", "1.2.0", server.endpoint());

        ASSERT_TRUE (checker->startCheckIfDue());
        // Makes sure the request has reached the server; without this the checker might be
        // destroyed before it had connected. The short sleep after it gives the client time to
        // start waiting for the reply.
        ASSERT_TRUE (server.waitForRequests (1));
        juce::Thread::sleep (50);

        const auto start = std::chrono::steady_clock::now();
        checker.reset();
        // Far below the 12 s deadline: the destructor cancels the stream.
        EXPECT_LT (elapsedSince (start).count(), 4000);
        EXPECT_EQ (f.stored ("latest"), "<absent>");
    }
}

TEST (UpdateChecker, OnlyOneCheckRunsAtATime)
{
    Fixture f;
    LoopbackHttpServer server (
        [] (const HttpRequest&, int) {
            return HttpReply{ HttpReply::Kind::silent, 200, {}, {} };
        });
    // The server does not answer, so the first check stays busy until its 300 ms deadline. That is
    // the window in which the second start has to be refused.
    Checker checker (f.clocks.timing (300));
    checker.configure ("cavorn", "1.2.0", server.endpoint());

    ASSERT_TRUE (checker.startCheckIfDue());
    EXPECT_TRUE (checker.isBusy());
    EXPECT_FALSE (checker.startCheckIfDue());
    ASSERT_TRUE (waitUntilIdle (checker));
    EXPECT_EQ (server.requestCount(), 1);
}

TEST (UpdateChecker, DismissedVersionHoldsUntilANewerOneArrives)
{
    Fixture f;
    LoopbackHttpServer server ([] (const HttpRequest&, int) { return ok (R"({"latest":"1.4.0"})"); });
    f.store ("latest", "1.3.0");
    // Exactly a day old, so the stored answer is shown but a new check is already due.
    f.store ("checkedAt", juce::String (f.clocks.wall.load() - kDay));
    f.store ("dismissed", "1.3.0");
    Checker checker (f.clocks.timing());
    checker.configure ("cavorn", "1.2.0", server.endpoint());

    // Dismissing does not make the update unavailable: both questions are answered separately, and
    // both are true here.
    EXPECT_TRUE (checker.isUpdateAvailable());
    EXPECT_TRUE (checker.isLatestDismissed());

    ASSERT_TRUE (runOneCheck (checker));
    EXPECT_EQ (checker.getInfo().latest, "1.4.0");
    // The dismissed setting still says 1.3.0. It has no effect now because it no longer equals the
    // latest version.
    EXPECT_FALSE (checker.isLatestDismissed());
}

TEST (UpdateChecker, SettingsKeysArePerProduct)
{
    Fixture f;
    Checker checker (f.clocks.timing());
    // This test only asks for key names and starts no check, so nothing is sent to this address.
    checker.configure ("cavorn", "1.2.0", "https://updates.talvaneaudio.com/api/updates");
    EXPECT_EQ (checker.settingsKey ("latest"), "updates.cavorn.latest");
    EXPECT_EQ (checker.settingsKey ("checkedAt"), "updates.cavorn.checkedAt");
    EXPECT_EQ (checker.settingsKey ("dismissed"), "updates.cavorn.dismissed");
}

TEST (UpdateChecker, ServiceAddressSettingPointsTheCheckAtTheServer)
{
    Fixture f;
    LoopbackHttpServer server ([] (const HttpRequest&, int) { return ok(); });
    // The setting holds only the base address; serviceUrlFromSettings adds /api/updates, which the
    // request target below confirms.
    SharedSettingsFile::setValue (f.settings, talvane::updates::kServiceAddressKey, server.baseUrl());
    Checker checker (f.clocks.timing());
    checker.configure ("cavorn", "1.2.0", talvane::updates::serviceUrlFromSettings (f.settings));

    ASSERT_TRUE (runOneCheck (checker));
    ASSERT_EQ (server.requestCount(), 1);
    EXPECT_TRUE (server.requests()[0].target().startsWith ("/api/updates?product=cavorn&"));
    EXPECT_EQ (checker.getInfo().latest, "1.3.0");
}

TEST (UpdateChecker, SharedCheckerLivesWhileHeld)
{
    Fixture f;
    auto a = Checker::getShared();
    auto b = Checker::getShared();
    EXPECT_EQ (a, b);
    a->configure ("cavorn", "1.2.0", "https://updates.talvaneaudio.com/api/updates");

    // A weak pointer does not keep the checker alive, so it shows whether a and b were the only
    // owners.
    std::weak_ptr<Checker> watch = a;
    a.reset();
    b.reset();
    EXPECT_TRUE (watch.expired());
    EXPECT_EQ (Checker::getShared()->getInfo().productCode, ""); // a fresh one is unconfigured
}
