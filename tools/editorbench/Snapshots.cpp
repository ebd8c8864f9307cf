/*
 * Writes PNG pictures of a product's editor in a fixed sequence of states: default size, largest
 * size, with audio playing and at rest again, plus a grab of the real screen. One editor and one
 * window live through the whole sequence, so later pictures also show what earlier steps left
 * behind. Messages run between the steps to let the editor catch up with each change.
 */
#include "tools/editorbench/AudioFeeder.h"
#include "tools/editorbench/BenchWindow.h"
#include "tools/editorbench/EditorBenchmark.h"

#include "tests/support/MessagePump.h"
#include "tests/support/XErrors.h"

#include <cstdio>

namespace talvane::bench
{
namespace
{
void writeSnapshot (juce::Component& editor, const juce::File& file)
{
    // Draws the whole editor afresh at one pixel per unit, whatever the window has on screen.
    const auto image = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
    // FileOutputStream appends to an existing file, so the old picture has to go first.
    file.deleteFile();
    juce::FileOutputStream out (file);
    if (!out.openedOk() || !juce::PNGImageFormat().writeImageToStream (image, out))
        std::fprintf (stderr, "could not write %s\n", file.getFullPathName().toRawUTF8());
}
} // namespace

void writeSnapshots (const ProductFactory& product, const juce::File& folder)
{
    test::tolerateXErrors();
    folder.createDirectory();
    // A product named "Big Room" gives files such as Big-Room-default.png.
    const auto stem = juce::String (product.name).replaceCharacter (' ', '-');
    auto processor = product.create();
    processor->prepareToPlay (kFeedRate, kFeedBlock);
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditorIfNeeded());
    if (editor == nullptr)
        return;
    const auto defaultSize = editor->getLocalBounds();
    const auto largest = largestEditorSize (*editor);
    {
        BenchWindow window (*editor);
        test::runMessagesFor (3.0); // revealed and settled
        writeSnapshot (*editor, folder.getChildFile (stem + "-default.png"));
        editor->setSize (largest.getWidth(), largest.getHeight());
        test::runMessagesFor (2.0);
        writeSnapshot (*editor, folder.getChildFile (stem + "-largest.png"));

        // Noise, then silence until meters and displays are at rest again.
        {
            AudioFeeder feeder (*processor, kFeedRate, kFeedBlock);
            feeder.start();
            test::runMessagesFor (2.0);
            writeSnapshot (*editor, folder.getChildFile (stem + "-playing.png"));
        }
        {
            AudioFeeder feeder (*processor, kFeedRate, kFeedBlock, true);
            feeder.start();
            test::runMessagesFor (6.0);
        }
        test::runMessagesFor (2.0);
        writeSnapshot (*editor, folder.getChildFile (stem + "-after.png"));

        // What the window shows now, as drawn frame by frame: it must match
        // the fresh snapshot above (a display that repaints too little leaves
        // traces behind).
        const auto onScreen = editor->getScreenBounds();
        juce::ChildProcess grab;
        // Asks ImageMagick's import for the editor's part of the root window, for example
        // 760x480+10+20 for width, height, x and y. If the tool does not start, the wait is
        // skipped and the sequence goes on.
        if (grab.start (juce::StringArray{ "import", "-window", "root", "-crop",
                                           juce::String (onScreen.getWidth()) + "x" +
                                               juce::String (onScreen.getHeight()) + "+" +
                                               juce::String (onScreen.getX()) + "+" + juce::String (onScreen.getY()),
                                           folder.getChildFile (stem + "-screen.png").getFullPathName() }))
            grab.waitForProcessToFinish (20000);
        // A second fresh picture after the grab: if it equals the one before, a difference on
        // screen does not come from the editor having moved on meanwhile.
        writeSnapshot (*editor, folder.getChildFile (stem + "-after-grab.png"));
        editor->setSize (defaultSize.getWidth(), defaultSize.getHeight());
        test::runMessagesFor (1.0);
    }
    editor.reset();
    test::runMessagesFor (0.1);
}
} // namespace talvane::bench
