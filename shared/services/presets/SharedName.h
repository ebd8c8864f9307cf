#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

namespace talvane::presets
{
// The shown-preset cell a processor owns: which program or user preset the
// preset box shows. Any thread may use it; the fields sit behind a spin lock
// and the counters let an editor notice changes made elsewhere.
class SharedName
{
public:
    struct Snapshot
    {
        int factoryIndex = -1;
        juce::String userName;
    };

    SharedName() = default;
    SharedName (const SharedName&) = delete;
    SharedName& operator= (const SharedName&) = delete;

    Snapshot get() const;

    // Shows program `index` and forgets any user preset.
    void selectFactory (int index);

    // Sets both fields from a restored state.
    void restore (const Snapshot& s);

    // Shows a user preset; the program index and counters stay.
    void set (const juce::String& name);

    // Forgets the user preset; the program index and counters stay.
    void clear();

    // Incremented after the lock is released, so a reader seeing a new count
    // also sees the fields it announces.
    std::atomic<int> restoreCount{ 0 };
    std::atomic<int> selectCount{ 0 };

private:
    juce::SpinLock lock;
    int factoryIndex = -1;
    juce::String userName;
};
} // namespace talvane::presets
