#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vantor4::ui
{
// Chooses, once per editor, the peer's rendering engine: software unless the
// environment asks for the native one, and records what was chosen.
struct RendererPreference
{
    juce::String engines;
    juce::String engineInUse;
    int engineIndex = -1;
    bool nativeRequested = false;
    bool nativeApplied = false;
    bool applied = false;

    // True once the choice has been made by this call; false when it was made
    // before or the editor has no peer yet (a later call tries again).
    bool applyTo (juce::Component& editor);

    // An environment variable read as a C decimal integer; unset reads as 0.
    static long readEnvironmentNumber (const char* name);

    // "VANTOR4_FORCE_SOFTWARE_RENDERER" wins over "VANTOR4_ENABLE_NATIVE_RENDERER".
    static bool nativeRequestedByEnvironment();
};
} // namespace vantor4::ui
