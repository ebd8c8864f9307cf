#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// One interaction at a time in the window: a control asks interactionAllowed,
// then claimInteraction (every other group abandons its gesture or text box),
// then checks it still exists before it starts. The editor is the host.
// Message thread only.
namespace vesk::ui
{
class InteractionHost
{
public:
    virtual ~InteractionHost() = default;

    // Makes every other group abandon; false for a nested claim or when the
    // host went away meanwhile.
    virtual bool prepareControl (juce::Component* control) = 0;
    // No claim running and no edit held.
    virtual bool idle() = 0;
    // Called before a value box opens its text editor; false when the host went away.
    virtual bool beforeTyping() = 0;
    // Raises or lowers the count of held edits.
    virtual void hold (bool raise) { juce::ignoreUnused (raise); }
};

class InteractionGroup
{
public:
    virtual ~InteractionGroup() = default;

    // Ends every open gesture and closes any text box without committing;
    // safe at any time, also during the group's own destruction.
    virtual void abandon() = 0;
};

// The first host among the control's ancestors (from its parent); null when none.
InteractionHost* findInteractionHost (juce::Component& control);

// Asks the host to start an interaction for the control (passed on only when
// it is a group). True when there is no host.
bool claimInteraction (juce::Component& control);

// False when the control or an ancestor is disabled, else the host's idle()
// (true without a host).
bool interactionAllowed (juce::Component& control);

// Keeps the host busy while a display writes a burst of values.
class EditScope
{
public:
    explicit EditScope (juce::Component& control);
    ~EditScope();

    EditScope (const EditScope&) = delete;
    EditScope& operator= (const EditScope&) = delete;

private:
    InteractionHost* host = nullptr;
    juce::Component::SafePointer<juce::Component> hostComponent;
};

// The host's side of the protocol, for the editor to delegate to: the claim
// flag, the hold count and the walk that makes the other groups abandon.
class InteractionArbiter
{
public:
    // `hostComponent` is the editor whose component tree holds the groups.
    explicit InteractionArbiter (juce::Component& hostComponent);

    // Refuses a nested claim. Otherwise every group in the host's tree but
    // the control (and what lies inside it) abandons, in child order; a group
    // inside another group is left to the outer one. False when the host
    // was deleted by an abandon. A null control abandons every group.
    bool prepareControl (juce::Component* control);

    bool idle() const noexcept { return !claiming && holds == 0; }
    void hold (bool raise) noexcept;

    bool claimRunning() const noexcept { return claiming; }
    int holdCount() const noexcept { return holds; }

private:
    juce::Component& host;
    bool claiming = false;
    int holds = 0;
};
} // namespace vesk::ui
