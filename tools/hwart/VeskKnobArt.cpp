// The synthesizer's knobs: four film strips (frames, lit lens and idle lens
// light maps), the grooves they sit in with the rings their value lights,
// and the plain knob body the look-and-feel's rotary sliders use.
//
// A frame is square, `frame` design px wide, with the knob's round body
// `knob` px across about its centre (contract: frame1xPx, knobPx).

#include "tools/hwart/VeskArt.h"

#include <cmath>

namespace talvane::hwart::vesk
{
namespace
{
// The frame is larger than the knob to leave room for the soft shadow: 16 px on each side of the
// largest, 6 px on the smallest.
struct KnobSize
{
    const char* name;
    float frame;
    float knob;
    int ridges;
};

// Bigger knobs get more ridges, which keeps the knurling from looking coarse: 6 degrees apart on
// the largest, almost 13 on the smallest. The queued lambdas hold references to these rows.
constexpr KnobSize kKnobSizes[] = { { "knob_hero", 144.0f, 112.0f, 60 },
                                    { "knob_macro", 104.0f, 80.0f, 48 },
                                    { "knob_secondary", 72.0f, 56.0f, 36 },
                                    { "knob_small", 52.0f, 40.0f, 28 } };

// Radians clockwise from straight up, the convention of onCircle: -135 degrees, with the sweep of
// 270 degrees ending at +135.
constexpr float kKnobSweepStart = -0.75f * juce::MathConstants<float>::pi;
constexpr float kKnobSweep = 1.5f * juce::MathConstants<float>::pi;

float pointerAngle (int frame)
{
    // Dividing by one less than the count makes both ends exact: frame 0 is -135 degrees, 30 is
    // straight up and 60 is +135, in steps of 4.5 degrees. The casts prevent an integer division,
    // which would give 0 for every frame but the last.
    return kKnobSweepStart + kKnobSweep * (float)frame / (float)(kKnobFrames - 1);
}

// The machined knob without its pointer: shadow, knurled skirt, cap.
void drawKnobBody (juce::Graphics& g, juce::Point<float> c, float radius, float angle, int ridges)
{
    // The shadow must come first, as the opaque skirt covers its middle and leaves only the part
    // that spreads out below.
    softDisc (g, c.translated (0.0f, 0.07f * radius), radius, 0.22f * radius, juce::Colours::black.withAlpha (0.6f));

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff34363c), c.x, c.y - radius, juce::Colour (0xff0a0b0d),
                                             c.x, c.y + radius, false));
    g.fillEllipse (c.x - radius, c.y - radius, 2.0f * radius, 2.0f * radius);
    for (int i = 0; i < ridges; ++i)
    {
        // The ridges turn with the knob, but their brightness below follows the final direction.
        // So the light seems fixed while the knurling moves under it.
        const float a = angle + juce::MathConstants<float>::twoPi * (float)i / (float)ridges;
        // Brightest about 20 degrees left of up, where a + 0.35 is zero, and darkest on the
        // opposite side.
        const float light = 0.5f + 0.5f * std::cos (a + 0.35f);
        g.setColour (juce::Colours::white.withAlpha (0.03f + 0.09f * light));
        // The ridges start at 0.84 of the radius, just outside the cap, which covers everything up
        // to 0.8.
        g.drawLine ({ onCircle (c, 0.84f * radius, a), onCircle (c, 0.985f * radius, a) }, 0.018f * radius + 0.4f);
    }
    g.setColour (juce::Colours::black.withAlpha (0.7f));
    g.drawEllipse (c.x - radius, c.y - radius, 2.0f * radius, 2.0f * radius, 0.03f * radius);

    const float cap = 0.8f * radius;
    // A radial gradient whose bright centre lies up and to the left of the cap's middle, which
    // makes the flat disc look domed.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff3e4046), c.x - 0.4f * cap, c.y - 0.55f * cap,
                                             juce::Colour (0xff101115), c.x + 0.55f * cap, c.y + 0.8f * cap, true));
    g.fillEllipse (c.x - cap, c.y - cap, 2.0f * cap, 2.0f * cap);
    for (int ring = 1; ring <= 6; ++ring)
    {
        // Six rings at 0.15 to 0.9 of the cap's radius; a seventh would fall outside it.
        const float r = cap * 0.15f * (float)ring;
        g.setColour (juce::Colours::white.withAlpha (0.02f));
        g.drawEllipse (c.x - r, c.y - r, 2.0f * r, 2.0f * r, 0.01f * radius + 0.3f);
    }
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.13f), c.x, c.y - cap,
                                             juce::Colours::transparentWhite, c.x, c.y + 0.1f * cap, false));
    g.fillEllipse (c.x - 0.72f * cap, c.y - 0.97f * cap, 1.44f * cap, 0.95f * cap);
    g.setColour (juce::Colours::black.withAlpha (0.65f));
    g.drawEllipse (c.x - cap, c.y - cap, 2.0f * cap, 2.0f * cap, 0.025f * radius + 0.3f);
}

void drawKnobFrame (juce::Graphics& g, const KnobSize& size, int frame)
{
    const juce::Point<float> c (size.frame / 2.0f, size.frame / 2.0f);
    const float radius = size.knob / 2.0f;
    const float angle = pointerAngle (frame);
    drawKnobBody (g, c, radius, angle, size.ridges);

    // The pointer: a cut line with a lit lower edge.
    const float cap = 0.8f * radius;
    // On the largest knob the cap's radius is 44.8, so the pointer runs from 13.4 to 43.5 px out
    // and stops just short of the cap's edge.
    const juce::Line<float> pointer (onCircle (c, 0.3f * cap, angle), onCircle (c, 0.97f * cap, angle));
    // The lower limit keeps the line visible on small knobs. It takes effect below a radius of 10;
    // the smallest strip here, radius 20, gives 1.5.
    const float width = juce::jmax (0.75f, 0.075f * radius);
    g.setColour (juce::Colour (0xff040405));
    g.drawLine (pointer, width);
    // This is the pointer's direction turned a quarter clockwise: straight right when the pointer
    // is up. At 0.6 of the width the thin highlight straddles the cut's clockwise edge.
    const auto across = juce::Point<float> (std::cos (angle), std::sin (angle)) * (0.6f * width);
    g.setColour (juce::Colours::white.withAlpha (0.16f));
    g.drawLine ({ pointer.getStart() + across, pointer.getEnd() + across }, 0.35f * width);
}

// Light over the frame: the pointer glowing and, when lit, the cap's rim.
void drawKnobLens (juce::Graphics& g, const KnobSize& size, int frame, bool lit)
{
    const juce::Point<float> c (size.frame / 2.0f, size.frame / 2.0f);
    const float radius = size.knob / 2.0f;
    const float cap = 0.8f * radius;
    const float angle = pointerAngle (frame);
    // The lens is a little shorter and narrower than the cut in drawKnobFrame but uses the same
    // centre and angle, so its bright core lies within the cut.
    const juce::Line<float> pointer (onCircle (c, 0.3f * cap, angle), onCircle (c, 0.95f * cap, angle));
    const float width = juce::jmax (0.6f, 0.06f * radius);

    if (lit)
    {
        // The rim is drawn first, then the pointer from wide and dim to narrow and white. The
        // colours are opaque, so the wide strokes would hide the core if they came last.
        g.setColour (juce::Colour (0xff303030));
        g.drawEllipse (c.x - cap, c.y - cap, 2.0f * cap, 2.0f * cap, 0.05f * radius + 0.4f);
        g.setColour (juce::Colour (0xff2a2a2a));
        g.drawLine (pointer, 4.0f * width);
        g.setColour (juce::Colour (0xff707070));
        g.drawLine (pointer, 2.2f * width);
        g.setColour (juce::Colours::white);
        g.drawLine (pointer, width);
    }
    else
    {
        // The idle lens has no rim and no white, only a dim halo and a mid-grey core.
        g.setColour (juce::Colour (0xff262626));
        g.drawLine (pointer, 2.2f * width);
        g.setColour (juce::Colour (0xff5c5c5c));
        g.drawLine (pointer, width);
    }
}

// Measures in design px, with the centre given inside a picture that already includes the margin.
struct Groove
{
    float width;
    juce::Point<float> centre;
    float knobRadius;
    float ringRadius;
    float ringWidth;
};

Groove grooveFor (int width)
{
    const float w = (float)width;
    // The knob's width is taken from the groove's: 72 gives 56, 96 gives 80 and 144 gives 112.
    // Width 54 is set by hand, as the rule would give 38 where the smallest knob is 40. These must
    // stay equal to the knob sizes above.
    const float knob = width == 54 ? 40.0f : w - (w >= 144.0f ? 32.0f : 16.0f);
    const float outer = w / 2.0f;
    const float inner = knob / 2.0f;
    // For width 72 the knob ends at 28 and the well at 36. The ring then has radius 32.5 and width
    // 3.36, so it runs from about 30.8 to 34.2 and touches neither.
    return { w,
             { outer + kGrooveMargin, outer + kGrooveMargin },
             inner,
             0.5f * (inner + outer) + 0.5f,
             0.42f * (outer - inner) };
}

void drawGroove (juce::Graphics& g, const Groove& groove, bool bipolar)
{
    const auto c = groove.centre;
    const float outer = groove.width / 2.0f;

    // The bevelled edge of the well: lit below, shaded above.
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.55f), c.x, c.y - outer,
                                             juce::Colours::white.withAlpha (0.09f), c.x, c.y + outer, false));
    // The shaded disc is 1.5 px larger than the well painted over it, so only a thin bevel
    // remains. It needs a margin of at least that much.
    g.fillEllipse (c.x - outer - 1.5f, c.y - outer - 1.5f, 2.0f * outer + 3.0f, 2.0f * outer + 3.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff050607), c.x, c.y - outer, juce::Colour (0xff111216),
                                             c.x, c.y + outer, false));
    g.fillEllipse (c.x - outer, c.y - outer, 2.0f * outer, 2.0f * outer);

    // The channel the value ring lights, over the knob's sweep.
    g.setColour (juce::Colour (0xff020203));
    g.fillPath (arcBand (c, groove.ringRadius - groove.ringWidth / 2.0f, groove.ringRadius + groove.ringWidth / 2.0f,
                         kKnobSweepStart, kKnobSweepStart + kKnobSweep));
    g.setColour (juce::Colours::white.withAlpha (0.05f));
    g.strokePath (arcBand (c, groove.ringRadius - groove.ringWidth / 2.0f, groove.ringRadius + groove.ringWidth / 2.0f,
                           kKnobSweepStart, kKnobSweepStart + kKnobSweep),
                  juce::PathStrokeType (0.4f));

    // Where the ring starts: both ends, or the top for a bipolar knob.
    const float dot = juce::jmax (0.8f, 0.22f * groove.ringWidth);
    g.setColour (juce::Colour (0xff5a616c));
    const auto mark = [&] (float angle)
    {
        // The dot is placed by its own size, so its outer side stays more than half a pixel inside
        // the well's edge.
        const auto p = onCircle (c, outer - 0.9f * dot - 0.5f, angle);
        g.fillEllipse (p.x - dot / 2.0f, p.y - dot / 2.0f, dot, dot);
    };
    if (bipolar)
        mark (0.0f);
    else
    {
        mark (kKnobSweepStart);
        mark (kKnobSweepStart + kKnobSweep);
    }
}

void drawGrooveRing (juce::Graphics& g, const Groove& groove)
{
    g.setColour (juce::Colours::white);
    // The ring uses 0.35 of the width on each side where the channel uses 0.5, so a dark border
    // stays visible along the light. It covers the full sweep for plain and bipolar grooves alike.
    g.fillPath (arcBand (groove.centre, groove.ringRadius - groove.ringWidth * 0.35f,
                         groove.ringRadius + groove.ringWidth * 0.35f, kKnobSweepStart, kKnobSweepStart + kKnobSweep));
}
} // namespace

// Only queues the pictures, so the lambdas must not refer to locals. They hold the strip rows by
// reference, which are static, and copy the frame number and the groove.
void addKnobArt (ArtFolder& art)
{
    for (const auto& size : kKnobSizes)
    {
        const juce::String base (size.name);
        auto& strip = art.contract (base, true);
        strip.setProperty ("kind", "filmstrip");
        strip.setProperty ("frame1xPx", size.frame);
        strip.setProperty ("knobPx", size.knob);
        strip.setProperty ("frames", kKnobFrames);
        strip.setProperty ("baseCentreFrac", juce::Array<juce::var>{ 0.5, 0.5 });
        // Given in degrees, while the drawing code uses radians. If the sweep constants change,
        // this pair has to change with them.
        strip.setProperty ("angle_range", juce::Array<juce::var>{ -135, 135 });
        for (const auto* layer : { "_lens", "_lensidle" })
        {
            auto& light = art.contract (base + layer, true);
            light.setProperty ("kind", "light");
            light.setProperty ("frame1xPx", size.frame);
            light.setProperty ("frames", kKnobFrames);
        }

        // Three pictures are queued for each frame, 183 for each knob size.
        for (int n = 0; n < kKnobFrames; ++n)
        {
            // Three digits with leading zeros, as in "knob_hero_007", so the names sort in frame
            // order.
            const auto frame = base + "_" + juce::String (n).paddedLeft ('0', 3);
            art.image (frame, size.frame, size.frame, [&size, n] (juce::Graphics& g) { drawKnobFrame (g, size, n); });
            // The same n goes to the body and both light maps, which keeps the lit pointer on the
            // drawn one.
            art.lightMap (base + "_lens_" + juce::String (n).paddedLeft ('0', 3), size.frame, size.frame,
                          [&size, n] (juce::Graphics& g) { drawKnobLens (g, size, n, true); });
            art.lightMap (base + "_lensidle_" + juce::String (n).paddedLeft ('0', 3), size.frame, size.frame,
                          [&size, n] (juce::Graphics& g) { drawKnobLens (g, size, n, false); });
        }
    }

    for (const int width : kGrooveWidths)
        for (const bool bipolar : { false, true })
        {
            const auto name = "groove_" + juce::String (width) + (bipolar ? "_bi" : "");
            const auto groove = grooveFor (width);
            // The square picture is the groove plus 4 px on each side: 62 px for width 54.
            const float side = groove.width + 2.0f * kGrooveMargin;
            // The contracts are requested by name ahead of the pictures, and the groove and its
            // ring get the same margin because they share one size and centre.
            for (const auto& part : { name, name + "_ring" })
                art.contract (part).setProperty ("margin1xPx", kGrooveMargin);
            art.image (name, side, side, [groove, bipolar] (juce::Graphics& g) { drawGroove (g, groove, bipolar); });
            // The groove is copied into the lambda, since the local is gone after this pass of the
            // loop.
            art.lightMap (name + "_ring", side, side, [groove] (juce::Graphics& g) { drawGrooveRing (g, groove); });
        }

    // The look-and-feel's knob body: a disc about 62 % of the picture wide,
    // its shadow around it.
    art.plainImage ("knob_body.png", 512,
                    [] (juce::Graphics& g) {
                        // The radius of 159 makes the disc 318 of 512 px wide, and the rest leaves
                        // room for the shadow. Here the drawing works directly in pixels, and no
                        // pointer is drawn.
                        drawKnobBody (g, { 256.0f, 256.0f }, 159.0f, 0.0f, 48);
                    });
}
} // namespace talvane::hwart::vesk
