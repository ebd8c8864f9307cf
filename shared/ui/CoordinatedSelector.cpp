/*
 * Turns clicks, arrow keys and wheel steps into a segment index and passes it to choose, the one
 * place that asks the hook and writes the parameter. The selected index is not stored but read
 * back from the parameter, so host changes count at once.
 */
#include "shared/ui/CoordinatedSelector.h"

namespace vantor4::ui
{
CoordinatedSelector::CoordinatedSelector (juce::RangedAudioParameter& parameter, const juce::StringArray& labels,
                                          bool vertical, const juce::String& name)
    : vantor4::glass::SegmentSelector (parameter, labels, vertical, name), boundParameter (&parameter),
      numSegments (labels.size())
{
}

CoordinatedSelector::~CoordinatedSelector() = default;

// The parameter's plain value, snapped and rounded, is itself the index.
int CoordinatedSelector::currentIndex() const
{
    const auto& range = boundParameter->getNormalisableRange();
    const float normalised = juce::jlimit (0.0f, 1.0f, boundParameter->getValue());
    return juce::roundToInt (range.snapToLegalValue (range.convertFrom0to1 (normalised)));
}

void CoordinatedSelector::choose (int index)
{
    if (index == currentIndex())
        return;

    // The hook may delete this selector or disable it, so both are tested again before the
    // parameter is touched.
    juce::Component::SafePointer<CoordinatedSelector> safe (this);
    if (const auto hook = beforeInteraction)
        if (!hook() || safe == nullptr)
            return;
    if (safe == nullptr || !isEnabled())
        return;

    const float v = boundParameter->convertTo0to1 ((float)index);
    if (v != boundParameter->getValue())
    {
        boundParameter->beginChangeGesture();
        boundParameter->setValueNotifyingHost (v);
        boundParameter->endChangeGesture();
    }
}

void CoordinatedSelector::mouseDown (const juce::MouseEvent& e)
{
    if (!isEnabled() || !e.mods.isLeftButtonDown() || e.mods.isRightButtonDown())
        return;

    const int x = e.getPosition().x, y = e.getPosition().y;
    const int w = getWidth();
    if (w <= 0 || x < 0 || x >= w || y < 0 || y >= getHeight() || numSegments <= 0)
        return;

    // Integer division gives equal segments: with width 100 and 3 segments, x 33 gives 0, x 34
    // gives 1 and x 99 gives 2.
    choose (std::min (x * numSegments / w, numSegments - 1));
}

bool CoordinatedSelector::keyPressed (const juce::KeyPress& key)
{
    if (!isEnabled())
        return false;

    const auto mods = key.getModifiers();
    if (mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown())
        return false;

    const int delta = arrowStep (key.getKeyCode());
    if (delta == 0)
        return false;

    // At either end the index stays put and choose does nothing, yet the key still counts as
    // handled.
    choose (juce::jlimit (0, std::max (numSegments - 1, 0), currentIndex() + delta));
    return true;
}

void CoordinatedSelector::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    if (!isEnabled())
        return;

    const int steps = wheelState.stepsFor (wheel, juce::Time::currentTimeMillis());
    if (steps == 0)
        return;

    // A wheel turned away from the user moves to a lower segment.
    choose (juce::jlimit (0, std::max (numSegments - 1, 0), currentIndex() - steps));
}
} // namespace vantor4::ui
