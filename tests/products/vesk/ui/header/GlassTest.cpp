/*
 * Layout numbers from the 1280-wide design are compared with what the window and the play page
 * compute, then again at 1920, where they must be 1.5 times as large. The play page tests also
 * edit the MODROUTES tree and the macro names in the processor's state and watch the knobs follow.
 * Value text reads the routes as they are now, whereas titles and routed flags change on
 * refreshMacros, so tests call it after an edit. One test renders the page to PNG files and checks
 * a pixel on each knob.
 */
#include "products/vesk/ui/frame/MacroRow.h"
#include "products/vesk/ui/glass/GlassPage.h"
#include "products/vesk/ui/glass/GlassWindow.h"
#include "tests/products/vesk/ui/ControlsFixture.h"

// The glass window: its lens square at both ends of the window's widths, the
// short window hiding the lens, and the flags it only records.

namespace vesk::ui::glass
{
namespace glass_test
{
using GlassFixture = controls_test::ControlsFixture;

// Builds the play page with the macro row it refers to. The row is declared first because the page
// takes it by reference: it is constructed before the page and destroyed after it.
struct PlayFixture : controls_test::ControlsFixture
{
    frame::MacroRow macroRow{ *processor };
    GlassPage page{ *processor, macroRow };

    PlayFixture()
    {
        face.addAndMakeVisible (page);
        layOut (1280);
    }
    // The face is resized first since the page's bounds are worked out from it. At 1920 the scale
    // is 1.5 and the face is 1290 high.
    void layOut (int width)
    {
        const float s = (float)width / 1280.0f;
        face.setSize (width, juce::roundToInt (860.0f * s));
        page.setBounds (layout::toLocal (page.glassBounds (layout::face()), juce::Point<int>(), s));
    }
    // Creates the child on first use, so a test can add routes to a state that has none. The
    // returned ValueTree is a handle to shared data, so edits through it reach the processor's
    // state; the null undo manager keeps them out of the history.
    juce::ValueTree routes() { return processor->parameters.state.getOrCreateChildWithName ("MODROUTES", nullptr); }
    // The properties are filled in before the route is appended, so a listener on the tree sees a
    // complete route when it is told of the new child.
    juce::ValueTree addRoute (int slot, const juce::String& src, const juce::String& dst, bool mute)
    {
        juce::ValueTree r ("ROUTE");
        r.setProperty ("slot", slot, nullptr);
        r.setProperty ("src", src, nullptr);
        r.setProperty ("dst", dst, nullptr);
        r.setProperty ("mute", mute, nullptr);
        routes().appendChild (r, nullptr);
        return r;
    }
    // Formats a fixed 0.5 and not the macro's current value, so the text depends on the assignment
    // alone: "50" when routed, "Not assigned" when not.
    juce::String valueShown (int i)
    {
        auto& knob = page.macroKnob (i);
        return knob.getSpec().format (0.5f).text;
    }
};
} // namespace glass_test

using VeskGlassWindow = glass_test::GlassFixture;
using VeskPlayPage = glass_test::PlayFixture;

TEST_F (VeskGlassWindow, TheWindowCentresItsLensAndHidesItWhenShort)
{
    GlassWindow window (*processor);
    face.addAndMakeVisible (window);
    window.setBounds (24, 104, 608, 608);
    // The lens is centred with an equal margin: (608 - 528) / 2 = 40. At the larger size below
    // window, lens and margin are all 1.5 times as big: 912, 792 and 60.
    EXPECT_EQ (window.getLens().getBounds(), juce::Rectangle<int> (40, 40, 528, 528));
    EXPECT_TRUE (window.getLens().isVisible());
    // Both flags start as the opposite of what is expected, so the call has to write them for the
    // checks to pass. Clicks beside the children must fall through the window.
    bool self = true, children = false;
    window.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_TRUE (children);
    EXPECT_FALSE (window.isOpaque());

    face.setSize (1920, 1290);
    window.setBounds (36, 156, 912, 912);
    EXPECT_EQ (window.getLens().getBounds(), juce::Rectangle<int> (60, 60, 792, 792));

    // The second argument makes the window short and hides the lens; a later page that is not
    // short must bring it back.
    window.setPage (4, true);
    EXPECT_EQ (window.getPageIndex(), 4);
    EXPECT_TRUE (window.isShort());
    EXPECT_FALSE (window.getLens().isVisible());
    EXPECT_FALSE (window.advance (16.7f));
    window.setPage (2, false);
    EXPECT_TRUE (window.getLens().isVisible());

    window.setLibraryOpen (true);
    EXPECT_TRUE (window.isLibraryOpen());
    window.setLibraryOpen (false);
    EXPECT_FALSE (window.isLibraryOpen());

    juce::Component view;
    // The view becomes a child of the lens itself, not of the window, and mounting null takes it
    // out again.
    window.mountGlassView (&view);
    EXPECT_EQ (view.getParentComponent(), &window.getLens());
    window.mountGlassView (nullptr);
    EXPECT_EQ (view.getParentComponent(), nullptr);
}

TEST_F (VeskPlayPage, CoversThePlateWithTheLensAndFourCornerKnobs)
{
    EXPECT_TRUE (page.fillsPlate());
    EXPECT_FALSE (page.wantsShortWindow());
    // The plate starts at y = 96 in the face, and the lens bounds below are relative to it: (1280
    // - 528) / 2 = 376 across and (624 - 528) / 2 = 48 down.
    EXPECT_EQ (page.glassBounds (layout::face()), juce::Rectangle<int> (0, 96, 1280, 624));
    EXPECT_EQ (page.glassView(), nullptr);
    EXPECT_EQ (page.getLens().getBounds(), juce::Rectangle<int> (376, 48, 528, 528));
    struct Corner
    {
        juce::Rectangle<int> body, lens, value, caption;
    };
    // In face coordinates. Each lens is its body inset by 16 on every side, 144 - 32 = 112. Value
    // and caption lie 10 pixels below and above the body and share its centre: 128 + 72 = 90 + 110
    // = 200 in the left column, 1080 in the right one.
    const Corner corners[] = {
        { { 128, 220, 144, 144 }, { 144, 236, 112, 112 }, { 90, 374, 220, 16 }, { 90, 194, 220, 16 } },
        { { 1008, 220, 144, 144 }, { 1024, 236, 112, 112 }, { 970, 374, 220, 16 }, { 970, 194, 220, 16 } },
        { { 128, 454, 144, 144 }, { 144, 470, 112, 112 }, { 90, 608, 220, 16 }, { 90, 428, 220, 16 } },
        { { 1008, 454, 144, 144 }, { 1024, 470, 112, 112 }, { 970, 608, 220, 16 }, { 970, 428, 220, 16 } },
    };
    for (int i = 0; i < 4; ++i)
    {
        const auto spec = page.macroSpec (i);
        EXPECT_EQ (spec.id, "macro" + juce::String (i + 1));
        EXPECT_EQ (spec.size, obj::KnobA::hero);
        EXPECT_EQ (spec.grooveRect, corners[i].body) << i;
        EXPECT_EQ (spec.knobRect, corners[i].lens) << i;
        EXPECT_EQ (spec.valueRect, corners[i].value) << i;
        EXPECT_EQ (spec.labelRect, corners[i].caption) << i;
        EXPECT_FLOAT_EQ (spec.labelSize, 14.0f);
        EXPECT_EQ (spec.labelColour, 0xffc4cad3u);
        EXPECT_FLOAT_EQ (spec.dragPixels, 260.0f);
        EXPECT_FLOAT_EQ (spec.lensGain, 0.7f);
        EXPECT_TRUE (page.macroKnob (i).isBound());
        // Each knob sits at its own design bounds against the plate's origin.
        EXPECT_EQ (page.macroKnob (i).getBounds(), page.macroKnob (i).layoutBounds.translated (0, -96)) << i;
    }
    EXPECT_EQ (page.macroSpec (1).tip, "Macro 2\nOne knob that moves everything the sound routes to it, 0 to 100 %. "
                                       "Names come from the preset; route it on the Motion page.");
    // The percent sign and the space are accepted, and the number is scaled to the parameter's 0
    // to 1 range.
    EXPECT_EQ (page.macroSpec (0).parse ("42 %"), std::optional<float> (0.42f));

    layOut (1920);
    EXPECT_EQ (page.getLens().getBounds(), juce::Rectangle<int> (564, 72, 792, 792));
    bool self = true, children = false;
    page.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_TRUE (children);
}

TEST_F (VeskPlayPage, TitlesAndAssignmentFollowTheSoundOnRefresh)
{
    // Starts from a state without routes or a name for macro 3, whatever the processor began with,
    // so the fallback title can be seen.
    routes().removeAllChildren (nullptr);
    processor->parameters.state.removeProperty ("macroName3", nullptr);
    page.refreshMacros();
    EXPECT_EQ (page.macroKnob (2).getSpec().label, "Macro 3");
    EXPECT_FALSE (page.isRouted (2));
    EXPECT_EQ (valueShown (2), "Not assigned");
    // The macro is at full value, so the dark lens can only come from the missing route and not
    // from a low setting.
    set ("macro3", 1.0f);
    EXPECT_FLOAT_EQ (page.macroKnob (2).currentLook().lens, 0.0f); // inactive: a dark lens

    // Muted routes and routes to "none" assign nothing.
    addRoute (3, "macro3", "flt1Cutoff", true);
    addRoute (4, "macro3", "none", false);
    page.refreshMacros();
    EXPECT_FALSE (page.isRouted (2));
    EXPECT_EQ (valueShown (2), "Not assigned");

    // An unmuted route to a real target: active, a percentage, titled by the target.
    addRoute (5, "macro3", "drvDrive", false);
    EXPECT_EQ (valueShown (2), "50"); // the text follows at once; the flags on the refresh
    page.refreshMacros();
    EXPECT_TRUE (page.isRouted (2));
    EXPECT_EQ (page.macroKnob (2).getSpec().label, processor->parameters.getParameter ("drvDrive")->getName (24));
    // With the macro still at 1, the lens shows the full gain of 0.7 from the knob's spec.
    EXPECT_FLOAT_EQ (page.macroKnob (2).currentLook().lens, 0.7f);

    // A name stored in the state takes precedence over the title borrowed from the route's target,
    // which is still in place.
    processor->parameters.state.setProperty ("macroName3", "Bloom", nullptr);
    page.refreshMacros();
    EXPECT_EQ (page.macroKnob (2).getSpec().label, "Bloom");
    EXPECT_EQ (page.macroKnob (0).getSpec().label, macroRow.macroTitle (0));

    page.setGlow (true);
    set ("macro1", 0.0f);
    addRoute (6, "macro1", "drvDrive", false);
    page.refreshMacros();
    // Macro 1 is at 0 here. The expected value comes from glowFor, so the test checks that the
    // page passes on the glow and routed state without holding a brightness of its own.
    EXPECT_FLOAT_EQ (page.macroKnob (0).currentLook().glow, obj::KnobA::glowFor (0, true, false, true, false));
}

TEST_F (VeskPlayPage, PaintsAtBothWidths)
{
    processor->parameters.state.setProperty ("macroName1", "Bloom", nullptr);
    addRoute (0, "macro1", "drvDrive", false);
    page.refreshMacros();
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile ("vesk-header-snapshots");
    folder.createDirectory();
    for (const int width : { 1280, 1920 })
    {
        layOut (width);
        page.settle();
        // The picture is cut to the page's bounds, so its origin is the page's origin and knob
        // positions within the page can be used as pixel positions directly.
        const auto image = face.createComponentSnapshot (page.getBounds(), true, 1.0f);
        const auto file = folder.getChildFile ("play-" + juce::String (width) + ".png");
        file.deleteFile();
        juce::FileOutputStream out (file);
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
        // Something is drawn at each knob's centre.
        for (int i = 0; i < 4; ++i)
        {
            const auto c = page.macroKnob (i).getBounds().getCentre();
            EXPECT_NE (image.getPixelAt (c.x, c.y), juce::Colour (0xff141519)) << i << " at " << width;
        }
    }
}
} // namespace vesk::ui::glass
