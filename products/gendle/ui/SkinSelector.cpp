/*
 * Mouse, wheel and arrow keys are turned into an index for select, which sends it to the
 * parameter. The attachment's callback then stores the index and repaints, so select itself never
 * writes selected and host changes take the same path. Subclasses supply the hit test and the step
 * direction.
 */
#include "products/gendle/ui/SkinSelector.h"

#include <cmath>

namespace gendskin
{
SkinSelector::SkinSelector (juce::RangedAudioParameter& parameter, juce::StringArray labelTexts,
                            juce::String captionText)
    : labels (std::move (labelTexts)), caption (std::move (captionText)),
      attachment (parameter,
                  [this] (float value)
                  {
                      // With four labels 2.6 becomes 3 and 7 is clamped to 3; without labels the
                      // index stays 0.
                      selected = juce::jlimit (0, std::max (labels.size() - 1, 0), (int)std::lround (value));
                      repaint();
                  })
{
    setTitle (caption);
    setDescription (labels.joinIntoString (", "));
    setWantsKeyboardFocus (true);
    // Runs the callback with the parameter's present value; otherwise index 0 would show until the
    // next change.
    attachment.sendInitialUpdate();
}

SkinSelector::~SkinSelector() = default;

void SkinSelector::select (int index)
{
    if (labels.isEmpty())
        return;
    index = juce::jlimit (0, labels.size() - 1, index);
    if (index != selected)
        attachment.setValueAsCompleteGesture ((float)index);
}

void SkinSelector::mouseMove (const juce::MouseEvent& e)
{
    const int item = itemAt (e.position);
    if (item != hover)
    {
        hover = item;
        repaint();
    }
}

void SkinSelector::mouseExit (const juce::MouseEvent&)
{
    hover = -1;
    repaint();
}

void SkinSelector::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& details)
{
    const int steps = wheel.stepsFor (details, e.eventTime.toMilliseconds());
    // With the default direction of -1, two steps from index 3 select index 1.
    if (steps != 0)
        select (std::max (0, selected + upDirection() * steps));
}

bool SkinSelector::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    if (mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown())
        return false;

    const int code = key.getKeyCode();
    const bool up = code == juce::KeyPress::upKey, down = code == juce::KeyPress::downKey;
    const bool left = code == juce::KeyPress::leftKey, right = code == juce::KeyPress::rightKey;
    if (!(up || down || left || right))
        return false;

    // Left always steps back and right forward; up follows the selector's wheel direction.
    int step = left ? -1 : right ? 1 : 0;
    if (up)
        step = upDirection();
    if (down)
        step = -upDirection();
    // At either end select clamps back to the present index and sends nothing, yet the key still
    // counts as handled.
    select (selected + step);
    return true;
}
} // namespace gendskin
