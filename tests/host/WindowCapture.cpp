/*
 * Reads window pixels and sizes over an X connection that lives as long as the object, and turns
 * them into JUCE images that can be measured or written as PNG. Redirecting a window first gives
 * it an off-screen buffer, which a later capture prefers over the screen's content. The waiting
 * methods alternate between pumping JUCE's message loop and asking the server again, so windows
 * owned by this process can react in between. Without a display the connection stays null, and the
 * methods return empty results or do nothing.
 */
#include "tests/host/WindowCapture.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <unordered_map>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xcomposite.h>

namespace talvane::test
{
namespace
{
Display* asDisplay (void* d)
{
    return static_cast<Display*> (d);
}
} // namespace

WindowCapture::WindowCapture()
{
    display = XOpenDisplay (nullptr);
}

WindowCapture::~WindowCapture()
{
    if (display != nullptr)
        XCloseDisplay (asDisplay (display));
}

bool WindowCapture::redirect (unsigned long window)
{
    auto* d = asDisplay (display);
    int eventBase = 0, errorBase = 0;
    if (d == nullptr || window == 0 || !XCompositeQueryExtension (d, &eventBase, &errorBase))
        return false;

    // Automatic redirection leaves the server painting the window on the screen as well, so it
    // stays visible to the user.
    XCompositeRedirectWindow (d, (Window)window, CompositeRedirectAutomatic);
    XSync (d, False);
    return true;
}

juce::Image WindowCapture::capture (unsigned long window)
{
    auto* d = asDisplay (display);
    if (d == nullptr || window == 0)
        return {};

    // The window may vanish between two requests, and Xlib's default error handler would end the
    // process on the resulting error.
    tolerateXErrors();
    juce::Image result;

    XWindowAttributes attributes{};
    if (XGetWindowAttributes (d, (Window)window, &attributes) != 0 && attributes.map_state == IsViewable &&
        attributes.width > 0 && attributes.height > 0)
    {
        // The redirected buffer when there is one, else what the screen shows.
        const Pixmap pixmap = XCompositeNameWindowPixmap (d, (Window)window);
        // Naming the pixmap returns an id at once, even if the server then refuses it. The sync
        // brings such an error in here; a non-zero id is therefore no proof of a buffer, which is
        // why a failed read falls back to the window below.
        XSync (d, False);
        XImage* image = XGetImage (d, pixmap != 0 ? pixmap : (Drawable)window, 0, 0, (unsigned)attributes.width,
                                   (unsigned)attributes.height, AllPlanes, ZPixmap);
        if (image == nullptr && pixmap != 0)
            image = XGetImage (d, (Window)window, 0, 0, (unsigned)attributes.width, (unsigned)attributes.height,
                               AllPlanes, ZPixmap);

        if (image != nullptr)
        {
            // Left uncleared, as the loop writes every pixel.
            result = juce::Image (juce::Image::RGB, attributes.width, attributes.height, false);
            juce::Image::BitmapData pixels (result, juce::Image::BitmapData::writeOnly);
            for (int y = 0; y < attributes.height; ++y)
                for (int x = 0; x < attributes.width; ++x)
                {
                    // Read as eight bits each of red, green and blue from the top down: 0x3366cc
                    // becomes red 51, green 102, blue 204.
                    const auto p = XGetPixel (image, x, y);
                    pixels.setPixelColour (x, y,
                                           juce::Colour ((juce::uint8) ((p >> 16) & 0xff),
                                                         (juce::uint8) ((p >> 8) & 0xff), (juce::uint8) (p & 0xff)));
                }
            XDestroyImage (image);
        }
        // The name is a reference to the buffer held by this client, so each capture has to give
        // its own back.
        if (pixmap != 0)
            XFreePixmap (d, pixmap);
    }

    XSync (d, False);
    return result;
}

void WindowCapture::movePointerAway()
{
    auto* d = asDisplay (display);
    if (d == nullptr)
        return;

    auto* screen = DefaultScreenOfDisplay (d);
    // With no source window the move is unconditional, and the target is relative to the root
    // window: (1919, 1079) on a 1920 by 1080 screen.
    XWarpPointer (d, 0, RootWindowOfScreen (screen), 0, 0, 0, 0, WidthOfScreen (screen) - 1,
                  HeightOfScreen (screen) - 1);
    XFlush (d);
}

juce::Rectangle<int> WindowCapture::innermostSize (unsigned long window)
{
    auto* d = asDisplay (display);
    if (d == nullptr || window == 0)
        return {};

    tolerateXErrors();
    Window current = (Window)window;
    for (;;)
    {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree (d, current, &root, &parent, &children, &count) == 0 || count == 0)
        {
            if (children != nullptr)
                XFree (children);
            break;
        }
        current = children[0];
        XFree (children);
    }

    XWindowAttributes attributes{};
    juce::Rectangle<int> size;
    // Stays an empty rectangle when the window is gone by now.
    if (XGetWindowAttributes (d, current, &attributes) != 0)
        size = { attributes.width, attributes.height };

    return size;
}

// Counts the pixels of each exact ARGB value. A 10 by 10 image with 97 white and 3 black pixels
// gives 2 colours and a share of 0.97; an invalid image keeps the defaults, 0 colours and a share
// of 1.0, and so reads as blank.
ImageStats measure (const juce::Image& image)
{
    ImageStats stats;
    if (!image.isValid())
        return stats;

    std::unordered_map<juce::uint32, int> counts;
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            ++counts[pixels.getPixelColour (x, y).getARGB()];

    int most = 0;
    for (const auto& entry : counts)
        most = std::max (most, entry.second);

    stats.distinctColours = (int)counts.size();
    // The width is widened before multiplying, so a large image cannot overflow an int.
    stats.dominantShare = (double)most / ((double)image.getWidth() * image.getHeight());
    return stats;
}

bool WindowCapture::waitForViewable (unsigned long window, int timeoutMs)
{
    auto* d = asDisplay (display);
    if (d == nullptr || window == 0)
        return false;

    // The state is checked before the time, so a timeout of 0 still looks once, and the last wait
    // is followed by a final look. A timeout of 50 looks at 0, 20, 40 and 60 ms.
    for (int waited = 0;; waited += 20)
    {
        tolerateXErrors();
        XWindowAttributes attributes{};
        if (XGetWindowAttributes (d, (Window)window, &attributes) != 0 && attributes.map_state == IsViewable)
            return true;
        if (waited >= timeoutMs)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }
}

juce::Rectangle<int> WindowCapture::waitForInnermostSize (unsigned long window, juce::Rectangle<int> expected,
                                                          int timeoutMs)
{
    juce::Rectangle<int> seen;
    // Pumps before measuring, so a size change already queued is handled first. A timeout of 120
    // allows three rounds; with 0 nothing is measured and the result is empty.
    for (int waited = 0; waited < timeoutMs; waited += 50)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        seen = innermostSize (window);
        if (seen == expected)
            break;
    }
    return seen;
}

juce::File snapshotFolder (const char* environmentVariable)
{
    const auto named = juce::SystemStats::getEnvironmentVariable (environmentVariable, {});
    // A relative path counts as not set, since juce::File expects absolute ones.
    const auto folder =
        named.isNotEmpty() && juce::File::isAbsolutePath (named)
            ? juce::File (named)
            : juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("talvane-snapshots");
    folder.createDirectory();
    return folder;
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    if (!image.isValid())
        return false;

    // FileOutputStream appends to an existing file, which would leave the old picture at the
    // front.
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    return out.openedOk() && png.writeImageToStream (image, out);
}
} // namespace talvane::test
