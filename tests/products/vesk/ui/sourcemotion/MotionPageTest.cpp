/*
 * Drives the page through its own calls and tabs, then checks three things: the MODROUTES tree in
 * the processor's state, what the rows show, and how many state notices the host received. View 0
 * holds the envelopes, view 1 the LFOs and view 2 the route matrix. A matrix row stands for one
 * slot of the current route page, and a source chosen on an empty row waits in the page until a
 * target completes the route. Routes the tests add by hand go straight into the tree, which lets
 * them build states such as two routes on one slot.
 */
#include "products/vesk/ui/pages/MotionPage.h"
#include "products/vesk/processor/ModRoutes.h"
#include "tests/products/vesk/ui/sourcemotion/HostNotices.h"
#include "tests/products/vesk/ui/sourcemotion/PageFixture.h"

// The Motion page: the matrix rows over the processor's routes, the route
// pages, the LFO rate knobs, the envelope and LFO texts and parsers.

namespace vesk::ui::pages
{
using pages_test::PageFixture;

namespace motion_page_test
{
struct MotionPageTest : PageFixture
{
    MotionPage page{ *processor };
    pages_test::HostNotices notices{ *processor };
    MotionPageTest() { mount (page); }

    // Looked up afresh on each call, since the child may not exist yet; it is then an invalid tree
    // with no children. A valid result shares its data with the state, so edits to it are edits to
    // the state.
    juce::ValueTree routes() { return processor->parameters.state.getChildWithName ("MODROUTES"); }
    juce::Array<juce::ValueTree> routesOf (int slot)
    {
        // A route without a slot property reads as -1 and so matches no real slot. The trees
        // returned refer to the live routes, which the tests use to change one in place.
        juce::Array<juce::ValueTree> found;
        for (auto child : routes())
            if ((int)child.getProperty ("slot", -1) == slot)
                found.add (child);
        return found;
    }
    // The id must exist on the page, as the result is dereferenced unchecked.
    obj::KnobA& knob (const juce::String& id) { return *byId<obj::KnobA> (page, id); }
    void addRoute (int slot, const juce::String& src, const juce::String& dst)
    {
        // Writes past the processor's own route calls, so keys are not checked and a slot may be
        // given twice.
        auto r = routes();
        if (!r.isValid())
        {
            r = juce::ValueTree ("MODROUTES");
            processor->parameters.state.appendChild (r, nullptr);
        }
        juce::ValueTree route ("ROUTE");
        route.setProperty ("slot", slot, nullptr).setProperty ("src", src, nullptr).setProperty ("dst", dst, nullptr);
        r.appendChild (route, nullptr);
    }
};
} // namespace motion_page_test
using motion_page_test::MotionPageTest;

TEST_F (MotionPageTest, SourceThenTargetWritesOneRoute)
{
    page.setView (2);
    // Counted beforehand because the state may already hold routes; choosing only a source must
    // add none.
    const int before = routes().getNumChildren();
    // The second argument is a menu item id, counted from 1: 1 is the first envelope and 5 the
    // first LFO. 0 is what a dismissed menu returns.
    page.sourceChosen (0, 5);
    EXPECT_EQ (routes().getNumChildren(), before);
    EXPECT_EQ (page.row (0).source->getText(), "LFO 1");
    EXPECT_EQ (page.row (0).target->getText(), "");
    EXPECT_EQ (page.row (0).target->placeholder, "Choose a target");
    EXPECT_EQ (notices.stateChanges, 0);
    // Until a route exists there is nothing to clear, and the depth knob stays dimmed.
    EXPECT_FALSE (page.row (0).clear->isVisible());
    EXPECT_TRUE (page.row (0).depth->isDimmed());

    page.targetChosen (0, 37); // destination 36, the first filter target
    ASSERT_EQ (routesOf (0).size(), 1);
    const auto route = routesOf (0)[0];
    EXPECT_EQ (route["src"].toString(), "lfo1");
    EXPECT_EQ (route["dst"].toString(), vesk::modDestinationId (36));
    EXPECT_EQ ((double)route["curve"], 0.0);
    EXPECT_TRUE ((bool)route["bipolar"]);
    EXPECT_EQ (notices.stateChanges, 1);
    EXPECT_EQ (page.row (0).target->getText(), format::targetName (36));
    EXPECT_TRUE (page.row (0).clear->isVisible());
    EXPECT_FALSE (page.row (0).depth->isDimmed());

    // A cancelled menu changes nothing.
    page.sourceChosen (0, 0);
    EXPECT_EQ (notices.stateChanges, 1);

    // A new source rewrites the route: curve 0, bipolar, unmuted.
    processor->setRoute (0, "env2", vesk::modDestinationId (36), 0.5f, false);
    routesOf (0)[0].setProperty ("mute", true, nullptr);
    page.sourceChosen (0, 1);
    ASSERT_EQ (routesOf (0).size(), 1);
    EXPECT_EQ (routesOf (0)[0]["src"].toString(), "env1");
    EXPECT_EQ ((double)routesOf (0)[0]["curve"], 0.0);
    EXPECT_TRUE ((bool)routesOf (0)[0]["bipolar"]);
    EXPECT_FALSE ((bool)routesOf (0)[0]["mute"]);
    // The count goes up by only one across the direct setRoute, the mute edit and the new source.
    EXPECT_EQ (notices.stateChanges, 2);
}

TEST_F (MotionPageTest, ClearRemovesEveryRouteOfTheSlotAndKeepsTheDepth)
{
    // Slot 3 gets two routes with one of slot 4 between them, so clearing has to go on past the
    // first match and skip the other slot. The row shows the first of its two, Env 1.
    addRoute (3, "env1", vesk::modDestinationId (0));
    addRoute (4, "env2", vesk::modDestinationId (1));
    addRoute (3, "lfo2", vesk::modDestinationId (2));
    // Depth parameters count from 1, so row 3 on the first route page uses mod4Depth.
    set ("mod4Depth", 0.5f);
    page.setView (2);
    EXPECT_EQ (page.row (3).source->getText(), "Env 1");
    EXPECT_TRUE (page.row (3).clear->isVisible());

    page.clearRow (3);
    EXPECT_TRUE (routesOf (3).isEmpty());
    EXPECT_EQ (routesOf (4).size(), 1);
    EXPECT_FLOAT_EQ (get ("mod4Depth"), 0.5f);
    EXPECT_EQ (page.row (3).source->getText(), "");
    EXPECT_EQ (page.row (3).target->getText(), "");
    EXPECT_FALSE (page.row (3).clear->isVisible());
    // Two routes were removed, but the host is told once.
    EXPECT_EQ (notices.stateChanges, 1);
}

TEST_F (MotionPageTest, RoutePageSwitchRebindsTheDepthKnobs)
{
    // Each route page has eight rows, so slot 17 is row 1 of page 2 (2 x 8 + 1).
    addRoute (17, "macro2", vesk::modDestinationId (5));
    page.setView (2);
    page.sourceChosen (1, 9); // pending only: no target yet
    EXPECT_EQ (page.row (1).source->getText(), "Random");

    // Row 1 holds a pending Random here. After the switch it must show the stored route of slot
    // 17, not the choice made for slot 1.
    selectTab (page.routePageTabs(), 2);
    for (int r = 0; r < 8; ++r)
    {
        // Page 2 starts at slot 16, whose parameter is mod17Depth; the last row has mod24Depth.
        EXPECT_EQ (page.row (r).depth->getName(), "mod" + juce::String (17 + r) + "Depth");
        EXPECT_TRUE (page.row (r).depth->isBound());
        EXPECT_TRUE (page.row (r).depth->isVisible());
    }
    EXPECT_EQ (page.row (1).source->getText(), "Macro 2");
    EXPECT_EQ (page.row (0).source->getText(), "");

    selectTab (page.routePageTabs(), 0);
    EXPECT_EQ (page.row (1).source->getText(), ""); // the pending choice was dropped
    EXPECT_EQ (page.row (0).depth->getName(), "mod1Depth");
}

TEST_F (MotionPageTest, UnknownKeysShowNoNames)
{
    // Neither key is known, so the row leaves both texts empty instead of showing the raw keys.
    // The static sourceName instead answers None for a number past the 24 listed sources.
    addRoute (2, "bogus", "nowhere");
    page.setView (2);
    EXPECT_EQ (page.row (2).source->getText(), "");
    EXPECT_EQ (page.row (2).target->getText(), "");
    EXPECT_EQ (MotionPage::sourceName (25), "None");
    EXPECT_EQ (MotionPage::sourceName (16), "Release Velocity");
}

TEST_F (MotionPageTest, MenusListTheSourcesAndTheTargetGroups)
{
    // The iterator refers to the menu's items, so the menu needs a name to outlive it.
    const auto sourceMenu = MotionPage::sourceMenu (3);
    juce::PopupMenu::MenuItemIterator sources (sourceMenu);
    int count = 0;
    while (sources.next())
    {
        ++count;
        EXPECT_EQ (sources.getItem().isTicked, sources.getItem().itemID == 3);
    }
    EXPECT_EQ (count, 24);

    const juce::StringArray groups{ "Oscillators", "Filters", "Envelopes", "LFOs", "Sub, noise, drive, more" };
    // The groups follow destination order: oscillators take 0 to 35, so filters begin at 36 and
    // destination 40 is among them.
    const int sizes[] = { 36, 18, 16, 4, 55 };
    const auto targetMenu = MotionPage::targetMenu (40);
    juce::PopupMenu::MenuItemIterator targets (targetMenu);
    int g = 0, ticked = 0;
    while (targets.next())
    {
        // Stops before groups and sizes would be read past their ends.
        ASSERT_LT (g, 5);
        EXPECT_EQ (targets.getItem().text, groups[g]);
        // The outer iterator does not go into submenus by itself, so each group gets its own.
        juce::PopupMenu::MenuItemIterator items (*targets.getItem().subMenu);
        int n = 0;
        while (items.next())
        {
            ++n;
            // Adds up the ids of ticked items, so a second tick would spoil the sum. Destination
            // 40 has item id 41, because ids start at 1.
            ticked += items.getItem().isTicked ? items.getItem().itemID : 0;
        }
        EXPECT_EQ (n, sizes[g]);
        ++g;
    }
    EXPECT_EQ (ticked, 41);
}

TEST_F (MotionPageTest, LfoSyncSwapsTheRateKnobs)
{
    page.setView (1);
    // Each LFO has a knob for synced rates and one for Hz; the sync switch decides which of them
    // is visible.
    set ("lfo1Sync", 1.0f);
    EXPECT_TRUE (knob ("lfo1RateSync").isVisible());
    EXPECT_FALSE (knob ("lfo1RateHz").isVisible());
    set ("lfo1Sync", 0.0f);
    EXPECT_FALSE (knob ("lfo1RateSync").isVisible());
    EXPECT_TRUE (knob ("lfo1RateHz").isVisible());
    EXPECT_EQ (page.shapeGlass().getKind(), glass::GlassShape::Kind::lfo);
    EXPECT_EQ (page.glassView(), &page.shapeGlass());

    // Tab 2 is LFO 3: the knobs of LFO 1 must go and the glass must follow to number 3.
    selectTab (page.lfoTabs(), 2);
    EXPECT_FALSE (knob ("lfo1RateHz").isVisible());
    EXPECT_TRUE (knob ("lfo3RateHz").isVisible());
    EXPECT_EQ (page.shapeGlass().getNumber(), 3);

    // Leaving the LFO view hides both rate knobs, whichever one the switch would pick.
    page.setView (0);
    EXPECT_FALSE (knob ("lfo3RateHz").isVisible());
    EXPECT_FALSE (knob ("lfo3RateSync").isVisible());
    page.setView (2);
    EXPECT_EQ (page.glassView(), nullptr);
}

TEST_F (MotionPageTest, TextsAndParsers)
{
    auto& curve = knob ("env1AttCurve");
    EXPECT_EQ (shown (curve, 0.25f), "Fast 25 %");
    EXPECT_EQ (shown (curve, 0.0f), "Even");
    EXPECT_EQ (shown (curve, -0.5f), "Slow 50 %");
    EXPECT_EQ (shown (*page.row (0).depth, 0.5f), "+50 %");
    // The bytes are the UTF-8 minus sign. The literal is split after them because a hex escape
    // takes in every hex digit that follows, and the 5 would become part of it.
    EXPECT_EQ (shown (*page.row (0).depth, -0.5f), juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x92"
                                                                                         "50 %")));

    auto& phase = knob ("lfo1Phase");
    // Phase is typed in degrees and stored as a fraction of a cycle: 90 / 360 = 0.25. 400 is
    // refused rather than wrapped, and negatives are refused with either minus sign.
    EXPECT_FLOAT_EQ (*typed (phase, "90"), 0.25f);
    EXPECT_FALSE (typed (phase, "400").has_value());
    EXPECT_FALSE (typed (phase, juce::CharPointer_UTF8 ("\xe2\x88\x92"
                                                        "90"))
                      .has_value());
    EXPECT_FALSE (typed (phase, "-90").has_value());

    auto& attack = knob ("env1Attack");
    // A bare 25 is refused, while 250 ms is read as 0.25, so the value is held in seconds.
    EXPECT_FALSE (typed (attack, "25").has_value());
    EXPECT_FLOAT_EQ (*typed (attack, "250 ms"), 0.25f);
    EXPECT_FALSE (typed (attack, "-5").has_value());
    EXPECT_FALSE (typed (knob ("env1Decay"), juce::CharPointer_UTF8 ("\xe2\x88\x92"
                                                                     "5"))
                      .has_value());
    EXPECT_EQ (*typed (knob ("lfo1RateSync"), "1/16 T"), 13.0f);
}

TEST_F (MotionPageTest, PaintsAtBothWidths)
{
    addRoute (0, "env2", vesk::modDestinationId (36));
    addRoute (1, "macro1", vesk::modDestinationId (3));
    set ("mod1Depth", 0.4f);
    for (int width : { 1280, 1920 })
    {
        mount (page, width);
        for (int view : { 0, 1, 2 })
        {
            selectTab (page.viewTabs(), view);
            EXPECT_EQ (page.getView(), view);
            page.settle();
            EXPECT_EQ (snapshot ("motion-" + juce::String (view), page.glassView()).getWidth(), width);
            // Takes the glass off the face after its picture, so it can't stay in the next one;
            // view 2 has no glass at all.
            if (auto* glass = page.glassView())
                face.removeChildComponent (glass);
        }
    }
}
} // namespace vesk::ui::pages

namespace vesk::ui::pages
{
TEST_F (MotionPageTest, MenuWordsAnswerALeftClickOnly)
{
    face.setVisible (true);
    // A component only counts as showing when it sits in a window on the desktop.
    face.addToDesktop (0);
    page.setView (2);
    auto& word = *page.row (0).source;
    ASSERT_TRUE (word.isShowing());
    const auto centre = word.getLocalBounds().getCentre().toFloat();
    int clicks = 0;
    // The capture copies the page's handler before the assignment replaces it. Calling
    // word.onClick from inside would call this lambda again without end.
    word.onClick = [&clicks, original = word.onClick]
    {
        ++clicks;
        original(); // the page's menu
    };

    word.mouseDown (talvane::test::mouseEvent (word, centre, juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ (clicks, 0);
    word.mouseDown (controls_test::press (word, centre));
    EXPECT_EQ (clicks, 1);
    // The first run of the message loop gives the menu time to open; the second, after dismissing
    // it, lets its result reach the page before the checks.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    juce::PopupMenu::dismissAllActiveMenus();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

    // A dismissed menu answers 0: nothing is chosen or written.
    EXPECT_EQ (word.getText(), "");
    EXPECT_EQ (notices.stateChanges, 0);
    face.removeFromDesktop();
}
} // namespace vesk::ui::pages
