/*
 * Lets the user pick one choice of a parameter by dragging or scrolling a dial, clicking a word or
 * pressing arrow keys. Input goes through write, which changes the parameter; the attachment then
 * calls parameterChanged, the one place that sets index and notifies the owner, so host changes
 * and user changes follow the same path. Spec rectangles are in design pixels and are converted by
 * local with the scale stored in resized. The dial's face is kept as an image and rebuilt when its
 * look changes.
 */
#include "products/vesk/ui/obj/IndexDial.h"
#include "products/vesk/ui/Palette.h"

#include "products/vesk/ui/art/ArtDrawing.h"
#include "products/vesk/ui/art/ArtLight.h"
#include "products/vesk/ui/layout/ChassisSource.h"
#include "products/vesk/ui/obj/Animated.h"
#include "products/vesk/ui/type/Faces.h"

#include <cmath>

namespace vesk::ui::obj
{
namespace
{
constexpr const char* kDialArt = "knob_secondary";

juce::Rectangle<int> addTo (juce::Rectangle<int> running, juce::Rectangle<int> r)
{
    return running.isEmpty() ? r : running.getUnion (r);
}
} // namespace

IndexDial::IndexDial (juce::AudioProcessorValueTreeState& t, Spec s) : tree (t), spec (std::move (s))
{
    setName (spec.id);
    setTitle (spec.label);
    setTooltip (spec.tip);
    setWantsKeyboardFocus (true);

    auto* parameter = tree.getParameter (spec.id);
    // A parameter of another type leaves choices empty, which makes the dial display-only.
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameter))
        choices = choice->choices;

    // The quarter-width margin matches the area paintFace fills around the dial; a smaller one
    // would cut that area off at the component's edge.
    const int q = spec.dialRect.getWidth() / 4;
    auto bounds = spec.dialRect.expanded (q);
    bounds.setSize (juce::jmax (0, bounds.getWidth()), juce::jmax (0, bounds.getHeight()));
    if (!spec.labelRect.isEmpty())
        bounds = addTo (bounds, spec.labelRect);
    // The left edge moves out by 10 as in wordAt, so the widened click zone stays inside the
    // component.
    for (const auto& w : spec.wordRects)
        bounds = addTo (bounds, w.withLeft (w.getX() - 10));
    if (!spec.readoutRect.isEmpty())
        bounds = addTo (bounds, spec.readoutRect);
    layoutBounds = bounds;

    if (parameter != nullptr)
    {
        attachment = std::make_unique<juce::ParameterAttachment> (
            *parameter, [this] (float v) { parameterChanged (v); }, tree.undoManager);
        // Brings index in line with the parameter's current value instead of waiting for the first
        // change.
        attachment->sendInitialUpdate();
    }
    else
    {
        setEnabled (false);
    }
}

IndexDial::~IndexDial()
{
    // The callback captures this, so the attachment goes first, while the members it touches still
    // exist.
    attachment.reset();
}

void IndexDial::parameterChanged (float value)
{
    const int n = choices.size();
    // The value arrives as an unnormalised choice number: 2.7 with five choices becomes 3. Without
    // choices the range shrinks to 0.
    const int i = juce::jlimit (0, juce::jmax (n - 1, 0), juce::roundToInt (value));
    if (i == index)
        return;
    index = i;
    repaint();
    if (auto hook = onChange)
        hook();
}

void IndexDial::write (int newIndex)
{
    // A dial without choices never writes.
    if (attachment == nullptr || choices.isEmpty())
        return;
    const int i = juce::jlimit (0, choices.size() - 1, newIndex);
    // Index is left alone here; the callback updates it. Clamping first means that stepping past
    // either end finds the same index and sends no gesture.
    if (i != index)
        attachment->setValueAsCompleteGesture ((float)i);
}

void IndexDial::setLit (bool shouldBeLit)
{
    if (shouldBeLit == lit)
        return;
    lit = shouldBeLit;
    repaint();
}

void IndexDial::abandon()
{
    // Later drag events are ignored until a new press, and the value reached so far stays.
    dragging = false;
}

juce::Rectangle<int> IndexDial::local (juce::Rectangle<int> r) const
{
    return localRect (r, layoutBounds, scale);
}

int IndexDial::wordAt (juce::Point<int> p) const
{
    const int count = juce::jmin ((int)spec.wordRects.size(), juce::jmax (choices.size(), 1));
    for (int i = 0; i < count; ++i)
    {
        const auto& w = spec.wordRects[(size_t)i];
        if (local (w.withLeft (w.getX() - 10)).contains (p))
            return i;
    }
    return -1;
}

bool IndexDial::overDial (juce::Point<float> p) const
{
    const auto d = local (spec.dialRect).toFloat();
    return p.getDistanceFrom (d.getCentre()) <= d.getWidth() / 2.0f;
}

bool IndexDial::hitTest (int x, int y)
{
    // Points outside the words and the round dial fall through to whatever lies beneath the
    // component.
    return wordAt ({ x, y }) >= 0 || overDial ({ (float)x, (float)y });
}

void IndexDial::mouseMove (const juce::MouseEvent& e)
{
    const int w = wordAt (e.getPosition());
    const bool d = overDial (e.position);
    if (w != hoveredWord || d != dialHovered)
    {
        hoveredWord = w;
        dialHovered = d;
        repaint();
    }
}

void IndexDial::mouseExit (const juce::MouseEvent&)
{
    hoveredWord = -1;
    dialHovered = false;
    repaint();
}

void IndexDial::mouseDown (const juce::MouseEvent& e)
{
    if (!e.mods.isLeftButtonDown() || e.mods.isPopupMenu() || !interactionAllowed (*this))
        return;
    // Claiming the interaction or writing may run code that deletes the dial, so the pointer is
    // tested after each.
    juce::Component::SafePointer<IndexDial> safe (this);
    if (!claimInteraction (*this) || safe == nullptr)
        return;
    const int w = wordAt (e.getPosition());
    // A press on a word selects it and starts no drag, even if the pointer then moves.
    dragging = w < 0;
    dragStartIndex = index;
    if (w >= 0 && w != index)
        write (w);
    if (safe != nullptr)
        repaint();
}

void IndexDial::mouseDrag (const juce::MouseEvent& e)
{
    if (!dragging)
        return;
    const auto d = e.getOffsetFromDragStart();
    // Right and up count as positive, with one step per 24 design pixels. The cast drops the
    // fraction: 30 right and 20 up at scale 1 give 50 / 24, so 2 steps. Counting from the start
    // index keeps repeated events from adding up.
    const int steps = (int)((float)(d.x - d.y) / (24.0f * scale));
    const int i = juce::jlimit (0, juce::jmax (choices.size() - 1, 0), dragStartIndex + steps);
    if (i != index)
        write (i);
}

void IndexDial::mouseUp (const juce::MouseEvent&)
{
    dragging = false;
    repaint();
}

void IndexDial::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& details)
{
    const int steps = wheel.stepsFor (details, e.eventTime.toMilliseconds());
    if (steps == 0 || !interactionAllowed (*this))
        return;
    // One event moves by one choice however many steps it reports.
    write (index + (steps > 0 ? 1 : -1));
}

bool IndexDial::keyPressed (const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::leftKey || code == juce::KeyPress::downKey)
        write (index - 1);
    else if (code == juce::KeyPress::upKey || code == juce::KeyPress::rightKey)
        write (index + 1);
    else
        return false;
    // Arrow keys count as handled even at the ends of the range, so they do not pass on to the
    // parent.
    return true;
}

void IndexDial::resized()
{
    scale = frame::chassis::scaleFor (*this);
}

void IndexDial::paintFace (juce::Graphics& g)
{
    const float px = pixelScaleOf (g);
    const auto dial = local (spec.dialRect).toFloat();
    const float a = index < (int)spec.angles.size() ? spec.angles[(size_t)index] : 0.0f;
    int n = 0;
    // Angles from -135 to 135 map to 0 to 1, so 67.5 asks for the frame at 0.75. A choice with no
    // angle sits in the middle, at 0.5.
    const auto frame = art::frameRect (kDialArt, (a + 135.0f) / 270.0f, dial.getCentre(), dial.getWidth(), n);
    const float c = !lit ? 0.0f : dragging ? 1.0f : dialHovered ? 0.25f : 0.0f;

    const float q = dial.getWidth() / 4.0f;
    const auto area = juce::Rectangle<float> (dial.getX() - q, dial.getY() - q, dial.getWidth() + 2.0f * q,
                                              dial.getHeight() + 2.0f * q)
                          .getSmallestIntegerContainer()
                          .getIntersection (getLocalBounds());
    if (area.isEmpty())
        return;
    // The key gathers what alters the face: frame, glow strength, lit state and area. Pixel scale
    // is compared apart, with a tolerance.
    const auto key =
        juce::String (n) + "|" + juce::String (juce::roundToInt (c * 40.0f)) + (lit ? "|1" : "|0") + area.toString();
    if (!(face.isValid() && key == faceKey && sameScale (faceScale, px)))
    {
        ++builds;
        juce::Image image (juce::Image::RGB, juce::jmax (1, (int)std::ceil ((float)area.getWidth() * px)),
                           juce::jmax (1, (int)std::ceil ((float)area.getHeight() * px)), true,
                           juce::SoftwareImageType());
        bool drawn = false;
        {
            juce::Graphics ig (image);
            ig.addTransform (juce::AffineTransform::translation ((float)-area.getX(), (float)-area.getY()).scaled (px));
            frame::chassis::paintBehind (ig, *this);
            if (!frame.isEmpty())
                drawn = art::drawImage (ig, art::frameName (kDialArt, n), frame);
            // The plain disc is cached too, so drawing the art is not tried again until the key or
            // scale changes.
            if (!drawn)
                art::fillRounded (ig, dial, juce::Colour (palette::graphite), dial.getWidth() / 2.0f);
        }
        if (drawn && lit)
        {
            const auto inImage = ((frame - area.getPosition().toFloat()) * px).toNearestInt();
            // The two glows cross-fade: hovering at c = 0.25 mixes 0.75 of the idle lens with 0.25
            // of the other, and dragging uses the other alone.
            if (c < 1.0f)
                art::addGlow (image, art::frameName (juce::String (kDialArt) + "_lensidle", n), inImage, px,
                              juce::Colours::white, 1.0f - c);
            if (c > 0.0f)
                art::addGlow (image, art::frameName (juce::String (kDialArt) + "_lens", n), inImage, px,
                              juce::Colours::white, c);
        }
        face = image;
        faceKey = key;
        faceScale = px;
    }
    art::drawAtScale (g, face, area.getPosition().toFloat(), px);
}

void IndexDial::paint (juce::Graphics& g)
{
    const float s = scale;
    const int n = choices.size();
    paintFace (g);

    const auto dial = local (spec.dialRect).toFloat();
    if (spec.tickOuter > spec.tickInner)
    {
        const int count = juce::jmin ((int)spec.angles.size(), juce::jmax (n, 1));
        for (int i = 0; i < count; ++i)
        {
            // Zero degrees points up and angles turn clockwise, hence sine for x and minus cosine
            // for y.
            const float a = juce::degreesToRadians (spec.angles[(size_t)i]);
            const auto c = dial.getCentre();
            const juce::Line<float> line (
                c.x + std::sin (a) * spec.tickInner * s, c.y - std::cos (a) * spec.tickInner * s,
                c.x + std::sin (a) * spec.tickOuter * s, c.y - std::cos (a) * spec.tickOuter * s);
            g.setColour (i == index ? juce::Colour (lit ? palette::snow : palette::fog)
                                    : juce::Colour (palette::mist).withAlpha (0.7f));
            g.drawLine (line, juce::jmax (s, 1.0f));
        }
    }

    const auto font = type::regularFont (13.0f * s);
    g.setFont (font);
    const int words = juce::jmin ((int)spec.wordRects.size(), juce::jmax (n, 1));
    for (int i = 0; i < words; ++i)
    {
        const auto text = i < n ? choices[i] : juce::String();
        const float l = font.getStringWidthFloat (text);
        const auto w = local (spec.wordRects[(size_t)i]).toFloat();
        g.setColour (juce::Colour (i == index         ? (lit ? palette::snow : palette::fog)
                                   : i == hoveredWord ? palette::fog
                                                      : palette::mist));
        g.drawText (text,
                    juce::Rectangle<float> ((float)juce::roundToInt (w.getX()), (float)juce::roundToInt (w.getY()),
                                            (float)juce::roundToInt (l + 2.0f),
                                            (float)juce::roundToInt (w.getHeight())),
                    juce::Justification::centredLeft, false);
        if (i == index)
        {
            float bar = juce::jmin (20.0f * s, l);
            if (i + 1 < words)
            {
                const auto next = local (spec.wordRects[(size_t)i + 1]).toFloat();
                // A next word to the right on the same line shortens the bar to leave a gap of 4,
                // with a floor of 6. At s = 1 a word 30 wide starts with 20; a neighbour 18 to the
                // right cuts that to 14, one 8 to the right to 6.
                if (next.getY() - w.getY() < 20.0f * s && next.getX() > w.getX())
                    bar = juce::jmax (juce::jmin (next.getX() - w.getX() - 4.0f * s, bar), 6.0f * s);
            }
            g.setColour (juce::Colour (palette::accent).withAlpha ((juce::uint8) (lit ? 255 : 89)));
            g.fillRect (juce::Rectangle<float> ((float)juce::roundToInt (w.getX()),
                                                (float)juce::roundToInt (w.getBottom() + s),
                                                (float)juce::roundToInt (bar), 2.0f * s));
        }
    }

    if (!spec.labelRect.isEmpty())
    {
        g.setColour (juce::Colour (palette::mist));
        g.setFont (type::regularFont (11.0f * s));
        g.drawText (spec.label, local (spec.labelRect), juce::Justification::centred, false);
    }
    // There may be fewer readouts than choices; an index past the end draws nothing.
    if (!spec.readoutRect.isEmpty() && index < spec.readouts.size())
    {
        g.setColour (juce::Colour (lit ? palette::fog : palette::mist));
        g.setFont (type::regularFont (11.0f * s));
        g.drawText (spec.readouts[index], local (spec.readoutRect), juce::Justification::centred, false);
    }
    // The line marks focus on the dial itself; passing false leaves out child components.
    if (hasKeyboardFocus (false))
    {
        g.setColour (juce::Colour (palette::mist).withAlpha ((juce::uint8)128));
        g.fillRect (juce::Rectangle<float> (dial.getX() + 8.0f * s, dial.getBottom() + 3.0f * s,
                                            dial.getWidth() - 16.0f * s, 1.0f));
    }
}
} // namespace vesk::ui::obj
