/*
 * Asks an update service for the latest version on a worker thread and remembers the answer in the
 * shared settings file. configure loads the stored result, startCheckIfDue launches a worker when
 * the interval and the backoff allow it, and run fetches, parses and publishes the reply.
 * stateLock guards the configuration, the cached result and the backoff; streamLock guards the job
 * and the active stream, so that a transfer can be cancelled from another thread. busy stays true
 * from before the worker starts until its outcome is recorded.
 */
#include "shared/services/updates/Checker.h"

#include "shared/platform/Platform.h"
#include "shared/services/settings/WeakRegistry.h"
#include "shared/services/updates/Deadline.h"
#include "shared/services/updates/UpdateReply.h"
#include "shared/services/updates/VersionOrder.h"

#include <chrono>

namespace talvane::updates
{
using vantor4::ui::detail::SharedSettingsFile;

Checker::Checker() : Checker (Timing{}) {}

Checker::Checker (Timing t) : timing (std::move (t)), settings (SharedSettingsFile::instance()) {}

Checker::~Checker()
{
    // The worker must be gone before any member it uses.
    cancelTransfer();

    // Joined without holding streamLock, which the worker needs to finish; holding it here would
    // deadlock.
    if (job != nullptr)
        job->join();

    job.reset();
    settings.reset();
}

std::shared_ptr<Checker> Checker::getShared()
{
    static detail::WeakRegistry<Checker> registry;
    return registry.getOrCreate();
}

void Checker::configure (const juce::String& newProductCode, const juce::String& newCurrentVersion,
                         const juce::String& newServiceUrl)
{
    const juce::ScopedLock sl (stateLock);
    productCode = newProductCode;
    currentVersion = newCurrentVersion;
    serviceUrl = newServiceUrl;
    // Runs with stateLock held, and settingsKey takes it again; this works because JUCE's
    // CriticalSection is re-entrant.
    loadCachedResult();
}

bool Checker::isCheckDue() const
{
    // Present with any value, even empty or "0", turns checks off.
    if (platform::getEnvironmentVariable ("TALVANE_NO_UPDATE_CHECK").has_value())
        return false;

    if (!SharedSettingsFile::getBool (settings, vantor4::ui::kCheckForUpdatesKey, true))
        return false;

    if (busy.load())
        return false;

    const juce::ScopedLock sl (stateLock);

    if (productCode.isEmpty() || currentVersion.isEmpty())
        return false;

    // A checkedAt below 1 means no stored check. Wall time is used because the value outlives the
    // process, while the backoff below lives only in memory and uses the steady clock.
    if (!(cached.checkedAt < 1 || wallMs() - cached.checkedAt >= kCheckIntervalMs))
        return false;

    return nextAllowedMs < 1 || nowMs() >= nextAllowedMs;
}

bool Checker::startCheckIfDue()
{
    if (!isCheckDue())
        return false;

    // The previous worker has cleared busy, so this waits at most for its
    // last instructions.
    if (job != nullptr)
        job->join();

    // Each check gets its own JobThread, as cancelTransfer marks the old one cancelled and nothing
    // here clears that. The swap needs streamLock because jobCancelled and cancelTransfer read job
    // under it.
    auto fresh = std::make_unique<detail::JobThread>();
    std::unique_ptr<detail::JobThread> old;
    {
        const juce::ScopedLock sl (streamLock);
        old = std::exchange (job, std::move (fresh));
    }
    old.reset();

    // Set before the start: a quick worker could otherwise clear busy first and leave it stuck at
    // true.
    busy = true;
    bool started = false;

    try
    {
        started = job->start (*this);
    }
    catch (...)
    {
        started = false;
    }

    if (started)
        return true;

    // A thread that fails to start counts as a failed check, so the next attempt is delayed too.
    busy = false;
    updateBackoff (false);
    return false;
}

UpdateInfo Checker::getInfo() const
{
    const juce::ScopedLock sl (stateLock);
    return cached;
}

bool Checker::isUpdateAvailable() const
{
    const auto info = getInfo();
    return isNewerVersion (info.latest, info.currentVersion);
}

bool Checker::isLatestDismissed() const
{
    // Only the exact dismissed version is hidden; dismissing "2.1" does not silence "2.2".
    const auto info = getInfo();
    return info.latest.isNotEmpty() &&
           info.latest == SharedSettingsFile::getValue (settings, settingsKey ("dismissed"), {});
}

juce::String Checker::settingsKey (const char* name) const
{
    const juce::ScopedLock sl (stateLock);
    return keyPrefix + productCode + "." + name;
}

void Checker::loadCachedResult()
{
    UpdateInfo info;
    info.productCode = productCode;
    info.currentVersion = currentVersion;
    info.latest = SharedSettingsFile::getValue (settings, settingsKey ("latest"), {});
    info.page = SharedSettingsFile::getValue (settings, settingsKey ("page"), {});
    info.download = SharedSettingsFile::getValue (settings, settingsKey ("download"), {});
    info.checkedAt = SharedSettingsFile::getValue (settings, settingsKey ("checkedAt"), "0").getLargeIntValue();
    cached = info;
}

void Checker::updateBackoff (bool succeeded)
{
    const juce::ScopedLock sl (stateLock);

    if (succeeded)
    {
        failureCount = 0;
        nextAllowedMs = 0;
        return;
    }

    const int k = failureCount;
    failureCount = juce::jmin (k + 1, kMaxFailureCount);
    // The delay doubles with each failure: base, 2 x base, 4 x base, until a cap holds. Jitter
    // adds up to a quarter, so a delay of 60000 ms gets 0 to 15000 more, which spreads out
    // retries.
    const auto delay = juce::jmin (kBackoffBaseMs << juce::jmin (k, kBackoffMaxDoublings), kBackoffMaxMs);
    const auto jitter = (juce::int64)juce::Random::getSystemRandom().nextInt ((int)(delay / 4 + 1));
    nextAllowedMs = nowMs() + delay + jitter;
}

juce::int64 Checker::nowMs() const
{
    if (timing.steadyMs)
        return timing.steadyMs();

    using namespace std::chrono;
    return duration_cast<milliseconds> (steady_clock::now().time_since_epoch()).count();
}

juce::int64 Checker::wallMs() const
{
    return timing.wallMs ? timing.wallMs() : juce::Time::currentTimeMillis();
}

void Checker::threadEntry (detail::JobThread::StartRecord* record)
{
    // Takes ownership of the record, which is freed when the worker ends.
    const std::unique_ptr<detail::JobThread::StartRecord> owned (record);
    owned->checker->runWorker();
}

void Checker::runWorker()
{
    platform::setCurrentThreadLowestPriority();

    bool ok = false;
    try
    {
        ok = run();
    }
    catch (...)
    {
        ok = false;
    }

    // Recorded before busy is cleared, or a caller could see the worker gone and start again
    // before the delay was set.
    updateBackoff (ok);
    busy = false;
}

bool Checker::jobCancelled() const
{
    const juce::ScopedLock sl (streamLock);
    return job != nullptr && job->cancelled;
}

void Checker::cancelTransfer()
{
    const juce::ScopedLock sl (streamLock);

    if (job != nullptr && !job->cancelled)
    {
        // Cancelled under streamLock, so the worker can't unregister and destroy the stream in the
        // middle of the call.
        if (activeStream != nullptr)
            activeStream->cancel();

        job->cancelled = true;
    }
}

bool Checker::ExitListener::postDataSendProgress (juce::WebInputStream&, int, int)
{
    return !checker.jobCancelled();
}

bool Checker::run()
{
    juce::String code, version, address;
    {
        // Copied so that the transfer runs without stateLock and getInfo need not wait for the
        // network.
        const juce::ScopedLock sl (stateLock);
        code = productCode;
        version = currentVersion;
        address = serviceUrl;
    }

    const auto url = juce::URL (address)
                         .withParameter ("product", code)
                         .withParameter ("platform", kPlatformWord)
                         .withParameter ("version", version);

    juce::String body;
    bool ok = false;

    {
        juce::WebInputStream stream (url, false);
        stream.withExtraHeaders (kAcceptHeader)
            .withConnectionTimeout (kConnectionTimeoutMs)
            .withNumRedirectsToFollow (kMaxRedirects);

        // Destroyed in reverse order: the deadline is joined, then the stream
        // is unregistered, then it goes; so cancel() never meets a dead stream.
        struct Registration
        {
            Checker& owner;
            ~Registration()
            {
                const juce::ScopedLock sl (owner.streamLock);
                owner.activeStream = nullptr;
            }
        };

        {
            const juce::ScopedLock sl (streamLock);
            activeStream = &stream;
        }
        const Registration registration{ *this };

        detail::Deadline deadline;
        deadline.start (timing.deadlineMs, [this] { cancelTransfer(); });

        // Tested after the stream is registered: an earlier cancel is seen here through the flag,
        // a later one reaches the stream itself.
        if (!jobCancelled() && stream.connect (&exitListener) && stream.getStatusCode() == 200)
        {
            juce::MemoryOutputStream collected;
            char piece[kReadPieceBytes];

            // The size is tested before each read, so the body can pass the limit by less than one
            // piece.
            while (!jobCancelled() && collected.getDataSize() < (size_t)kBodyLimitBytes)
            {
                const int n = stream.read (piece, kReadPieceBytes);
                if (n <= 0)
                    break;
                collected.write (piece, (size_t)n);
            }

            body = collected.toUTF8();
            ok = !jobCancelled() && body.isNotEmpty();
        }

        deadline.stop();
    }

    if (jobCancelled() || !ok)
        return false;

    auto info = parseReply (body, code, version);
    // A reply without a version counts as a failure and leaves the earlier result in place.
    if (info.latest.isEmpty())
        return false;

    info.checkedAt = wallMs();

    {
        const juce::ScopedLock sl (stateLock);
        cached = info;
    }

    SharedSettingsFile::setValue (settings, settingsKey ("latest"), info.latest);
    SharedSettingsFile::setValue (settings, settingsKey ("page"), info.page);
    SharedSettingsFile::setValue (settings, settingsKey ("download"), info.download);
    // Written last, as each setValue saves at once: if the process ends part-way, the old time
    // remains and the check falls due again sooner.
    SharedSettingsFile::setValue (settings, settingsKey ("checkedAt"), juce::String (info.checkedAt));

    // Delivered later on the message thread; cached is already updated, so listeners that call
    // getInfo see the new result.
    sendChangeMessage();
    return true;
}
} // namespace talvane::updates
