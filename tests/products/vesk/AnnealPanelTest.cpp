/*
 * Drives the anneal panel through loading, searching, applying, cancelling and painting, using
 * audio files written to a temporary folder. A search runs on the engine's own thread, while the
 * panel takes up the outcome in its timer callback, so the tests wait for the thread and then call
 * that callback by hand. Settings such as the generation count and the processor hook are put on
 * the engine before startSearch. Results are read back through the status text, the target's
 * length and the visible buttons.
 */
#include "products/vesk/ui/AnnealPanel.h"
#include "products/vesk/processor/VeskAudioProcessor.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>

namespace anneal_panel_test
{
// Writes a WAV (or, by extension, an Ogg Vorbis) file of a decaying tone.
juce::File writeAudio (const juce::File& file, double rate, int channels, int length, float fill = -1.0f)
{
    // A fill of 0 or more writes that constant to every sample; the default of -1 asks for the
    // tone instead.
    std::unique_ptr<juce::AudioFormat> format;
    if (file.hasFileExtension ("ogg"))
        format = std::make_unique<juce::OggVorbisAudioFormat>();
    else
        format = std::make_unique<juce::WavAudioFormat>();
    // Length 0 still gets a buffer of one sample, but the write below is skipped, so the file ends
    // up with no audio in it.
    juce::AudioBuffer<float> audio (channels, std::max (length, 1));
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < length; ++i)
            audio.setSample (c, i,
                             fill >= 0.0f
                                 ? fill
                                 : (float)(0.8 * std::exp (-i / (0.3 * rate)) *
                                           std::sin (2.0 * juce::MathConstants<double>::pi * 220.0 * i / rate)));
    // A JUCE output stream opens an existing file at its end, so an old file has to go first or
    // the new data would be added after it.
    file.deleteFile();
    auto stream = file.createOutputStream();
    // JUCE writes 32-bit WAV as float, which writeNanWav needs, because integer samples cannot
    // hold a NaN.
    const int bits = fill >= 0.0f ? 32 : 16;
    // A quality index is passed only to a format that lists quality options.
    std::unique_ptr<juce::AudioFormatWriter> writer (format->createWriterFor (
        stream.get(), rate, (unsigned)channels, bits, {}, format->getQualityOptions().isEmpty() ? 0 : 4));
    if (writer != nullptr)
    {
        // A writer that was made owns the stream and deletes it, so the smart pointer must let go
        // or it would be deleted twice. If no writer was made, the pointer keeps the stream and
        // frees it.
        stream.release();
        if (length > 0)
            writer->writeFromAudioSampleBuffer (audio, 0, length);
    }
    // The writer is destroyed on the way out, which completes the file before the caller opens it.
    return file;
}

// Float WAV holding a NaN: written as raw bytes.
juce::File writeNanWav (const juce::File& file)
{
    writeAudio (file, 48000.0, 1, 4800, 0.25f);
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Counts on the samples ending the file: at 4 bytes each, 40 bytes back is the start of the
    // tenth sample from the end, so the NaN replaces exactly one sample.
    std::memcpy (static_cast<char*> (bytes.getData()) + bytes.getSize() - 40, &nan, 4);
    file.replaceWithData (bytes.getData(), bytes.getSize());
    return file;
}

void saveSnapshot (juce::Component& panel, const juce::String& name)
{
    const auto image = panel.createComponentSnapshot (panel.getLocalBounds());
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile ("anneal-snapshots");
    folder.createDirectory();
    const auto file = folder.getChildFile (name + ".png");
    // As in writeAudio, an earlier image must be removed, or the new PNG would be appended behind
    // it.
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (image, out);
}

// Must be called on the message thread. While it sleeps no timer message can be delivered, so the
// callback is called directly once the thread has ended; only then does the panel show the
// outcome.
void waitForSearch (vesk::ui::AnnealPanel& panel)
{
    while (panel.engine.isThreadRunning())
        juce::Thread::sleep (5);
    panel.timerCallback();
}

std::uint64_t panelStillClock (void*)
{
    // Any two readings differ by zero, so no measured time depends on the machine's load.
    return 0;
}

// Renders look free to the private processor's governor.
void calmPanelGovernor (VeskAudioProcessor& p)
{
    p.engine.governor.clock = { &panelStillClock, nullptr, 1.0e9 };
}
} // namespace anneal_panel_test

using namespace anneal_panel_test;

TEST (VeskAnnealPanel, CardGeometry)
{
    // The two flags are searching and having results. The card is 80 narrower than the panel and
    // centred: (700 - 620) / 2 = 40 and (400 - 292) / 2 = 54. Its content is inset by 18, giving x
    // = 58 and width 584.
    const auto idle = vesk::ui::layoutAnnealPanel (700, 400, false, false);
    EXPECT_EQ (idle.card, juce::Rectangle<int> (40, 54, 620, 292));
    EXPECT_EQ (idle.title, juce::Rectangle<int> (58, 72, 584, 23));
    EXPECT_EQ (idle.waveform, juce::Rectangle<int> (58, 160, 584, 76));
    // Close ends at the inner right edge, 568 + 74 = 642. The other buttons run from the left with
    // gaps of 8: 58 + 118 + 8 = 184, then 184 + 92 + 8 = 284.
    EXPECT_EQ (idle.closeButton, juce::Rectangle<int> (568, 124, 74, 28));
    EXPECT_EQ (idle.openButton, juce::Rectangle<int> (58, 124, 118, 28));
    EXPECT_EQ (idle.annealButton, juce::Rectangle<int> (184, 124, 92, 28));
    EXPECT_EQ (idle.cancelButton, juce::Rectangle<int> (284, 124, 88, 28));
    EXPECT_EQ (idle.footer, juce::Rectangle<int> (58, 54 + 292 - 41, 584, 23));

    // The card grows by 24 for the progress bar and stays centred: (400 - 316) / 2 = 42.
    const auto searching = vesk::ui::layoutAnnealPanel (700, 400, true, false);
    EXPECT_EQ (searching.card, juce::Rectangle<int> (40, 42, 620, 316));
    EXPECT_EQ (searching.progress, juce::Rectangle<int> (58, 262, 584, 10));

    const auto results = vesk::ui::layoutAnnealPanel (700, 400, false, true);
    EXPECT_EQ (results.card, juce::Rectangle<int> (40, 30, 620, 340));
    // At this height the list has 60 pixels. The first row takes its full 42, the second gets the
    // 18 left over, and by the third nothing remains, so its Apply button has no height.
    EXPECT_EQ (results.list.getHeight(), 60);
    EXPECT_EQ (results.resultRows[0].getHeight(), 42);
    EXPECT_EQ (results.resultRows[1].getHeight(), 18);
    EXPECT_EQ (results.applyButtons[0], juce::Rectangle<int> (560, 265, 82, 34));
    EXPECT_EQ (results.applyButtons[2].getHeight(), 0);

    // A panel narrower than the margins must give clamped sizes and not negative ones: 50 - 80
    // would be -30, but the card keeps width 1.
    const auto tiny = vesk::ui::layoutAnnealPanel (50, 50, false, false);
    EXPECT_EQ (tiny.card.getWidth(), 1);
    EXPECT_EQ (tiny.buttons.getHeight(), 0);
}

TEST (VeskAnnealPanel, DropsAndTargets)
{
    talvane::test::TempFolder temp;
    VeskAudioProcessor processor;
    vesk::ui::AnnealPanel panel (processor);
    panel.setSize (700, 400);
    EXPECT_EQ (panel.getStatus(), "Choose a short sound to begin.");
    EXPECT_FALSE (panel.annealButton.isEnabled());

    const auto longFile = writeAudio (temp / "long.wav", 44100.0, 2, 441000);
    // The upper-case name checks that extensions are matched without regard to case.
    const auto shortFile = writeAudio (temp / "SHORT.WAV", 48000.0, 1, 72000);
    EXPECT_TRUE (panel.isInterestedInFileDrag ({ shortFile.getFullPathName() }));
    EXPECT_FALSE (panel.isInterestedInFileDrag ({ shortFile.getFullPathName(), longFile.getFullPathName() }));
    EXPECT_FALSE (panel.isInterestedInFileDrag ({ (temp / "notes.txt").getFullPathName() }));
    // None of these paths needs to exist: interest in a drag is decided by the name and the number
    // of files.
    for (const auto* ext : { ".aif", ".aiff", ".flac", ".mp3", ".ogg", ".Ogg" })
        EXPECT_TRUE (panel.isInterestedInFileDrag ({ "/x/a" + juce::String (ext) })) << ext;

    panel.filesDropped ({ longFile.getFullPathName() }, 0, 0);
    // The file holds ten seconds; the first four are kept at the file's own rate, 4 * 44100 =
    // 176400 samples.
    EXPECT_EQ (panel.getTarget().getNumSamples(), 176400);
    EXPECT_EQ (panel.getStatus(), "Target ready / 4.00 s / first four seconds");
    EXPECT_FALSE (panel.isShowingError());
    EXPECT_TRUE (panel.annealButton.isEnabled());

    panel.filesDropped ({ shortFile.getFullPathName(), longFile.getFullPathName() }, 0, 0);
    EXPECT_EQ (panel.getStatus(), "Choose one supported audio file.");
    EXPECT_TRUE (panel.isShowingError());
    // A refused drop reports an error but leaves the earlier target in place.
    EXPECT_EQ (panel.getTarget().getNumSamples(), 176400);

    panel.filesDropped ({ shortFile.getFullPathName() }, 0, 0);
    EXPECT_EQ (panel.getStatus(), "Target ready / 1.50 s");
    // The accessible description has to follow the status text, so that screen readers hear the
    // same message.
    EXPECT_EQ (panel.getDescription(), "Target ready / 1.50 s");
}

TEST (VeskAnnealPanel, ErrorTextsKeepTheTarget)
{
    talvane::test::TempFolder temp;
    VeskAudioProcessor processor;
    vesk::ui::AnnealPanel panel (processor);
    panel.setSize (700, 400);
    // This one-second target must survive each failed load below.
    ASSERT_TRUE (panel.loadTarget (writeAudio (temp / "keep.wav", 48000.0, 1, 48000)));

    (temp / "text.wav").replaceWithText ("not audio at all");
    const juce::String rateOrShape = "Use non-empty mono or stereo audio, 8-384 kHz.";
    struct Case
    {
        juce::File file;
        juce::String message;
    };
    // Each refused file is wrong in one respect, so the message can be tied to its cause:
    // three.wav only in its channel count, slow.wav only in its rate, and nan.wav in a single
    // sample.
    const Case cases[] = {
        { temp / "text.wav", "Could not read that audio file." },
        { temp / "missing.wav", "Could not read that audio file." },
        { writeAudio (temp / "three.wav", 48000.0, 3, 4800), rateOrShape },
        { writeAudio (temp / "empty.wav", 48000.0, 1, 0), rateOrShape },
        { writeAudio (temp / "slow.wav", 4000.0, 1, 4000), rateOrShape },
        { writeNanWav (temp / "nan.wav"), "The audio contains non-finite samples." },
    };
    for (const auto& c : cases)
    {
        EXPECT_FALSE (panel.loadTarget (c.file)) << c.file.getFileName();
        EXPECT_EQ (panel.getStatus(), c.message) << c.file.getFileName();
        EXPECT_TRUE (panel.isShowingError());
        EXPECT_EQ (panel.getTarget().getNumSamples(), 48000);
    }

    // Ogg Vorbis through JUCE's decoder, and MP3 reading switched on in the build.
    EXPECT_TRUE (panel.loadTarget (writeAudio (temp / "tone.ogg", 48000.0, 2, 24000)));
    EXPECT_EQ (panel.getStatus(), "Target ready / 0.50 s");
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    EXPECT_NE (formats.findFormatForFileExtension (".mp3"), nullptr);

    // 2400 samples are enough to load but fewer than the 4096 that feature extraction asks for, so
    // the refusal comes from startSearch, as a plain status and not as an error.
    ASSERT_TRUE (panel.loadTarget (writeAudio (temp / "blip.wav", 48000.0, 1, 2400)));
    panel.startSearch();
    EXPECT_EQ (panel.getStatus(), "The target could not be analyzed. Choose another sound.");
    EXPECT_FALSE (panel.isShowingError());
    EXPECT_FALSE (panel.isSearching());
}

TEST (VeskAnnealPanel, SearchResultsAndApply)
{
    talvane::test::TempFolder temp;
    VeskAudioProcessor processor;
    // Set before the search so that the last check can show that applying a candidate leaves the
    // table choice alone.
    processor.setOscillatorTable (1, "Tine");
    vesk::ui::AnnealPanel panel (processor);
    panel.setSize (700, 400);
    // With no further generations only the first population is rendered, which keeps the test
    // short and still yields four candidates.
    panel.engine.generations = 0;
    panel.engine.onProcessorMade = calmPanelGovernor;
    ASSERT_TRUE (panel.loadTarget (writeAudio (temp / "pluck.wav", 48000.0, 1, 48000)));
    panel.startSearch();
    EXPECT_TRUE (panel.isSearching());
    EXPECT_EQ (panel.getStatus(), "Searching toward the target's tone and envelope...");
    EXPECT_EQ (panel.currentLayout().card.getHeight(), 316);
    EXPECT_TRUE (panel.cancelButton.isVisible());
    waitForSearch (panel);
    ASSERT_TRUE (panel.hasShownResults());
    EXPECT_EQ (panel.getStatus(), "Search complete / apply a candidate, then edit its sound");
    EXPECT_EQ (panel.getShownResults().size(), 4u);
    // The match is cut to a whole percentage, which must not reach 100.
    EXPECT_LE ((int)(panel.getShownResults()[0].match * 100.0f), 99);
    EXPECT_TRUE (panel.applyButtons[3]->isVisible());
    // Once the panel has taken up the results, the engine no longer holds the processor it
    // searched with.
    EXPECT_FALSE (panel.engine.hasProcessor());

    // Values are stored by parameter ID and later compared exactly, because a parameter that is
    // not applied should not be written at all.
    std::map<juce::String, float> before;
    for (auto* parameter : processor.getParameters())
        before[dynamic_cast<juce::RangedAudioParameter*> (parameter)->paramID] = parameter->getValue();
    panel.applyResult (0);
    juce::StringArray searched;
    for (const auto* id : vesk::anneal::searchParameterIds())
        searched.add (id);
    // Applying may also set these three, which are not among the searched IDs.
    searched.addArray ({ "osc1On", "osc1FmSource", "flt1On" });
    int changed = 0;
    for (auto* parameter : processor.getParameters())
    {
        const auto& id = dynamic_cast<juce::RangedAudioParameter*> (parameter)->paramID;
        const bool differs = parameter->getValue() != before[id];
        // A searched parameter may stay equal if its gene matches the current value, so a change
        // is permitted here and not demanded. The count below asks for at least one.
        EXPECT_TRUE (!differs || searched.contains (id)) << id;
        changed += differs ? 1 : 0;
    }
    EXPECT_GT (changed, 0);
    EXPECT_EQ (processor.parameters.state["osc1Table"].toString(), "Tine");
}

TEST (VeskAnnealPanel, CancelAndClickOutside)
{
    talvane::test::TempFolder temp;
    VeskAudioProcessor processor;
    // Held by pointer so that the test can destroy the panel as its last step, while the processor
    // is still alive.
    auto panel = std::make_unique<vesk::ui::AnnealPanel> (processor);
    panel->setSize (700, 400);
    panel->setVisible (true);
    ASSERT_TRUE (panel->loadTarget (writeAudio (temp / "pad.wav", 48000.0, 2, 96000)));
    panel->startSearch();
    ASSERT_TRUE (panel->isSearching());
    panel->cancelButton.triggerClick();
    // triggerClick only posts a message, so the message loop has to run for a moment before the
    // button acts.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_FALSE (panel->isSearching());
    EXPECT_EQ (panel->getStatus(), "Search cancelled / target retained");
    EXPECT_EQ (panel->getTarget().getNumSamples(), 96000);

    panel->startSearch();
    ASSERT_TRUE (panel->isSearching());
    // While searching, the card covers x 40 to 660 and y 42 to 358. A press at (100, 100) falls on
    // it and changes nothing; one at (10, 10) falls outside.
    const juce::MouseEvent inside (juce::Desktop::getInstance().getMainMouseSource(), { 100.0f, 100.0f },
                                   juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, 0.0f, 0.0f,
                                   0.0f, panel.get(), panel.get(), juce::Time::getCurrentTime(), { 100.0f, 100.0f },
                                   juce::Time::getCurrentTime(), 1, false);
    panel->mouseDown (inside);
    EXPECT_TRUE (panel->isVisible());
    const auto outside = inside.withNewPosition (juce::Point<float> (10.0f, 10.0f));
    // The thread must have ended by the time mouseDown returns, since the checks below do not wait
    // for it.
    panel->mouseDown (outside);
    EXPECT_FALSE (panel->isVisible());
    EXPECT_FALSE (panel->engine.isThreadRunning());
    EXPECT_FALSE (panel->isSearching());
    panel.reset(); // destroying the panel with no search running
}

TEST (VeskAnnealPanel, PaintedInEachState)
{
    talvane::test::TempFolder temp;
    VeskAudioProcessor processor;
    const auto target = writeAudio (temp / "Glass Hit.wav", 48000.0, 1, 60000);
    for (const auto& size : { juce::Point<int> (700, 400), juce::Point<int> (1000, 640) })
    {
        const auto suffix = "-" + juce::String (size.x) + "x" + juce::String (size.y);
        // A new panel for each size, so that the first picture again shows the state without a
        // target.
        vesk::ui::AnnealPanel panel (processor);
        panel.setSize (size.x, size.y);
        panel.engine.onProcessorMade = calmPanelGovernor;
        saveSnapshot (panel, "no-target" + suffix);
        ASSERT_TRUE (panel.loadTarget (target));
        saveSnapshot (panel, "ready" + suffix);
        panel.engine.generations = 1;
        panel.startSearch();
        // Results appear through the timer callback, which waitForSearch calls later, so this
        // picture shows the searching state even if the thread is already done.
        saveSnapshot (panel, "searching" + suffix);
        waitForSearch (panel);
        ASSERT_TRUE (panel.hasShownResults());
        saveSnapshot (panel, "results" + suffix);
    }
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile ("anneal-snapshots");
    // Two sizes times four states. The names repeat from run to run and replace the old files;
    // another size or state changes this number.
    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false, "*.png").size(), 8);
}
