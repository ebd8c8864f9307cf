#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace vantor4::glass
{
// Draws an image at a whole-pixel place at the context's opacity with the
// pixels drawImageAt gives; false, with nothing drawn, where it leaves the
// drawing to drawImageAt.
using ImageBlit = bool (*) (juce::Graphics&, const juce::Image&, int x, int y);

// Draws `image` (device pixels, its top-left at `topLeft` in device pixels of
// a context whose transform is a whole-pixel translation) with `alpha`. A
// fraction of a pixel down is interpolated between rows here, one pass into
// `scratch`, so the picture is only blitted: the pixels of a resampled draw
// at a fraction of the cost. The context's transform must be undone to device
// pixels by the caller (scale 1 / physical scale). A blit, if given, draws
// the picture once it is at a whole pixel.
void drawImageMovedDown (juce::Graphics& g, const juce::Image& image, juce::Point<float> topLeft, float alpha,
                         juce::Image& scratch, ImageBlit blit = nullptr);

// The same for a component painting `image` (pixels at `scale` per unit, its
// top-left at `position`) into its own graphics while a transform that only
// moves it down places it: the move is undone and done again by rows. Other
// transforms draw the image resampled.
void drawImageOfMovedComponent (juce::Graphics& g, const juce::Component& component, const juce::Image& image,
                                juce::Point<float> position, float scale, float alpha, juce::Image& scratch,
                                ImageBlit blit = nullptr);

// For a component that fills itself with `fill` and then draws an opaque RGB
// or ARGB `image` of its whole size (at a whole pixel `scale`) with `alpha`: both as
// one opaque picture in the image's format, moved as above, which is copied
// where the target has that format.
void drawOpaqueImageOfMovedComponent (juce::Graphics& g, const juce::Component& component, const juce::Image& image,
                                      float scale, float alpha, juce::Colour fill, juce::Image& scratch);

// One group of an editor's children that a reveal fades and moves together.
// While engaged, the components paint nothing themselves: the owner draws
// them from one picture, with the group's alpha and sub-pixel offset, in
// paintOverChildren. The picture is drawn again where one of them repaints
// (outside the owner's reveal steps), and whole when one is shown or hidden,
// moves or resizes, or the pixel scale changes. The components are direct children of the
// owner, buffered by setBufferedToImage or not at all, and outlive the layer
// or are released first.
class RevealLayer
{
public:
    RevealLayer();
    ~RevealLayer();

    // The group, each with the alpha it rests at once shown (1 when not given).
    void setComponents (juce::Component& owner, std::vector<juce::Component*> components);
    std::function<float (const juce::Component&)> restingAlpha;

    // Takes the components' painting over / gives it back (buffered ones are
    // buffered again).
    void engage();
    void release();
    bool isEngaged() const noexcept { return engaged; }
    // True while a layer paints the component in its place (its cached image
    // is the layer's: setBufferedToImage would take it back).
    static bool holds (const juce::Component&);
    // Engages the layers while a reveal runs, releases them once it is over.
    static void follow (RevealLayer* layers, size_t count, bool running);

    // Draws the group into the owner's graphics: moved down by `offset`.
    void draw (juce::Graphics& g, float alpha, float offset);
    // What draws the picture once placed (drawImageAt when none).
    ImageBlit blit = nullptr;

    // Repaints in its scope leave the picture as it is: the owner's reveal
    // steps change the components' alpha and transform, which the picture
    // does not show.
    struct Quiet
    {
        explicit Quiet (RevealLayer& l) : Quiet (&l, 1) {}
        Quiet (RevealLayer* first, size_t count) : layers (first), n (count)
        {
            for (size_t i = 0; i < n; ++i)
                ++layers[i].quiet;
        }
        ~Quiet()
        {
            for (size_t i = 0; i < n; ++i)
                --layers[i].quiet;
        }
        Quiet (const Quiet&) = delete;
        Quiet& operator= (const Quiet&) = delete;

        RevealLayer* layers;
        size_t n;
    };

    // How many times the picture was drawn, whole or in part.
    int pictureRenders() const noexcept { return renders; }
    // The part of the owner to draw again (ignored in a Quiet scope).
    void markStale (juce::Rectangle<int> part) noexcept
    {
        if (quiet == 0)
            dirty = dirty.isEmpty() ? part : dirty.getUnion (part);
    }

private:
    struct Entry
    {
        juce::Component::SafePointer<juce::Component> component;
        bool wasBuffered = false;
        bool taken = false;
    };
    struct Shown
    {
        bool visible;
        juce::Rectangle<int> bounds;
        bool operator== (const Shown& o) const { return visible == o.visible && bounds == o.bounds; }
    };

    std::vector<Shown> whatIsShown() const;
    void render (float scale);
    void renderPart (juce::Rectangle<int> part);
    void paintComponents (juce::Graphics& g, juce::Rectangle<int> part);

    juce::Component* owner = nullptr;
    std::vector<Entry> entries;
    std::vector<Shown> shown;
    std::vector<juce::Component*> painted; // in the owner's paint order
    juce::Image picture, scratch;
    juce::Rectangle<int> area, dirty; // of the picture and to draw again, in the owner's coordinates
    float pictureScale = 0.0f;
    bool engaged = false, stale = true;
    int quiet = 0, renders = 0;
};
} // namespace vantor4::glass
