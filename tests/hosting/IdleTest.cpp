#include "tests/hosting/HostedProduct.h"

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

// A loaded plug-in without a window costs nothing while nothing happens: the
// thread that services its messages until a host lends its run loop sleeps.

namespace talvane::test
{
namespace
{
struct ThreadSwitches
{
    int threads = 0;
    long long switches = 0; // voluntary context switches: a thread's waits (being preempted is the machine's load)
};

// The threads of this process other than the main one that carry the
// program's own name: threads left unnamed, among them JUCE's plug-in
// message thread (its name is longer than Linux keeps, so it never takes it).
// Named threads (JUCE's timer threads, the host's) are left out.
ThreadSwitches unnamedThreads()
{
    const auto self = juce::File ("/proc/self");
    const auto programName = self.getChildFile ("comm").loadFileAsString();
    const auto mainThread = juce::String (getpid());
    ThreadSwitches result;
    for (const auto& task : self.getChildFile ("task").findChildFiles (juce::File::findDirectories, false))
    {
        if (task.getFileName() == mainThread || task.getChildFile ("comm").loadFileAsString() != programName)
            continue;
        ++result.threads;
        std::ifstream status (task.getChildFile ("status").getFullPathName().toStdString());
        for (std::string line; std::getline (status, line);)
            if (line.rfind ("voluntary_ctxt_switches:", 0) == 0)
                result.switches += std::stoll (line.substr (line.find (':') + 1));
    }
    return result;
}
} // namespace

TEST_P (HostedProduct, LoadedWithoutAWindowItsMessageThreadSleeps)
{
    auto plugin = load (48000.0, 512);
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (48000.0, 512);
    std::this_thread::sleep_for (std::chrono::milliseconds (200));

    const auto before = unnamedThreads();
    ASSERT_GT (before.threads, 0) << "no plug-in message thread found";
    std::this_thread::sleep_for (std::chrono::seconds (1));
    const auto after = unnamedThreads();

    // A thread that polls its queue every millisecond switches about 1000
    // times a second; a sleeping one only for the messages it gets (a
    // product's 30 ms timer gives about 70).
    EXPECT_LT (after.switches - before.switches, 400 * before.threads);
    plugin->releaseResources();
}
} // namespace talvane::test
