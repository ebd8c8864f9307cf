#include "products/tarrow/ui/RevealBuffer.h"
#include "tests/products/tarrow/ui/EditorFixture.h"
#include "tests/shared/ui/hw/PaintTestSupport.h"
#include "tests/support/RecordingRenderers.h"
#include "tests/support/RepaintCounter.h"
#include "tests/support/ShowingProbe.h"

#include <thread>
#include <vector>

using namespace skerrowui;

using TarrowEditorWindow = TarrowEditorFixture;

TEST_F (TarrowEditorWindow, SizeLimitsAspectAndTitle)
{
    EXPECT_EQ (editor->getWidth(), 1240);
    EXPECT_EQ (editor->getHeight(), 840);
    auto* constrainer = editor->getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    EXPECT_EQ (constrainer->getMinimumWidth(), 1000);
    EXPECT_EQ (constrainer->getMinimumHeight(), 680);
    EXPECT_EQ (constrainer->getMaximumWidth(), 1860);
    EXPECT_EQ (constrainer->getMaximumHeight(), 1260);
    EXPECT_DOUBLE_EQ (constrainer->getFixedAspectRatio(), 1240.0 / 840.0);
    EXPECT_EQ (editor->getTitle(), "Talvane Tarrow Delay");

    for (const auto size : { juce::Point<int> (1000, 680), juce::Point<int> (1860, 1260) })
    {
        editor->setSize (size.x, size.y);
        frame();
        const auto& l = editor->getLayout();
        EXPECT_EQ (l.strip.getBottom(), size.y);
        EXPECT_EQ (l.floatingBar.getBottom(), l.strip.getY() - 12);
        EXPECT_TRUE (editor->column (1).getBounds().getRight() <= l.floatingBar.getWidth());
    }
}

TEST_F (TarrowEditorWindow, PresetStepsWrapBothWays)
{
    const int last = processor->getNumPrograms() - 1;
    ASSERT_EQ (last, 44);
    processor->setCurrentProgram (last);
    frame (20);
    editor->getNextButton().onClick();
    EXPECT_EQ (processor->getCurrentProgram(), 0);
    EXPECT_EQ (editor->getPresetBox().getSelectedId(), 1);
    editor->getPreviousButton().onClick();
    EXPECT_EQ (processor->getCurrentProgram(), last);

    EXPECT_TRUE (editor->keyPressed (juce::KeyPress (']')));
    EXPECT_EQ (processor->getCurrentProgram(), 0);
    EXPECT_TRUE (editor->keyPressed (juce::KeyPress ('[')));
    EXPECT_EQ (processor->getCurrentProgram(), last);
    EXPECT_EQ (editor->getPresetBox().getSelectedId(), last + 1);
    EXPECT_EQ (editor->getPresetBox().getText(), "Static Between Stations");
}

TEST_F (TarrowEditorWindow, PresetBoxListsTheBankBySection)
{
    auto& box = editor->getPresetBox();
    EXPECT_EQ (box.getNumItems(), 45);
    EXPECT_EQ (box.getItemText (0), "Default");
    EXPECT_EQ (box.getItemId (1), 2);
    EXPECT_EQ (box.getItemText (1), "Tape Slap 120");
    int headings = 0;
    for (juce::PopupMenu::MenuItemIterator it (*box.getRootMenu()); it.next();)
        headings += it.getItem().isSectionHeader ? 1 : 0;
    EXPECT_EQ (headings, 6);
}

TEST_F (TarrowEditorWindow, UserPresetNameClearedByStepsAndButtonsKeptByTheAKey)
{
    const auto showUserPreset = [this]
    {
        processor->sharedName.restore ({ -1, "My Echo" });
        editor->syncPresetBox();
        EXPECT_EQ (editor->getPresetBox().getText(), "My Echo");
    };

    showUserPreset();
    EXPECT_TRUE (editor->keyPressed (juce::KeyPress ('a')));
    EXPECT_TRUE (processor->usingB.load());
    frame (20);
    EXPECT_EQ (editor->getPresetBox().getText(), "My Echo") << "the A key keeps the name";

    editor->getPresets().slotA.onClick();
    EXPECT_FALSE (processor->usingB.load());
    frame (20);
    EXPECT_NE (editor->getPresetBox().getText(), "My Echo") << "the A button clears it";

    showUserPreset();
    editor->stepPreset (1);
    frame (20);
    EXPECT_NE (editor->getPresetBox().getText(), "My Echo");
}

// A slot switch changes the program but not the program the shared cell last
// named: a reopened window, or one on a restored state, shows what plays.
TEST_F (TarrowEditorWindow, ReopenedWindowShowsTheSlotsProgramNotTheLastChosenOne)
{
    auto& box = editor->getPresetBox();
    box.setSelectedId (10, juce::sendNotificationSync); // program 9
    ASSERT_EQ (processor->getCurrentProgram(), 9);
    editor->getPresets().slotB.onClick();
    box.setSelectedId (6, juce::sendNotificationSync); // program 5
    ASSERT_EQ (processor->getCurrentProgram(), 5);
    editor->getPresets().slotA.onClick();
    ASSERT_EQ (processor->getCurrentProgram(), 9);
    frame (20);
    EXPECT_EQ (editor->getPresetBox().getText(), "Dub Snare Bloom");

    editor.reset();
    editor = std::make_unique<SkerrowDelayAudioProcessorEditor> (*processor);
    EXPECT_EQ (editor->getPresetBox().getSelectedId(), 10);
    EXPECT_EQ (editor->getPresetBox().getText(), "Dub Snare Bloom");

    juce::MemoryBlock state;
    processor->getStateInformation (state);
    editor.reset();
    processor = std::make_unique<SkerrowDelayAudioProcessor>();
    processor->setStateInformation (state.getData(), (int)state.getSize());
    ASSERT_EQ (processor->getCurrentProgram(), 9);
    editor = std::make_unique<SkerrowDelayAudioProcessorEditor> (*processor);
    EXPECT_EQ (editor->getPresetBox().getSelectedId(), 10);
    EXPECT_EQ (editor->getPresetBox().getText(), "Dub Snare Bloom");
}

TEST_F (TarrowEditorWindow, BypassKeyButNotInATextField)
{
    EXPECT_TRUE (editor->keyPressed (juce::KeyPress ('b')));
    EXPECT_FLOAT_EQ (get ("bypass"), 1.0f);
    EXPECT_EQ (undoNameWhenRecorded ("Bypass"), "Bypass");
    for (int waited = 0; waited < 3000 && !editor->getBypassButton().getToggleState(); waited += 20)
        pump (20);
    EXPECT_TRUE (editor->getBypassButton().getToggleState());

    auto* entry = editor->stripKnob (EditorLayout::mix).getEntry();
    ASSERT_NE (entry, nullptr);
    editor->toFront (true);
    entry->beginEditing();
    ASSERT_TRUE (entry->isEditing());
    if (dynamic_cast<juce::TextEditor*> (juce::Component::getCurrentlyFocusedComponent()) == nullptr)
        GTEST_SKIP() << "the window manager did not give the window keyboard focus";
    EXPECT_FALSE (editor->keyPressed (juce::KeyPress ('b')));
    EXPECT_FLOAT_EQ (get ("bypass"), 1.0f);
}

TEST_F (TarrowEditorWindow, HostProgramChangesShowWithin20Frames)
{
    settle();
    processor->setCurrentProgram (5);
    frame (20);
    EXPECT_EQ (editor->getPresetBox().getSelectedId(), 6);
}

TEST_F (TarrowEditorWindow, HostChangesToEngineSwitchesLeaveTheFocusedEngine)
{
    settle();
    ASSERT_EQ (editor->getStage().getSelectedLane(), 0);
    for (const auto* id : { "b_on", "b_reverse", "b_noise", "b_sync" })
        set (id, get (id) > 0.5f ? 0.0f : 1.0f);
    // The buttons follow through their attachments' asynchronous updates.
    auto& reverse = editor->column (1).getReverseButton();
    for (int waited = 0; waited < 3000 && !reverse.getToggleState(); waited += 20)
        pump (20);
    ASSERT_TRUE (reverse.getToggleState());
    frame (5);
    EXPECT_EQ (editor->getStage().getSelectedLane(), 0);
    EXPECT_TRUE (editor->column (0).isFocused());
}

TEST_F (TarrowEditorWindow, ReducedEffectsPaceFramesAt30Ms)
{
    EXPECT_DOUBLE_EQ (editor->getMinimumFrameInterval(), 0.0125);
    editor->applyReducedEffects (true);
    EXPECT_DOUBLE_EQ (editor->getMinimumFrameInterval(), 0.03);
    EXPECT_TRUE (editor->getStage().isReducedEffects());
    editor->applyReducedEffects (false);
    EXPECT_DOUBLE_EQ (editor->getMinimumFrameInterval(), 0.0125);
}

// Whether the window shows is a round trip to the display server: frames ask
// it four times a second, and only whether the editor is visible in between.
TEST_F (TarrowEditorWindow, FramesAskWhetherTheWindowShowsFourTimesASecond)
{
    talvane::test::ShowingProbe probe (*editor);
    const auto frame = [this] { editor->tickFrame (20.0f); };
    probe.expectFourAsksASecond (frame);
    EXPECT_EQ (editor->getReveal().state, vantor4::glass::Reveal::shown);

    // A window that does not show runs no frame until it is asked again.
    probe.shows = false;
    probe.now += 1.0;
    editor->focusEngine (1);
    probe.step (10, frame);
    EXPECT_NE (editor->getAccent(), juce::Colour (0xffc46bff)) << "no frame ran";
    probe.shows = true;
    probe.step (30, frame);
    EXPECT_EQ (editor->getAccent(), juce::Colour (0xffc46bff));

    probe.expectHiddenFramesAskNothing (*editor, frame);
}

TEST_F (TarrowEditorWindow, RevealEndsAfter520MsAndAccentFollowsTheFocusedEngine)
{
    EXPECT_EQ (editor->getReveal().state, vantor4::glass::Reveal::hidden);
    frame (40);
    EXPECT_EQ (editor->getReveal().state, vantor4::glass::Reveal::shown);
    EXPECT_EQ (editor->getAccent(), juce::Colour (0xffffa94d)) << "engine A is Tape";
    editor->focusEngine (1);
    frame (30);
    EXPECT_EQ (editor->getAccent(), juce::Colour (0xffc46bff)) << "engine B is Bucket";
    EXPECT_FALSE (editor->column (0).isFocused());
    EXPECT_NEAR (editor->column (0).getFeedbackKnob().getAlpha(), 0.78f, 0.004f) << "the other column dims";
    EXPECT_FLOAT_EQ (editor->column (1).getFeedbackKnob().getAlpha(), 1.0f);
    set ("b_character", 3.0f);
    frame (30);
    EXPECT_EQ (editor->getAccent(), juce::Colour (0xff86efc1));
}

TEST_F (TarrowEditorWindow, StripTextsResetsAndOutputDetent)
{
    struct Case
    {
        int knob;
        double value;
        const char* text;
        double reset;
    };
    const Case cases[] = {
        { EditorLayout::release, 250.0, "250 ms", 250.0 }, { EditorLayout::attack, 5.0, "5.0 ms", 5.0 },
        { EditorLayout::mix, 22.0, "22.0 %", 22.0 },       { EditorLayout::width, 100.0, "100.0 %", 100.0 },
        { EditorLayout::output, 0.0, "0.0 dB", 0.0 },      { EditorLayout::swing, 50.0, "50.0 %", 50.0 },
    };
    for (const auto& c : cases)
    {
        auto& slider = editor->stripKnob (c.knob).getSlider();
        EXPECT_EQ (slider.getTextFromValue (c.value), c.text);
        EXPECT_NEAR (slider.getDoubleClickReturnValue(), c.reset, 1e-4);
    }

    const auto& feel = editor->stripKnob (EditorLayout::output).getSlider().feel;
    EXPECT_DOUBLE_EQ (feel.snapToDetent (0.3), 0.0) << "0 dB catches within 0.35 dB";
    EXPECT_DOUBLE_EQ (feel.snapToDetent (2.1), 2.0) << "whole decibels within 0.15 dB";
    EXPECT_DOUBLE_EQ (feel.snapToDetent (2.3), 2.3);

    // Wheel steps of the duck times are ratios, not milliseconds.
    set ("duckAttack", 10.0f);
    auto& atk = editor->stripKnob (EditorLayout::attack).getSlider();
    atk.mouseWheelMove (mouse (atk, { 5.0f, 5.0f }, {}, 5000), notch());
    EXPECT_NEAR (get ("duckAttack") / 10.0f, 1.1f, 0.06f);
}

TEST_F (TarrowEditorWindow, ShortcutRowsAndTheSheet)
{
    const auto& rows = editor->getShortcuts().entries;
    juce::StringArray tarrowRows;
    for (const auto& row : rows)
        if (row.section == "TARROW DELAY")
            tarrowRows.add (row.keysText + "=" + row.description);
    EXPECT_EQ (tarrowRows.joinIntoString ("|"),
               juce::String::fromUTF8 ("CTRL Z=Undo|CMD SHIFT Z=Redo|[=Previous preset|]=Next preset|"
                                       "1=Focused engine's page: MACHINE|2=Focused engine's page: FILTER|"
                                       "3=Focused engine's page: SPACE|4=Focused engine's page: OUT|"
                                       "A=Toggle the A / B slot|B=Toggle bypass|?=Open this shortcut sheet|"
                                       "ESC=Close this sheet"));

    EXPECT_TRUE (editor->keyPressed (juce::KeyPress ('3')));
    EXPECT_EQ (editor->column (0).getCurrentPage(), EngineColumn::space);

    EXPECT_TRUE (editor->keyPressed (juce::KeyPress ('/', juce::ModifierKeys::shiftModifier, '?')));
    EXPECT_TRUE (editor->isShortcutSheetShowing());
    EXPECT_FALSE (editor->keyPressed (juce::KeyPress ('/', juce::ModifierKeys::shiftModifier, '?')));
    EXPECT_TRUE (editor->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (editor->isShortcutSheetShowing());
}

TEST_F (TarrowEditorWindow, PaintsItsWindow)
{
    settle();
    auto image = editor->createComponentSnapshot (editor->getLocalBounds());
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("tarrow-snapshots");
    folder.createDirectory();
    juce::PNGImageFormat png;
    juce::FileOutputStream out (folder.getChildFile ("tarrow-window.png"));
    out.setPosition (0);
    out.truncate();
    EXPECT_TRUE (png.writeImageToStream (image, out));

    std::set<juce::uint32> colours;
    for (int y = 0; y < image.getHeight(); y += 3)
        for (int x = 0; x < image.getWidth(); x += 3)
            colours.insert (image.getPixelAt (x, y).getARGB());
    EXPECT_GT (colours.size(), 500u);

    // The header and strip fills (the panel colour made 2 % brighter) and
    // the strip's top rule (#272C35) where the layout puts them.
    const auto& l = editor->getLayout();
    const auto panel = juce::Colour (0xff0b0d11).brighter (0.02f);
    const int gap = (l.title.toNearestInt().getRight() + l.routing.getX()) / 2; // between the title and the routing
    EXPECT_EQ (image.getPixelAt (gap, l.header.getCentreY()), panel);
    EXPECT_EQ (image.getPixelAt (2, l.strip.getY()), juce::Colour (0xff272c35));
    EXPECT_EQ (image.getPixelAt (2, l.strip.getY() + 4), panel);
}

// The bar keeps its picture between paints: resized, or drawn at another
// scale, it shows what a new bar of that size shows.
TEST (TarrowFloatingBar, ResizedItDrawsAsANewBarOfThatSize)
{
    using Bar = SkerrowDelayAudioProcessorEditor::FloatingBar;
    const auto picture = [] (Bar& bar, float scale)
    { return bar.createComponentSnapshot (bar.getLocalBounds(), true, scale); };
    using talvane::test::samePixels;

    Bar resized;
    resized.setSize (600, 90);
    picture (resized, 1.0f);
    for (const float scale : { 1.0f, 2.0f })
    {
        resized.setSize (720, 110);
        Bar fresh;
        fresh.setSize (720, 110);
        EXPECT_TRUE (samePixels (picture (resized, scale), picture (fresh, scale))) << scale;
    }
}

// The bar's kept face, its shadow drawn at its ends and the straight part
// between them copied, shows the pixels of the face drawn whole: bars too
// narrow for that, just wide enough, and up to the widest window's.
TEST (TarrowFloatingBar, ItsKeptFaceShowsTheFaceDrawnWhole)
{
    using Bar = SkerrowDelayAudioProcessorEditor::FloatingBar;
    for (const int width : { 297, 298, 299, 340, 713, 1212, 1832 })
        for (const int height : { 84, 131, 207 })
        {
            Bar bar;
            bar.setSize (width, height);
            juce::Image face (juce::Image::ARGB, width, height, true);
            {
                juce::Graphics g (face);
                bar.paintFace (g);
            }
            juce::Image whole (juce::Image::ARGB, width, height, true);
            juce::Graphics (whole).drawImageAt (face, 0, 0);
            const auto shown = bar.createComponentSnapshot (bar.getLocalBounds(), true, 1.0f);
            EXPECT_TRUE (talvane::test::samePixels (shown, whole)) << width << " x " << height;
        }
}

// Painted through a clip of several rectangles (a control on it repainted)
// over clear and tinted pixels, the bar blends its kept face as drawImageAt
// does: the same pixels inside the clip, none touched outside it.
TEST (TarrowFloatingBar, ItsFaceBlendsAsDrawImageAtThroughAnyClip)
{
    using Bar = SkerrowDelayAudioProcessorEditor::FloatingBar;
    struct Case
    {
        int width, height;
        std::vector<juce::Rectangle<int>> clip;
        juce::Colour under;
    };
    const Case cases[] = {
        { 1832, 207, { { 0, 0, 1832, 207 } }, juce::Colour (0x402a6fd5) },
        { 1832,
          207,
          { { 3, 5, 40, 60 }, { 400, 20, 333, 150 }, { 1700, 0, 132, 207 } },
          juce::Colours::transparentBlack },
        { 713, 131, { { 0, 0, 120, 131 }, { 300, 60, 1, 1 }, { 600, 10, 113, 40 } }, juce::Colour (0xff14161c) },
        { 297, 84, { { 17, 9, 200, 30 }, { 0, 60, 297, 24 } }, juce::Colour (0x80101010) },
    };
    for (const auto& c : cases)
    {
        Bar bar;
        bar.setSize (c.width, c.height);
        juce::Image face (juce::Image::ARGB, c.width, c.height, true);
        {
            juce::Graphics g (face);
            bar.paintFace (g);
        }
        juce::RectangleList<int> clip;
        for (const auto& r : c.clip)
            clip.add (r);
        juce::Image shown (juce::Image::ARGB, c.width, c.height, true), expected = shown.createCopy();
        for (auto* image : { &shown, &expected })
        {
            juce::Graphics g (*image);
            g.fillAll (c.under);
            g.reduceClipRegion (clip);
            if (image == &shown)
                bar.paint (g);
            else
                g.drawImageAt (face, 0, 0);
        }
        EXPECT_TRUE (talvane::test::samePixels (shown, expected)) << c.width << " x " << c.height;
    }
}

// The reveal fades and moves the floating bar keeping its picture: nothing
// on the bar is painted again for a new alpha or place, only for what changed
// on it.
TEST_F (TarrowEditorWindow, TheRevealMovesTheFloatingBarWithoutRedrawingIt)
{
    auto* bar = editor->column (0).getParentComponent();
    ASSERT_NE (bar, nullptr);
    auto* buffer = dynamic_cast<skerrowui::RevealBuffer*> (bar->getCachedComponentImage());
    ASSERT_NE (buffer, nullptr);
    const auto paint = [this] { editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f); };
    frame (2); // the accent of the engines is known
    paint();
    const int first = buffer->renders();
    const auto alpha = bar->getAlpha();
    frame (6);
    EXPECT_NE (bar->getAlpha(), alpha) << "the bar fades in";
    paint();
    EXPECT_EQ (buffer->renders(), first);
    editor->column (0).repaint();
    paint();
    EXPECT_EQ (buffer->renders(), first + 1);
}

// In a host the plug-in's parameter attachments may take their first values
// only after the window is built (its JUCE's message thread is another): the
// depth rails and the selectors open at their values all the same, nothing
// sliding into place (each slid frame drew the floating bar's picture again
// during the reveal).
TEST_F (TarrowEditorWindow, ControlsOpenAtTheirValuesWhenTheFirstUpdatesComeLate)
{
    set ("a_depth", 40.0f);
    set ("b_depth", -60.0f);
    set ("a_character", 3.0f);
    set ("b_character", 0.0f);
    set ("routing", 2.0f);
    auto* messages = juce::MessageManager::getInstance();
    std::thread ([messages] { messages->setCurrentThreadAsMessageThread(); }).join();
    auto late = std::make_unique<SkerrowDelayAudioProcessorEditor> (*processor);
    messages->setCurrentThreadAsMessageThread();

    const float depths[] = { 0.4f, -0.6f };
    const int characters[] = { 3, 0 };
    for (int i = 0; i < 2; ++i)
    {
        auto& column = late->column (i);
        EXPECT_FLOAT_EQ (column.getDepthRail().getShownValue(), depths[i]) << i;
        EXPECT_FALSE (column.getDepthRail().advanceFrame()) << i;
        ASSERT_NE (column.getCharacterSelector(), nullptr);
        EXPECT_EQ (column.getCharacterSelector()->getSelected(), characters[i]) << i;
        EXPECT_FALSE (column.getCharacterSelector()->animateHighlight()) << i;
    }
    ASSERT_NE (late->getRoutingSelector(), nullptr);
    EXPECT_FLOAT_EQ (late->getRoutingSelector()->getHighlightPosition(), 2.0f);
    pump (50); // the late updates arrive: nothing moves
    EXPECT_FALSE (late->column (0).getDepthRail().advanceFrame());
    EXPECT_FALSE (late->getRoutingSelector()->animateHighlight());
    late.reset();
}

// Once the reveal is over the header's and the strip's controls keep their
// pictures too: the window painted anew (an expose, a resize of the host's
// view) copies them; a new accent, which they show, draws them again.
TEST_F (TarrowEditorWindow, SettledControlsKeepTheirPicturesUntilTheAccentChanges)
{
    settle();
    const auto paint = [this] { editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f); };
    auto& knob = editor->stripKnob (0);
    auto* buffer = dynamic_cast<skerrowui::RevealBuffer*> (knob.getCachedComponentImage());
    ASSERT_NE (buffer, nullptr);
    paint();
    const int first = buffer->renders();
    paint();
    paint();
    EXPECT_EQ (buffer->renders(), first);
    editor->focusEngine (1); // Bucket's accent fades in
    frame (30);
    paint();
    EXPECT_GT (buffer->renders(), first);
}

// The settled floating bar's face is opaque: the stage leaves what it covers
// unpainted (not while the reveal fades the bar), and the window shows the
// same pixels as with the stage painted whole.
TEST_F (TarrowEditorWindow, TheStageLeavesWhatTheSettledBarCoversUnpainted)
{
    auto& stage = editor->getStage();
    const auto bar = editor->column (0).getParentComponent()->getBounds();
    const auto centre = stage.getLocalPoint (editor.get(), bar.getCentre());
    const auto stageAt = [&]
    { return stage.createComponentSnapshot (stage.getLocalBounds(), true, 1.0f).getPixelAt (centre.x, centre.y); };
    const auto window = [this] { return editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f); };
    frame (12);
    EXPECT_NE (stageAt(), juce::Colours::black) << "the bar still fades in";
    settle();
    EXPECT_EQ (stageAt(), juce::Colours::black);
    const auto covered = window();
    stage.setCoveredArea ({});
    EXPECT_TRUE (talvane::test::samePixels (covered, window()));
}

// Nor does the stage ask for it to be repainted: a whole stage's repaint
// leaves out what the settled bar covers, and the bar is not drawn again.
TEST_F (TarrowEditorWindow, TheStageRepaintsAroundTheSettledBar)
{
    settle();
    auto& stage = editor->getStage();
    const auto bar = stage.getLocalArea (editor.get(), editor->column (0).getParentComponent()->getBounds());
    auto* areas = new talvane::test::RepaintAreas (stage);
    stage.setCachedComponentImage (areas);
    areas->areas.clear(); // installing it asked for the whole stage
    stage.selectLane (1);
    ASSERT_FALSE (areas->areas.isEmpty());
    EXPECT_EQ (areas->areas.getBounds(), stage.getLocalBounds());
    EXPECT_FALSE (areas->areas.intersects (bar.reduced (17)));
    stage.setCachedComponentImage (nullptr);
}

// Each reveal frame moves the header's and the strip's controls by fractions
// of a pixel: each group is drawn from one picture, drawn once and copied by
// rows, as the floating bar's kept picture is; no control is painted through
// a layer of its own and no image is resampled. Once over, each control keeps
// its own picture again.
TEST_F (TarrowEditorWindow, TheRevealResamplesNoControlAndDrawsEachGroupOnce)
{
    struct Renderer : talvane::test::SubPixelImageRenderer
    {
        using SubPixelImageRenderer::SubPixelImageRenderer;
        void beginTransparencyLayer (float opacity) override
        {
            ++layers;
            SubPixelImageRenderer::beginTransparencyLayer (opacity);
        }
        int layers = 0;
    };
    int movingFrames = 0;
    for (int i = 0; i < 40; ++i)
    {
        frame();
        talvane::test::paintWholeThrough<Renderer> (*editor,
                                                    [&] (auto& renderer)
                                                    {
                                                        if (editor->getReveal().state == vantor4::glass::Reveal::shown)
                                                            return;
                                                        ++movingFrames;
                                                        SCOPED_TRACE (i);
                                                        EXPECT_EQ (renderer.layers, 0);
                                                        EXPECT_TRUE (renderer.moved.empty())
                                                            << renderer.moved.front().toString();
                                                    });
    }
    EXPECT_GT (movingFrames, 25);
    for (int group = 0; group < 2; ++group)
    {
        EXPECT_EQ (editor->getRevealLayer (group).pictureRenders(), 1) << group;
        EXPECT_FALSE (editor->getRevealLayer (group).isEngaged()) << group;
    }
    for (auto* c : { static_cast<juce::Component*> (&editor->getUndoButton()),
                     static_cast<juce::Component*> (&editor->stripKnob (0)) })
        EXPECT_NE (dynamic_cast<skerrowui::RevealBuffer*> (c->getCachedComponentImage()), nullptr);
}
