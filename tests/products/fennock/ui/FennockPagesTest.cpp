/*
 * Tests the channel page, the bus page and the editor that swaps between them, on processors that
 * share one desk and its registry. Most tests change a processor or the registry, tick the view by
 * 16 ms so that it catches up, and then read its fields, bounds or pixels. The editor tests share
 * a fixture with the editor on the desktop, and cover the rebuild on a mode switch, the window
 * checks, the keys and the equality of kept pictures with drawn ones.
 */
#include "FennockUiFixture.h"

#include "products/fennock/ui/BusView.h"
#include "products/fennock/ui/ChannelView.h"
#include "products/fennock/ui/FennockSummingAudioProcessorEditor.h"
#include "shared/ui/editor/ShortcutSheet.h"
#include "tests/support/FindComponent.h"
#include "tests/support/PixelCount.h"
#include "tests/support/RecordingRenderers.h"
#include "tests/support/ShowingProbe.h"

using namespace fennock;
using namespace fennock::test;

TEST (FennockChannelPage, NameLevelAndTheNarrowPanel)
{
    Desk desk;
    auto& channel = desk.add (0);
    ChannelView view (channel);
    OnScreen shown (view, 540, 430);
    view.tick (16.0f);
    EXPECT_EQ (view.shownName, "THIS TRACK");
    EXPECT_FLOAT_EQ (view.shownLevelDb, -120.0f) << "silence shows the floor";

    desk.registry->publishLabel (channel.slotIndex(), "Kick In");
    // The label goes to the registry, not to the view, so the name is read after another tick. The
    // page shows it in capitals.
    view.tick (16.0f);
    EXPECT_EQ (view.shownName, "KICK IN");

    // 540 wide: a 170 px panel, chip and readout side by side.
    EXPECT_EQ (view.panel.getWidth(), 170);
    EXPECT_EQ (view.chip.getY(), view.readout.getY());
    EXPECT_EQ (view.chip.getWidth(), 64);

    // At the minimum width the panel is narrow: chip, name and readout stacked.
    view.setSize (440, 350);
    EXPECT_LT (view.panel.getWidth(), 150);
    EXPECT_LT (view.chip.getBottom(), view.nameBox.getBottom());
    EXPECT_LT (view.nameBox.getY(), view.readout.getY());

    struct Case
    {
        juce::Rectangle<int> panel, chip, readout, nameBox;
    };
    // The two widths sit on either side of the change in arrangement. At 150 the chip ends at 74
    // and the readout runs from 80 to 140, above the name. At 149 the chip is centred, (149 - 64)
    // / 2 = 42 in whole pixels, and the name and readout follow below it at the full 135 px
    // between 7 px margins.
    const Case cases[] = {
        { { 0, 0, 150, 92 }, { 10, 7, 64, 16 }, { 80, 7, 60, 16 }, { 10, 23, 130, 18 } },
        { { 0, 0, 149, 92 }, { 42, 5, 64, 16 }, { 7, 37, 135, 18 }, { 7, 21, 135, 16 } },
    };
    for (const auto& c : cases)
    {
        const auto layout = ChannelView::layoutPanel (c.panel);
        EXPECT_EQ (layout.chip, c.chip) << c.panel.getWidth();
        EXPECT_EQ (layout.readout, c.readout) << c.panel.getWidth();
        EXPECT_EQ (layout.nameBox, c.nameBox) << c.panel.getWidth();
    }
}

TEST (FennockChannelPage, AGroupChosenFromAStaleMenuIsDropped)
{
    Desk desk;
    auto& channel = desk.add (0);
    ChannelView view (channel);
    view.tick (16.0f);
    EXPECT_EQ (view.groupChip.group, 1);

    // Made as if the menu opened now, while the channel is in group 1. The handler is tied to that
    // state, so choosing 5 after the move has to leave the channel in group 2.
    auto stale = view.groupChip.makeResultHandler();
    channel.setGroup (2); // the slot's identity moves while the menu is open
    stale (5);
    EXPECT_EQ (channel.getGroup(), 2);

    // Made after the move, so it matches the slot's present identity and its choice is applied.
    auto fresh = view.groupChip.makeResultHandler();
    fresh (5);
    EXPECT_EQ (channel.getGroup(), 5);
    view.tick (16.0f);
    EXPECT_EQ (view.groupChip.group, 5);
}

TEST (FennockChannelPage, OutputIsRefusedDuringAPeerCallAndEndsTheBusRide)
{
    Desk desk;
    auto& channel = desk.add (0);
    // A bus in the same desk; the argument is the mode, 0 for a channel and 1 for a bus.
    desk.add (1);
    ChannelView view (channel);
    OnScreen shown (view, 540, 430);
    auto& output = view.outputKnob.getSlider();
    EXPECT_TRUE (output.canInteract());

    // Empty until the callback runs, so a callback that was never called cannot pass for a
    // refusal.
    std::optional<bool> duringCall;
    // Runs inside beginTrimGesture, which is the moment when OUTPUT has to refuse the user. Once
    // that call has returned the knob accepts input again, although the ride is still open.
    channel.remoteTrimCallback = [&] { duringCall = output.canInteract(); };
    const auto handle = desk.registry->handleFor (channel.slotIndex());
    const auto ride = desk.registry->beginTrimGesture (handle);
    ASSERT_NE (ride.handle.token, 0u);
    ASSERT_TRUE (duringCall.has_value());
    EXPECT_FALSE (*duringCall) << "refused while the bus rack's call is in flight";
    EXPECT_TRUE (output.canInteract());
    EXPECT_TRUE (desk.registry->isGestureValid (ride.handle));

    // Touching OUTPUT ends the bus's ride.
    const auto centre = output.getLocalBounds().getCentre().toFloat();
    output.mouseDown (press (output, centre));
    output.mouseUp (press (output, centre));
    EXPECT_FALSE (desk.registry->isGestureValid (ride.handle));
    // The callback refers to locals that are destroyed before the desk and its processors, so it
    // is taken off first.
    channel.remoteTrimCallback = nullptr;
}

TEST (FennockBusPage, RackAndSectionsAtTheMinimumWindow)
{
    struct Case
    {
        int channels, rack, eq, second;
    };
    // Rack, eq and second row add up to 498 px in each case: 220 + 136 + 142, 154 + 162 + 182 or
    // 216 + 138 + 144. A smaller rack therefore gives its height to the sections below. The rack
    // has the same 220 px for four and for nine channels, and also for none.
    for (const auto& c : { Case{ 0, 220, 136, 142 }, Case{ 1, 154, 162, 182 }, Case{ 3, 216, 138, 144 },
                           Case{ 4, 220, 136, 142 }, Case{ 9, 220, 136, 142 } })
    {
        Desk desk;
        for (int i = 0; i < c.channels; ++i)
            desk.add (0);
        auto& bus = desk.add (1);
        BusView view (bus);
        OnScreen shown (view, 900, 660);
        view.tick (16.0f);
        EXPECT_EQ (view.rack.laneCount(), c.channels);
        EXPECT_EQ (view.rack.getBounds(), juce::Rectangle<int> (16, 52, 868, c.rack)) << c.channels;
        // The expected figure counts 18 px more than the panel's own height.
        EXPECT_EQ ((int)view.eqPanel.getHeight() + 18, c.eq) << c.channels;
        EXPECT_EQ ((int)view.pushPanel.getHeight(), c.second) << c.channels;
        EXPECT_LE (view.rack.getBottom(), 660);
        // Every header control at its full width; the preset box 190.
        EXPECT_EQ (view.presetBox.getWidth(), 190);
        EXPECT_EQ (view.modeSwitch.getWidth(), 132);
        EXPECT_EQ (view.groupChip.getWidth(), 86);
    }
}

TEST (FennockBusPage, ASecondBusInTheGroupRaisesTheWarning)
{
    Desk desk;
    desk.add (0);
    auto& bus = desk.add (1);
    BusView view (bus);
    OnScreen shown (view, 940, 700);
    const auto settle = [&view]
    {
        // 120 ticks of 16 ms are 1.92 s. The snapshots are compared by colour, so they must not
        // catch the page while it is still fading in.
        for (int i = 0; i < 120; ++i) // past the reveal
            view.tick (16.0f);
    };
    settle();
    EXPECT_FALSE (view.multiBus);
    // The baseline: it must hold no accent pixels in the band, and the page has to match it again
    // after the second bus leaves.
    const auto alone = view.createComponentSnapshot (view.getLocalBounds());

    auto& second = desk.add (1);
    settle();
    EXPECT_TRUE (view.multiBus);
    EXPECT_EQ (bus.groupRecord().busCount.load(), 2);

    // "2 BUS INSTANCES IN THIS GROUP" in the channel accent (#FF6A3A),
    // right-aligned in the title band: the header controls cover most of it,
    // its first characters show left of the mode switch.
    const auto warned = view.createComponentSnapshot (view.getLocalBounds());
    // Counts orange pixels in a 190 by 28 px window left of the mode switch. The limits are loose
    // enough for antialiased text: the accent at half strength on black is about 127, 53, 29 and
    // still counts, while grey fails because its red does not exceed its green.
    const auto accentPixels = [] (const juce::Image& image)
    {
        int count = 0;
        for (int y = 8; y < 36; ++y)
            for (int x = 600; x < 790; ++x)
            {
                const auto c = image.getPixelAt (x, y);
                count += c.getRed() > 120 && c.getRed() > c.getGreen() + 50 && c.getGreen() > c.getBlue() ? 1 : 0;
            }
        return count;
    };
    EXPECT_EQ (accentPixels (alone), 0);
    EXPECT_GT (accentPixels (warned), 8);

    // Takes the second bus out of the group, so the warning has to clear without the view being
    // rebuilt.
    desk.remove (second);
    settle();
    EXPECT_FALSE (view.multiBus);
    EXPECT_EQ (accentPixels (view.createComponentSnapshot (view.getLocalBounds())), accentPixels (alone));
}

namespace
{
// The processor reference is initialised from desk, so desk has to be declared before it.
struct EditorDesk : ::testing::Test
{
    Desk desk;
    FennockSummingAudioProcessor& processor = desk.add (0);
    std::unique_ptr<FennockSummingAudioProcessorEditor> editor;

    void SetUp() override
    {
        desk.add (0);
        editor = std::make_unique<FennockSummingAudioProcessorEditor> (processor);
        editor->setVisible (true);
        editor->addToDesktop (0);
    }
    // Destroys the editor while the desk still holds the processor it refers to.
    void TearDown() override { editor.reset(); }

    bool key (int code, int mods = 0, juce::juce_wchar text = 0)
    {
        return editor->keyPressed (juce::KeyPress (code, juce::ModifierKeys (mods), text));
    }
    // A char argument picks this overload by exact match, and the character serves as both key
    // code and text. An int such as escapeKey goes to the overload above.
    bool key (char c) { return key (c, 0, (juce::juce_wchar)c); }
    vantor4::ui::ShortcutSheet* sheet() { return talvane::test::findComponent<vantor4::ui::ShortcutSheet> (*editor); }
};
} // namespace

TEST_F (EditorDesk, AModeSwitchRebuildsThePageAtTheOtherSizeWithoutAReveal)
{
    ASSERT_NE (dynamic_cast<ChannelView*> (editor->getPage()), nullptr);
    EXPECT_EQ (editor->getBounds().getWidth(), 540);
    EXPECT_EQ (editor->getHeight(), 430);
    EXPECT_EQ (editor->getPage()->reveal.state, vantor4::glass::Reveal::hidden) << "the first page reveals itself";

    // This reference is good just until the next tick replaces the page, which is why the page is
    // looked up again after each switch.
    auto& channelPage = *dynamic_cast<ChannelView*> (editor->getPage());
    channelPage.modeSwitch.onChange (true);
    EXPECT_EQ (processor.currentMode(), 1);
    editor->tick (16.0f);
    auto* busPage = dynamic_cast<BusView*> (editor->getPage());
    ASSERT_NE (busPage, nullptr);
    // The replacement page starts out shown, whereas the first page of an editor starts hidden and
    // fades in.
    EXPECT_EQ (busPage->reveal.state, vantor4::glass::Reveal::shown);
    EXPECT_EQ (editor->getWidth(), 940);
    EXPECT_EQ (editor->getHeight(), 700);
    const auto* limits = editor->getConstrainer();
    EXPECT_EQ (limits->getMinimumWidth(), 900);
    EXPECT_EQ (limits->getMinimumHeight(), 660);
    EXPECT_EQ (limits->getMaximumWidth(), 1700);
    EXPECT_EQ (limits->getMaximumHeight(), 1240);
    EXPECT_TRUE (editor->getAccentFade().isRunning()) << "a showing editor fades the accent";
    EXPECT_EQ (editor->getAccentFade().target, juce::Colour (0xffffa033));
    EXPECT_EQ (busPage->getBounds(), editor->getLocalBounds());

    busPage->modeSwitch.onChange (false);
    editor->tick (16.0f);
    ASSERT_NE (dynamic_cast<ChannelView*> (editor->getPage()), nullptr);
    EXPECT_EQ (editor->getWidth(), 540);
    EXPECT_EQ (editor->getHeight(), 430);
    EXPECT_EQ (editor->getConstrainer()->getMaximumWidth(), 900);
    EXPECT_EQ (editor->getConstrainer()->getMaximumHeight(), 720);

    // A mode restored while the editor is hidden: rebuilt with the accent snapped.
    editor->setVisible (false);
    // The mode comes from the processor here instead of the page's switch, so the editor has to
    // notice the change on its own tick.
    processor.setMode (1);
    editor->tick (16.0f);
    ASSERT_NE (dynamic_cast<BusView*> (editor->getPage()), nullptr);
    EXPECT_FALSE (editor->getAccentFade().isRunning());
}

// Whether the window shows is a round trip to the display server: frames ask
// it four times a second, and only whether the editor is visible in between.
TEST_F (EditorDesk, FramesAskWhetherTheWindowShowsFourTimesASecond)
{
    talvane::test::ShowingProbe probe (*editor);
    // Goes through frame, not tick, because the window check is made there. At 16 ms a frame, four
    // asks a second means roughly one in every 15 or 16 frames.
    const auto frame = [this] { editor->frame (16.0f); };
    probe.expectFourAsksASecond (frame);
    EXPECT_EQ (editor->getPage()->reveal.state, vantor4::glass::Reveal::shown);
    probe.expectHiddenFramesAskNothing (*editor, frame);
}

TEST_F (EditorDesk, KeysFollowTheMode)
{
    const auto bypass = [this] { return valueOf (processor, "bypass"); };
    const auto mute = [this] { return valueOf (processor, "mute"); };

    // Channel: S solos (either case, no modifiers), M mutes, A is consumed and does nothing.
    EXPECT_TRUE (key ('s'));
    EXPECT_TRUE (processor.isSoloed());
    EXPECT_FALSE (key ('s', juce::ModifierKeys::shiftModifier, 'S'));
    EXPECT_TRUE (processor.isSoloed()) << "Shift+S is not S";
    EXPECT_TRUE (key ('S', 0, 's'));
    EXPECT_FALSE (processor.isSoloed());
    // Mute stays on from here to the end, and the bus part relies on it: M must leave the value at
    // 1 there.
    EXPECT_TRUE (key ('m'));
    EXPECT_FLOAT_EQ (mute(), 1.0f);
    EXPECT_TRUE (key ('a'));
    EXPECT_FALSE (processor.usingB.load());
    EXPECT_TRUE (key ('b'));
    EXPECT_FLOAT_EQ (bypass(), 1.0f);

    // The sheet: "?" opens it, other keys do nothing while it is open, Escape closes it.
    EXPECT_TRUE (key ('/', juce::ModifierKeys::shiftModifier, '?'));
    ASSERT_NE (sheet(), nullptr);
    EXPECT_TRUE (sheet()->isVisible());
    // While the sheet is open these keys are not consumed at all, unlike keys that a mode consumes
    // without acting on them.
    for (char c : { 's', 'm', 'a', 'b' })
        EXPECT_FALSE (key (c)) << c;
    EXPECT_FALSE (processor.isSoloed());
    EXPECT_FLOAT_EQ (bypass(), 1.0f);
    EXPECT_TRUE (key (juce::KeyPress::escapeKey));
    EXPECT_FALSE (sheet()->isVisible());

    // Bus: S and M are consumed and do nothing, A toggles A/B, B still toggles bypass.
    processor.setMode (1);
    editor->tick (16.0f);
    EXPECT_TRUE (key ('s'));
    EXPECT_FALSE (processor.isSoloed());
    EXPECT_TRUE (key ('m'));
    EXPECT_FLOAT_EQ (mute(), 1.0f);
    EXPECT_TRUE (key ('a'));
    EXPECT_TRUE (processor.usingB.load());
    // Bypass was switched on in channel mode and survives the mode change, so this press brings it
    // back to 0.
    EXPECT_TRUE (key ('b'));
    EXPECT_FLOAT_EQ (bypass(), 0.0f);
    // An unbound key returns false, so JUCE can offer it to other components.
    EXPECT_FALSE (key ('x'));
}

namespace
{
// Paints the page once into a cleared software image, either the usual way or, with plain set, by
// the reference route. The software image type keeps both results in ordinary memory, where their
// bytes can be compared.
juce::Image paintedPage (juce::Component& page, juce::Image::PixelFormat format, bool plain)
{
    juce::Image image (format, page.getWidth(), page.getHeight(), true, juce::SoftwareImageType());
    talvane::test::paintInto (image, plain, [&] (juce::Graphics& g) { page.paintEntireComponent (g, false); });
    return image;
}
} // namespace

// Backdrops, lane scales and every other kept picture give the pixels of their images drawn.
TEST_F (EditorDesk, KeptPicturesPaintAsTheirImagesDrawn)
{
    struct Case
    {
        int mode, width, height;
    };
    // The channel page at its opening and its largest size, then the bus page at its largest.
    for (const auto c : { Case{ 0, 540, 430 }, Case{ 0, 900, 720 }, Case{ 1, 1700, 1240 } })
    {
        processor.setMode (c.mode);
        // The tick has to come before setSize: it rebuilds the page for the new mode and applies
        // that mode's own size and limits, which would undo a size set earlier.
        editor->tick (16.0f);
        editor->setSize (c.width, c.height);
        // 400 ticks of 16 ms are 6.4 s, enough to bring the page past its reveal. No tick falls
        // between the two paintings below, so both show the same state.
        for (int i = 0; i < 400; ++i)
            editor->tick (16.0f);
        auto* page = editor->getPage();
        ASSERT_NE (page, nullptr);
        EXPECT_EQ (page->reveal.state, vantor4::glass::Reveal::shown);
        // Both formats are checked, because pixels are stored and blended differently with and
        // without an alpha channel.
        for (const auto format : { juce::Image::RGB, juce::Image::ARGB })
            EXPECT_TRUE (
                talvane::test::sameBytes (paintedPage (*page, format, false), paintedPage (*page, format, true)))
                << "mode " << c.mode << " at " << c.width << " x " << c.height << ", format " << (int)format;
    }
}
