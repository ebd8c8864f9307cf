/*
 * Writes the images and text files that the artwork tests load, and captures log lines. The
 * one-colour writers fill an image and hand it to writeImage, which encodes it by file extension.
 * Missing folders are created on the way, so tests can name nested paths directly.
 */
#include "tests/products/vesk/ui/ArtFixtures.h"

namespace vesk::test
{
juce::File writeImage (const juce::File& folder, const juce::String& name, const juce::Image& image)
{
    folder.createDirectory();
    const auto file = folder.getChildFile (name);
    juce::MemoryOutputStream out;
    // Names without a .png ending are written as JPEG, so exact colours need a PNG.
    if (name.endsWithIgnoreCase (".png"))
        juce::PNGImageFormat().writeImageToStream (image, out);
    else
        juce::JPEGImageFormat().writeImageToStream (image, out);
    file.replaceWithData (out.getData(), out.getDataSize());
    return file;
}

juce::File writePng (const juce::File& folder, const juce::String& name, int width, int height, juce::Colour colour,
                     bool alpha)
{
    juce::Image image (alpha ? juce::Image::ARGB : juce::Image::RGB, width, height, true);
    image.clear (image.getBounds(), colour);
    return writeImage (folder, name, image);
}

juce::File writeJpeg (const juce::File& folder, const juce::String& name, int width, int height, juce::Colour colour)
{
    juce::Image image (juce::Image::RGB, width, height, true);
    image.clear (image.getBounds(), colour);
    return writeImage (folder, name, image);
}

juce::File writeText (const juce::File& folder, const juce::String& name, const juce::String& text)
{
    folder.createDirectory();
    const auto file = folder.getChildFile (name);
    file.replaceWithText (text);
    return file;
}

LogCapture::LogCapture()
{
    // The logger is global to the process and keeps only a pointer to this object.
    juce::Logger::setCurrentLogger (this);
}

LogCapture::~LogCapture()
{
    // Cleared before the object goes, or later log calls would use a dead pointer.
    juce::Logger::setCurrentLogger (nullptr);
}
} // namespace vesk::test
