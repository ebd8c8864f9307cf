/*
 * Works out the rectangles of the window, the drawer and a single knob from a size alone, keeping
 * no state between calls. The window and drawer layouts take their parts one after another from a
 * shrinking remainder, so the order of the cuts decides which part gives way when room runs out.
 * Most lengths are design pixels times a scale, each rounded on its own, and the part taken last
 * absorbs the rounding.
 */
#include "products/sibbet/ui/EditorLayout.h"

#include <algorithm>
#include <cmath>

namespace sibbet::ui
{
// Width 1320 gives 1.2, while 880 still gives 1 and anything from 1485 up gives 1.35; beyond that,
// extra width goes to the rectangles and not to the scale.
double editorScale (int width)
{
    return std::clamp ((double)width / (double)EditorSize::defaultWidth, 1.0, 1.35);
}

int scaled (double s, double v)
{
    return (int)std::lround (v * s);
}

namespace
{
// The origin moves by the full inset even when the size bottoms out at 0: width 6 with dx 4 gives
// an empty rectangle 4 further right, not one of width -2.
juce::Rectangle<int> reducedClamped (juce::Rectangle<int> r, int dx, int dy)
{
    return { r.getX() + dx, r.getY() + dy, std::max (0, r.getWidth() - 2 * dx), std::max (0, r.getHeight() - 2 * dy) };
}

// A chip of a given size centred in a slice horizontally and in a band vertically.
juce::Rectangle<int> centredChip (juce::Rectangle<int> slice, juce::Rectangle<int> band, int height)
{
    return { slice.getX(), band.getY() + (band.getHeight() - height) / 2, slice.getWidth(), height };
}
} // namespace

EditorLayout computeEditorLayout (int width, int height)
{
    EditorLayout l;
    const double s = l.s = editorScale (width);
    const auto r = [s] (double v) { return scaled (s, v); };

    auto body = juce::Rectangle<int> (0, 0, std::max (0, width), std::max (0, height));
    l.header = body.removeFromTop (std::min (body.getHeight(), r (44)));

    auto inner = reducedClamped (l.header, r (14), r (11));
    l.presetChip = inner.withSizeKeepingCentre (r (240), r (22));
    {
        auto row = inner;
        // Cut from right to left, with the first 92 and 8 left empty. At width 1100 the copy slot
        // spans 942 to 986, B 908 to 938 and A 874 to 904.
        row.removeFromRight (r (92));
        row.removeFromRight (r (8));
        l.copySlot = centredChip (row.removeFromRight (r (44)), inner, r (20));
        row.removeFromRight (4);
        l.slotB = centredChip (row.removeFromRight (r (30)), inner, r (20));
        row.removeFromRight (4);
        l.slotA = centredChip (row.removeFromRight (r (30)), inner, r (20));
    }

    // This bottom margin belongs to no rectangle; it has to go first so that the controls end
    // above it.
    body.removeFromBottom (r (16));
    l.controls = body.removeFromBottom (r (128));
    auto main = body;
    l.strip = main.removeFromBottom (r (68));
    l.analyzer = main;

    auto controlsInner = reducedClamped (l.controls, r (18), r (10));
    {
        auto column = controlsInner.removeFromRight (r (86));
        const int chipHeight = r (24), gap = r (8);
        const int stack = 4 * chipHeight + 3 * gap;
        // Centres the four chips in the strip: at scale 1 the stack is 4 * 24 + 3 * 8 = 120, so it
        // starts 4 below the top of the 128.
        int y = l.controls.getY() + (r (128) - stack) / 2;
        for (auto* chip : { &l.learn, &l.drawerChip, &l.bypass, &l.options })
        {
            *chip = { column.getX(), y, column.getWidth(), chipHeight };
            y += chipHeight + gap;
        }
    }
    controlsInner.removeFromRight (r (14));

    int q = controlsInner.getWidth();
    // The amount knob takes 17% of the width up to a scaled 150. At 1100 wide, q is 964 and the
    // cap applies; at 880, q is 744 and it gets 126.
    const int a = std::min (q, (int)std::lround (std::min (0.17 * q, 150.0 * s)));
    l.amount = controlsInner.removeFromLeft (a);
    q -= a;

    const int u = (int)std::lround (std::max (0.24 * q, 156.0 * s));
    const int v = (int)std::lround (std::max (0.24 * q, 180.0 * s));
    // Range, speed and output share what style and listen leave. At 1100 wide, q is 814, u and v
    // are 195 each and k is 141; output takes the remaining 142. In a very narrow window k goes
    // negative, which take() turns into an empty rectangle.
    const int k = (q - v - u) / 3;
    const auto take = [&controlsInner] (int w) { return controlsInner.removeFromLeft (std::max (0, w)); };
    l.range = reducedClamped (take (std::min (q, k)), 4, 0);
    l.style = reducedClamped (take (u), 4, r (14));
    l.speed = reducedClamped (take (k), 4, 0);
    l.listen = reducedClamped (take (v), 2, r (26));
    l.output = reducedClamped (controlsInner, 4, 0);

    // The size scales but the margins of 16 and 12 stay plain pixels. It hangs from the analyzer's
    // lower right corner, so it follows that corner on resizing.
    l.drawer = { l.analyzer.getRight() - 16 - r (500), l.analyzer.getBottom() - 12 - r (172), r (500), r (172) };
    l.card = { l.analyzer.getX() + 16, l.analyzer.getBottom() - 216, r (330), 200 };
    return l;
}

DrawerLayout computeDrawerLayout (int width, int height)
{
    DrawerLayout d;
    const float x = d.x = (float)width / 500.0f;
    const auto r = [x] (double v) { return (int)std::lround (v * x); };
    const int pad = r (8), side = r (12), header = r (18), row = r (44);
    const int ih = std::max (0, height - 2 * pad);
    const int hh = std::min (ih, header);
    const int rw = std::max (0, width - 2 * side);

    int y = pad + hh;
    int left = std::max (0, height - y);
    for (int i = 0; i < 3; ++i)
    {
        // Upper rows keep their height and the last one gives way: at scale 1 and height 140, 114
        // remain below the header and the rows get 44, 44 and 26.
        const int rh = std::max (0, std::min (row, left));
        const int sw = std::min (rw, r (150));
        const int rest = rw - sw;
        const int g1 = std::min (rest, r (24));
        const int aw = std::min (rest - g1, r (140));
        const int g2 = std::min (rest - g1 - aw, r (22));
        // The second knob gets whatever is left, so it also absorbs rounding: at width 500 it is
        // 476 - 150 - 24 - 140 - 22 = 140, at width 400 it is 111 beside a first knob of 112.
        const int bw = rest - g1 - aw - g2;
        d.selectors[i] = { side, y, sw, rh };
        d.firstKnobs[i] = { side + sw + g1, y, aw, rh };
        d.secondKnobs[i] = { side + sw + g1 + aw + g2, y, bw, rh };
        y += rh;
        left -= rh;
    }
    return d;
}

KnobLayout computeKnobLayout (int width, int height, float scale, bool compact)
{
    KnobLayout k;
    const auto r = [scale] (double v) { return (int)std::lround (v * scale); };
    const int w = std::max (0, width), h = std::max (0, height);
    if (compact)
    {
        const int kw = std::min (w, r (42));
        k.dial = { 0, 0, kw, h };
        const int lh = std::min (h, r (15));
        k.caption = { kw, 0, w - kw, lh };
        // The value box is centred below the caption: with h 44 and scale 1 it starts at 15 + (44
        // - 15 - 24) / 2 = 17.
        const int eh = r (24);
        k.entry = { kw, lh + (h - lh - eh) / 2, w - kw, eh };
        return k;
    }

    const int lh = std::min (h, r (15));
    k.caption = { 0, 0, w, lh };
    // Caption and value box claim their height first and the dial takes the rest: 61 of 100 at
    // scale 1, and nothing once h is 39 or less.
    const int eh = std::min (h - lh, r (24));
    const int ew = std::min (w, r (100));
    k.entry = { (w - ew) / 2, h - eh, ew, eh };
    k.dial = { 0, lh, w, h - lh - eh };
    return k;
}
} // namespace sibbet::ui
