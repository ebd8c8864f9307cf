/*
 * Flushes a directory through a read-only descriptor; success needs both the fsync and the close
 * to succeed.
 */
#include "shared/platform/FolderSync.h"

#include <fcntl.h>
#include <unistd.h>

namespace talvane::platform
{
bool syncFolder (const juce::File& folder)
{
    const int fd = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync (fd) == 0;
    return ::close (fd) == 0 && ok;
}
} // namespace talvane::platform
