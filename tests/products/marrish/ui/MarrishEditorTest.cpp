/*
 * Opens the whole editor on a prepared processor and checks layout, painting, cached pictures,
 * parameter bindings, gestures, presets, keys and meter frames. The fixture builds both objects
 * anew for each test. set and get go through the processor's parameters, while keys, mouse events
 * and frames go straight to the handlers, so no check waits for a message loop. The cache tests
 * render the same editor through its kept pictures and by a plain route and compare the pixels.
 * Gestures tells whether the host gestures that were begun have also ended.
 */
#include "products/marrish/ui/MarrishAudioProcessorEditor.h"
#include "tests/host/WindowCapture.h"
#include "tests/support/FindComponent.h"
#include "tests/support/MouseEvents.h"
#include "tests/support/RecordingRenderers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

namespace
{
// A processor and its editor on the desktop.
struct MarrishEditorFixture : ::testing::Test
{
    std::unique_ptr<MarrishAudioProcessor> processor;
    std::unique_ptr<MarrishAudioProcessorEditor> editor;

    void SetUp() override
    {
        processor = std::make_unique<MarrishAudioProcessor>();
        processor->prepareToPlay (48000.0, 512);
        editor = std::make_unique<MarrishAudioProcessorEditor> (*processor);
        editor->setVisible (true);
        // JUCE gives keyboard focus only to components showing in a desktop window, and the test
        // of keys in a value box looks at the focused component.
        editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    }

    void TearDown() override
    {
        // The editor was built on a reference to the processor, so it has to go first.
        editor.reset();
        processor.reset();
    }

    juce::RangedAudioParameter& param (const juce::String& id)
    {
        // The id must name an existing ranged parameter, as the result of the cast is dereferenced
        // at once.
        return *dynamic_cast<juce::RangedAudioParameter*> (processor->parameters.getParameter (id));
    }
    // Takes the value in the parameter's own unit and converts it to the 0 to 1 range that JUCE
    // sends to the host; get reads the plain value back.
    void set (const juce::String& id, float plain)
    {
        param (id).setValueNotifyingHost (param (id).convertTo0to1 (plain));
    }
    float get (const juce::String& id) { return processor->parameters.getRawParameterValue (id)->load(); }

    // Calls the editor's handler directly, whatever has the focus. The result says whether the
    // editor used the key.
    bool press (const juce::KeyPress& key) { return editor->keyPressed (key); }

    juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> at)
    {
        return talvane::test::mouseEvent (c, at, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                                          { juce::Time::currentTimeMillis() });
    }
};

// Counts the gestures of every parameter.
struct Gestures : juce::AudioProcessorParameter::Listener
{
    explicit Gestures (juce::AudioProcessor& p) : processor (p)
    {
        for (auto* parameter : processor.getParameters())
            parameter->addListener (this);
    }
    ~Gestures() override
    {
        for (auto* parameter : processor.getParameters())
            parameter->removeListener (this);
    }
    void parameterValueChanged (int, float) override {}
    // Keeps one depth per parameter index: a begin adds 1 and an end takes 1 away, so a missing
    // end leaves 1 and a surplus end leaves -1.
    void parameterGestureChanged (int index, bool starting) override { open[index] += starting ? 1 : -1; }
    // Also true when no gesture has happened at all, so a test that wants proof of a closing must
    // first see this return false.
    bool allClosed() const
    {
        for (const auto& [index, depth] : open)
            if (depth != 0)
                return false;
        return true;
    }
    juce::AudioProcessor& processor;
    std::map<int, int> open;
};

int distinctColours (const juce::Image& image)
{
    std::set<juce::uint32> seen;
    // Looks at every fifth pixel each way, 232 * 128 samples at 1160 by 640, which is plenty to
    // tell a painted faceplate from a blank or flat one.
    for (int y = 0; y < image.getHeight(); y += 5)
        for (int x = 0; x < image.getWidth(); x += 5)
            seen.insert (image.getPixelAt (x, y).getARGB());
    return (int)seen.size();
}
} // namespace

TEST_F (MarrishEditorFixture, OpensAtTheDesignSizeAndKeepsTheAspectWithinItsLimits)
{
    EXPECT_EQ (editor->getWidth(), 1160);
    EXPECT_EQ (editor->getHeight(), 640);
    EXPECT_EQ (editor->getTitle(), "Talvane Marrish");
    EXPECT_EQ (editor->getDescription(), "Subharmonic synthesizer: phase-locked sub you can see and trust");

    auto* constrainer = editor->getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    EXPECT_DOUBLE_EQ (constrainer->getFixedAspectRatio(), 1.8125);
    EXPECT_EQ (constrainer->getMinimumWidth(), 1000);
    EXPECT_EQ (constrainer->getMaximumHeight(), 960);

    editor->setSize (1740, 960);
    EXPECT_EQ (editor->blendKnob.getBounds(), juce::Rectangle<int> (123, 468, 353, 353));
    EXPECT_FLOAT_EQ (editor->screen.uiScale, 1.5f);
    editor->setSize (1000, 552);
    EXPECT_EQ (editor->valueBoxes[0]->getParentComponent(), &editor->screen) << "value boxes live in the screen";
    // The box height follows the editor's scale of 0.862, although the scale handed to the value
    // boxes themselves stops at 0.95.
    EXPECT_EQ (editor->valueBoxes[0]->getHeight(), 38); // 44 * 0.862
}

TEST_F (MarrishEditorFixture, PaintsTheFaceplateAtEachSize)
{
    const juce::File folder = talvane::test::snapshotFolder ("MARRISH_SNAPSHOT_DIR");
    struct Shot
    {
        int w, h;
        const char* name;
    };
    for (const auto& shot :
         { Shot{ 1160, 640, "marrish-editor-default.png" }, Shot{ 1000, 552, "marrish-editor-min.png" },
           Shot{ 1740, 960, "marrish-editor-max.png" } })
    {
        editor->setSize (shot.w, shot.h);
        const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
        EXPECT_GT (distinctColours (image), 500) << shot.name;
        talvane::test::writePng (image, folder.getChildFile (shot.name));

        // The VU well (432, 310, 276, 140 at the design scale) is filled with
        // #1A1B1F beside and below the meter it holds.
        const float s = (float)shot.w / 1160.0f;
        // Both points lie 6 above the well's lower edge (450), one 5 in from its left edge (432)
        // and one 8 in from its right (708), so they hit the margin and not the meter. The exact
        // comparison means nothing may be shaded or blended over it.
        for (const auto at : { juce::Point<float> (437.0f, 444.0f), juce::Point<float> (700.0f, 444.0f) })
        {
            const auto pixel = image.getPixelAt (juce::roundToInt (at.x * s), juce::roundToInt (at.y * s));
            EXPECT_EQ (pixel, juce::Colour (0xff1a1b1f)) << shot.name << " at " << at.toString();
        }
    }
}

// Taken through sizes and pixel scales (its memory kept from one to the next),
// the faceplate cache has every byte of the faceplate drawn into a new image.
TEST_F (MarrishEditorFixture, FaceplateCacheThroughSizesHasTheBytesOfAFreshOne)
{
    struct Step
    {
        int width, height;
        float pixelScale;
    };
    // Scales that leave the cache's last row and column partly covered too.
    const Step steps[] = { { 1160, 640, 1.0f },  { 1740, 960, 1.0f },  { 1450, 800, 1.5f }, { 1000, 552, 1.25f },
                           { 1160, 640, 1.33f }, { 1300, 717, 1.17f }, { 1160, 640, 1.0f }, { 1740, 960, 1.0f } };
    // The order matters: sizes go up, down and up again, so pixels left over from a larger picture
    // in the kept memory would show in a later step. 1160 * 1.33 = 1542.8 needs 1543 columns, the
    // last only partly covered.
    for (const auto& s : steps)
    {
        SCOPED_TRACE (juce::String (s.width) + "x" + juce::String (s.height) + " at " + juce::String (s.pixelScale));
        editor->setSize (s.width, s.height);
        editor->renderFaceplateCache (s.pixelScale);

        // The reference starts out cleared. Partly covered edge pixels blend with what lies
        // beneath, so the cache matches only if its reused memory was cleared as well.
        juce::Image expected (juce::Image::ARGB, (int)std::ceil ((float)editor->getWidth() * s.pixelScale),
                              (int)std::ceil ((float)editor->getHeight() * s.pixelScale), true);
        {
            juce::Graphics g (expected);
            g.addTransform (juce::AffineTransform::scale (s.pixelScale));
            editor->paintFaceplate (g, editor->getWidth(), editor->getHeight());
        }
        const auto& kept = editor->faceplateCache;
        ASSERT_EQ (kept.getBounds(), expected.getBounds());
        ASSERT_EQ (kept.getFormat(), expected.getFormat());
        const juce::Image::BitmapData a (kept, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData e (expected, juce::Image::BitmapData::readOnly);
        int wrongRows = 0;
        // Compares the pixels of a row and leaves out any padding behind them, which may hold
        // different bytes. Counting rows gives one failure for each step in place of hundreds.
        for (int y = 0; y < e.height; ++y)
            wrongRows +=
                std::memcmp (a.getLinePointer (y), e.getLinePointer (y), (size_t)(e.width * e.pixelStride)) != 0;
        EXPECT_EQ (wrongRows, 0);
    }
}

// The faceplate, the screen's background and the VU face are kept in the
// window's format, once per format and picture, and copied where opaque: the
// window's pixels are JUCE's own blend of them (a renderer subclass, which the
// copies leave to JUCE). The knobs, whose kept frames JUCE would resample a
// little differently, are hidden.
TEST_F (MarrishEditorFixture, OpaquePicturesAreKeptInTheTargetsFormatWithJucesPixels)
{
    editor->setSize (1740, 960);
    // Parts drawn through kept frames (within a level of JUCE's resampling) are left out.
    for (juce::Component* part : std::initializer_list<juce::Component*>{
             &editor->blendKnob, &editor->resonanceKnob, &editor->detectKnob, &editor->overrideKnob,
             &editor->outputKnob, &editor->clipKnob, &editor->engageSwitch, &editor->powerSwitch, &editor->soloButton,
             &editor->presetButton, editor->jewel.get() })
        part->setVisible (false);
    // The pointers stay valid through both formats, as the holders belong to the editor and its
    // parts; only the copies inside them are replaced.
    const vantor4::glass::KeptOpaquePicture* kept[] = { &editor->faceplateKept, &editor->screen.keptBackground(),
                                                        &editor->vu.keptFace() };
    for (const auto format : { juce::Image::RGB, juce::Image::ARGB })
    {
        juce::Image copied (format, editor->getWidth(), editor->getHeight(), true, juce::SoftwareImageType());
        // Both targets start with the same format and content, so a difference at the end can only
        // come from the way the pictures were drawn.
        auto blended = copied.createCopy();
        {
            juce::Graphics g (copied);
            editor->paintEntireComponent (g, false);
        }
        // Taken after the first paint, which had to make copies in this format. The two paints
        // that follow must leave these counts alone.
        int copies[3];
        for (size_t i = 0; i < 3; ++i)
        {
            EXPECT_EQ (kept[i]->keptCopy().getFormat(), format) << i;
            copies[i] = kept[i]->copiesMade();
        }
        {
            talvane::test::ImageRecordingRenderer renderer (blended);
            juce::Graphics g (renderer);
            editor->paintEntireComponent (g, false);
        }
        {
            // Paints over the first result, this time with the copies already made. The pixels
            // compared below are therefore those of reused copies.
            juce::Graphics g (copied);
            editor->paintEntireComponent (g, false);
        }
        int wrong = 0;
        for (int y = 0; y < copied.getHeight(); ++y)
            for (int x = 0; x < copied.getWidth(); ++x)
                wrong += copied.getPixelAt (x, y) != blended.getPixelAt (x, y) ? 1 : 0;
        EXPECT_EQ (wrong, 0) << "format " << (int)format;
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ (kept[i]->copiesMade(), copies[i]) << i << ": a copy made again for the same format";
    }
}

// The levers, plates and jewel resample their pictures once for their size
// and state, within a level of JUCE's resampling them on each paint.
TEST_F (MarrishEditorFixture, LeversPlatesAndJewelResampleOncePerPlaceAndState)
{
    editor->setSize (1740, 960);
    const auto paint = [this] (bool kept)
    {
        juce::Image image (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true, juce::SoftwareImageType());
        if (kept)
        {
            juce::Graphics g (image);
            editor->paintEntireComponent (g, false);
        }
        else
        {
            talvane::test::ImageRecordingRenderer renderer (image); // resamples as JUCE does, every paint
            juce::Graphics g (renderer);
            editor->paintEntireComponent (g, false);
        }
        return image;
    };
    const auto counts = [this]
    {
        return std::vector<int>{ editor->engageSwitch.resampleCount(), editor->powerSwitch.resampleCount(),
                                 editor->soloButton.resampleCount(), editor->presetButton.resampleCount(),
                                 editor->jewel->kept.resampleCount() };
    };
    // The plain route comes first, and the counts are read only after the kept route has run, so
    // they can serve as the baseline for the repeat.
    const auto direct = paint (false);
    const auto once = paint (true);
    const auto resampled = counts();
    // At least 1 and not exactly 1, since a count would also hold resamplings from any earlier
    // paint at another size.
    for (int n : resampled)
        EXPECT_GE (n, 1);
    const auto again = paint (true);
    EXPECT_EQ (counts(), resampled);
    int worst = 0;
    for (int y = 0; y < once.getHeight(); ++y)
        for (int x = 0; x < once.getWidth(); ++x)
        {
            const auto a = once.getPixelAt (x, y), b = direct.getPixelAt (x, y);
            // Two kept paints must agree to the bit, as the second reuses the first one's frames.
            // Against JUCE's own resampling a difference of one level in red, green or blue is
            // allowed.
            EXPECT_EQ (a.getARGB(), again.getPixelAt (x, y).getARGB());
            worst = std::max ({ worst, std::abs ((int)a.getRed() - (int)b.getRed()),
                                std::abs ((int)a.getGreen() - (int)b.getGreen()),
                                std::abs ((int)a.getBlue() - (int)b.getBlue()) });
        }
    EXPECT_LE (worst, 1);
    // Changes the button alone and sends no notification, so no parameter moves and no other part
    // gets a new state.
    editor->soloButton.setToggleState (!editor->soloButton.getToggleState(), juce::dontSendNotification);
    paint (true);
    auto soloResampled = resampled;
    // Index 2 is the solo button in the list that counts returns. Its new state costs one
    // resampling, and the other four must not move.
    ++soloResampled[2];
    EXPECT_EQ (counts(), soloResampled);
}

TEST_F (MarrishEditorFixture, BindingsTextsAndReadouts)
{
    EXPECT_EQ (editor->blendKnob.getTitle(), "BLEND");
    EXPECT_TRUE (editor->detectKnob.getTooltip().contains ("up to about 385 Hz; a note above"));
    EXPECT_EQ (editor->soloButton.getButtonText(), "SOLO");
    EXPECT_EQ (editor->presetButton.getButtonText(), "PRESETS");
    EXPECT_EQ (editor->engageSwitch.getTitle(), "Engage manual override");
    EXPECT_EQ (editor->chips.getName(), "Subharmonic generator slots");
    EXPECT_TRUE (editor->valueBoxes[5]->getTooltip().endsWith (
        " Click the value or press Enter to type an exact value; Escape cancels."));

    set ("blend", 0.5f);
    // Nothing runs between the call and this check, so the knob has to follow its parameter within
    // the call itself.
    EXPECT_DOUBLE_EQ (editor->blendKnob.getValue(), 0.5);
    EXPECT_EQ (editor->blendKnob.isHero, true);
    EXPECT_EQ (editor->detectKnob.isHero, false);

    // The readout the knob flashes while it moves.
    editor->blendKnob.onValueText ("ignored");
    // The text handed over by the knob does not appear: the readout is built from the parameter's
    // name and present value.
    EXPECT_EQ (editor->screen.headerRightText(), "BLEND  50 %");
    set ("output", -3.0f);
    editor->outputKnob.onValueText ({});
    EXPECT_EQ (editor->screen.headerRightText(), "OUTPUT  -3.0 dB");
    set ("output", 1.5f);
    editor->outputKnob.onValueText ({});
    // A positive output carries a plus sign, which the knob's readout needs to tell a boost from a
    // cut at a glance.
    EXPECT_EQ (editor->screen.headerRightText(), "OUTPUT  +1.5 dB");
    editor->detectKnob.onValueText ({});
    EXPECT_EQ (editor->screen.headerRightText(), "DETECT  350 Hz");
    editor->overrideKnob.onValueText ({});
    // Both values are the defaults: 350 Hz is shown without a decimal and 55.0 Hz with one.
    EXPECT_EQ (editor->screen.headerRightText(), "OVERRIDE  55.0 Hz");

    EXPECT_TRUE (editor->jewel->lit);
    set ("power", 0.0f);
    EXPECT_FALSE (editor->jewel->lit);
}

TEST_F (MarrishEditorFixture, GesturesHandOffBetweenKnobBoxAndLine)
{
    Gestures gestures (*processor);
    auto& detectBox = *editor->valueBoxes[2];

    // Grabbing the DETECT knob while its box is being edited closes the box.
    detectBox.beginEditing();
    ASSERT_TRUE (detectBox.isEditing());
    // Knob and box edit the same parameter, and a parameter can have only one gesture open at a
    // time, so the box must let go before the knob begins.
    editor->detectKnob.mouseDown (mouseAt (editor->detectKnob, { 58.0f, 58.0f }));
    EXPECT_FALSE (detectBox.isEditing());
    editor->detectKnob.mouseUp (mouseAt (editor->detectKnob, { 58.0f, 58.0f }));

    // Starting to type in the box while the line is dragged ends the drag.
    const float x = editor->screen.xOf (350.0f);
    // 350 Hz is where DETECT stands by default, so xOf gives the place of the line and the press
    // takes hold of it.
    editor->screen.mouseDown (mouseAt (editor->screen, { x, 120.0f }));
    ASSERT_TRUE (editor->screen.isDragging());
    detectBox.beginEditing();
    EXPECT_FALSE (editor->screen.isDragging());
    detectBox.cancelEditing();

    // A knob drag left open when the window closes is ended before it goes.
    editor->blendKnob.mouseDown (mouseAt (editor->blendKnob, { 100.0f, 100.0f }));
    editor->blendKnob.mouseDrag (mouseAt (editor->blendKnob, { 100.0f, 60.0f }));
    // Shows that the drag did open a gesture; without this the check after the editor is gone
    // could pass with nothing to close.
    EXPECT_FALSE (gestures.allClosed());
    // Only the editor goes. The processor stays alive for the listener to report on, and the reset
    // in TearDown then finds an empty pointer.
    editor.reset();
    EXPECT_TRUE (gestures.allClosed());
}

TEST_F (MarrishEditorFixture, FactoryPresetsApplyMatchAndStep)
{
    juce::PopupMenu menu;
    editor->addFactorySection (menu);
    int items = 0, headers = 0;
    bool synthBassAfterBreak = false, breakSeen = false;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSectionHeader)
        {
            ++headers;
            if (item.text == "Synth Bass")
                synthBassAfterBreak = breakSeen;
            continue;
        }
        // The break is a flag on the last item of a column, so a header that comes after it stands
        // in the next column. That is why the header branch reads breakSeen as it was set by the
        // items before it.
        if (item.shouldBreakAfter)
            breakSeen = true;
        ++items;
        EXPECT_FALSE (item.isTicked) << "nothing matches the defaults";
    }
    EXPECT_EQ (items, 32);
    EXPECT_EQ (headers, 5);
    EXPECT_TRUE (synthBassAfterBreak) << "Synth Bass heads the second column";

    // With chip 2 muted nothing matches: ] applies the first, [ the last; all six chips come on.
    set ("chip2On", 0.0f);
    set ("chip5On", 0.0f);
    // Power and solo are moved off their usual state on purpose: if a preset wrote them, the
    // checks below would see them change back.
    set ("power", 0.0f);
    set ("subSolo", 1.0f);
    editor->presetMenu.currentName = "Mine";
    EXPECT_TRUE (press (juce::KeyPress (']')));
    EXPECT_FLOAT_EQ (get ("blend"), 0.8f);
    // The value passes through the 0 to 1 range and back on its way into the parameter, so it is
    // compared with a tolerance.
    EXPECT_NEAR (get ("detect"), 220.0f, 0.01f);
    for (int n = 1; n <= 6; ++n)
        EXPECT_EQ (get ("chip" + juce::String (n) + "On"), 1.0f) << n;
    EXPECT_EQ (get ("power"), 0.0f) << "switches outside the preset stay";
    EXPECT_EQ (get ("subSolo"), 1.0f);
    EXPECT_TRUE (editor->presetMenu.currentName.isEmpty()) << "the shown user preset is cleared";
    EXPECT_EQ (editor->screen.getPresetText(), "808 / First Brick");

    // Muting a chip removes the match again, so [ starts from none and takes row 31. From there ]
    // wraps to 0, [ wraps back to 31 and the next [ gives 30.
    set ("chip1On", 0.0f);
    EXPECT_TRUE (press (juce::KeyPress ('[')));
    EXPECT_EQ (editor->screen.findMatchingFactoryPreset(), 31);
    EXPECT_TRUE (press (juce::KeyPress (']')));
    EXPECT_EQ (editor->screen.findMatchingFactoryPreset(), 0);
    EXPECT_TRUE (press (juce::KeyPress ('[')));
    EXPECT_EQ (editor->screen.findMatchingFactoryPreset(), 31);
    EXPECT_TRUE (press (juce::KeyPress ('[')));
    EXPECT_EQ (editor->screen.findMatchingFactoryPreset(), 30);

    // Factory items arrive through the menu result; user ids go to the user menu.
    editor->handlePresetMenuResult (2);
    // Menu ids start at 1, so result 2 is row 1 of the table.
    EXPECT_EQ (editor->screen.findMatchingFactoryPreset(), 1);
    // JUCE returns 0 when a menu is dismissed without a choice, and the preset in force must stay.
    editor->handlePresetMenuResult (0);
    EXPECT_EQ (editor->screen.findMatchingFactoryPreset(), 1);
}

TEST_F (MarrishEditorFixture, KeysWithExactModifiersAndTheSheet)
{
    Gestures gestures (*processor);
    EXPECT_TRUE (press (juce::KeyPress ('s')));
    EXPECT_EQ (get ("subSolo"), 1.0f);
    EXPECT_EQ (editor->screen.headerRightText(), "SOLO  ON");
    // A shortcut is a complete edit: its gesture is begun and ended before the key handler
    // returns.
    EXPECT_TRUE (gestures.allClosed());
    EXPECT_TRUE (press (juce::KeyPress ('e')));
    EXPECT_EQ (get ("overrideOn"), 1.0f);
    EXPECT_EQ (editor->screen.headerRightText(), "ENGAGE  ON");
    EXPECT_TRUE (press (juce::KeyPress ('S', juce::ModifierKeys(), 0))) << "key codes below 256 compare without case";
    EXPECT_EQ (get ("subSolo"), 0.0f);
    // Modifiers must match exactly. A refused key returns false, which leaves it free for the host
    // to use.
    EXPECT_FALSE (press (juce::KeyPress ('s', juce::ModifierKeys::shiftModifier, 'S')));
    EXPECT_FALSE (press (juce::KeyPress ('p', juce::ModifierKeys::ctrlModifier, 0)));

    // Nothing is a shortcut while a value box has focus.
    auto& box = *editor->valueBoxes[0];
    box.beginEditing();
    // Whether the text field really receives the focus depends on the desktop the test runs on.
    // Without it there is nothing to check, so the block is skipped.
    if (auto* field = dynamic_cast<juce::TextEditor*> (juce::Component::getCurrentlyFocusedComponent()))
    {
        EXPECT_FALSE (press (juce::KeyPress ('s')));
        EXPECT_EQ (get ("subSolo"), 0.0f);
        juce::ignoreUnused (field);
    }
    box.cancelEditing();

    // "?" opens the sheet; while it shows only Escape acts and closes it.
    EXPECT_TRUE (press (juce::KeyPress ('/', juce::ModifierKeys::shiftModifier, '?')));
    // Looked up by type after the key press, since the test reaches the sheet as a child of the
    // editor. Its bounds must cover the whole editor.
    auto* sheet = talvane::test::findComponent<vantor4::ui::ShortcutSheet> (*editor);
    ASSERT_NE (sheet, nullptr);
    EXPECT_TRUE (sheet->isVisible());
    EXPECT_EQ (sheet->getBounds(), editor->getLocalBounds());
    // The same key toggled solo earlier in this test, so the refusal here comes from the open
    // sheet alone.
    EXPECT_FALSE (press (juce::KeyPress ('s')));
    EXPECT_EQ (get ("subSolo"), 0.0f);
    EXPECT_TRUE (press (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (sheet->isVisible());

    int rows = 0;
    for (const auto& e : editor->keys.shortcuts.entries)
        rows += e.section == "MARRISH" ? 1 : 0;
    // Counts the rows listed under this plug-in's own heading; a shortcut added there or taken
    // away changes the number.
    EXPECT_EQ (rows, 11);
}

// The VU and the chips step in the screen's frames, at their own 33 and 83 ms,
// with no timer of their own; settled with no audio, a resting second runs
// no frame at all until a level comes.
TEST_F (MarrishEditorFixture, TheMetersStepInTheScreensFramesAndRestWithIt)
{
    auto& frames = editor->screen.getFramePacer();
    EXPECT_FALSE (editor->vu.runsOwnTimer());
    EXPECT_FALSE (editor->chips.runsOwnTimer());

    processor->subLevel = 1.0f;
    const float before = editor->vu.needle;
    // Frames report the time since the last one, and the meters add it up: 20 ms is below the VU's
    // 33 ms, while 20 + 20 = 40 ms is enough for a tick.
    frames.onFrame (20.0f); // short of a meter tick
    EXPECT_EQ (editor->vu.needle, before);
    frames.onFrame (20.0f);
    EXPECT_GT (editor->vu.needle, before);

    processor->subLevel = 0.0f;
    // The limit of 400 frames, 8 seconds of screen time, ends the loop even if the pacer never
    // comes to rest; the ASSERT after it then reports that.
    for (int i = 0; i < 400 && !frames.isResting(); ++i)
        frames.onFrame (20.0f);
    ASSERT_TRUE (frames.isResting());
    EXPECT_FALSE (editor->vu.runsOwnTimer());
    EXPECT_FALSE (editor->chips.runsOwnTimer());

    int delivered = 0;
    // The real handler is kept and called from the counting one, so a delivered frame still does
    // its work and the pacer can wake as usual.
    auto original = frames.onFrame;
    frames.onFrame = [&delivered, original] (float ms)
    {
        ++delivered;
        original (ms);
    };
    // Starting 1000 seconds ahead of the real clock puts these ticks after any the pacer has
    // already seen. The loop then covers one second in 11 ticks.
    const double start = vantor4::ui::FrameWatchdog::clockSeconds() + 1000.0;
    for (int i = 0; i <= 10; ++i)
        frames.tick (start + 0.1 * i);
    EXPECT_EQ (delivered, 0);

    processor->subLevel = 0.5f;
    // The next tick in line, 0.1 s after the last. The level is read while resting, so this one
    // tick must both deliver a frame and end the rest.
    frames.tick (start + 1.1);
    EXPECT_EQ (delivered, 1);
    EXPECT_FALSE (frames.isResting());
    // The counting handler refers to a local of this test, while the editor lives on until
    // TearDown, so the original has to go back before the test returns.
    frames.onFrame = original;
}
