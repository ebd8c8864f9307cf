/*
 * Looks up a macro's route and display title in the processor's state tree on each call, caching
 * nothing, so edits to names or routes show at the next query. Callers count macros from 0, while
 * the stored names count from 1.
 */
#include "products/vesk/ui/library/MacroNames.h"

#include "products/vesk/processor/VeskAudioProcessor.h"

namespace vesk::ui::library
{
MacroNames::MacroNames (VeskAudioProcessor& p) : processor (p) {}

juce::ValueTree MacroNames::firstRoute (int index) const
{
    const auto routes = processor.parameters.state.getChildWithName ("MODROUTES");
    if (!routes.isValid())
        return {};
    const auto source = "macro" + juce::String (index + 1);
    juce::ValueTree best;
    int bestSlot = 1073741824;
    for (const auto& route : routes)
    {
        const auto dst = route["dst"].toString();
        if (route["src"].toString() != source || (bool)route["mute"] || dst.isEmpty() || dst == "none")
            continue;
        const int slot = (int)route["slot"];
        // The strict comparison keeps the earlier child when slots tie, and a route with no slot
        // property reads as 0. For index 0, "macro1" routes in slots 4 and 2 give the one in slot
        // 2.
        if (slot < bestSlot)
        {
            bestSlot = slot;
            best = route;
        }
    }
    return best;
}

bool MacroNames::isRouted (int index) const
{
    return firstRoute (index).isValid();
}

juce::String MacroNames::macroTitle (int index) const
{
    const int n = index + 1;
    auto title = processor.parameters.state["macroName" + juce::String (n)].toString().trim();
    if (title.isEmpty())
        if (const auto route = firstRoute (index); route.isValid())
        {
            const auto dst = route["dst"].toString();
            // An ID that no parameter answers to is shown as it is stored.
            if (auto* parameter = processor.parameters.getParameter (dst))
                title = parameter->getName (24);
            else
                title = dst;
        }
    return title.isEmpty() ? "Macro " + juce::String (n) : title;
}
} // namespace vesk::ui::library
