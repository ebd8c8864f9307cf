#pragma once

#include <thread>

namespace talvane::updates
{
class Checker;
}

namespace talvane::detail
{
// The worker record of one background check; a new one is made for every check.
class JobThread
{
public:
    // Handed to the thread, which deletes it when it ends.
    struct StartRecord
    {
        JobThread* job;
        updates::Checker* checker;
    };

    JobThread() = default;
    ~JobThread();

    // False when already started. Throws std::system_error when no thread can be made.
    bool start (updates::Checker& checker);

    // Joining from the job's own thread throws std::system_error.
    void join();

    bool cancelled = false; // guarded by the checker's streamLock
    bool started = false;
    std::thread thread;

private:
    JobThread (const JobThread&) = delete;
    JobThread& operator= (const JobThread&) = delete;
};
} // namespace talvane::detail
