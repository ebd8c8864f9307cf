/*
 * Guards the shown program index and user preset name with one spin lock, so get() returns a pair
 * from the same moment. Writers swap strings under the lock; selectFactory and restore then raise
 * their counters after it.
 */
#include "shared/services/presets/SharedName.h"

namespace talvane::presets
{
SharedName::Snapshot SharedName::get() const
{
    const juce::SpinLock::ScopedLockType sl (lock);
    return { factoryIndex, userName };
}

void SharedName::selectFactory (int index)
{
    juce::String old;
    {
        const juce::SpinLock::ScopedLockType sl (lock);
        factoryIndex = index;
        userName.swapWith (old);
    }
    selectCount.fetch_add (1);
}

void SharedName::restore (const Snapshot& s)
{
    auto name = s.userName;
    {
        const juce::SpinLock::ScopedLockType sl (lock);
        factoryIndex = s.factoryIndex;
        userName.swapWith (name);
    }
    restoreCount.fetch_add (1);
}

// The old name is released after the lock, so the lock never waits on the heap.
void SharedName::set (const juce::String& name)
{
    auto newName = name;
    const juce::SpinLock::ScopedLockType sl (lock);
    userName.swapWith (newName);
}

void SharedName::clear()
{
    juce::String old;
    // Declared after `old`, so the lock is released before the old text is destroyed.
    const juce::SpinLock::ScopedLockType sl (lock);
    userName.swapWith (old);
}
} // namespace talvane::presets
