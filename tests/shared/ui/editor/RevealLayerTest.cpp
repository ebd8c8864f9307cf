/*
 * Compares pixels drawn by the reveal layer and its helper functions with the same picture drawn
 * by JUCE's ordinary resampling, and counts how often the children are painted. Software images
 * are used throughout, so everything is painted in memory without a window. FadingPanel can paint
 * itself either way, which lets one test compare both. Owner hands its two Swatch children to a
 * layer and draws that layer over them with its own alpha and offset.
 */
#include "shared/ui/editor/RevealLayer.h"

#include <gtest/gtest.h>

using vantor4::glass::RevealLayer;

namespace
{
// The fixed seed gives the same picture on each run. Every fifth diagonal stays transparent and
// the other pixels get random alpha, so neighbouring rows differ strongly and a wrong mix between
// them shows.
juce::Image pattern()
{
    juce::Image image (juce::Image::ARGB, 30, 20, true, juce::SoftwareImageType());
    juce::Random random (7);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if ((x + y) % 5 != 0)
                image.setPixelAt (
                    x, y, juce::Colour ((juce::uint32)random.nextInt()).withAlpha ((juce::uint8)random.nextInt (256)));
    return image;
}

// The image is created uncleared, so it is filled here with an opaque colour. At 44 x 40 it holds
// the 30 x 20 pattern even at (5, 8.6), where it ends at 35 across and 28.6 down.
juce::Image canvas()
{
    juce::Image image (juce::Image::ARGB, 44, 40, false, juce::SoftwareImageType());
    image.clear (image.getBounds(), juce::Colour (0xff203040));
    return image;
}

// Gives the largest gap in any one colour channel, from 0 to 255. Alpha is left out because the
// canvases compared are opaque. Both images must have the same size, as only the first one's is
// read.
int largestDifference (const juce::Image& a, const juce::Image& b)
{
    int largest = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            largest = std::max ({ largest, std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                  std::abs (p.getBlue() - q.getBlue()) });
        }
    return largest;
}

// A panel that fills itself and fades an opaque picture in over the fill.
struct FadingPanel : juce::Component
{
    void paint (juce::Graphics& g) override
    {
        if (asOnePicture)
        {
            vantor4::glass::drawOpaqueImageOfMovedComponent (g, *this, picture, 1.0f, alpha, fill, scratch);
            return;
        }
        g.fillAll (fill);
        g.setOpacity (alpha);
        g.drawImageAt (picture, 0, 0);
    }
    // Converting to RGB drops the pattern's alpha, which makes the picture opaque. The scratch
    // image starts empty and is kept from one paint to the next.
    juce::Image picture = pattern().convertedToFormat (juce::Image::RGB), scratch;
    juce::Colour fill{ 0xff405060 };
    float alpha = 0.6f;
    bool asOnePicture = false;
};

// A child that fills itself and counts its paints.
struct Swatch : juce::Component
{
    explicit Swatch (juce::Colour c) : colour (c) {}
    void paint (juce::Graphics& g) override
    {
        ++paints;
        g.fillAll (colour);
    }
    juce::Colour colour;
    int paints = 0;
};

// Paints its children from the layer while it is engaged.
struct Owner : juce::Component
{
    Owner()
    {
        for (auto* c : { &left, &right })
            addAndMakeVisible (c);
        left.setBounds (10, 10, 30, 20);
        right.setBounds (60, 12, 30, 20);
        // Gives this child a cached image of its own before the layer takes over, so the test can
        // see that release() puts buffering back.
        right.setBufferedToImage (true);
        setSize (100, 50);
        layer.setComponents (*this, { &left, &right });
    }
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }
    // JUCE calls this after the children have painted, so the layer's picture lands on top of the
    // owner's black fill.
    void paintOverChildren (juce::Graphics& g) override { layer.draw (g, alpha, offset); }

    juce::Image snapshot()
    {
        juce::Image image (juce::Image::RGB, getWidth(), getHeight(), true, juce::SoftwareImageType());
        juce::Graphics g (image);
        paintEntireComponent (g, true);
        return image;
    }

    Swatch left{ juce::Colours::orange }, right{ juce::Colours::skyblue };
    RevealLayer layer;
    float alpha = 1.0f, offset = 0.0f;
};
} // namespace

// The rows interpolated here are what a resampled draw of the moved image gives.
TEST (RevealLayer, AnImageMovedDownMatchesItsResampledDraw)
{
    const auto image = pattern();
    // A scratch of the right size left in another format by an opaque draw.
    juce::Image scratch (juce::Image::RGB, image.getWidth(), image.getHeight() + 1, true, juce::SoftwareImageType());
    // Covers a whole-pixel move, an even mix of two rows and uneven ones either side of it. One
    // scratch serves all cases, so pixels left over from an earlier case would show in the next.
    for (const float y : { 7.0f, 7.3f, 7.5f, 7.8f, 8.6f })
        for (const float alpha : { 1.0f, 0.45f })
        {
            auto resampled = canvas(), moved = canvas();
            {
                juce::Graphics g (resampled);
                g.setOpacity (alpha);
                g.drawImageTransformed (image, juce::AffineTransform::translation (5.0f, y));
            }
            {
                juce::Graphics g (moved);
                vantor4::glass::drawImageMovedDown (g, image, { 5.0f, y }, alpha, scratch);
            }
            SCOPED_TRACE (juce::String (y) + " " + juce::String (alpha));
            // Two levels out of 255 leave room for the two ways of drawing to round differently.
            EXPECT_LE (largestDifference (resampled, moved), 2);
        }
}

// Inside its moved edges, the one opaque picture is the fill with the image
// resampled over it.
TEST (RevealLayer, AFadingPanelMovedDownMatchesItsFillAndResampledImage)
{
    // An opaque picture of either format (an ARGB one is copied into the ARGB canvas).
    for (const auto format : { juce::Image::RGB, juce::Image::ARGB })
        for (const float y : { 0.0f, 0.3f, 0.5f, 1.8f })
        {
            juce::Component parent;
            FadingPanel panel;
            panel.picture = panel.picture.convertedToFormat (format);
            parent.setSize (44, 40);
            parent.addAndMakeVisible (panel);
            panel.setBounds (6, 5, 30, 20);
            panel.setTransform (juce::AffineTransform::translation (0.0f, y));
            const auto paintParent = [&parent]
            {
                auto image = canvas();
                juce::Graphics g (image);
                parent.paintEntireComponent (g, true);
                return image;
            };
            // The same panel is painted twice with only asOnePicture changed, so a difference can
            // come only from the way it paints.
            const auto resampled = paintParent();
            panel.asOnePicture = true;
            const auto picture = paintParent();
            SCOPED_TRACE (juce::String (y) + (format == juce::Image::RGB ? " RGB" : " ARGB"));
            // The panel covers rows 5 to 24 before it moves. Rows it covers only partly mix with
            // the background and are left out: for y = 1.8, top is 5 + 2 = 7 and bottom is 25 + 1
            // = 26, so rows 7 to 25 are compared.
            const int top = 5 + (int)std::ceil (y), bottom = 25 + (int)std::floor (y);
            EXPECT_LE (largestDifference (resampled.getClippedImage ({ 0, top, 44, bottom - top }),
                                          picture.getClippedImage ({ 0, top, 44, bottom - top })),
                       2);
        }
}

TEST (RevealLayer, DrawsItsComponentsFromOnePictureUntilOneOfThemChanges)
{
    Owner owner;
    const auto settled = owner.snapshot();
    ASSERT_EQ (owner.left.paints, 1);
    ASSERT_EQ (owner.right.paints, 1);

    owner.layer.engage();
    EXPECT_EQ (largestDifference (owner.snapshot(), settled), 0); // the same pixels from the picture
    for (int frame = 0; frame < 5; ++frame)
    {
        {
            // While this object lives, the alpha and transform set on the children do not count as
            // changes to the picture. The layer gets the same values through the owner's alpha and
            // offset instead.
            const RevealLayer::Quiet quiet (owner.layer);
            for (auto* c : { &owner.left, &owner.right })
            {
                c->setAlpha (0.2f * (float)frame);
                c->setTransform (juce::AffineTransform::translation (0.0f, 0.4f * (float)frame));
            }
        }
        owner.alpha = 0.2f * (float)frame;
        owner.offset = 0.4f * (float)frame;
        (void)owner.snapshot();
    }
    // One paint for the settled snapshot and one into the picture; the five frames added none.
    EXPECT_EQ (owner.left.paints, 2);
    EXPECT_EQ (owner.layer.pictureRenders(), 1);

    owner.alpha = 1.0f;
    owner.offset = 0.0f;
    owner.left.repaint(); // a change of its own: only its part is drawn again
    // The children still carry alpha 0.8 and an offset of 1.6 px from the last frame, yet the
    // result equals the settled one: the picture holds them without their own alpha and transform.
    EXPECT_EQ (largestDifference (owner.snapshot(), settled), 0);
    EXPECT_EQ (owner.left.paints, 3);
    EXPECT_EQ (owner.right.paints, 2);
    owner.right.setVisible (false);
    (void)owner.snapshot();
    // The first picture, the left child's repaint and the hiding of the right child make three.
    EXPECT_EQ (owner.layer.pictureRenders(), 3);
    owner.right.setVisible (true);

    owner.layer.release();
    EXPECT_EQ (owner.left.getCachedComponentImage(), nullptr);
    EXPECT_NE (owner.right.getCachedComponentImage(), nullptr); // buffered again
    // Once released, the children paint themselves again, so what the last frame left on them must
    // be undone before comparing.
    for (auto* c : { &owner.left, &owner.right })
    {
        c->setAlpha (1.0f);
        c->setTransform ({});
    }
    EXPECT_EQ (largestDifference (owner.snapshot(), settled), 0);
}

TEST (RevealLayer, MovesItsPictureWithTheGivenAlphaAndOffset)
{
    Owner owner;
    owner.layer.engage();
    owner.alpha = 0.5f;
    owner.offset = 3.0f;
    const auto image = owner.snapshot();
    // The left swatch (10, 10, 30 x 20) lands 3 px lower at half strength over black.
    const auto inside = image.getPixelAt (20, 31), above = image.getPixelAt (20, 11);
    // Row 31 lies below the unmoved swatch, which ends at row 29, and row 11 above the moved one,
    // which starts at 13. The two pixels together show that it moved and left no copy behind.
    EXPECT_NEAR (inside.getRed(), juce::Colours::orange.getRed() / 2, 2);
    EXPECT_EQ (above.getRed(), 0);
}
