/*
 * Shows a choice parameter as a row of word cells and lets the user change it by click, slide,
 * wheel or key. User input ends in write, which clamps the index and sends it to the parameter.
 * The selection itself changes only when the attachment calls back into parameterChanged, so
 * outside changes and user edits take one path. Spec rectangles are in design pixels and become
 * local ones through layoutBounds and the scale set in resized.
 */
#include "products/vesk/ui/obj/SlideSelector.h"
#include "products/vesk/ui/Palette.h"

#include "products/vesk/ui/layout/ChassisSource.h"
#include "products/vesk/ui/type/TextDrawing.h"

#include <cmath>

namespace vesk::ui::obj
{
SlideSelector::SlideSelector (juce::AudioProcessorValueTreeState& t, Spec s) : tree (t), spec (std::move (s))
{
    setName (spec.id);
    setTitle (spec.id);
    setTooltip (spec.tip);
    setWantsKeyboardFocus (true);

    auto bounds = spec.trackRect.withX (spec.trackRect.getX() - 5)
                      .withY (spec.trackRect.getY() - 9)
                      .withWidth (juce::jmax (0, spec.trackRect.getWidth() + 10))
                      .withHeight (juce::jmax (0, spec.trackRect.getHeight() + 18));
    if (!spec.hoverRect.isEmpty())
        bounds = bounds.isEmpty() ? spec.hoverRect : bounds.getUnion (spec.hoverRect);
    layoutBounds = bounds;

    if (auto* parameter = tree.getParameter (spec.id))
    {
        attachment = std::make_unique<juce::ParameterAttachment> (
            *parameter, [this] (float v) { parameterChanged (v); }, tree.undoManager);
        // Runs the callback once so that selected starts from the parameter's present value.
        attachment->sendInitialUpdate();
    }
    else
    {
        setEnabled (false);
    }
}

SlideSelector::~SlideSelector()
{
    attachment.reset();
}

void SlideSelector::parameterChanged (float value)
{
    // With three words, 2.6 rounds to 3 and is held at 2; an empty list gives 0.
    const int i = juce::jlimit (0, juce::jmax (spec.words.size() - 1, 0), juce::roundToInt (value));
    if (i == selected)
        return;
    selected = i;
    repaint();
    // Runs last and from a copy, as the hook may replace onChange or delete the selector.
    if (auto hook = onChange)
        hook();
}

void SlideSelector::write (int index)
{
    // An empty word list never writes.
    if (attachment == nullptr || spec.words.isEmpty())
        return;
    const int i = juce::jlimit (0, spec.words.size() - 1, index);
    // A step past either end is clamped to the end word, so repeating it there writes nothing and
    // opens no gesture.
    if (i != selected)
        attachment->setValueAsCompleteGesture ((float)i);
}

juce::Rectangle<int> SlideSelector::track() const
{
    return localRect (spec.trackRect, layoutBounds, scale);
}

juce::Rectangle<int> SlideSelector::trackHitArea() const
{
    if (spec.trackRect.isEmpty())
        return {};
    return localRect (spec.trackRect.expanded (0, 6), layoutBounds, scale);
}

int SlideSelector::indexAt (float x) const
{
    const auto t = track().toFloat();
    const float c = t.getWidth() / (float)juce::jmax (spec.words.size(), 1);
    // With a track from 5 to 95 and three words, cells are 30 wide and x = 70 gives floor(65 / 30)
    // = 2. A track without width gives 0.
    const float i = c > 0.0f ? std::floor ((x - t.getX()) / c) : 0.0f;
    return juce::jlimit (0, juce::jmax (spec.words.size() - 1, 0), i < 0.0f ? 0 : (int)i);
}

bool SlideSelector::hitTest (int x, int y)
{
    return trackHitArea().contains (x, y) ||
           (!spec.hoverRect.isEmpty() && localRect (spec.hoverRect, layoutBounds, scale).contains (x, y));
}

void SlideSelector::mouseMove (const juce::MouseEvent& e)
{
    const bool inside =
        !spec.hoverRect.isEmpty() && localRect (spec.hoverRect, layoutBounds, scale).contains (e.getPosition());
    const int i = inside ? indexAt (e.position.x) : -1;
    if (i != hovered)
    {
        hovered = i;
        repaint();
    }
}

void SlideSelector::mouseExit (const juce::MouseEvent&)
{
    if (hovered != -1)
    {
        hovered = -1;
        repaint();
    }
}

void SlideSelector::mouseDown (const juce::MouseEvent& e)
{
    if (!e.mods.isLeftButtonDown() || e.mods.isPopupMenu() || !interactionAllowed (*this))
        return;
    juce::Component::SafePointer<SlideSelector> safe (this);
    // The claim may end with the selector deleted, so safe is tested before any member is touched.
    if (!claimInteraction (*this) || safe == nullptr)
        return;
    dragStartIndex = selected;
    const int w = indexAt (e.position.x);
    // Only a press on the selected word inside the track's hit area starts a slide. Another word
    // is written at once, and dragging on from there does nothing.
    if (w == selected && trackHitArea().contains (e.getPosition()))
        sliding = true;
    else
    {
        sliding = false;
        if (w != selected)
            write (w);
    }
}

void SlideSelector::mouseDrag (const juce::MouseEvent& e)
{
    if (!sliding)
        return;
    const int dx = juce::roundToInt (e.position.x - e.mouseDownPosition.x);
    // Counts from the index at the press, one word per 24 design pixels, truncated toward zero: at
    // scale 1, 50 pixels give 2 steps and -23 give 0.
    const int steps = (int)((float)dx / (24.0f * scale));
    write (dragStartIndex + steps);
}

void SlideSelector::mouseUp (const juce::MouseEvent&)
{
    sliding = false;
}

void SlideSelector::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& details)
{
    // The accumulator is fed even when interaction is refused, and one event moves at most one
    // word whatever its step count.
    const int steps = wheel.stepsFor (details, e.eventTime.toMilliseconds());
    if (steps != 0 && interactionAllowed (*this))
        write (selected + (steps > 0 ? 1 : -1));
}

bool SlideSelector::keyPressed (const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::leftKey || code == juce::KeyPress::downKey)
        write (selected - 1);
    else if (code == juce::KeyPress::upKey || code == juce::KeyPress::rightKey)
        write (selected + 1);
    else
        return false;
    return true;
}

void SlideSelector::resized()
{
    scale = frame::chassis::scaleFor (*this);
}

void SlideSelector::paint (juce::Graphics& g)
{
    const float s = scale;
    const auto t = track().toFloat();
    const auto hover = localRect (spec.hoverRect, layoutBounds, scale).toFloat();
    // Places the words midway between track bottom and hover top: for 220 and 180 at scale 1, a is
    // 200 and the boxes run from 189 to 205.
    const float a = (float)juce::roundToInt ((t.getBottom() + hover.getY()) / 2.0f);
    const float c = t.getWidth() / (float)juce::jmax (spec.words.size(), 1);
    for (int i = 0; i < juce::jmax (spec.words.size(), 1); ++i)
        type::drawWord (g, spec.words[i], { t.getX() + (float)i * c, a - 3.0f * s - 8.0f * s, c, 16.0f * s },
                        i == selected, i == hovered, s);
    if (hasKeyboardFocus (false))
    {
        g.setColour (juce::Colour (palette::mist).withAlpha ((juce::uint8)128));
        g.fillRect (juce::Rectangle<float> (t.getX(), t.getBottom() + 1.0f, t.getWidth(), 1.0f));
    }
}
} // namespace vesk::ui::obj
