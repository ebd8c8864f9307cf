/*
 * Keeps the modulation routes in two forms: editable children in the state tree and a packed table
 * for the engine. Setting a route validates it, writes it to the tree and normally recompiles the
 * table. Compiling rebuilds the table from the whole tree and repeats the checks, because a
 * restored state can hold routes that did not pass through the setter.
 */
#include "products/vesk/processor/ModRoutes.h"
#include "products/vesk/processor/VeskAudioProcessor.h"

#include <cmath>

// The modulation routes: ROUTE children of MODROUTES inside the parameter
// tree's state (saved and restored with it), compiled into a table for the
// audio thread.

namespace
{
const juce::Identifier kModRoutes{ "MODROUTES" };
const juce::Identifier kRoute{ "ROUTE" };
const juce::Identifier kSlot{ "slot" }, kSource{ "src" }, kDestination{ "dst" }, kCurve{ "curve" },
    kBipolar{ "bipolar" }, kMute{ "mute" };

int slotOf (const juce::ValueTree& route)
{
    // A child without a slot gives -1, which matches no valid slot and is skipped when compiling.
    return (int)route.getProperty (kSlot, -1);
}
} // namespace

void VeskAudioProcessor::setRoute (int slot, const juce::String& source, const juce::String& destination, float curve,
                                   bool bipolar)
{
    const int s = vesk::modSourceIndex (source);
    const int d = vesk::modDestinationIndex (destination);
    // A refused route leaves the tree as it was, including a route already in that slot. Source
    // index 0 is refused as well as negative destinations.
    if (slot < 0 || slot >= vesk::numRouteSlots || s == 0 || d < 0 || !std::isfinite (curve))
        return;

    // A ValueTree is a handle to shared data, so edits through this variable reach the state. The
    // container is made on demand because resetPatchState removes it.
    auto routes = parameters.state.getChildWithName (kModRoutes);
    if (!routes.isValid())
    {
        routes = juce::ValueTree (kModRoutes);
        parameters.state.appendChild (routes, nullptr);
    }

    juce::ValueTree route;
    // Reusing the child with the same slot keeps this method from adding a second route to it.
    for (auto child : routes)
        if (slotOf (child) == slot)
        {
            route = child;
            break;
        }
    if (!route.isValid())
    {
        route = juce::ValueTree (kRoute);
        route.setProperty (kSlot, slot, nullptr);
        routes.appendChild (route, nullptr);
    }

    route.setProperty (kSource, source, nullptr);
    route.setProperty (kDestination, destination, nullptr);
    route.setProperty (kCurve, (double)juce::jlimit (-1.0f, 1.0f, curve), nullptr);
    route.setProperty (kBipolar, bipolar, nullptr);
    // Setting a route also unmutes it.
    route.setProperty (kMute, false, nullptr);
    if (!holdRoutePublication)
        publishRoutes();
}

void VeskAudioProcessor::publishRoutes()
{
    vesk::RouteTable compiled;
    const auto routes = parameters.state.getChildWithName (kModRoutes);
    for (const auto& child : routes)
    {
        // The count bounds the write into entries. Slot numbers could not, as a restored tree may
        // repeat one.
        if (compiled.count >= vesk::numRouteSlots)
            break;
        if (!child.hasType (kRoute))
            continue;
        const int slot = slotOf (child);
        const int s = vesk::modSourceIndex (child.getProperty (kSource, "none").toString());
        const int d = vesk::modDestinationIndex (child.getProperty (kDestination, "none").toString());
        const double curve = child.getProperty (kCurve, 0.0);
        if (slot < 0 || slot >= vesk::numRouteSlots || s == 0 || d < 0 || !std::isfinite (curve))
            continue;
        if ((bool)child.getProperty (kMute, false))
            continue;

        // Entries are packed, so index and slot differ: routes in slots 0 and 5 fill entries 0 and
        // 1, and each entry records its own slot.
        auto& entry = compiled.entries[compiled.count++];
        entry.source = s;
        entry.destination = d;
        entry.slot = slot;
        entry.curve = (float)juce::jlimit (-1.0, 1.0, curve);
        entry.bipolar = (bool)child.getProperty (kBipolar, true) ? 1 : 0;
        entry.muted = 0;
    }
    // Published even when empty; that is how removing MODROUTES silences the old routes.
    engine.routes.publish (compiled);
}
