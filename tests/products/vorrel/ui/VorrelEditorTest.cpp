#include "products/vorrel/ui/EditorLayout.h"
#include "products/vorrel/ui/VorrelAudioProcessorEditor.h"
#include "tests/host/WindowCapture.h"
#include "tests/support/FindComponent.h"
#include "tests/support/PixelCount.h"
#include "tests/support/RepaintCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace
{
// A processor and its editor on the desktop; frames are stepped directly.
struct VorrelEditorFixture : ::testing::Test
{
    std::unique_ptr<VorrelAudioProcessor> processor;
    std::unique_ptr<VorrelAudioProcessorEditor> editor;
    double clock = 10.0;

    void SetUp() override
    {
        processor = std::make_unique<VorrelAudioProcessor>();
        open();
    }

    void open()
    {
        editor.reset();
        editor = std::make_unique<VorrelAudioProcessorEditor> (*processor);
        editor->setVisible (true);
        editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    }

    void TearDown() override
    {
        editor.reset();
        processor.reset();
    }

    // The editor on the fixture's clock, its frame clock's frames counted.
    int delivered = 0;
    void countFrames()
    {
        editor->clock = [this] { return clock; };
        auto& pacer = editor->framePacer();
        pacer.onFrame = [this, original = pacer.onFrame] (float ms)
        {
            ++delivered;
            original (ms);
        };
    }

    void set (const char* id, float value)
    {
        auto* p = processor->parameters.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }

    float get (const char* id) { return processor->parameters.getRawParameterValue (id)->load(); }

    void frames (int n, double step = 0.0167)
    {
        for (int i = 0; i < n; ++i)
        {
            clock += step;
            editor->onFrame (clock);
        }
    }

    juce::String label() { return editor->presetButton.getButtonText(); }

    bool press (const juce::KeyPress& key) { return editor->keyPressed (key); }
};

int distinctColours (const juce::Image& image)
{
    std::set<juce::uint32> seen;
    for (int y = 0; y < image.getHeight(); y += 7)
        for (int x = 0; x < image.getWidth(); x += 7)
            seen.insert (image.getPixelAt (x, y).getARGB());
    return (int)seen.size();
}
} // namespace

TEST_F (VorrelEditorFixture, OpensAtTheDesignSizeOrTheStoredOne)
{
    EXPECT_EQ (editor->getWidth(), 720);
    EXPECT_EQ (editor->getHeight(), 440);
    EXPECT_EQ (editor->presetButton.getButtonText(), "Default");
    EXPECT_EQ (editor->getTitle(), "Vorrel Saturator");

    editor->setSize (900, 550);
    EXPECT_EQ (processor->editorW.load(), 900);
    EXPECT_EQ (processor->editorH.load(), 550);
    EXPECT_EQ (editor->driveKnob.getBounds(), juce::Rectangle<int> (95, 151, 323, 323));
    open();
    EXPECT_EQ (editor->getWidth(), 900);

    processor->editorW = 1200;
    processor->editorH = 733;
    open();
    EXPECT_EQ (editor->getWidth(), 720);
    EXPECT_EQ (editor->getHeight(), 440);
}

// The panel is kept in the pixel format of the target it is painted on and
// copied there unchanged.
TEST_F (VorrelEditorFixture, ThePanelIsKeptInTheTargetsFormat)
{
    editor->setSize (1152, 704);
    for (const auto format : { juce::Image::ARGB, juce::Image::RGB })
    {
        juce::Image image (format, 1152, 704, true, juce::SoftwareImageType());
        {
            juce::Graphics g (image);
            editor->paint (g);
        }
        ASSERT_EQ (editor->backdropCache.getFormat(), format);
        for (const auto& p : { juce::Point<int> (0, 0), juce::Point<int> (300, 200), juce::Point<int> (1151, 703) })
            EXPECT_EQ (image.getPixelAt (p.x, p.y).getARGB(), editor->backdropCache.getPixelAt (p.x, p.y).getARGB());
    }
}

// The panel is painted into memory kept from the size before: at every size,
// pixel scale and format, up and down, it holds the bytes of the panel
// painted into a new cleared image.
TEST_F (VorrelEditorFixture, ThePanelInKeptMemoryIsThePanelPaintedAnew)
{
    struct Case
    {
        int width, height;
        float scale;
        juce::Image::PixelFormat format;
    };
    const Case cases[] = { { 720, 440, 1.0f, juce::Image::RGB },   { 1152, 704, 1.0f, juce::Image::RGB },
                           { 600, 367, 1.0f, juce::Image::ARGB },  { 1152, 704, 1.5f, juce::Image::ARGB },
                           { 900, 550, 1.25f, juce::Image::RGB },  { 1000, 611, 2.0f, juce::Image::ARGB },
                           { 1152, 704, 1.75f, juce::Image::RGB }, { 720, 440, 1.0f, juce::Image::ARGB } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.width << " x " << c.height << " at x" << c.scale << ", format "
                                         << (int)c.format);
        editor->setSize (c.width, c.height);
        const int w = editor->getWidth(), h = editor->getHeight();
        const int pixelW = (int)std::ceil ((float)w * c.scale), pixelH = (int)std::ceil ((float)h * c.scale);
        juce::Image window (c.format, pixelW, pixelH, true, juce::SoftwareImageType());
        {
            juce::Graphics g (window);
            g.addTransform (juce::AffineTransform::scale (c.scale));
            editor->paint (g);
        }
        juce::Image anew (c.format, pixelW, pixelH, true, juce::SoftwareImageType());
        {
            juce::Graphics g (anew);
            g.addTransform (juce::AffineTransform::scale (c.scale));
            editor->paintBackdrop (g, w, h);
        }
        EXPECT_TRUE (talvane::test::sameBytes (editor->backdropCache, anew));
    }
}

TEST_F (VorrelEditorFixture, KeysWithExactModifiersAndNotWhileTyping)
{
    EXPECT_EQ (get ("auto"), 1.0f);
    EXPECT_TRUE (press (juce::KeyPress ('a')));
    EXPECT_EQ (get ("auto"), 0.0f);
    EXPECT_FALSE (press (juce::KeyPress ('a', juce::ModifierKeys::ctrlModifier, 'a')));
    EXPECT_EQ (get ("auto"), 0.0f);
    EXPECT_TRUE (press (juce::KeyPress ('A', juce::ModifierKeys(), 'a')));
    EXPECT_EQ (get ("auto"), 1.0f);
    EXPECT_TRUE (press (juce::KeyPress ('b')));
    EXPECT_EQ (get ("power"), 0.0f);

    EXPECT_TRUE (press (juce::KeyPress (']')));
    EXPECT_EQ (label(), "Drum Bus Glue");
    EXPECT_EQ (get ("power"), 1.0f);
    EXPECT_TRUE (press (juce::KeyPress ('[')));
    EXPECT_EQ (label(), "Parallel Crush");
    EXPECT_TRUE (press (juce::KeyPress (']')));
    EXPECT_EQ (label(), "Drum Bus Glue");
    EXPECT_FALSE (press (juce::KeyPress ('z')));

    // An open value entry takes the keys.
    auto& entry = *editor->valueEntries[0];
    entry.beginEditing();
    ASSERT_TRUE (entry.isEditing());
    entry.getEditor().grabKeyboardFocus();
    if (dynamic_cast<juce::TextEditor*> (juce::Component::getCurrentlyFocusedComponent()) != nullptr)
    {
        EXPECT_FALSE (press (juce::KeyPress ('a')));
        EXPECT_EQ (get ("auto"), 1.0f);
    }
    editor->closeValueEntries();
    EXPECT_FALSE (entry.isEditing());

    // With the sheet open only Escape acts.
    EXPECT_TRUE (press (juce::KeyPress ('?', juce::ModifierKeys::shiftModifier, '?')));
    ASSERT_NE (editor->shortcutSheet, nullptr);
    EXPECT_TRUE (editor->shortcutSheet->isVisible());
    EXPECT_EQ (editor->shortcutSheet->getBounds(), editor->getLocalBounds());
    EXPECT_FALSE (press (juce::KeyPress ('a')));
    EXPECT_EQ (get ("auto"), 1.0f);
    EXPECT_TRUE (press (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (editor->shortcutSheet->isVisible());
}

TEST_F (VorrelEditorFixture, StartingPointsKeepInputCalAndNameTheKnobs)
{
    set ("auto", 0.0f);
    set ("power", 0.0f);
    set ("incal", 3.0f);
    editor->stepStartingPoint (-1);
    EXPECT_EQ (label(), "Parallel Crush");
    EXPECT_EQ (get ("auto"), 1.0f);
    EXPECT_EQ (get ("power"), 1.0f);
    EXPECT_EQ (get ("incal"), 3.0f);

    editor->stepStartingPoint (1);
    EXPECT_EQ (label(), "Drum Bus Glue");
    set ("drive", 38.1f);
    EXPECT_EQ (label(), "Custom");
    set ("drive", 38.0f);
    set ("tone", 0.01f);
    EXPECT_EQ (label(), "Custom");
    set ("tone", 0.0f);
    EXPECT_EQ (label(), "Drum Bus Glue");
    set ("drive", 20.0f);
    set ("mix", 100.0f);
    EXPECT_EQ (label(), "Default");
}

TEST_F (VorrelEditorFixture, AShownUserPresetFallsBackWhenAKnobMoves)
{
    set ("drive", 47.0f);
    editor->userPresets.currentName = "Thick";
    editor->userPresetShown();
    EXPECT_EQ (label(), "Thick");
    EXPECT_EQ (processor->shownPreset.get().userName, "Thick");

    juce::PopupMenu menu;
    editor->buildStartingPoints (menu);
    juce::PopupMenu::MenuItemIterator it (menu);
    while (it.next())
        EXPECT_FALSE (it.getItem().isTicked) << it.getItem().text;

    set ("drive", 47.1f);
    EXPECT_EQ (label(), "Custom");
    EXPECT_EQ (processor->shownPreset.get().userName, "");
}

// A window that opens on changed values forgets the name for good: putting
// the values back does not bring it back in a later window.
TEST_F (VorrelEditorFixture, ANameWhoseValuesChangedWhileClosedStaysGone)
{
    set ("drive", 47.0f);
    editor->userPresets.currentName = "Thick";
    editor->userPresetShown();
    ASSERT_EQ (label(), "Thick");

    editor.reset();
    set ("drive", 52.0f);
    open();
    EXPECT_EQ (label(), "Custom");
    EXPECT_EQ (processor->shownPreset.get().userName, "");

    editor.reset();
    set ("drive", 47.0f);
    open();
    EXPECT_EQ (label(), "Custom");
    EXPECT_EQ (editor->userPresets.currentName, "");
}

TEST_F (VorrelEditorFixture, FramesMoveTheRingAndTheReadout)
{
    processor->saturationRatio = 0.4f;
    processor->inputPeakHold = 0.5f;
    processor->outputPeakHold = 1.0f;
    frames (60);
    EXPECT_GT (editor->coal.heat, 0.95f);
    EXPECT_EQ (editor->coal.level, 20);
    EXPECT_EQ (editor->readout.inTenths, -60); // 20 log10 0.5 = -6.02
    EXPECT_EQ (editor->readout.outTenths, 0);
    EXPECT_EQ (processor->inputPeakHold.load(), -1.0f); // taken

    // Nothing new published: the readout holds; silence falls away slowly.
    frames (30);
    EXPECT_EQ (editor->readout.outTenths, 0);
    processor->outputPeakHold = 0.0f;
    frames (3);
    EXPECT_GT (editor->readout.outDisplayDb, -20.0f);
    processor->saturationRatio = 0.0f;
    for (int i = 0; i < 400; ++i)
    {
        processor->outputPeakHold = 0.0f;
        frames (1);
    }
    EXPECT_LT (editor->readout.outTenths, -949);
    EXPECT_EQ (editor->coal.level, 0);

    // A frame sooner than the interval does nothing.
    const int level = editor->coal.level;
    processor->saturationRatio = 1.0f;
    editor->onFrame (clock + 0.005);
    EXPECT_EQ (editor->coal.level, level);

    set ("power", 0.0f);
    frames (1);
    EXPECT_FALSE (editor->readout.powerOn);
}

// Playing audio whose peaks and saturation wander below a tenth of a dB and
// a step of the ring rests the frame clock: its news checks ask for no frame.
// A level that moves the readout brings the frames back, and while it moves
// every frame (one per 12.5 ms, here every fourth 4 ms blank) repaints it.
TEST_F (VorrelEditorFixture, SteadyAudioAsksForNoFramesAndAMovingLevelKeepsItsRate)
{
    countFrames();
    auto& pacer = editor->framePacer();
    talvane::test::RepaintCounter ring (editor->coal), text (editor->readout);
    const auto input = [this] (float db) { processor->inputPeakHold = std::pow (10.0f, db / 20.0f); };
    const auto steady = [this] (int i)
    {
        processor->inputPeakHold = i % 2 ? 0.25f : 0.2499f;
        processor->outputPeakHold = i % 2 ? 0.5f : 0.4997f;
        processor->saturationRatio = i % 2 ? 0.1f : 0.1002f;
    };
    for (int i = 0; i < 400 && !pacer.isResting(); ++i)
    {
        steady (i);
        clock += 0.01;
        pacer.verticalBlank (clock);
    }
    ASSERT_TRUE (pacer.isResting());
    EXPECT_EQ (editor->readout.inTenths, -120);
    EXPECT_EQ (editor->readout.outTenths, -60);

    delivered = 0;
    ring.reset();
    text.reset();
    clock += 1.0;
    for (int i = 0; i < 30; ++i)
    {
        steady (i);
        clock += 0.1;
        pacer.tick (clock);
    }
    EXPECT_EQ (delivered, 0);
    EXPECT_TRUE (pacer.isResting());
    EXPECT_EQ (ring.repaints + text.repaints, 0);

    // A louder input: the news check's frame shows it and the clock wakes.
    input (-11.0f);
    clock += 0.1;
    pacer.tick (clock);
    EXPECT_FALSE (pacer.isResting());
    EXPECT_GT (text.repaints, 0);

    // One second of blanks every 4 ms with the input rising 0.08 dB a blank:
    // the shown peak climbs well over a tenth every frame.
    text.reset();
    for (int i = 0; i < 250; ++i)
    {
        input (-11.0f + 0.08f * (float)i);
        clock += 0.004;
        pacer.verticalBlank (clock);
    }
    EXPECT_FALSE (pacer.isResting());
    EXPECT_GE (text.repaints, 62);
    EXPECT_LE (text.repaints, 63);
}

// The frame clock lets through only the blanks whose frame the editor takes
// (one per 12.5 ms): the window's clock need not wake for the others.
TEST_F (VorrelEditorFixture, EveryDeliveredFrameIsTaken)
{
    countFrames();
    auto& pacer = editor->framePacer();
    talvane::test::RepaintCounter text (editor->readout);
    const double start = clock;
    for (const double blank : { 0.004, 0.01 })
    {
        // A level climbing 20 dB a second from -60 dB: the readout moves every frame.
        delivered = 0;
        text.reset();
        for (int i = 0; i < 200; ++i)
        {
            processor->inputPeakHold = std::pow (10.0f, (float)(-60.0 + 20.0 * (clock - start)) / 20.0f);
            clock += blank;
            pacer.verticalBlank (clock);
        }
        EXPECT_EQ (delivered, text.repaints) << blank;
        EXPECT_NEAR (delivered, 200.0 * blank / (blank == 0.004 ? 0.016 : 0.02), 1.0) << blank;
    }
}

TEST_F (VorrelEditorFixture, TakePeakDb)
{
    std::atomic<float> hold{ -1.0f };
    float db = 7.0f;
    EXPECT_FALSE (vorrel::ui::takePeakDb (hold, db));
    EXPECT_EQ (db, 7.0f);
    hold = 0.0f;
    EXPECT_TRUE (vorrel::ui::takePeakDb (hold, db));
    EXPECT_EQ (db, -100.0f);
    EXPECT_EQ (hold.load(), -1.0f);
    hold = 1.0e-7f;
    EXPECT_TRUE (vorrel::ui::takePeakDb (hold, db));
    EXPECT_EQ (db, -100.0f);
    hold = 2.0f;
    EXPECT_TRUE (vorrel::ui::takePeakDb (hold, db));
    EXPECT_NEAR (db, 6.0206f, 1.0e-3f);
}

TEST_F (VorrelEditorFixture, SnapshotsAtTheLimits)
{
    processor->saturationRatio = 0.05f;
    processor->inputPeakHold = 0.3f;
    processor->outputPeakHold = 0.6f;
    frames (40);

    struct Shot
    {
        int w, h;
        const char* name;
    };
    for (const auto& shot : { Shot{ 720, 440, "vorrel-720.png" }, Shot{ 600, 367, "vorrel-600.png" },
                              Shot{ 1152, 704, "vorrel-1152.png" } })
    {
        editor->setSize (shot.w, shot.h);
        frames (5);
        const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
        EXPECT_EQ (image.getWidth(), shot.w);
        EXPECT_GT (distinctColours (image), 50) << shot.name;

        // The readout window's fill (#06080A) below its texts and the
        // separator (#17191C) across it, at the window's scale e = W / 720.
        const float e = (float)shot.w / 720.0f;
        const auto at = [&image, e] (float x, float y)
        { return image.getPixelAt (juce::roundToInt (x * e), juce::roundToInt (y * e)); };
        EXPECT_EQ (at (540.0f, 338.0f), juce::Colour (0xff06080a)) << shot.name;
        EXPECT_EQ (at (400.0f, 316.0f), juce::Colour (0xff17191c)) << shot.name;
        talvane::test::writePng (image, talvane::test::snapshotFolder ("VORREL_SNAPSHOT_DIR").getChildFile (shot.name));

        // The panel is cached per size: a second paint draws the same pixels.
        const auto again = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
        EXPECT_EQ (again.getPixelAt (10, 10), image.getPixelAt (10, 10));
    }
}
