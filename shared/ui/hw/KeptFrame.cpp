/*
 * Draws a frame from a picture already resampled for the target, making that picture again only
 * when the frame's pixel data, scale or sub-pixel offset changes. The frame's transform is
 * combined with the renderer's own, then split into whole pixels, which only move the picture, and
 * a fraction, which is baked into it. Without a software renderer state, or with a turned, sheared
 * or mirrored transform, it draws the frame directly and leaves the kept picture alone.
 */
#include "shared/ui/hw/KeptFrame.h"

#include "shared/ui/ResampledImageDraw.h"
#include "shared/ui/SoftwareRendererState.h"
#include "shared/ui/hw/DrawImageFrame.h"

#include <cmath>

namespace talvane::hw
{
void KeptFrame::draw (juce::Graphics& g, const juce::Image& frame, juce::Point<float> centre, float referenceSpan,
                      float targetSpan, float anchorX, float anchorY)
{
    if (!frame.isValid() || g.getClipBounds().isEmpty())
        return;
    const auto* state = vantor4::glass::softwareRendererState (g.getInternalContext(), true);
    const auto device = state != nullptr ? state->transform.getTransform() : juce::AffineTransform();
    const auto full = talvane::hw::imageFrameTransform (frame, centre, referenceSpan, targetSpan, anchorX, anchorY)
                          .followedBy (device);
    if (state == nullptr || device.mat01 != 0.0f || device.mat10 != 0.0f || !(full.mat00 > 0.0f && full.mat11 > 0.0f))
    {
        talvane::hw::drawImageFrame (g, frame, centre, referenceSpan, targetSpan, anchorX, anchorY);
        return;
    }

    // `floor` keeps the fraction from 0 up to 1 on both sides of zero: 12.25 gives 12 and 0.25,
    // -0.25 gives -1 and 0.75. A move by whole pixels therefore usually leaves `place` equal and
    // the picture reusable.
    const float wholeX = std::floor (full.mat02), wholeY = std::floor (full.mat12);
    const juce::AffineTransform place (full.mat00, 0.0f, full.mat02 - wholeX, 0.0f, full.mat11, full.mat12 - wholeY);
    if (picture.isNull() || source.getPixelData() != frame.getPixelData() || placed != place)
    {
        // The fraction counts towards the size, or the last column would be cut: 0.25 + 100 * 0.5
        // = 50.25 needs 51 pixels.
        const int w = (int)std::ceil (place.mat02 + (float)frame.getWidth() * place.mat00);
        const int h = (int)std::ceil (place.mat12 + (float)frame.getHeight() * place.mat11);
        picture = juce::Image (juce::Image::ARGB, std::max (1, w), std::max (1, h), true, juce::SoftwareImageType());
        {
            juce::Graphics pg (picture);
            pg.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
            vantor4::glass::drawImageResampled (pg, frame, place);
        }
        drawn.setPicture (picture);
        source = frame;
        placed = place;
        ++resamples;
    }

    const juce::Graphics::ScopedSaveState saved (g);
    g.setOrigin ({}); // Graphics saves lazily: make the save happen before the state is changed
    // The position already includes the device transform, so leaving it in place would apply it
    // twice. The state is fetched again because saving can replace the current one.
    if (auto* current = vantor4::glass::softwareRendererState (g.getInternalContext(), true))
        current->transform = juce::RenderingHelpers::TranslationOrTransform();
    if (!drawn.drawAt (g, (int)wholeX, (int)wholeY))
        g.drawImageAt (picture, (int)wholeX, (int)wholeY);
}
} // namespace talvane::hw
