/*
 * Opens remote trim gestures through the registry on a real processor and compares what a host
 * listener on that processor hears. Rig builds the registry, the spy and the peer and connects
 * them; a gesture begins on the peer's slot, setPeerTrimDb writes through its handle, and the spy
 * logs begin, value and end for the trim parameter alone. One test follows the values through
 * snapping and clamping, the other closes the gesture by a regroup and by destroying the peer.
 */
#include "products/fennock/FennockSummingAudioProcessor.h"
#include "tests/support/ProcessorTestHelpers.h"

#include <gtest/gtest.h>

#include <memory>

using namespace talvane::test;
namespace group = fennock::group;

namespace
{
// What the peer's host hears on its trim parameter.
struct GestureSpy : juce::AudioProcessorListener
{
    // Matches no parameter until Rig stores the peer's trim index here, so nothing is logged
    // before that.
    int trimIndex = -1;
    std::vector<std::string> events;

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override
    {
        if (index == trimIndex)
            events.push_back ("value");
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        if (index == trimIndex)
            events.push_back ("begin");
    }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        if (index == trimIndex)
            events.push_back ("end");
    }
};

using Events = std::vector<std::string>;

struct Rig
{
    // The peer is built on a reference to the registry, and members are destroyed in reverse
    // order, so the registry has to stay declared first.
    std::unique_ptr<group::Registry> registry = std::make_unique<group::Registry>();
    GestureSpy spy; // outlives the peer, which ends its gesture while it goes
    std::unique_ptr<FennockSummingAudioProcessor> peer = std::make_unique<FennockSummingAudioProcessor> (*registry);
    int remoteBegins = 0;

    Rig()
    {
        spy.trimIndex = peer->parameters.getParameter ("trim")->getParameterIndex();
        peer->addListener (&spy);
        peer->remoteTrimCallback = [this] { ++remoteBegins; };
    }

    group::TrimGestureHandle begin()
    {
        return registry->beginTrimGesture (registry->handleFor (peer->slotIndex())).handle;
    }
};
} // namespace

TEST (FennockRemoteTrimOnAPeer, TheHostSeesBeginValuesAndEndOnThePeersTrim)
{
    Rig rig;
    setValue (*rig.peer, "trim", -2.0f);
    // Drops whatever the setup write logged, so the comparison below starts at the gesture's
    // begin.
    rig.spy.events.clear();

    const auto start = rig.registry->beginTrimGesture (rig.registry->handleFor (rig.peer->slotIndex()));
    EXPECT_EQ (start.startDb, -2.0f);
    EXPECT_EQ (rig.remoteBegins, 1);
    EXPECT_TRUE (rig.registry->setPeerTrimDb (start.handle, 3.04f));
    EXPECT_FLOAT_EQ (getValue (*rig.peer, "trim"), 3.0f); // snapped to the 0.1 dB step
    EXPECT_TRUE (rig.registry->setPeerTrimDb (start.handle, -40.0f));
    EXPECT_FLOAT_EQ (getValue (*rig.peer, "trim"), -12.0f);
    rig.registry->endTrimGesture (start.handle);

    EXPECT_EQ (rig.spy.events, (Events{ "begin", "value", "value", "end" }));
    rig.peer->removeListener (&rig.spy);
}

TEST (FennockRemoteTrimOnAPeer, OneEndPerBeginWhenThePeerRegroupsOrGoes)
{
    {
        Rig rig;
        const auto gesture = rig.begin();
        rig.registry->setPeerTrimDb (gesture, 1.0f);
        rig.peer->setGroup (2);
        EXPECT_EQ (rig.spy.events, (Events{ "begin", "value", "end" }));
        EXPECT_FALSE (rig.registry->setPeerTrimDb (gesture, 2.0f));
        rig.peer->removeListener (&rig.spy);
    }
    {
        Rig rig;
        const auto gesture = rig.begin();
        rig.registry->setPeerTrimDb (gesture, 1.0f);
        // The spy stays registered here, because the end it has to hear is sent while the peer is
        // being destroyed.
        rig.peer.reset();
        EXPECT_EQ (rig.spy.events, (Events{ "begin", "value", "end" }));
        EXPECT_FALSE (rig.registry->isGestureValid (gesture));
    }
}
