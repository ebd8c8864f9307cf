// The small controls' art: switch keys (three-slice faces up and down, the
// lamp end and its slit light), the voice-mode slot with its dimples and
// thumb, and the heat meter's housing with the light mask of its two slits.

#include "tools/hwart/VeskArt.h"

namespace talvane::hwart::vesk
{
namespace
{
// A switch key `key` px high drawn with a margin of 6 px for its shadow;
// the three slices are cut from one face of this width.
constexpr float kSwitchMargin = 6.0f;
// The left slice holds 6 px of margin and the first 14 px of the key. On the 32 px key the lamp
// slot spans x 14 to 16, and its widest glow reaches 18.5, so slot and glow both stay inside this
// slice. Widen the glow in drawSwitchSlit by more than 1.5 px and it would be cut off here.
constexpr float kSwitchLeft = 20.0f;
// The middle slice is cut from the centre of the face, where each row has one colour from side to
// side, so it holds neither a corner nor a part of the lamp slot.
constexpr float kSwitchMid = 8.0f;
// The right slice is 6 px of margin plus 6 px of key, enough for the corner radius of 4 px (3.5 px
// on the 28 px key).
constexpr float kSwitchRight = 12.0f;

// One row per switch size. The queued drawing lambdas keep references to these rows, so the rows
// must outlive addControlArt, which the static array below ensures.
struct SwitchArt
{
    const char* name;
    float key;   // key height
    float width; // the whole face drawn for the contract's size
};

// Less the two margins, the faces carry keys of 144 px (156 - 12) and 112 px (124 - 12).
constexpr SwitchArt kSwitches[] = { { "switch32", 32.0f, 156.0f }, { "switch28", 28.0f, 124.0f } };

// The lamp slot: 2/32 of the key height wide, half of it high, 8/32 of it
// in from the key's left edge; `drop` moves it down on a pressed key.
juce::Rectangle<float> lampSlot (const SwitchArt& art, float drop)
{
    const float k = art.key;
    // For the 32 px key this gives x 14, y 14, 2 px wide and 16 px high; for the 28 px key x 13, y
    // 13, 1.75 by 14. Starting a quarter of the height down with half the height centres the slot
    // on the key.
    return { kSwitchMargin + k * 8.0f / 32.0f, kSwitchMargin + k / 4.0f + drop, k * 2.0f / 32.0f, k / 2.0f };
}

// The whole face at x = 0 .. width; a slice draws it shifted by its offset.
void drawSwitchFace (juce::Graphics& g, const SwitchArt& art, float width, bool down)
{
    const float m = kSwitchMargin;
    const float drop = down ? 1.0f : 0.0f;
    // A pressed key moves down 1 px without changing height, so its bottom margin shrinks from 6
    // px to 5 px while the picture size stays the same.
    const juce::Rectangle<float> key (m, m + drop, width - 2.0f * m, art.key);
    const float corner = art.key * 4.0f / 32.0f;

    g.setColour (juce::Colours::black.withAlpha (down ? 0.35f : 0.5f));
    // The shadow lies lower under a raised key than under a pressed one. At 32 px it ends at 6 +
    // 32 + 2.5 + 1 = 41.5, inside the picture's 44 px.
    g.fillRoundedRectangle (key.translated (0.0f, down ? 1.0f : 2.5f).expanded (1.0f), corner + 1.0f);
    // Both gradient points have x = 0, so the shading depends on height alone. That is what lets
    // separately cut slices meet without a visible seam.
    g.setGradientFill (juce::ColourGradient (juce::Colour (down ? 0xff1b1c20 : 0xff2a2c31), 0.0f, key.getY(),
                                             juce::Colour (down ? 0xff111215 : 0xff17181c), 0.0f, key.getBottom(),
                                             false));
    g.fillRoundedRectangle (key, corner);
    if (down)
    {
        // The shade under the upper edge is gone after 6 px. Below that the gradient holds its
        // transparent end colour, so filling the whole key changes nothing further down.
        g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.4f), 0.0f, key.getY(),
                                                 juce::Colours::transparentBlack, 0.0f, key.getY() + 6.0f, false));
        g.fillRoundedRectangle (key, corner);
    }
    else
    {
        g.setColour (juce::Colours::white.withAlpha (0.09f));
        // The highlight stops one corner radius short of each side, or it would stick out past the
        // rounded corners.
        g.fillRect (key.getX() + corner, key.getY() + 0.5f, key.getWidth() - 2.0f * corner, 0.8f);
    }
    g.setColour (juce::Colours::black.withAlpha (0.7f));
    g.drawRoundedRectangle (key, corner, 0.8f);

    g.setColour (juce::Colour (0xff08090b));
    g.fillRoundedRectangle (lampSlot (art, drop), 0.5f);
}

void drawSwitchSlice (juce::Graphics& g, const SwitchArt& art, float offset, bool down)
{
    // The shift has to come before any drawing. The right slice of "switch32" uses offset 144, so
    // face x 144 to 156 lands on 0 to 12 and the rest falls outside the image.
    g.addTransform (juce::AffineTransform::translation (-offset, 0.0f));
    drawSwitchFace (g, art, art.width, down);
}

// The slot's light: the lamp slot bright with a short glow round it.
void drawSwitchSlit (juce::Graphics& g, const SwitchArt& art, bool down)
{
    // The drop must equal the one in drawSwitchFace, or the light would sit 1 px off the dark slot
    // it belongs to.
    const auto slot = lampSlot (art, down ? 1.0f : 0.0f);
    g.setColour (juce::Colour (0xff262626));
    // The three greys are opaque and go from largest to smallest. In the reverse order the outer
    // glow would paint over the white core.
    g.fillRoundedRectangle (slot.expanded (2.5f), 2.5f);
    g.setColour (juce::Colour (0xff6a6a6a));
    g.fillRoundedRectangle (slot.expanded (1.0f), 1.5f);
    g.setColour (juce::Colours::white);
    g.fillRoundedRectangle (slot, 0.5f);
}

// The voice-mode slot: a 16 px track with a 3 px margin.
constexpr float kSlotMargin = 3.0f;
// This comes to 22 px, the height of the thumb picture as well.
constexpr float kSlotHeight = 16.0f + 2.0f * kSlotMargin;
// An end part has to hold the 3 px margin and the groove's 3 px end radius, 6 px together, so 8 px
// leaves the cut on the straight part.
constexpr float kSlotPart = 8.0f;

void drawSlotTrack (juce::Graphics& g, float offset, float width)
{
    g.addTransform (juce::AffineTransform::translation (-offset, 0.0f));
    // The groove is 6 px high about the centre line, y 8 to 14.
    const juce::Rectangle<float> groove (kSlotMargin, kSlotHeight / 2.0f - 3.0f, width - 2.0f * kSlotMargin, 6.0f);
    g.setColour (juce::Colours::white.withAlpha (0.06f));
    // The pale copy sits 1 px lower and is painted first, so the dark groove leaves only a thin
    // lit edge of it below.
    g.fillRoundedRectangle (groove.translated (0.0f, 1.0f), 3.0f);
    g.setColour (juce::Colour (0xff040506));
    g.fillRoundedRectangle (groove, 3.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.6f), 0.0f, groove.getY(),
                                             juce::Colours::transparentBlack, 0.0f, groove.getCentreY(), false));
    g.fillRoundedRectangle (groove, 3.0f);
}

void drawDimple (juce::Graphics& g)
{
    g.setColour (juce::Colours::white.withAlpha (0.08f));
    // The pale disc is half a pixel lower than the dark one that follows, which leaves a lit
    // sliver at the bottom. It ends at y 6, exactly the picture's height.
    g.fillEllipse (0.5f, 1.0f, 5.0f, 5.0f);
    g.setColour (juce::Colour (0xff030304));
    g.fillEllipse (0.5f, 0.5f, 5.0f, 5.0f);
}

void drawThumb (juce::Graphics& g)
{
    // The half-pixel inset leaves room for the 0.8 px outline, which reaches 0.4 px outside the
    // body.
    const juce::Rectangle<float> body (0.5f, 0.5f, 13.0f, 21.0f);
    g.setGradientFill (
        juce::ColourGradient (juce::Colour (0xff51545b), 0.0f, 0.0f, juce::Colour (0xff1c1e22), 0.0f, 22.0f, false));
    g.fillRoundedRectangle (body, 2.5f);
    g.setColour (juce::Colours::white.withAlpha (0.2f));
    g.fillRect (2.5f, 1.0f, 9.0f, 0.7f);
    g.setColour (juce::Colour (0xff0b0c0e));
    // The grip line is centred on the thumb: x 6.5 to 7.5 about 7, y 5 to 17 about 11.
    g.fillRect (6.5f, 5.0f, 1.0f, 12.0f);
    g.setColour (juce::Colours::black.withAlpha (0.75f));
    g.drawRoundedRectangle (body, 2.5f, 0.8f);
}

// The heat meter: `meterRect` grown by 5 is 42 px high; its two slits are
// the rows above and below 21 px.
constexpr float kHeatHeight = 42.0f;
// An end part must contain the housing's 6 px corner and the start of the slits, whose rounding
// ends at x 11.5.
constexpr float kHeatEnd = 16.0f;
constexpr float kHeatMid = 8.0f;
constexpr float kHeatWidth = 490.0f;
// The housing and the light mask both draw from these rectangles, so a change here moves the slits
// and their light together. They span x 9 to 481, at y 8 to 19 and y 24 to 35.
const juce::Rectangle<float> kHeatSlits[] = { { 9.0f, 8.0f, kHeatWidth - 18.0f, 11.0f },
                                              { 9.0f, 24.0f, kHeatWidth - 18.0f, 11.0f } };

void drawHeatHousing (juce::Graphics& g, float offset)
{
    g.addTransform (juce::AffineTransform::translation (-offset, 0.0f));
    const juce::Rectangle<float> body (0.5f, 0.5f, kHeatWidth - 1.0f, kHeatHeight - 1.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff0e0f12), 0.0f, 0.0f, juce::Colour (0xff17181c), 0.0f,
                                             kHeatHeight, false));
    g.fillRoundedRectangle (body, 6.0f);
    g.setColour (juce::Colours::black.withAlpha (0.7f));
    g.drawRoundedRectangle (body, 6.0f, 1.0f);
    g.setColour (juce::Colours::white.withAlpha (0.05f));
    g.fillRect (6.0f, kHeatHeight - 1.0f, kHeatWidth - 12.0f, 1.0f);
    for (const auto& slit : kHeatSlits)
    {
        g.setColour (juce::Colour (0xff060607));
        // The slit grown by 1 px is painted first and survives as a dark rim once the slit itself
        // covers its middle.
        g.fillRoundedRectangle (slit.expanded (1.0f), 3.0f);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff120d0d), 0.0f, slit.getY(),
                                                 juce::Colour (0xff1c1414), 0.0f, slit.getBottom(), false));
        g.fillRoundedRectangle (slit, 2.5f);
    }
}

void drawHeatSlitLight (juce::Graphics& g, float offset)
{
    g.addTransform (juce::AffineTransform::translation (-offset, 0.0f));
    for (const auto& slit : kHeatSlits)
    {
        g.setColour (juce::Colour (0xff808080));
        g.fillRoundedRectangle (slit, 2.5f);
        g.setColour (juce::Colours::white);
        // Only the height is reduced, so the white core leaves 1 px of grey above and below but
        // runs on to the slit's ends.
        g.fillRoundedRectangle (slit.reduced (0.0f, 1.0f), 2.0f);
    }
}
} // namespace

// This only queues work: the lambdas run later, when the folder is written. Whatever they need
// must therefore be copied into them or live in static storage.
void addControlArt (ArtFolder& art)
{
    for (const auto& sw : kSwitches)
    {
        const juce::String base (sw.name);
        const float h = sw.key + 2.0f * kSwitchMargin;
        // The contract describes the whole face, 156 x 44 for "switch32", under the bare name; the
        // slices are registered below under names of their own.
        auto& c = art.contract (base);
        c.setProperty ("size_1x", juce::Array<juce::var>{ sw.width, h });
        c.setProperty ("margin1xPx", kSwitchMargin);
        for (const bool down : { false, true })
        {
            const juce::String state = down ? "_down" : "_up";
            art.image (base + "_left" + state, kSwitchLeft, h,
                       [&sw, down] (juce::Graphics& g) { drawSwitchSlice (g, sw, 0.0f, down); });
            art.image (base + "_mid" + state, kSwitchMid, h,
                       [&sw, down] (juce::Graphics& g) { drawSwitchSlice (g, sw, 0.5f * sw.width, down); });
            art.image (base + "_right" + state, kSwitchRight, h,
                       [&sw, down] (juce::Graphics& g) { drawSwitchSlice (g, sw, sw.width - kSwitchRight, down); });
        }
        // The left slice without a state suffix is the same drawing as "_left_up".
        art.image (base + "_left", kSwitchLeft, h, [&sw] (juce::Graphics& g) { drawSwitchSlice (g, sw, 0.0f, false); });
        // The name without a suffix is the pressed position; the raised one carries "_up".
        art.lightMap (base + "_slit_lit", kSwitchLeft, h, [&sw] (juce::Graphics& g) { drawSwitchSlit (g, sw, true); });
        art.lightMap (base + "_slit_lit_up", kSwitchLeft, h,
                      [&sw] (juce::Graphics& g) { drawSwitchSlit (g, sw, false); });
    }

    auto& slot = art.contract ("slot");
    slot.setProperty ("size_1x", juce::Array<juce::var>{ 3.0f * kSlotPart, kSlotHeight });
    slot.setProperty ("margin1xPx", kSlotMargin);
    // The groove is drawn 192 px long, from x 3 to 195, and the parts are cut at 0, 99 and 190.
    // The lambdas copy this local because they run after the function has returned.
    const float slotWidth = 192.0f + 2.0f * kSlotMargin;
    art.image ("slot_left", kSlotPart, kSlotHeight, [=] (juce::Graphics& g) { drawSlotTrack (g, 0.0f, slotWidth); });
    art.image ("slot_mid", kSlotPart, kSlotHeight,
               [=] (juce::Graphics& g) { drawSlotTrack (g, slotWidth / 2.0f, slotWidth); });
    art.image ("slot_right", kSlotPart, kSlotHeight,
               [=] (juce::Graphics& g) { drawSlotTrack (g, slotWidth - kSlotPart, slotWidth); });
    art.image ("slot_dimple", 6.0f, 6.0f, drawDimple);
    art.image ("thumb_14x22", 14.0f, 22.0f, drawThumb);

    const std::pair<const char*, float> heatParts[] = { { "left", 0.0f },
                                                        { "mid", kHeatWidth / 2.0f },
                                                        { "right", kHeatWidth - kHeatEnd } };
    for (const auto& [part, offset] : heatParts)
    {
        // Wrapping the name in a String compares text; comparing the bare pointers would compare
        // addresses.
        const float width = juce::String (part) == "mid" ? kHeatMid : kHeatEnd;
        // A plain copy is needed because a structured binding cannot be captured by a lambda in
        // C++17.
        const float from = offset;
        art.image (juce::String ("heat_housing_") + part, width, kHeatHeight,
                   [from] (juce::Graphics& g) { drawHeatHousing (g, from); });
        art.lightMap (juce::String ("heat_slit_lit_") + part, width, kHeatHeight,
                      [from] (juce::Graphics& g) { drawHeatSlitLight (g, from); });
    }
}
} // namespace talvane::hwart::vesk
