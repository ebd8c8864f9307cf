#pragma once

#include "shared/services/settings/SharedSettingsFile.h"
#include "shared/services/updates/JobThread.h"
#include "shared/services/updates/UpdateConstants.h"
#include "shared/services/updates/UpdateInfo.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <memory>

namespace talvane::updates
{
// Asks the maker's update service, at most once a day and only when the user
// allows it, whether a newer version of the running product exists. One per
// module (getShared); each check runs on its own low-priority thread, and a
// fresh answer is announced with a change message.
class Checker : public juce::ChangeBroadcaster
{
public:
    // The clocks and the transfer deadline; tests replace them so that no
    // rule needs real hours or seconds to pass.
    struct Timing
    {
        std::function<juce::int64()> steadyMs; // back-off clock; null: std::chrono::steady_clock
        std::function<juce::int64()> wallMs;   // 24-hour clock; null: juce::Time::currentTimeMillis
        int deadlineMs = kDeadlineMs;
    };

    Checker();
    explicit Checker (Timing timing);
    ~Checker() override;

    // The module's checker, created on first use; it lives while held.
    static std::shared_ptr<Checker> getShared();

    void configure (const juce::String& productCode, const juce::String& currentVersion,
                    const juce::String& serviceUrl);

    // Whether a check is due: allowed, configured, none running, and neither
    // the day since the last answer nor a back-off still to run.
    bool isCheckDue() const;
    // Starts a background check when one is due; true when a thread was started.
    bool startCheckIfDue();

    UpdateInfo getInfo() const;
    bool isUpdateAvailable() const;
    bool isLatestDismissed() const;
    bool isBusy() const noexcept { return busy.load(); }

    juce::String settingsKey (const char* name) const;

    // The caller holds stateLock.
    void loadCachedResult();

    void updateBackoff (bool succeeded);
    juce::int64 nowMs() const;

private:
    friend class talvane::detail::JobThread;

    class ExitListener : public juce::WebInputStream::Listener
    {
    public:
        explicit ExitListener (Checker& c) : checker (c) {}
        bool postDataSendProgress (juce::WebInputStream&, int bytesSent, int totalBytes) override;

    private:
        Checker& checker;
    };

    static void threadEntry (detail::JobThread::StartRecord* record);
    void runWorker();
    bool run();
    void cancelTransfer();
    bool jobCancelled() const;
    juce::int64 wallMs() const;

    const Timing timing;

    juce::CriticalSection stateLock;
    juce::CriticalSection streamLock;
    juce::WebInputStream* activeStream = nullptr;

    juce::String productCode;
    juce::String currentVersion;
    juce::String serviceUrl;
    const juce::String keyPrefix{ "updates." };
    juce::int64 nextAllowedMs = 0;
    int failureCount = 0;
    UpdateInfo cached;

    std::shared_ptr<vantor4::ui::detail::SharedSettingsFile> settings;
    std::atomic<bool> busy{ false };
    std::unique_ptr<detail::JobThread> job;
    ExitListener exitListener{ *this };

    JUCE_DECLARE_NON_COPYABLE (Checker)
};
} // namespace talvane::updates
