#pragma once

#include <map>
#include <string>

namespace talvane::bench
{
// Time on a CPU each live thread of this process has used so far, by thread
// id, with the thread's name (Linux: /proc/self/task). Threads that ended
// between two snapshots are not counted.
struct ThreadCpu
{
    std::string name;
    double seconds = 0.0;
};
using ThreadCpuSnapshot = std::map<int, ThreadCpu>;

ThreadCpuSnapshot threadCpuSnapshot();

// CPU shares of one stretch of time, in per cent of one core: the message
// thread (the process's main thread), the threads named `excluded` (a host's
// audio thread) and all the others together.
struct CpuShares
{
    double messageThread = 0.0;
    double excluded = 0.0;
    double others = 0.0;

    // The window's share: everything but the excluded threads.
    double window() const noexcept { return messageThread + others; }
};

CpuShares cpuShares (const ThreadCpuSnapshot& before, const ThreadCpuSnapshot& after, double wallSeconds,
                     const std::string& excluded);
} // namespace talvane::bench
