/*
 * Wraps one press of a mode in a single host change gesture and decides at its end which value
 * stays. press notes the earlier value and writes the new one; release picks the final value and
 * finishEnd closes the gesture. A count of change notifications tells its own write from foreign
 * ones, while depth and ending hold back calls that re-enter from parameter callbacks.
 */
#include "products/sibbet/ui/ListenGesture.h"

#include <cmath>

namespace sibbet::ui
{
namespace
{
struct Depth
{
    explicit Depth (int& d) : depth (d) { ++depth; }
    ~Depth() { --depth; }
    int& depth;
};
} // namespace

ListenGesture::ListenGesture (juce::RangedAudioParameter& listen) : parameter (listen)
{
    parameter.addListener (this);
}

ListenGesture::~ListenGesture()
{
    parameter.removeListener (this);
}

void ListenGesture::parameterValueChanged (int, float)
{
    changeCount.fetch_add (1);
}

int ListenGesture::currentIndex() const
{
    const auto& range = parameter.getNormalisableRange();
    const float v = range.snapToLegalValue (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, parameter.getValue())));
    return juce::roundToInt (v);
}

void ListenGesture::setIndex (int index)
{
    const auto& range = parameter.getNormalisableRange();
    Depth d (depth);
    parameter.setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue ((float)index)));
}

void ListenGesture::press (int mode)
{
    if (!alive || depth != 0 || ending)
        return;
    // A press still open is ended first with its earlier mode restored, so host gestures never
    // nest.
    release (true, false);
    if (!alive || depth != 0)
        return;

    previousIndex = currentIndex();
    pressedIndex = mode;
    gestureOpen = true;
    weSetValue = false;
    const auto before = changeCount.load();
    {
        Depth d (depth);
        parameter.beginChangeGesture();
    }

    if (alive && !endPending && changeCount.load() == before)
    {
        setIndex (mode);
        // The write above notifies once. With before at 7 this expects 8; a host change makes it
        // 9, and the release then leaves the value alone.
        expectedCount = before + 1;
        weSetValue = true;
        if (!endPending && alive)
            return;
    }

    // The gesture died, an end was asked for meanwhile, or someone else
    // changed the parameter while it opened.
    if (depth != 0)
    {
        endPending = true;
        return;
    }
    endPending = false;
    ending = true;
    if (weSetValue && changeCount.load() == expectedCount && currentIndex() == pressedIndex &&
        previousIndex != currentIndex())
        setIndex (previousIndex);
    finishEnd();
}

void ListenGesture::release (bool restore, bool forceOff)
{
    if (!gestureOpen || ending)
        return;
    if (depth != 0)
    {
        // This call came from a callback inside press. press sees the mark, puts the earlier mode
        // back and closes the gesture itself, whatever the arguments here were.
        endPending = true;
        return;
    }
    endPending = false;
    ending = true;

    const bool ours = weSetValue && changeCount.load() == expectedCount && currentIndex() == pressedIndex;
    // With mode 1 playing and 2 pressed, a click keeps 2, a release outside returns to 1 and a
    // forced-off hold gives 0.
    int target = pressedIndex;
    if (restore)
        target = previousIndex;
    else if (forceOff)
        target = 0;
    else if (previousIndex == pressedIndex)
        target = 0; // a click on the mode already playing turns listening off

    if (ours && currentIndex() != target)
        setIndex (target);
    finishEnd();
}

void ListenGesture::finishEnd()
{
    // Cleared before the host is told, while ending stays set until its callbacks return, so a
    // press or release from them does nothing.
    gestureOpen = weSetValue = false;
    {
        Depth d (depth);
        parameter.endChangeGesture();
    }
    ending = false;
}
} // namespace sibbet::ui
