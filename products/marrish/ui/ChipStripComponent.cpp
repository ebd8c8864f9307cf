/*
 * Shows six chips, of which the first three are switches bound to parameters and the rest are
 * passive. poll() reads the shared slot atomics, remembers when each slot last sounded and
 * repaints when a signature of the visible state changes; paint() then derives each chip's look
 * from the same atomics and that memory. Polling is driven by the component's own timer or, after
 * followFrames(), by calls to advance(). Mouse and keyboard input both end in toggleChip().
 */
#include "products/marrish/ui/ChipStripComponent.h"

#include "shared/ui/GlassFonts.h"

#include <cmath>

namespace marrish::hw
{
ChipStripComponent::ChipStripComponent (juce::AudioProcessorValueTreeState& tree, const SlotFrequencies& frequencies,
                                        const SlotStates& states)
    : clock ([] { return juce::Time::getMillisecondCounter(); }), slotFrequencies (frequencies), slotStates (states)
{
    // Looks up chip1On to chip6On. An entry stays null if no such ranged parameter exists; chips 0
    // to 2 then read as off and ignore toggles.
    for (int n = 0; n < 6; ++n)
        chipParameters[(size_t)n] =
            dynamic_cast<juce::RangedAudioParameter*> (tree.getParameter ("chip" + juce::String (n + 1) + "On"));
    setWantsKeyboardFocus (true);
    setName ("Subharmonic generator slots");
    startTimer (83);
}

ChipStripComponent::~ChipStripComponent()
{
    stopTimer();
}

juce::Rectangle<float> ChipStripComponent::chipBounds (int chip) const
{
    // A width of 254 gives a pitch of 40: chips 36 wide with gaps of 4, and 9 left free at both
    // ends.
    const float u = ((float)getWidth() - 14.0f) / 6.0f;
    return { 9.0f + (float)chip * u, 5.0f, u - 4.0f, (float)getHeight() - 10.0f };
}

int ChipStripComponent::chipAt (juce::Point<float> p) const
{
    // Passive chips and the gaps give -1, so they cannot be pressed.
    for (int i = 0; i <= 2; ++i)
    {
        const auto r = chipBounds (i);
        if (p.x >= r.getX() && p.x < r.getRight() && p.y >= r.getY() && p.y < r.getBottom())
            return i;
    }
    return -1;
}

bool ChipStripComponent::chipOn (int chip) const
{
    // Passive chips count as on, so lookOf() gives them the dash instead of MUTE.
    if (chip > 2)
        return true;
    auto* parameter = chipParameters[(size_t)chip];
    return parameter != nullptr && parameter->getValue() > 0.5f;
}

void ChipStripComponent::toggleChip (int index)
{
    if (index < 0 || index > 2 || chipParameters[(size_t)index] == nullptr)
        return;
    auto* parameter = chipParameters[(size_t)index];
    // The gesture pair lets the host record the switch as one complete edit.
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (parameter->getValue() > 0.5f ? 0.0f : 1.0f);
    parameter->endChangeGesture();
    repaint();
}

ChipStripComponent::ChipLook ChipStripComponent::lookOf (int chip, juce::uint32 now) const
{
    const bool live = chip <= 2;
    // Tested first, so a muted chip reads MUTE even while its slot still sounds.
    if (!chipOn (chip))
        return { "MUTE", 0.42f, false, false };
    if (!live)
        return { juce::String::fromUTF8 ("\xe2\x80\x94"), 0.6f, false, false };

    const auto k = (size_t)chip;
    const bool sounding = slotStates[k].load (std::memory_order_relaxed) == 2;
    if (sounding)
        return { formatHz (slotFrequencies[k].load (std::memory_order_relaxed)) + " Hz", 1.0f, true, true };
    const auto& last = lastSounding[k];
    // Keeps the last pitch readable, dimmed, for holdMs after the sound stops. The unsigned
    // subtraction stays right when the millisecond counter wraps.
    if (last.frequency > 0.0f && now - last.time < holdMs)
        return { formatHz (last.frequency) + " Hz", 0.45f, false, true };
    return { "READY", 0.6f, false, false };
}

bool ChipStripComponent::poll (juce::uint32 now)
{
    juce::int64 s = 0;
    for (size_t k = 0; k < 3; ++k)
    {
        const int state = slotStates[k].load (std::memory_order_relaxed);
        const float f = slotFrequencies[k].load (std::memory_order_relaxed);
        // Runs before the hold test below, so a sounding slot restarts its hold time at each poll.
        if (state == 2 && f > 0.0f)
            lastSounding[k] = { f, now };
        const int held = lastSounding[k].frequency > 0.0f && now - lastSounding[k].time < holdMs ? 1 : 0;
        // Packs state, whole hertz and hold flag: state 2 at 55.7 Hz with a hold gives 5 * (14 +
        // 55) + 1 = 346 for the first slot. Changes within one hertz cause no repaint, while the
        // flag makes the end of a hold trigger one.
        s = 5 * (7 * (juce::int64)state + 131 * s + (juce::int64)f) + held;
    }
    // The weights 9, 3 and 1 give each combination of switches its own value.
    s = 27 * s + 9 * (chipOn (0) ? 1 : 0) + 3 * (chipOn (1) ? 1 : 0) + (chipOn (2) ? 1 : 0);
    if (s == signature)
        return false;
    signature = s;
    repaint();
    return true;
}

bool ChipStripComponent::isHolding (juce::uint32 now) const
{
    for (const auto& last : lastSounding)
        if (last.frequency > 0.0f && now - last.time < holdMs)
            return true;
    return false;
}

void ChipStripComponent::followFrames()
{
    // From here on setResting() returns early, so the timer cannot restart and poll alongside
    // advance().
    framed = true;
    stopTimer();
}

bool ChipStripComponent::advance (float elapsedMs)
{
    dueMs += elapsedMs;
    if (dueMs < 83.0f)
        return false;
    // Keeps the remainder but does not catch up: 200 ms leads to one poll and leaves 34 ms.
    dueMs = std::fmod (dueMs, 83.0f);
    const auto now = clock();
    const bool repainted = poll (now);
    // Stays true during a hold although nothing changes on screen, because a later poll has to
    // notice that it has run out.
    return repainted || isHolding (now);
}

void ChipStripComponent::setResting (bool resting)
{
    if (framed)
        return;
    // Starts the timer only if it is stopped, since restarting a running one would push back its
    // next tick.
    if (resting)
        stopTimer();
    else if (!isTimerRunning())
        startTimer (83);
}

void ChipStripComponent::timerCallback()
{
    const auto now = clock();
    const bool repainted = poll (now);
    if ((repainted || isHolding (now)) && onMotion)
        onMotion();
}

void ChipStripComponent::paintWells (juce::Graphics& g) const
{
    const float W = (float)getWidth(), H = (float)getHeight();
    g.setColour (juce::Colour (0xff0f1012));
    g.fillRoundedRectangle (0.0f, 0.0f, W, H, 4.0f);
    drawInsetWell (g, { 0.0f, 0.0f, W, H }, 4.0f, 1.0f);
    for (int i = 0; i < 6; ++i)
    {
        const auto r = chipBounds (i);
        g.setColour (juce::Colour (0xff050607));
        g.fillRoundedRectangle (r, 2.0f);
        drawInsetWell (g, r, 2.0f, 0.8f);
    }
}

void ChipStripComponent::paint (juce::Graphics& g)
{
    // A chip's look stays within a pixel of its well and the wells lie 4 apart,
    // so every well can go first: each pixel gets the same layers in the same order.
    const auto size = (juce::uint64) (juce::uint32)getWidth() << 32 | (juce::uint32)getHeight();
    // The key holds the width in its upper 32 bits and the height in the lower, so 300 by 20
    // differs from 20 by 300.
    wells.paint (g, getLocalBounds(), size, [this] (juce::Graphics& target) { paintWells (target); });

    const float u = ((float)getWidth() - 14.0f) / 6.0f;
    const float c = (float)getHeight() - 10.0f;
    // One time for the whole pass, so all chips judge their holds by the same moment.
    const auto now = clock();
    for (int i = 0; i < 6; ++i)
    {
        const auto r = chipBounds (i);
        const auto look = lookOf (i, now);
        if (look.amber)
        {
            g.setGradientFill (juce::ColourGradient (juce::Colour (0x38ffb36b), r.getCentreX(), 5.0f + c - 2.0f,
                                                     juce::Colour (0x0dffb36b), r.getCentreX(), 5.0f, false));
            g.fillRoundedRectangle (r, 2.0f);
        }
        if (look.frequency)
        {
            g.setColour (juce::Colour (0xffc98f).withAlpha (look.alpha));
            g.setFont (vantor4::glass::makeFont (0.52f * c, true));
        }
        else
        {
            g.setColour (juce::Colour (0xab9b85).withAlpha (look.alpha));
            // The floor of 9.5 keeps the words legible on a low strip, where 0.4 of the chip
            // height would be smaller.
            g.setFont (vantor4::glass::makeFont (std::max (0.4f * c, 9.5f), false));
        }
        g.drawText (look.text, r, juce::Justification::centred, true);

        g.setColour (juce::Colours::black.withAlpha ((juce::uint8)153));
        g.drawRoundedRectangle (r, 2.0f, 1.0f);
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8)31));
        g.fillRect (juce::Rectangle<float> (r.getX() + 2.0f, 5.0f + c, u - 8.0f, 1.0f));

        // The ring needs real focus as well as the visible flag, which a mouse press clears and a
        // key press sets.
        if (keyboardFocusVisible && hasKeyboardFocus (false) && i == focusedChip)
        {
            g.setColour (focusGrey);
            g.drawRoundedRectangle (r.getX() + 0.5f, 5.5f, std::max (u - 5.0f, 0.0f), std::max (c - 1.0f, 0.0f), 2.0f,
                                    1.0f);
        }
    }
}

void ChipStripComponent::mouseDown (const juce::MouseEvent& e)
{
    setKeyboardFocusVisible (false);
    // Any press other than a plain left one also drops a press already under way.
    if (!e.mods.isLeftButtonDown() || e.mods.isRightButtonDown())
    {
        pressedChip = -1;
        return;
    }
    pressedChip = chipAt (e.position);
    if (pressedChip >= 0)
    {
        focusedChip = pressedChip;
        grabKeyboardFocus();
        repaint();
    }
}

void ChipStripComponent::mouseDrag (const juce::MouseEvent& e)
{
    // Leaving the chip cancels the press for good; dragging back does not arm it again.
    if (chipAt (e.position) != pressedChip)
        pressedChip = -1;
}

void ChipStripComponent::mouseUp (const juce::MouseEvent& e)
{
    // Copied and cleared first, so the press is over before toggleChip() notifies the host.
    const int pressed = pressedChip;
    pressedChip = -1;
    if (pressed >= 0 && chipAt (e.position) == pressed && !e.mods.isRightButtonDown())
        toggleChip (pressed);
}

void ChipStripComponent::mouseExit (const juce::MouseEvent&)
{
    pressedChip = -1;
}

void ChipStripComponent::visibilityChanged()
{
    // A strip hidden in mid-press must not toggle on a later release.
    if (!isVisible())
        pressedChip = -1;
}

void ChipStripComponent::focusLost (FocusChangeType)
{
    pressedChip = -1;
    keyboardFocusVisible = false;
    repaint();
}

bool ChipStripComponent::keyPressed (const juce::KeyPress& key)
{
    setKeyboardFocusVisible (true);
    // Left unhandled so that shortcuts with Ctrl or Alt can reach other components.
    if (key.getModifiers().isCtrlDown() || key.getModifiers().isAltDown())
        return false;
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::leftKey || code == juce::KeyPress::rightKey)
    {
        // Adding 2 modulo 3 steps back without going negative: left from chip 0 lands on 2, and
        // right from 2 lands on 0. The passive chips are skipped.
        focusedChip = (focusedChip + (code == juce::KeyPress::leftKey ? 2 : 1)) % 3;
        repaint();
        return true;
    }
    if (code == juce::KeyPress::spaceKey || code == juce::KeyPress::returnKey)
    {
        toggleChip (focusedChip);
        return true;
    }
    return false;
}
} // namespace marrish::hw
