#pragma once

namespace talvane::bench
{
// CPU seconds (user + system) the whole process has used so far.
double processCpuSeconds();

// CPU seconds the calling thread has used so far.
double threadCpuSeconds();

// Seconds on a monotonic clock.
double wallSeconds();
} // namespace talvane::bench
