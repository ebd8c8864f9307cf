/*
 * Wraps POSIX and Linux calls for files, threads and the environment, turning their error codes
 * into bools, optionals or a descriptor. The file calls can be chained into a durable save:
 * createExclusive opens a new file, writeSyncAndClose fills it and takes over the descriptor, a
 * rename puts it in place, and syncFolder makes the new name last. The functions share no state of
 * their own.
 */
#include "shared/platform/Platform.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace talvane::platform
{
std::optional<std::string> getEnvironmentVariable (const char* name)
{
    // A variable set to an empty string still returns a value; only an unset one gives nullopt.
    if (const char* v = std::getenv (name))
        return std::string (v);
    return std::nullopt;
}

juce::File userApplicationDataFolder()
{
    // JUCE reads only ~/.config/user-dirs.dirs; the XDG base-directory rule
    // says an absolute XDG_CONFIG_HOME wins.
    if (const auto xdg = getEnvironmentVariable ("XDG_CONFIG_HOME"); xdg && juce::File::isAbsolutePath (*xdg))
        return juce::File (*xdg);
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
}

bool isRegularFile (const juce::File& file)
{
    struct stat info;
    // stat follows links, so a link to a regular file passes and a dangling link fails.
    return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
}

int createExclusive (const juce::File& file)
{
    return ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
}

bool writeSyncAndClose (int fd, const void* data, size_t size)
{
    // Lets the -1 of a failed createExclusive be passed straight in.
    if (fd < 0)
        return false;

    auto* p = static_cast<const char*> (data);
    bool ok = true;
    while (size > 0)
    {
        const auto n = ::write (fd, p, size);
        // A signal interrupted the call before any byte was written, so the same range is tried
        // again.
        if (n < 0 && errno == EINTR)
            continue;
        // Zero counts as failure too, since retrying without progress could loop forever.
        if (n <= 0)
        {
            ok = false;
            break;
        }
        // write may take only part of the data: 4096 of 10000 bytes leaves 5904 for the next pass.
        p += n;
        size -= (size_t)n;
    }

    // A failed write skips the flush but still reaches the close below, so the descriptor does not
    // leak.
    if (ok && ::fsync (fd) != 0)
        ok = false;
    if (::close (fd) != 0)
        ok = false;
    return ok;
}

bool renameReplacing (const juce::File& source, const juce::File& target)
{
    return std::rename (source.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0;
}

bool renameNoReplace (const juce::File& source, const juce::File& target)
{
    // Atomic where the file system supports it; a link-then-unlink fallback
    // keeps the "never replace" promise elsewhere.
#ifdef SYS_renameat2
    const auto r = ::syscall (SYS_renameat2, AT_FDCWD, source.getFullPathName().toRawUTF8(), AT_FDCWD,
                              target.getFullPathName().toRawUTF8(), 1u /* RENAME_NOREPLACE */);
    if (r == 0)
        return true;
    // Only these two codes lead to the fallback; any other, such as EEXIST for a taken target, is
    // final.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
#endif
    // link fails when the target name exists, which is what keeps this path from replacing a file.
    if (::link (source.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
        return false;
    ::unlink (source.getFullPathName().toRawUTF8());
    return true;
}

bool createHardLink (const juce::File& existing, const juce::File& newName)
{
    return ::link (existing.getFullPathName().toRawUTF8(), newName.getFullPathName().toRawUTF8()) == 0;
}

bool syncFolder (const juce::File& folder)
{
    const int fd = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync (fd) == 0;
    return ::close (fd) == 0 && ok;
}

unsigned long currentProcessId()
{
    return (unsigned long)::getpid();
}

void setCurrentThreadLowestPriority()
{
    // Normal Linux threads share one static priority; niceness is per thread.
    ::setpriority (PRIO_PROCESS, (id_t)::syscall (SYS_gettid), 19);
}

void yieldThread()
{
    std::this_thread::yield();
}

void sleepMilliseconds (int ms)
{
    std::this_thread::sleep_for (std::chrono::milliseconds (ms));
}
} // namespace talvane::platform
