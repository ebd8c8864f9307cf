/*
 * Follows modulation routes from their text form to the numeric table that the engine reads.
 * Routes are stored as children of one element in the processor's state tree; setRoute edits that
 * tree and publishes a new table, while tests that need unusual elements write the tree by hand
 * and publish afterwards. Most checks therefore look at both sides, the stored tree and the
 * acquired table, because an element may stay stored without reaching the table. The last test
 * goes one step further and evaluates a voice, to see one route change the depth of another.
 */
#include "products/vesk/processor/ModRoutes.h"
#include "products/vesk/processor/VeskAudioProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
const juce::Identifier kModRoutes{ "MODROUTES" };

// The result is invalid while no routes are stored. A ValueTree refers to shared data, so a
// property set on a child of the result changes the processor's own state.
juce::ValueTree routesOf (VeskAudioProcessor& p)
{
    return p.parameters.state.getChildWithName (kModRoutes);
}

// The tests acquire the table again after each publish and do not go on reading an earlier
// reference.
const vesk::RouteTable& published (VeskAudioProcessor& p)
{
    return p.engine.routes.acquire();
}

// A slot below -1 leaves the property out, which is different from storing -1. Curve, polarity and
// mute are not written either, so publishing has to fall back on its defaults unless a test adds
// them.
juce::ValueTree routeElement (int slot, const char* src, const char* dst)
{
    juce::ValueTree r ("ROUTE");
    if (slot >= -1)
        r.setProperty ("slot", slot, nullptr);
    r.setProperty ("src", src, nullptr);
    r.setProperty ("dst", dst, nullptr);
    return r;
}

// Replaces the whole list without the checks that setRoute makes, so that malformed elements can
// be stored. Each element must have no parent yet, since a JUCE tree node can have only one.
void storeRoutes (VeskAudioProcessor& p, const std::vector<juce::ValueTree>& routes)
{
    auto element = routesOf (p);
    if (!element.isValid())
    {
        element = juce::ValueTree (kModRoutes);
        p.parameters.state.appendChild (element, nullptr);
    }
    element.removeAllChildren (nullptr);
    for (const auto& r : routes)
        element.appendChild (r, nullptr);
    // The edits above go straight into the tree, so the table is brought up to date by hand.
    p.publishRoutes();
}
} // namespace

TEST (VeskRoutes, Vocabularies)
{
    const struct
    {
        // The rows pin the edges of each group: 12 destinations per oscillator (0 to 35), 9 per
        // filter (36 to 53), 4 per envelope (54 to 69), and the 48 route depths from 81 to 128, so
        // that modNDepth is 80 + N.
        int index;
        const char* key;
    } destinations[] = { { 0, "osc1Level" },
                         { 2, "osc1Pitch" },
                         { 11, "osc1SmpStart" },
                         { 12, "osc2Level" },
                         { 35, "osc3SmpStart" },
                         { 36, "flt1Cutoff" },
                         { 44, "flt1GlassShimmer" },
                         { 53, "flt2GlassShimmer" },
                         { 54, "env1Attack" },
                         { 69, "env4Release" },
                         { 70, "lfo1Rate" },
                         { 73, "lfo4Rate" },
                         { 74, "subLevel" },
                         { 77, "drift" },
                         { 80, "pEnvAmt" },
                         { 81, "mod1Depth" },
                         { 85, "mod5Depth" },
                         { 128, "mod48Depth" },
                         { 129, "none" },
                         { -1, "none" } };
    for (const auto& d : destinations)
    {
        EXPECT_EQ (vesk::modDestinationId (d.index), d.key) << d.index;
        // The way back is tested only inside the range, because 129 and -1 both give "none" but
        // "none" gives only -1.
        if (d.index >= 0 && d.index <= 128)
        {
            EXPECT_EQ (vesk::modDestinationIndex (d.key), d.index) << d.key;
        }
    }
    EXPECT_EQ (vesk::modDestinationIndex ("none"), -1);
    EXPECT_EQ (vesk::modDestinationIndex ("OSC1Level"), -1);

    const struct
    {
        // Unknown keys, wrong case and the empty string give 0, the same index as "none", whereas
        // an unknown destination gives -1.
        const char* key;
        int index;
    } sources[] = { { "none", 0 },         { "env1", 1 },   { "env4", 4 },        { "lfo1", 5 },
                    { "random", 9 },       { "chaos", 10 }, { "macro1", 11 },     { "velocity", 15 },
                    { "relVelocity", 16 }, { "note", 17 },  { "pitchWheel", 19 }, { "mpePressure", 21 },
                    { "gateCount", 24 },   { "Env2", 0 },   { "lfo5", 0 },        { "", 0 } };
    for (const auto& s : sources)
        EXPECT_EQ (vesk::modSourceIndex (s.key), s.index) << s.key;
}

TEST (VeskRoutes, SetRouteWritesOneElementAndPublishesIt)
{
    VeskAudioProcessor p;
    p.setRoute (3, "env2", "osc1Pitch", 0.5f, false);

    const auto routes = routesOf (p);
    ASSERT_TRUE (routes.isValid());
    // The element is created on first use and goes behind the existing children of the state.
    EXPECT_EQ (p.parameters.state.indexOf (routes), p.parameters.state.getNumChildren() - 1);
    ASSERT_EQ (routes.getNumChildren(), 1);
    const auto r = routes.getChild (0);
    EXPECT_TRUE (r.hasType ("ROUTE"));
    EXPECT_EQ ((int)r["slot"], 3);
    EXPECT_EQ (r["src"].toString(), "env2");
    EXPECT_EQ (r["dst"].toString(), "osc1Pitch");
    EXPECT_EQ ((double)r["curve"], 0.5);
    EXPECT_FALSE ((bool)r["bipolar"]);
    EXPECT_FALSE ((bool)r["mute"]);

    const auto& table = published (p);
    ASSERT_EQ (table.count, 1);
    // The table holds vocabulary indices in place of text: "env2" is source 2 and "osc1Pitch"
    // destination 2.
    EXPECT_EQ (table.entries[0].source, 2);
    EXPECT_EQ (table.entries[0].destination, 2);
    EXPECT_EQ (table.entries[0].slot, 3);
    EXPECT_EQ (table.entries[0].curve, 0.5f);
    EXPECT_EQ (table.entries[0].bipolar, 0);
    EXPECT_EQ (table.entries[0].muted, 0);

    // The same slot again rewrites that element and clears its mute.
    routesOf (p).getChild (0).setProperty ("mute", true, nullptr);
    // The curve 3.5 lies outside the range; the stored element must already hold the limited
    // value, not just the table.
    p.setRoute (3, "lfo1", "flt1Cutoff", 3.5f, true);
    ASSERT_EQ (routesOf (p).getNumChildren(), 1);
    EXPECT_FALSE ((bool)routesOf (p).getChild (0)["mute"]);
    EXPECT_EQ ((double)routesOf (p).getChild (0)["curve"], 1.0); // clamped
    EXPECT_EQ (published (p).entries[0].destination, 36);
}

TEST (VeskRoutes, InvalidRoutesChangeNothing)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct
    {
        // Slots 48 and -1 lie just outside the range. A curve that is not finite is refused
        // outright, unlike 3.5 above, which is clamped.
        int slot;
        const char* src;
        const char* dst;
        float curve;
    } cases[] = { { 48, "env1", "osc1Level", 0.0f }, { -1, "env1", "osc1Level", 0.0f },
                  { 0, "none", "osc1Level", 0.0f },  { 0, "ENV1", "osc1Level", 0.0f },
                  { 0, "env1", "none", 0.0f },       { 0, "env1", "osc4Level", 0.0f },
                  { 0, "env1", "osc1Level", nan },   { 0, "env1", "osc1Level", inf } };
    for (const auto& c : cases)
    {
        VeskAudioProcessor p;
        // One good route comes first, so that a refused call which cleared or rewrote the list
        // would show.
        p.setRoute (5, "lfo2", "drift", 0.0f, true);
        // createCopy is a deep copy; a plain ValueTree copy would share its data with the state
        // and compare equal whatever happened.
        const auto before = p.parameters.state.createCopy();
        p.setRoute (c.slot, c.src, c.dst, c.curve, true);
        EXPECT_TRUE (p.parameters.state.isEquivalentTo (before)) << c.slot << " " << c.src << " " << c.dst;
        EXPECT_EQ (published (p).count, 1);
    }
}

TEST (VeskRoutes, PublishingSkipsWhatCannotActAndKeepsItStored)
{
    VeskAudioProcessor p;
    auto noPolarity = routeElement (0, "env1", "osc1Level");
    auto noSlot = routeElement (-2, "env1", "osc1Level");
    auto muted = routeElement (1, "env1", "osc1Pan");
    muted.setProperty ("mute", true, nullptr);
    auto wide = routeElement (2, "lfo1", "osc1Fine");
    wide.setProperty ("curve", -7.0, nullptr);
    auto badCurve = routeElement (3, "lfo1", "osc1Fine");
    badCurve.setProperty ("curve", "nan", nullptr);
    storeRoutes (p, { noPolarity, noSlot, muted, juce::ValueTree ("OTHER"), badCurve, wide });

    // Publishing only reads: all six children stay, even the one of a foreign type.
    EXPECT_EQ (routesOf (p).getNumChildren(), 6);
    const auto& table = published (p);
    ASSERT_EQ (table.count, 2);
    EXPECT_EQ (table.entries[0].slot, 0);
    // An element without the property counts as bipolar.
    EXPECT_EQ (table.entries[0].bipolar, 1);
    EXPECT_EQ (table.entries[1].slot, 2); // takes the muted route's place
    EXPECT_EQ (table.entries[1].curve, -1.0f);
    // Entries past the count are emptied, so nothing of a longer earlier table can linger there.
    for (int i = table.count; i < vesk::numRouteSlots; ++i)
        EXPECT_EQ (table.entries[i].destination, -1);

    // Fifty valid routes: the first 48 in child order.
    std::vector<juce::ValueTree> many;
    // Elements 48 and 49 use slots 0 and 1 again with another destination, so they are valid by
    // themselves and are left out only because the table is full.
    for (int i = 0; i < 50; ++i)
        many.push_back (routeElement (i % 48, "env1", i < 48 ? "osc1Level" : "osc2Level"));
    storeRoutes (p, many);
    EXPECT_EQ (published (p).count, 48);
    EXPECT_EQ (published (p).entries[47].destination, 0);

    p.resetPatchState();
    EXPECT_FALSE (routesOf (p).isValid());
    EXPECT_EQ (published (p).count, 0);
    EXPECT_EQ (published (p).entries[0].source, 0);
}

// A route to mod5Depth moves the depth of route slot 4, not a sound parameter.
TEST (VeskRoutes, ADepthDestinationActsOnItsSlot)
{
    VeskAudioProcessor p;
    // Slots count from 0 but the depth names from 1, so slot 4 is the one that "mod5Depth"
    // addresses.
    p.setRoute (4, "macro1", "osc1Pitch", 0.0f, false);
    p.setRoute (0, "macro2", "mod5Depth", 0.0f, false);
    p.parameters.getParameter ("macro1")->setValueNotifyingHost (1.0f);
    p.parameters.getParameter ("macro2")->setValueNotifyingHost (1.0f);
    // These calls take normalised values, and depth is 2 × value - 1: 0.75 gives 0.5, and 0.5
    // gives 0.
    p.parameters.getParameter (vesk::modDepthParamId (1))->setValueNotifyingHost (0.75f); // depth 0.5
    p.parameters.getParameter (vesk::modDepthParamId (5))->setValueNotifyingHost (0.5f);  // depth 0

    vesk::BlockParams params;
    p.engine.captureBlockParams (params, 120.0);
    float mod[vesk::numModDestinations] = {};
    vesk::Voice voice;
    voice.evaluateModulation (params, mod);
    // Slot 4 has no depth of its own, so whatever arrives at osc1Pitch must come through the route
    // in slot 0.
    EXPECT_NEAR (mod[2], 0.5f, 1.0e-6f); // macro1 × (0 + 1 × 0.5)
    // The movement is used up on the route's depth and does not appear as an ordinary destination
    // sum.
    EXPECT_EQ (mod[85], 0.0f);
}
