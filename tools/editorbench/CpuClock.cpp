/*
 * Reads the CPU time of the process and of the calling thread, and a monotonic clock, as seconds
 * in a double. The monotonic clock's zero is arbitrary, so its readings are meaningful as
 * differences.
 */
#include "tools/editorbench/CpuClock.h"

#include <sys/resource.h>
#include <time.h>

namespace talvane::bench
{
namespace
{
double seconds (const timeval& t)
{
    return (double)t.tv_sec + 1e-6 * (double)t.tv_usec;
}

double clockSeconds (clockid_t clock)
{
    timespec t{};
    clock_gettime (clock, &t);
    return (double)t.tv_sec + 1e-9 * (double)t.tv_nsec;
}
} // namespace

double processCpuSeconds()
{
    rusage usage{};
    getrusage (RUSAGE_SELF, &usage);
    return seconds (usage.ru_utime) + seconds (usage.ru_stime);
}

double threadCpuSeconds()
{
    return clockSeconds (CLOCK_THREAD_CPUTIME_ID);
}

double wallSeconds()
{
    return clockSeconds (CLOCK_MONOTONIC);
}
} // namespace talvane::bench
