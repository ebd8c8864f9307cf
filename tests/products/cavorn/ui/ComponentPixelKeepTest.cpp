#include "products/cavorn/ui/ComponentPixelKeep.h"
#include "tests/products/cavorn/ui/EditorFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using cavorn::ui::ComponentPixelKeep;

// A translucent antialiased shape over an opaque parent: what it leaves
// depends on what lies under it.
struct Shape : juce::Component
{
    juce::Colour tint{ 0x80ff8040 };
    void paint (juce::Graphics& g) override
    {
        g.setColour (tint);
        g.fillEllipse (getLocalBounds().toFloat().reduced (3.3f));
    }
};

struct Parent : juce::Component
{
    juce::Colour fill{ 0xff203040 };
    Shape shape;
    Parent()
    {
        setBounds (0, 0, 90, 70);
        shape.setBounds (10, 10, 61, 43);
        addAndMakeVisible (shape);
    }
    void paint (juce::Graphics& g) override { g.fillAll (fill); }
};

// The parent painted into `image` through `clip` (its whole bounds when empty).
void paintInto (Parent& p, juce::Image& image, const juce::RectangleList<int>& clip)
{
    juce::Graphics g (image);
    if (!clip.isEmpty())
        g.reduceClipRegion (clip);
    p.paintEntireComponent (g, false);
}

bool samePixels (const juce::Image& a, const juce::Image& b)
{
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}
} // namespace

// Painted again with nothing changed, the shape copies what it left; with
// what lies under it, its own look (asked for by its repaint or by its
// owner's count) or the clip changed it paints, and the window looks as
// without the keep.
TEST (CavornComponentPixelKeep, AComponentPaintedAgainUnchangedCopiesWhatItLeft)
{
    struct Case
    {
        const char* what;
        std::function<void (Parent&, int& look)> change;
        juce::RectangleList<int> clip;
        bool copied;
    };
    juce::RectangleList<int> holed (juce::Rectangle<int> (0, 0, 90, 70));
    holed.subtract (juce::Rectangle<int> (30, 20, 9, 7));
    const Case cases[] = {
        { "nothing", [] (Parent&, int&) {}, {}, true },
        { "the parent's fill", [] (Parent& p, int&) { p.fill = juce::Colour (0xff302010); }, {}, false },
        { "its tint, repainted",
          [] (Parent& p, int&)
          {
              p.shape.tint = juce::Colour (0x8040ff80);
              p.shape.repaint();
          },
          {},
          false },
        { "its tint, by the owner's count",
          [] (Parent& p, int& look)
          {
              p.shape.tint = juce::Colour (0x8040ff80);
              ++look;
          },
          {},
          false },
        { "the clip", [] (Parent&, int&) {}, holed, false },
    };
    for (const auto format : { juce::Image::ARGB, juce::Image::RGB })
        for (const auto& c : cases)
        {
            int look = 0, plainLook = 0;
            Parent kept, plain;
            auto* keep = new ComponentPixelKeep (kept.shape, look);
            kept.shape.setCachedComponentImage (keep);

            juce::Image keptImage (format, 90, 70, true), plainImage (format, 90, 70, true);
            paintInto (kept, keptImage, {});
            paintInto (plain, plainImage, {});
            c.change (kept, look);
            c.change (plain, plainLook);
            // What lies outside the clip is left as it was.
            keptImage.clear (keptImage.getBounds(), juce::Colours::white);
            plainImage.clear (plainImage.getBounds(), juce::Colours::white);
            const int copies = keep->copyCount();
            paintInto (kept, keptImage, c.clip);
            paintInto (plain, plainImage, c.clip);

            EXPECT_EQ (keep->copyCount() - copies, c.copied ? 1 : 0) << c.what;
            EXPECT_TRUE (samePixels (keptImage, plainImage))
                << c.what << (format == juce::Image::RGB ? " RGB" : " ARGB");
        }
}

namespace
{
juce::Image windowPainted (juce::Component& c)
{
    juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    c.paintEntireComponent (g, true);
    return image;
}

int controlPictureCopies (juce::Component& c)
{
    int copies = 0;
    for (auto* child : c.getChildren())
        if (auto* keep = dynamic_cast<const ComponentPixelKeep*> (child->getCachedComponentImage()))
            copies += keep->copyCount();
    return copies;
}
} // namespace

// Once the reveal is over a full repaint of the window copies its controls
// from what they left, and the window looks as with every control painted,
// at both size limits and after a space changes the colours and backdrop
// under them.
TEST_F (EditorFixture, KeptControlsLookAsPaintedAgain)
{
    for (const auto size : { juce::Point<int> (1100, 740), juce::Point<int> (1650, 1110) })
        for (const int space : { 0, 7 })
        {
            editor->setSize (size.x, size.y);
            set ("space", (float)space);
            for (int i = 0; i < 60; ++i)
            {
                editor->onFrame();
                juce::Thread::sleep (20);
            }
            ASSERT_TRUE (editor->getReveal().state == vantor4::glass::Reveal::shown);
            ASSERT_TRUE (editor->areControlPicturesKept());

            windowPainted (*editor);
            const int copies = controlPictureCopies (*editor);
            const auto kept = windowPainted (*editor);
            EXPECT_GE (controlPictureCopies (*editor) - copies, 10) << "the controls were painted again";

            editor->setControlPicturesKept (false);
            const auto painted = windowPainted (*editor);
            editor->setControlPicturesKept (true);
            EXPECT_TRUE (samePixels (kept, painted)) << size.x << " x " << size.y << ", space " << space;
        }
}
