/*
 * Runs the gallery as a desktop application with a single window of fixed size. The application
 * object creates the window at start and deletes it in shutdown, while JUCE is still running.
 */
#include "GalleryComponent.h"

#include "shared/ui/Palette.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
class GalleryWindow : public juce::DocumentWindow
{
public:
    GalleryWindow()
        : juce::DocumentWindow ("Talvane Kit Gallery", vantor4::glass::palette::window,
                                juce::DocumentWindow::allButtons)
    {
        setUsingNativeTitleBar (true);
        // The window takes ownership of the gallery, and true makes it fit itself to the gallery's
        // size, which the centring below relies on.
        setContentOwned (new talvane::gallery::GalleryComponent(), true);
        setResizable (false, false);
        centreWithSize (getWidth(), getHeight());
        setVisible (true);
    }

    // Asks the application to quit instead of deleting the window here; shutdown() does that.
    void closeButtonPressed() override { juce::JUCEApplication::getInstance()->systemRequestedQuit(); }
};

class KitGalleryApplication : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "Talvane Kit Gallery"; }
    const juce::String getApplicationVersion() override { return "1.0.0"; }
    void initialise (const juce::String&) override { window = std::make_unique<GalleryWindow>(); }
    void shutdown() override { window.reset(); }

private:
    std::unique_ptr<GalleryWindow> window;
};
} // namespace

START_JUCE_APPLICATION (KitGalleryApplication)
