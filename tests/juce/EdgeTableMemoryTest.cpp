// JUCE's edge tables as the module library compiles them: on the message
// thread a large fill keeps its table's memory for the next one, so a paint
// after the C library gave its free memory back (as it does while a window
// rests) takes no page of it again. The pixels are JUCE's as before.

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

#include <malloc.h>
#include <sys/resource.h>

namespace
{
long threadPageFaults()
{
    rusage usage{};
    getrusage (RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

// A jagged trace across a large image: its table has many edges a line.
void fillTrace (juce::Image& image)
{
    juce::Path trace;
    trace.startNewSubPath (0.0f, (float)image.getHeight());
    for (int x = 0; x <= image.getWidth(); x += 3)
        trace.lineTo ((float)x, (float)image.getHeight() * (0.1f + 0.8f * (float)((x * 7919) % 97) / 97.0f));
    trace.lineTo ((float)image.getWidth(), (float)image.getHeight());
    trace.closeSubPath();
    juce::Graphics g (image);
    g.setColour (juce::Colours::orange.withAlpha (0.5f));
    g.fillPath (trace);
}
} // namespace

TEST (EdgeTableMemory, AFillAfterTheHeapWasGivenBackTakesNoPageOfItsTableAgain)
{
    ASSERT_TRUE (juce::MessageManager::getInstance()->isThisTheMessageThread());
    juce::Image first (juce::Image::ARGB, 1600, 1000, true);
    juce::Image second (juce::Image::ARGB, 1600, 1000, true);
    second.clear (second.getBounds(), juce::Colours::white); // its pages taken before counting
    first.clear (first.getBounds(), juce::Colours::white);
    fillTrace (first);

    malloc_trim (0);
    const auto before = threadPageFaults();
    fillTrace (second);
    const auto faults = threadPageFaults() - before;

    // The table alone is some 1000 lines of hundreds of edges: hundreds of pages.
    EXPECT_LT (faults, 20);

    const juce::Image::BitmapData a (first, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData b (second, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < first.getHeight(); ++y)
        ASSERT_EQ (std::memcmp (a.getLinePointer (y), b.getLinePointer (y), (size_t)a.lineStride), 0) << "line " << y;
}
