#pragma once

#include <juce_events/juce_events.h>

#include <utility>

namespace talvane
{
// Runs `work` while the plug-in's message thread waits in its loop. In a host
// that has lent no run loop, JUCE's plug-in client services messages on a
// thread of its own, and the parameter tree's timer writes the tree (with
// undo) there while the host calls in from its thread: work that rewrites the
// tree from the host's thread holds that thread off. On the message thread
// itself, or without a message manager, `work` simply runs.
template <typename Work> decltype (auto) withMessageThreadHeld (Work&& work)
{
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        return std::forward<Work> (work)();
    const juce::MessageManagerLock hold;
    return std::forward<Work> (work)();
}
} // namespace talvane
