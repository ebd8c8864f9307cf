/*
 * Reads from Linux's /proc how long the threads of this process have run on a CPU, and turns two
 * such readings into shares of one core. threadCpuSnapshot takes a reading; cpuShares subtracts an
 * earlier one from a later one by thread id and adds the differences up in three groups.
 */
#include "tools/editorbench/ThreadCpu.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace talvane::bench
{
namespace
{
std::string readLine (const char* path)
{
    std::string text;
    if (FILE* f = std::fopen (path, "r"))
    {
        char line[256] = {};
        if (std::fgets (line, sizeof (line), f) != nullptr)
            text = line;
        std::fclose (f);
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

// A task's time on a CPU in ns is the first field of its schedstat line
// (the stat line's clock ticks are too coarse for shares under 1 %).
bool readTask (int tid, ThreadCpu& out)
{
    char path[64];
    std::snprintf (path, sizeof (path), "/proc/self/task/%d/schedstat", tid);
    const auto stat = readLine (path);
    // Empty when the thread ended after the directory was listed; it is then left out of the
    // snapshot.
    if (stat.empty())
        return false;
    // Parsing stops at the first space; 2500000000 ns become 2.5 s.
    out.seconds = 1e-9 * (double)std::strtoull (stat.c_str(), nullptr, 10);
    std::snprintf (path, sizeof (path), "/proc/self/task/%d/comm", tid);
    // Linux keeps at most 15 characters of a thread's name, so a longer one arrives cut.
    out.name = readLine (path);
    return true;
}
} // namespace

ThreadCpuSnapshot threadCpuSnapshot()
{
    ThreadCpuSnapshot snapshot;
    if (DIR* dir = opendir ("/proc/self/task"))
    {
        while (const dirent* entry = readdir (dir))
        {
            // The entries "." and ".." give 0 and are passed over.
            const int tid = std::atoi (entry->d_name);
            ThreadCpu t;
            if (tid > 0 && readTask (tid, t))
                snapshot[tid] = t;
        }
        closedir (dir);
    }
    return snapshot;
}

CpuShares cpuShares (const ThreadCpuSnapshot& before, const ThreadCpuSnapshot& after, double wall,
                     const std::string& excluded)
{
    CpuShares shares;
    if (wall <= 0.0)
        return shares;
    // On Linux the main thread's id equals the process id.
    const int main = (int)getpid();
    for (const auto& [tid, t] : after)
    {
        const auto was = before.find (tid);
        // A thread started since the first snapshot counts from zero. With 0.3 s used in 10 s of
        // wall time the share is 3 %.
        const double used = t.seconds - (was != before.end() ? was->second.seconds : 0.0);
        const double share = 100.0 * used / wall;
        if (tid == main)
            shares.messageThread += share;
        else if (t.name == excluded)
            shares.excluded += share;
        else
            shares.others += share;
    }
    return shares;
}
} // namespace talvane::bench
