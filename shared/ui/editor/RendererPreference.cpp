/*
 * Picks a rendering engine by name from those the editor's peer offers, guided by two environment
 * variables, and records the outcome in the public fields. Until a peer exists, applyTo may be
 * called again and again; after that the applied flag makes it return at once.
 */
#include "shared/ui/editor/RendererPreference.h"

#include "shared/platform/Platform.h"

#include <cstdlib>

namespace vantor4::ui
{
long RendererPreference::readEnvironmentNumber (const char* name)
{
    const auto value = talvane::platform::getEnvironmentVariable (name);
    if (!value.has_value())
        return 0;
    // Text without a leading number reads as 0, so "true" counts as off just like an unset
    // variable, while "1" counts as on.
    return std::strtol (value->c_str(), nullptr, 10);
}

bool RendererPreference::nativeRequestedByEnvironment()
{
    if (readEnvironmentNumber ("VANTOR4_FORCE_SOFTWARE_RENDERER") != 0)
        return false;
    return readEnvironmentNumber ("VANTOR4_ENABLE_NATIVE_RENDERER") != 0;
}

bool RendererPreference::applyTo (juce::Component& editor)
{
    if (applied)
        return false;

    juce::String newEngines, newEngineInUse;
    int newIndex = -1;
    bool newNativeRequested = false, newNativeApplied = false;

    auto* peer = editor.getPeer();
    if (peer != nullptr)
    {
        const auto names = peer->getAvailableRenderingEngines();
        newEngines = names.joinIntoString (", ");
        newNativeRequested = nativeRequestedByEnvironment();

        if (newNativeRequested)
        {
            // The native engine's name depends on the platform. If neither name is offered, the
            // peer keeps its engine and nativeApplied stays false.
            int index = names.indexOf ("Direct2D");
            if (index < 0)
                index = names.indexOf ("CoreGraphics Renderer");
            if (index >= 0)
            {
                peer->setCurrentRenderingEngine (index);
                newNativeApplied = true;
            }
        }
        else
        {
            const int index = names.indexOf ("Software Renderer");
            if (index >= 0)
                peer->setCurrentRenderingEngine (index);
        }

        // Read back from the peer, so the record tells what is in use and not what was asked for.
        newIndex = peer->getCurrentRenderingEngine();
        newEngineInUse = juce::isPositiveAndBelow (newIndex, names.size()) ? names[newIndex] : juce::String ("unknown");
    }

    engines = newEngines;
    engineInUse = newEngineInUse;
    engineIndex = newIndex;
    nativeRequested = newNativeRequested;
    nativeApplied = newNativeApplied;

    if (peer == nullptr)
        return false;

    applied = true;
    return true;
}
} // namespace vantor4::ui
