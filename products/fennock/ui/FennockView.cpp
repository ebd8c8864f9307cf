/*
 * Gives both pages their shared drawing state: the entrance, the dimming and a backdrop kept as an
 * image. renderBackdrop paints that image and stores its inputs, and drawBackdrop draws it on each
 * paint, rendering it again first if the display scale has changed. Reveal progress and dim both
 * lower the opacity it is drawn with, while the veil darkens what lies beneath it. A page advances
 * the first two through advanceReveal and setDim, whose results say whether something moved.
 */
#include "products/fennock/ui/FennockView.h"

#include "products/fennock/FennockSummingAudioProcessor.h"

#include "products/fennock/ui/FennockDrawing.h"
#include "shared/ui/editor/BackdropPainters.h"
#include "shared/ui/editor/Motion.h"

#include <cmath>

namespace fennock
{
RoomDimVeil::RoomDimVeil()
{
    setInterceptsMouseClicks (false, false);
}

void RoomDimVeil::paint (juce::Graphics& g)
{
    // At 0.004 the alpha would be 0.0018, less than one step of an 8-bit channel, so the fill is
    // skipped.
    if (amount <= 0.004f)
        return;
    if (hole.getWidth() > 0 && hole.getHeight() > 0)
        g.excludeClipRegion (hole);
    g.fillAll (juce::Colours::black.withAlpha (juce::jlimit (0.0f, 1.0f, 0.45f * amount)));
}

FennockView::FennockView()
{
    reveal.staggerMs = 40.0f;
    reveal.durationMs = 280.0f;
    reveal.travel = 8.0f;
    // The page starts fully shown, so an entrance runs only after something changes this state.
    reveal.state = vantor4::glass::Reveal::shown;
    reveal.count = 1;
}

FennockView::~FennockView()
{
    backdrop = {};
    optionsMenu = nullptr;
}

bool FennockView::advanceReveal (float elapsedMs)
{
    if (reveal.state == vantor4::glass::Reveal::shown)
        return false;

    const auto* peer = getPeer();
    const bool minimised = getParentComponent() == nullptr && peer != nullptr && peer->isMinimised();
    // An entrance nobody can see is finished at once. The final values are still applied below, so
    // no child is left half faded.
    if (!isVisible() || !isShowing() || minimised)
        reveal.state = vantor4::glass::Reveal::shown;
    else
        reveal.advance (std::max (elapsedMs, 0.0f));

    applyReveal();
    repaint();
    return true;
}

float FennockView::stageProgress (int stage) const
{
    if (reveal.state == vantor4::glass::Reveal::shown)
        return 1.0f;
    if (reveal.state == vantor4::glass::Reveal::hidden)
        return 0.0f;
    return reveal.itemProgress (stage);
}

float FennockView::stageOffset (int stage) const
{
    // With a travel of 8, a stage at 0.25 still has 6 points to go.
    return (1.0f - stageProgress (stage)) * reveal.travel;
}

bool FennockView::setDim (float amount)
{
    const float a = juce::jlimit (0.0f, 1.0f, amount);
    // Compared with the last accepted value, so a slow fade's tiny steps add up until they pass
    // the threshold and are not lost.
    if (std::abs (a - dim) < 0.004f)
        return false;
    dim = a;
    if (std::abs (a - veil.amount) >= 0.004f)
    {
        veil.amount = a;
        veil.repaint();
    }
    repaint();
    return true;
}

void FennockView::renderBackdrop (juce::Colour accent, float centreX, float centreY)
{
    backdropAccent = accent;
    backdropCentreX = centreX;
    backdropCentreY = centreY;
    if (getWidth() <= 0 || getHeight() <= 0)
    {
        backdrop = {};
        return;
    }

    // The image is sized in pixels and painted in points: at scale 1.5, a width of 400 points
    // gives 600 pixels.
    const int w = juce::roundToInt ((float)getWidth() * backdropScale);
    const int h = juce::roundToInt ((float)getHeight() * backdropScale);
    backdrop = juce::Image (juce::Image::ARGB, std::max (1, w), std::max (1, h), true);
    juce::Graphics g (backdrop);
    g.addTransform (juce::AffineTransform::scale (backdropScale));

    const auto area = getLocalBounds().toFloat();
    const auto style = backdropStyle (0.035f, 0.125f, 0.06f, 0.06f, 0.085f, centreX, centreY, 0.11f);
    vantor4::glass::paintBackdrop (g, area, accent, style, 1.0f);
    paintBackdrop (g);
    vantor4::glass::paintVignette (g, area, 0.14f);
    vantor4::glass::paintGrain (g, area, 0.008f);
}

void FennockView::drawBackdrop (juce::Graphics& g)
{
    const float scale = displayScale (g);
    // The scale is only known from the graphics context, so a move to another display is noticed
    // here, while painting.
    if (std::abs (scale - backdropScale) > 1.0e-4f)
    {
        backdropScale = scale;
        renderBackdrop (backdropAccent, backdropCentreX, backdropCentreY);
    }
    if (!backdrop.isValid())
        return;

    const float late = reveal.state != vantor4::glass::Reveal::shown ? reveal.progress() : 1.0f;
    // Full dimming leaves 0.3 of the backdrop; halfway through the entrance that becomes 0.15.
    const float opacity = (1.0f - 0.7f * dim) * late;
    if (opacity > 0.0f)
    {
        g.setOpacity (opacity);
        backdropKept.setPicture (backdrop);
        // The direct copy is tried only at scale 1. Other scales, or a copy that reports false,
        // use the ordinary image draw.
        if (backdropScale != 1.0f || !backdropKept.drawAt (g, 0, 0))
            g.drawImage (backdrop, getLocalBounds().toFloat());
        g.setOpacity (1.0f);
    }
}
void FennockView::connectGroupChip (widgets::GroupChip& chip, FennockSummingAudioProcessor& processor)
{
    juce::Component::SafePointer<FennockView> safe (this);
    chip.addMenuItems = [safe] (juce::PopupMenu& menu)
    {
        if (safe != nullptr && safe->optionsMenu)
            safe->optionsMenu (menu);
    };
    chip.makeResultHandler = [safe, &processor]() -> std::function<void (int)>
    {
        if (safe == nullptr)
            return {};
        // Taken when the handler is made, so the later choice can be checked against the state the
        // menu was opened in.
        const auto handle = processor.registry.handleFor (processor.slotIndex());
        const int changes = processor.uiChangeCount();
        return [safe, &processor, handle, changes] (int g)
        {
            if (safe == nullptr || g < 1 || g > 8)
                return;
            // With a slot, the handle must still be valid; without one there is no handle to test,
            // so an unchanged change count stands in for it.
            const bool current =
                processor.slotIndex() >= 0 ? processor.registry.isValid (handle) : processor.uiChangeCount() == changes;
            if (current)
                processor.setGroup (g);
        };
    };
}
} // namespace fennock
