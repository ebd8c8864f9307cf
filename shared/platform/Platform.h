#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <string>

// The few operating-system services the kit and services use directly.
namespace talvane::platform
{
// Value of an environment variable; empty optional when it is not set.
std::optional<std::string> getEnvironmentVariable (const char* name);

// The user's application-data folder (XDG_CONFIG_HOME or ~/.config on Linux).
juce::File userApplicationDataFolder();

// True when the path names a regular file (after links): not a folder, a
// device, a pipe or a socket.
bool isRegularFile (const juce::File& file);

// Creates the file only if nothing exists at the path. Returns an open
// descriptor, or -1 when the path exists or cannot be created.
int createExclusive (const juce::File& file);

// Writes all bytes, then flushes them to the device, then closes the
// descriptor. False on any failure (the descriptor is closed either way).
bool writeSyncAndClose (int fd, const void* data, size_t size);

// Renames source onto target, replacing a file already there.
bool renameReplacing (const juce::File& source, const juce::File& target);

// Renames source to target only when the target does not exist.
bool renameNoReplace (const juce::File& source, const juce::File& target);

// Gives the existing file a second name; fails when anything exists at the
// new name, so it never replaces a file.
bool createHardLink (const juce::File& existing, const juce::File& newName);

// Flushes a folder's entries to the device, so a rename inside it survives a
// crash. False when the folder cannot be opened or flushed.
bool syncFolder (const juce::File& folder);

unsigned long currentProcessId();

// Lowers the calling thread to the lowest priority the system allows.
void setCurrentThreadLowestPriority();

void yieldThread();
void sleepMilliseconds (int ms);
} // namespace talvane::platform
