/*
 * Exercises a dock that accepts dropped reference recordings, reports how their analysis went and
 * holds the MATCH and LEARN controls. The plain text functions are checked first, without a
 * component. DockFixture then drives a lone dock: a test changes a fixture member, the dock's
 * providers read it at the next refresh, and the status text, the jewel and the recorded callbacks
 * show the outcome. The last test uses the dock inside the whole editor, where real files go
 * through the real analysis.
 */
#include "tests/products/daskel/ui/DaskelEditorFixture.h"

#include "products/daskel/ui/HwDock.h"
#include "tests/support/TempFolder.h"

#include <cmath>

using namespace daskel::test;

namespace reference_dock_test
{
// A dock on a processor's tree with providers the test sets.
struct DockFixture : ::testing::Test
{
    // Declared before the dock, which is built on its parameter tree and so has to be destroyed
    // first.
    DaskelAudioProcessor processor;
    daskel::hw::HwDock dock{ processor.parameters };
    std::unique_ptr<DesktopHolder> holder;

    // Raising this counter is how a test reports a finished analysis. Set the error before raising
    // it, because the dock takes up the error when it sees the count move.
    int generation = 0;
    juce::String error;
    bool target = false, presetTarget = false, mix = false;
    // Milliseconds handed to the dock as its clock. They move only when a test adds to them, so
    // the five second limit is checked without waiting.
    juce::uint32 now = 100000;
    // One entry per call of onReferenceChosen, in order: the full path, and whether the dock took
    // the file for a mix.
    std::vector<std::pair<juce::String, bool>> chosen;

    void SetUp() override
    {
        // The lambdas read the members at the time of the call, so a test can change a member
        // after SetUp, but the dock shows it only after a refresh.
        dock.analysisGeneration = [this] { return generation; };
        dock.analysisError = [this] { return error; };
        dock.hasTarget = [this] { return target; };
        dock.isPresetTarget = [this] { return presetTarget; };
        dock.targetIsMix = [this] { return mix; };
        dock.clock = [this] { return now; };
        dock.onReferenceChosen = [this] (const juce::File& f, bool isMix)
        { chosen.emplace_back (f.getFullPathName(), isMix); };
        // The size of 226 by 124 set here is the one the full-width numbers in the layout test
        // rest on.
        holder = std::make_unique<DesktopHolder> (dock, juce::Rectangle<int> (10, 10, 226, 124));
    }

    // The members the lambdas read are declared after the holder and would be destroyed before it,
    // so the holder goes here while they still exist.
    void TearDown() override { holder.reset(); }

    // Refreshes first, since a changed provider value reaches the status text only through
    // refresh.
    juce::String status()
    {
        dock.refresh();
        return dock.currentStatus();
    }
};
} // namespace reference_dock_test

using namespace reference_dock_test;

TEST (DaskelDockTexts, StatusAndLearnLines)
{
    using daskel::hw::dockStatusText;
    using daskel::hw::learnStatusText;
    struct Case
    {
        juce::String shown, expected;
    };
    // The status rows fix the precedence: a running analysis hides an error, an error hides a
    // target, a preset target hides the mix or acapella wording. In the learn rows the seconds are
    // cut, not rounded, and stop at 10, so 3.9 gives 3 and 12.7 gives 10. The two flags come into
    // play in state 0, where the last one decides between NO TAKE MEASURED and an empty line.
    const Case cases[] = {
        { dockStatusText (true, "TOO SHORT", true, false, true), "ANALYZING" },
        { dockStatusText (false, "TOO SHORT", true, false, true), "TOO SHORT" },
        { dockStatusText (false, {}, true, true, true), "PRESET TARGET" },
        { dockStatusText (false, {}, true, false, true), "MIX  MATCHED" },
        { dockStatusText (false, {}, true, false, false), "ACAPELLA  MATCHED" },
        { dockStatusText (false, {}, false, false, false), "DROP OR CLICK" },
        { learnStatusText (1, 12.7f, false, false), "LISTENING  10 OF 10 S" },
        { learnStatusText (1, 3.9f, true, true), "LISTENING  3 OF 10 S" },
        { learnStatusText (2, 10.0f, false, false), "MEASURING" },
        { learnStatusText (4, 1.0f, true, true), "NOT ENOUGH VOICE" },
        { learnStatusText (3, 0.0f, true, true), "VOICE  LEARNED" },
        { learnStatusText (0, 0.0f, false, true), "NO TAKE MEASURED" },
        { learnStatusText (0, 0.0f, false, false), "" },
        { daskel::hw::dockErrorHint ("NO VOICE FOUND"), "USE A VOCAL OR A MIX" },
        { daskel::hw::dockErrorHint ("COULD NOT READ"), "TRY WAV, AIFF OR FLAC" },
        { daskel::hw::dockErrorHint ("TOO SHORT"), "NEEDS 3 S OF SOUND" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.shown, c.expected);
}

// Extensions in any case; the name alone says vocal or mix, not its folder.
TEST (DaskelDockTexts, ExtensionsAndVocalNames)
{
    EXPECT_EQ (daskel::hw::acceptedReferenceExtensions().joinIntoString (" "), "wav aif aiff flac mp3");
    struct Case
    {
        const char* path;
        bool accepted;
    };
    // Only what follows the last dot of the file name counts: a folder called x.wav does not make
    // its file a WAV, and a.flac.txt is a text file.
    const Case drags[] = { { "/takes/Lead.WAV", true },   { "/takes/lead.Aiff", true }, { "/takes/mix.mp3", true },
                           { "/takes/notes.txt", false }, { "/takes/noext", false },    { "/takes/x.wav/take", false },
                           { "/takes/a.flac.txt", false } };
    for (const auto& c : drags)
        EXPECT_EQ (daskel::hw::hasReferenceExtension (c.path), c.accepted) << c.path;

    EXPECT_TRUE (daskel::hw::looksLikeVocalFile (juce::File ("/music/Lead VOX final.wav")));
    EXPECT_TRUE (daskel::hw::looksLikeVocalFile (juce::File ("/music/my Acapella.aiff")));
    EXPECT_TRUE (daskel::hw::looksLikeVocalFile (juce::File ("/music/Stems.flac")));
    EXPECT_FALSE (daskel::hw::looksLikeVocalFile (juce::File ("/music/Song Master.wav")));
    EXPECT_FALSE (daskel::hw::looksLikeVocalFile (juce::File ("/music/Vocals/Song Master.wav")));
}

// A drag is wanted when any file fits; the drop hands over the first file
// that fits (a text file first in the list is passed over).
TEST_F (DockFixture, DropsHandOverTheFirstReadableFile)
{
    EXPECT_FALSE (dock.isInterestedInFileDrag ({ "/a/notes.txt", "/a/noext" }));
    EXPECT_TRUE (dock.isInterestedInFileDrag ({ "/a/notes.txt", "/a/Lead Vox.wav" }));

    // The hover state is followed through both of its ends: leaving here, and dropping below.
    dock.fileDragEnter ({ "/a/Lead Vox.wav" }, 20, 40);
    EXPECT_TRUE (dock.isDragHovering());
    dock.fileDragExit ({});
    EXPECT_FALSE (dock.isDragHovering());

    // Entered again without an exit, so the hover check after the drop is about the drop itself.
    dock.fileDragEnter ({}, 20, 40);
    dock.filesDropped ({ "/a/notes.txt", "/a/Lead Vox.wav", "/a/Master.wav" }, 20, 40);
    EXPECT_FALSE (dock.isDragHovering());
    // Two files in the list fit, yet there is a single callback, for the one that comes first. Its
    // flag is false because the name contains Vox.
    ASSERT_EQ (chosen.size(), 1u);
    EXPECT_EQ (chosen[0].first, "/a/Lead Vox.wav");
    EXPECT_FALSE (chosen[0].second);
    // The dock waits from the moment it hands a file over; the fixture's counter has not moved, so
    // the analysis counts as running.
    EXPECT_EQ (status(), "ANALYZING");

    // No vocal word in the name, so the flag says mix. The upper case extension is accepted like
    // the lower case one.
    dock.filesDropped ({ "/a/Song Master.FLAC" }, 20, 40);
    ASSERT_EQ (chosen.size(), 2u);
    EXPECT_TRUE (chosen[1].second);

    // With no file that fits, the receiver is not called and the list keeps its two entries.
    dock.filesDropped ({ "/a/notes.txt" }, 20, 40);
    EXPECT_EQ (chosen.size(), 2u);

    // Without a receiver a drop only clears the hover outline.
    dock.onReferenceChosen = nullptr;
    dock.fileDragEnter ({}, 20, 40);
    dock.filesDropped ({ "/a/take.wav" }, 20, 40);
    EXPECT_FALSE (dock.isDragHovering());
}

// The error word stays 5 s after refresh first saw it, then the target state returns.
TEST_F (DockFixture, TheErrorIsHeldFiveSeconds)
{
    EXPECT_EQ (status(), "DROP OR CLICK");
    // A drop is needed first: the dock reports a result only while it waits for one.
    dock.filesDropped ({ "/a/take.wav" }, 20, 40);
    EXPECT_EQ (status(), "ANALYZING");
    error = "COULD NOT READ";
    EXPECT_EQ (status(), "ANALYZING"); // the counter has not moved yet

    ++generation;
    EXPECT_EQ (status(), "COULD NOT READ");
    EXPECT_EQ (dock.shownError(), "COULD NOT READ");
    // The limit is inclusive. At exactly 5000 ms the error still shows, and the single millisecond
    // added below ends it.
    now += 5000;
    EXPECT_EQ (status(), "COULD NOT READ");
    // Set while the error's time runs out, so that the status has a target to fall back to. mix is
    // still false, hence ACAPELLA.
    target = true;
    now += 1;
    EXPECT_EQ (status(), "ACAPELLA  MATCHED");

    // A finished analysis that nobody waited for shows nothing.
    ++generation;
    // The error member still says COULD NOT READ here, but there was no drop since the last
    // result, so the higher count does not bring it back.
    EXPECT_EQ (status(), "ACAPELLA  MATCHED");
}

// The jewel is lit only while a reference the user loaded drives the match.
TEST_F (DockFixture, TheJewelLightsOnlyForAUserReference)
{
    dock.refresh();
    EXPECT_FALSE (dock.jewel.lit);
    // A target alone is not enough: while it comes from a preset the jewel stays dark, though the
    // status names it.
    target = true;
    presetTarget = true;
    dock.refresh();
    EXPECT_FALSE (dock.jewel.lit);
    EXPECT_EQ (dock.currentStatus(), "PRESET TARGET");
    presetTarget = false;
    dock.refresh();
    EXPECT_TRUE (dock.jewel.lit);
}

// At 226 wide the jewel and the knob share the centre line x = 187 (169 + 18 and 158 + 29). At 60
// wide both are centred on x = 30, and the drop well and the value well shrink to zero width
// instead of going negative.
TEST_F (DockFixture, LayoutAtFullAndNarrowWidths)
{
    using R = juce::Rectangle<int>;
    EXPECT_EQ (dock.getDropWell(), juce::Rectangle<float> (12.0f, 24.0f, 124.0f, 92.0f));
    EXPECT_EQ (dock.jewel.getBounds(), R (169, 4, 36, 36));
    EXPECT_EQ (dock.matchKnob.getBounds(), R (158, 55, 58, 58));
    EXPECT_EQ (dock.learnButton.getBounds(), R (86, 3, 50, 18));
    // An assertion that stops the test, because the pointer is dereferenced right after.
    ASSERT_NE (dock.matchWell, nullptr);
    EXPECT_EQ (dock.matchWell->getBounds(), R (16, 92, 116, 22));

    dock.setSize (60, 124);
    EXPECT_EQ (dock.getDropWell().getWidth(), 0.0f);
    EXPECT_EQ (dock.jewel.getBounds(), R (12, 4, 36, 36));
    EXPECT_EQ (dock.matchKnob.getBounds(), R (1, 55, 58, 58));
    EXPECT_EQ (dock.matchWell->getHeight(), 22);
    EXPECT_EQ (dock.matchWell->getWidth(), 0);
}

// Hiding the dock in the middle of a MATCH drag closes the host gesture.
TEST_F (DockFixture, HidingMidDragClosesTheMatchGesture)
{
    GestureLog log (*processor.parameters.getParameter ("matchAmount"));
    auto& knob = dock.matchKnob;
    // Pressed at the centre of the 58 pixel knob and pulled 20 pixels up. No mouseUp follows, so
    // the gesture's end can come only from hiding the dock.
    knob.mouseDown (press (knob, { 29.0f, 29.0f }, left));
    knob.mouseDrag (press (knob, { 29.0f, 9.0f }, left));
    EXPECT_EQ (log.count ('b'), 1);
    EXPECT_EQ (log.count ('e'), 0);
    dock.setVisible (false);
    EXPECT_EQ (log.count ('e'), 1);
}

TEST_F (DockFixture, LearnAndClicksInTheWell)
{
    int learns = 0;
    dock.onLearnPressed = [&learns] { ++learns; };
    dock.learnButton.triggerClick();
    // triggerClick posts its click as a message, so the loop has to run before the count can
    // change.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (learns, 1);
    // The button's lit state follows learnState at a refresh, not the click, so pressing it alone
    // leaves it off.
    EXPECT_FALSE (dock.learnButton.getToggleState());
    dock.learnState = [] { return 1; };
    dock.learnSeconds = [] { return 3.9f; };
    dock.refresh();
    EXPECT_TRUE (dock.learnButton.getToggleState());
    EXPECT_EQ (dock.currentLearnText(), "LISTENING  3 OF 10 S");

    // A click outside the well opens nothing; inside, the chooser.
    dock.mouseUp (press (dock, { 5.0f, 60.0f }, left));
    EXPECT_EQ (dock.getChooser(), nullptr);
    dock.mouseUp (press (dock, { 30.0f, 60.0f }, left));
    EXPECT_NE (dock.getChooser(), nullptr);
}

// The O key browses; a generated WAV and a damaged one move the status.
TEST_F (DaskelEditorFixture, TheDockAnalysesWhatItIsHanded)
{
    EXPECT_TRUE (editor->keyPressed (juce::KeyPress ('o')));
    EXPECT_NE (editor->dock.getChooser(), nullptr);

    talvane::test::TempFolder temp;
    const auto wav = temp / "Lead Vox.wav";
    {
        // Four seconds of sound, above the three seconds that the TOO SHORT hint asks for.
        juce::AudioBuffer<float> buffer (1, 48000 * 4);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const double t = i / 48000.0;
            buffer.setSample (0, i, (float)(0.3 * std::sin (2.0 * juce::MathConstants<double>::pi * 220.0 * t)));
        }
        std::unique_ptr<juce::OutputStream> out (wav.createOutputStream());
        juce::WavAudioFormat format;
        std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (out.get(), 48000.0, 1, 24, {}, 0));
        ASSERT_NE (writer, nullptr);
        // On success the writer owns the stream, so the unique_ptr has to let go of it. Releasing
        // only after the assertion keeps the stream owned if no writer was made. The writer's
        // destructor at the end of this block completes the file before the dock reads it.
        out.release();
        writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
    }
    const auto bad = temp / "Mix.wav";
    // The name passes the extension check, so the failure has to come from reading the content.
    bad.replaceWithText ("not audio at all");

    auto& dock = editor->dock;
    // Runs the message loop and refreshes until the analysis ends, for at most 400 rounds of 25
    // ms, about 10 s. After a timeout the status still says ANALYZING, which the checks below turn
    // into a failure.
    const auto settle = [&dock]
    {
        for (int i = 0; i < 400 && dock.isAnalysing(); ++i)
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil (25);
            dock.refresh();
        }
        return dock.currentStatus();
    };
    dock.refresh();
    EXPECT_EQ (dock.currentStatus(), "DROP OR CLICK");
    dock.filesDropped ({ wav.getFullPathName() }, 30, 60);
    // Read without a refresh: the drop itself has to set the new status.
    EXPECT_EQ (dock.currentStatus(), "ANALYZING");
    const auto measured = settle();
    // Which verdict a plain sine earns is left open; the test asks only that the wait ended with
    // some result.
    EXPECT_NE (measured, "ANALYZING");
    EXPECT_NE (measured, "DROP OR CLICK");

    dock.filesDropped ({ bad.getFullPathName() }, 30, 60);
    EXPECT_EQ (settle(), "COULD NOT READ");
}
