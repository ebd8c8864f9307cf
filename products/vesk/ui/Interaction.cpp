/*
 * Settles which control may act by walking the component tree: upward to find the host, downward
 * to make the other groups abandon. A claim runs code that may delete components, including the
 * host, so the walk holds safe pointers and checks them after each step. Held edits are counted
 * separately and make the host report itself busy.
 */
#include "products/vesk/ui/Interaction.h"

#include <vector>

namespace vesk::ui
{
namespace
{
// Groups in depth-first child order: the skipped control's subtree is left
// out, and a group's own children are not searched.
void collectGroups (juce::Component& parent, const juce::Component* skipped,
                    std::vector<juce::Component::SafePointer<juce::Component>>& groups)
{
    for (auto* child : parent.getChildren())
    {
        if (child == skipped)
            continue;
        if (dynamic_cast<InteractionGroup*> (child) != nullptr)
            groups.emplace_back (child);
        else
            collectGroups (*child, skipped, groups);
    }
}
} // namespace

InteractionHost* findInteractionHost (juce::Component& control)
{
    for (auto* c = control.getParentComponent(); c != nullptr; c = c->getParentComponent())
        if (auto* host = dynamic_cast<InteractionHost*> (c))
            return host;
    return nullptr;
}

bool claimInteraction (juce::Component& control)
{
    auto* host = findInteractionHost (control);
    if (host == nullptr)
        return true;
    // A control that is not a group, such as AnnealPanel, is passed as null, so no group is
    // spared.
    return host->prepareControl (dynamic_cast<InteractionGroup*> (&control) != nullptr ? &control : nullptr);
}

bool interactionAllowed (juce::Component& control)
{
    if (!control.isEnabled())
        return false;
    if (auto* parent = control.getParentComponent(); parent != nullptr && !parent->isEnabled())
        return false;
    auto* host = findInteractionHost (control);
    return host == nullptr || host->idle();
}

EditScope::EditScope (juce::Component& control)
{
    for (auto* c = control.getParentComponent(); c != nullptr; c = c->getParentComponent())
        if (auto* found = dynamic_cast<InteractionHost*> (c))
        {
            host = found;
            // The interface pointer cannot tell when its object dies. The safe pointer to the same
            // object can, and the destructor tests it before lowering the count.
            hostComponent = c;
            host->hold (true);
            return;
        }
}

EditScope::~EditScope()
{
    if (host != nullptr && hostComponent != nullptr)
        host->hold (false);
}

InteractionArbiter::InteractionArbiter (juce::Component& hostComponent) : host (hostComponent) {}

bool InteractionArbiter::prepareControl (juce::Component* control)
{
    // An abandon call may lead back here; the flag refuses that inner claim.
    if (claiming)
        return false;

    const juce::Component::SafePointer<juce::Component> alive (&host);
    claiming = true;
    std::vector<juce::Component::SafePointer<juce::Component>> groups;
    // Collected before the first abandon, because an abandon may change the child lists being
    // walked.
    collectGroups (host, control, groups);
    for (auto& group : groups)
    {
        // A group deleted by an earlier abandon yields null here and is skipped.
        if (auto* g = dynamic_cast<InteractionGroup*> (group.getComponent()))
            g->abandon();
        if (alive == nullptr)
            return false; // the arbiter went with its host
    }
    claiming = false;
    return true;
}

void InteractionArbiter::hold (bool raise) noexcept
{
    // Holds nest: two raises and one lowering leave 1. A surplus lowering stays at 0.
    holds = raise ? holds + 1 : juce::jmax (0, holds - 1);
}
} // namespace vesk::ui
