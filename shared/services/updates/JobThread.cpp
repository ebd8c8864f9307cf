/*
 * Starts a checker's threadEntry on its own thread, at most once per object, and joins it on
 * destruction.
 */
#include "shared/services/updates/JobThread.h"

#include "shared/services/updates/Checker.h"

#include <memory>

namespace talvane::detail
{
JobThread::~JobThread()
{
    try
    {
        join();
    }
    catch (...)
    {
        if (thread.joinable())
            thread.detach();
    }
}

bool JobThread::start (updates::Checker& checker)
{
    if (started)
        return false;

    started = true;
    auto record = std::make_unique<StartRecord> (StartRecord{ this, &checker });
    thread = std::thread (&updates::Checker::threadEntry, record.get());
    // Released only once the thread exists: if std::thread throws, the unique_ptr still frees the
    // record.
    record.release();
    return true;
}

void JobThread::join()
{
    if (thread.joinable())
        thread.join();
}
} // namespace talvane::detail
