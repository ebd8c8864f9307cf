#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace talvane::test
{
// The first component of type T below root, depth first in child order, that
// match accepts; null when there is none. Tests reach a window's controls
// this way, as a host's accessibility layer sees them.
template <typename T, typename Match> T* findComponent (juce::Component& root, Match match)
{
    for (auto* child : root.getChildren())
    {
        if (auto* found = dynamic_cast<T*> (child); found != nullptr && match (*found))
            return found;
        if (auto* below = findComponent<T> (*child, match))
            return below;
    }
    return nullptr;
}

template <typename T> T* findComponent (juce::Component& root)
{
    return findComponent<T> (root, [] (const T&) { return true; });
}

// A button by its text ("A", "LOCK").
inline juce::Button* findButton (juce::Component& root, const juce::String& text)
{
    return findComponent<juce::Button> (root, [&text] (const juce::Button& b) { return b.getButtonText() == text; });
}
} // namespace talvane::test
