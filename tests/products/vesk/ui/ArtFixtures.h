#pragma once

#include "tests/support/TempFolder.h"

#include <juce_graphics/juce_graphics.h>

// Small artwork folders written by the tests themselves.
namespace vesk::test
{
// A PNG of one colour (RGB, or ARGB with `alpha`); returns the file.
juce::File writePng (const juce::File& folder, const juce::String& name, int width, int height, juce::Colour colour,
                     bool alpha = false);

// A PNG of an image the test drew.
juce::File writeImage (const juce::File& folder, const juce::String& name, const juce::Image& image);

juce::File writeJpeg (const juce::File& folder, const juce::String& name, int width, int height, juce::Colour colour);

juce::File writeText (const juce::File& folder, const juce::String& name, const juce::String& text);

// Collects what goes through JUCE's logger while alive.
class LogCapture : public juce::Logger
{
public:
    LogCapture();
    ~LogCapture() override;

    juce::StringArray lines;

private:
    void logMessage (const juce::String& message) override { lines.add (message); }
};
} // namespace vesk::test
