#include "products/vesk/ui/Interaction.h"

#include <gtest/gtest.h>

#include <functional>

// One interaction at a time, with a host that delegates to the arbiter the
// editor uses and groups that count their abandons.

namespace vesk::ui
{
namespace interaction_test
{
struct Host : juce::Component, InteractionHost
{
    InteractionArbiter arbiter{ *this };

    bool prepareControl (juce::Component* control) override { return arbiter.prepareControl (control); }
    bool idle() override { return arbiter.idle(); }
    bool beforeTyping() override { return true; }
    void hold (bool raise) override { arbiter.hold (raise); }
};

struct Group : juce::Component, InteractionGroup
{
    int abandoned = 0;
    std::function<void()> onAbandon;

    void abandon() override
    {
        ++abandoned;
        if (onAbandon)
            onAbandon();
    }
};
} // namespace interaction_test

TEST (VeskInteraction, WithoutAHostEverythingIsAllowedAndClaimed)
{
    interaction_test::Group loose;
    EXPECT_TRUE (interactionAllowed (loose));
    EXPECT_TRUE (claimInteraction (loose));
    EXPECT_EQ (loose.abandoned, 0);
    EditScope scope (loose); // nothing to hold

    loose.setEnabled (false);
    EXPECT_FALSE (interactionAllowed (loose));

    juce::Component parent;
    interaction_test::Group child;
    parent.addAndMakeVisible (child);
    parent.setEnabled (false);
    EXPECT_FALSE (interactionAllowed (child));
}

TEST (VeskInteraction, AClaimMakesEveryOtherGroupAbandonOnce)
{
    using namespace interaction_test;
    Host host;
    Group a, b, outer, inner;
    juce::Component panel, plainControl;
    host.addAndMakeVisible (a);
    host.addAndMakeVisible (panel);
    panel.addAndMakeVisible (b);
    panel.addAndMakeVisible (plainControl);
    host.addAndMakeVisible (outer);
    outer.addAndMakeVisible (inner);

    EXPECT_TRUE (claimInteraction (a));
    EXPECT_EQ (a.abandoned, 0);
    EXPECT_EQ (b.abandoned, 1);
    EXPECT_EQ (outer.abandoned, 1);
    EXPECT_EQ (inner.abandoned, 0); // the outer group answers for what it holds

    // A control that is not a group passes no control: every group abandons,
    // also one that holds the control.
    EXPECT_TRUE (claimInteraction (plainControl));
    EXPECT_EQ (a.abandoned, 1);
    EXPECT_EQ (b.abandoned, 2);

    // A group inside a group claims: the outer one still abandons, the inner not.
    EXPECT_TRUE (claimInteraction (inner));
    EXPECT_EQ (outer.abandoned, 3);
    EXPECT_EQ (inner.abandoned, 0);
    EXPECT_TRUE (host.arbiter.idle());
}

TEST (VeskInteraction, NestedClaimsAreRefusedWithoutTouchingAnyone)
{
    using namespace interaction_test;
    Host host;
    Group a, b, c;
    for (auto* g : { &a, &b, &c })
        host.addAndMakeVisible (g);

    bool nestedResult = true, allowedDuring = true;
    int abandonsSeenByNested = -1;
    b.onAbandon = [&]
    {
        allowedDuring = interactionAllowed (c);
        const int before = a.abandoned + b.abandoned + c.abandoned;
        nestedResult = claimInteraction (c);
        abandonsSeenByNested = a.abandoned + b.abandoned + c.abandoned - before;
    };

    EXPECT_TRUE (claimInteraction (a));
    EXPECT_FALSE (nestedResult);
    EXPECT_FALSE (allowedDuring);
    EXPECT_EQ (abandonsSeenByNested, 0);
    EXPECT_EQ (c.abandoned, 1); // by the outer claim only
    EXPECT_FALSE (host.arbiter.claimRunning());
}

TEST (VeskInteraction, HeldEditsKeepTheHostBusyAndTheCountNeverGoesNegative)
{
    using namespace interaction_test;
    Host host;
    Group display;
    host.addAndMakeVisible (display);
    {
        EditScope first (display);
        {
            EditScope second (display);
            EXPECT_EQ (host.arbiter.holdCount(), 2);
            EXPECT_FALSE (interactionAllowed (display));
        }
        EXPECT_FALSE (host.idle());
    }
    EXPECT_TRUE (host.idle());
    host.hold (false);
    EXPECT_EQ (host.arbiter.holdCount(), 0);
    host.hold (true);
    EXPECT_FALSE (host.idle());
    host.hold (false);
    EXPECT_TRUE (host.idle());

    // A scope that outlives its host does nothing at the end.
    auto doomed = std::make_unique<Host>();
    Group orphan;
    doomed->addAndMakeVisible (orphan);
    auto scope = std::make_unique<EditScope> (orphan);
    EXPECT_EQ (doomed->arbiter.holdCount(), 1);
    doomed.reset();
    scope.reset();
}

TEST (VeskInteraction, GroupsOrTheHostDeletedDuringAClaim)
{
    using namespace interaction_test;
    Host host;
    auto a = std::make_unique<Group>();
    auto b = std::make_unique<Group>();
    Group claimer;
    host.addAndMakeVisible (claimer);
    host.addAndMakeVisible (*a);
    host.addAndMakeVisible (*b);

    // a's abandon deletes b, which comes later: b is skipped.
    a->onAbandon = [&] { b.reset(); };
    EXPECT_TRUE (claimInteraction (claimer));
    EXPECT_EQ (a->abandoned, 1);
    EXPECT_EQ (b, nullptr);

    // The host goes away during a claim: the claim fails.
    auto doomed = std::make_unique<Host>();
    Group first, second, doomedClaimer;
    doomed->addAndMakeVisible (doomedClaimer);
    doomed->addAndMakeVisible (first);
    doomed->addAndMakeVisible (second);
    first.onAbandon = [&] { doomed.reset(); };
    EXPECT_FALSE (claimInteraction (doomedClaimer));
    EXPECT_EQ (second.abandoned, 0);
}
} // namespace vesk::ui
