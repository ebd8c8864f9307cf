/*
 * Draws and runs a two-position pill switch whose thumb slides between the halves. Mouse and
 * keyboard gestures do no more than call onChange with the wanted side; the stored mode changes in
 * setMode, so the picture follows the owner's answer. The slide needs repeated calls of animate,
 * which eases position toward the stored mode, and paint takes the thumb's place, its tint and the
 * caption colours from position.
 */
#include "products/fennock/ui/widgets/ModeSwitch.h"

#include "products/fennock/ui/FennockDrawing.h"
#include "products/fennock/ui/FennockPalette.h"
#include "shared/ui/GlassBodies.h"
#include "shared/ui/GlassFonts.h"

#include <cmath>

namespace fennock::widgets
{
ModeSwitch::ModeSwitch()
{
    setName ("Channel or Bus mode");
    setWantsKeyboardFocus (true);
    setRepaintsOnMouseActivity (true);
}

void ModeSwitch::setMode (bool bus)
{
    if (bus == isBus)
        return;
    isBus = bus;
    repaint();
}

bool ModeSwitch::animate()
{
    const float target = isBus ? 1.0f : 0.0f;
    // Each step covers 30 % of the distance left: from 0 toward 1 the thumb stands at 0.3, 0.51,
    // 0.657. Such steps shrink without arriving, so this threshold ends the slide and lets the
    // caller stop.
    if (std::abs (position - target) <= 0.003f)
        return false;
    position += (target - position) * 0.3f;
    repaint();
    return true;
}

bool ModeSwitch::acting() const
{
    const auto* parent = getParentComponent();
    return isEnabled() && (parent == nullptr || parent->isEnabled());
}

void ModeSwitch::request (bool bus)
{
    // A click on the current half, or an arrow key toward it, ends here without troubling the
    // owner.
    if (bus != isBus && onChange)
        onChange (bus);
}

void ModeSwitch::mouseDown (const juce::MouseEvent& e)
{
    if (!acting())
        return;
    pressed = e.mods.isLeftButtonDown() && !e.mods.isRightButtonDown() && getLocalBounds().contains (e.getPosition());
    if (pressed)
    {
        // The half is kept so that mouseUp can demand a release on the same one; sliding across
        // the middle cancels the click. At width 101 the split is 50: x = 50 counts as left, 51 as
        // right.
        pressedRight = e.x > getWidth() / 2;
        grabKeyboardFocus();
    }
}

void ModeSwitch::mouseUp (const juce::MouseEvent& e)
{
    if (!acting())
        return;
    // The press is over before request runs, so a callback that reaches back into the switch finds
    // no gesture pending.
    const bool wasPressed = pressed;
    pressed = false;
    if (wasPressed && getLocalBounds().contains (e.getPosition()) && (e.x > getWidth() / 2) == pressedRight)
        request (pressedRight);
}

bool ModeSwitch::keyPressed (const juce::KeyPress& key)
{
    // Returning false leaves the key to the parent components, so Ctrl and Alt shortcuts still
    // work while the switch has the focus.
    if (!acting() || key.getModifiers().isCtrlDown() || key.getModifiers().isAltDown())
        return false;
    if (key.isKeyCode (juce::KeyPress::returnKey) || key.isKeyCode (juce::KeyPress::spaceKey))
    {
        if (onChange)
            onChange (!isBus);
        return true;
    }
    if (key.isKeyCode (juce::KeyPress::leftKey))
    {
        // The arrows name a side instead of toggling, and count as handled even when that side is
        // already current.
        request (false);
        return true;
    }
    if (key.isKeyCode (juce::KeyPress::rightKey))
    {
        request (true);
        return true;
    }
    return false;
}

void ModeSwitch::focusLost (FocusChangeType)
{
    // A release that comes after the focus went elsewhere must not switch; the repaint takes the
    // focus ring away.
    pressed = false;
    repaint();
}

void ModeSwitch::visibilityChanged()
{
    if (!isVisible())
        pressed = false;
}

void ModeSwitch::paint (juce::Graphics& g)
{
    const float w = (float)getWidth(), h = (float)getHeight(), r = h / 2.0f;
    const auto body = juce::Rectangle<float> (0.0f, 0.0f, w, h);

    g.setColour (palette::widgetPanel);
    g.fillRoundedRectangle (body, r);
    {
        // The shade and the bottom highlight are plain rectangles; the clip keeps them inside the
        // round ends, and its scope lifts it before the outline is drawn.
        juce::Graphics::ScopedSaveState save (g);
        juce::Path clip;
        clip.addRoundedRectangle (body, r);
        g.reduceClipRegion (clip);
        g.setGradientFill ({ juce::Colours::black.withAlpha ((juce::uint8)71), 0.0f, 0.0f,
                             juce::Colours::black.withAlpha ((juce::uint8)0), 0.0f, 0.4f * h, false });
        g.fillRect (0.0f, 0.0f, w, 0.4f * h);
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8)11));
        g.fillRect (2.0f, h - 1.2f, w - 4.0f, 1.0f);
    }
    g.setColour (palette::widgetOutline.withAlpha ((juce::uint8)230));
    g.drawRoundedRectangle (0.5f, 0.5f, w - 1.0f, h - 1.0f, r, 1.0f);

    auto thumbColour = mixHsb (palette::channelAccent, palette::busAccent, position);
    thumbColour =
        juce::Colour::fromHSV (thumbColour.getHue(), thumbColour.getSaturation(),
                               std::min (1.0f, thumbColour.getBrightness() * 0.85f), thumbColour.getFloatAlpha());
    // The thumb is half the pill less a margin of 2.5 on each side: at w = 120 it is 55 wide and
    // its left edge runs from 2.5 to 62.5.
    const juce::Rectangle<float> thumb (position * w / 2.0f + 2.5f, 2.5f, w / 2.0f - 5.0f, h - 5.0f);
    if (!thumb.isEmpty())
        vantor4::glass::paintGlassPanel (g, thumb, thumbColour, palette::lightened (thumbColour, 0.2592593f),
                                         (h - 5.0f) / 2.0f, false);

    g.setFont (vantor4::glass::makeKernedFont (10.5f, 0.08f, true));
    // The caption colours swap when the thumb passes the middle, not at the moment the mode
    // changes.
    g.setColour (position < 0.5f ? palette::rackBody : palette::caption);
    g.drawText ("CHANNEL", body.withWidth (w / 2.0f), juce::Justification::centred, false);
    g.setColour (position >= 0.5f ? palette::rackBody : palette::caption);
    g.drawText ("BUS", body.withTrimmedLeft (w / 2.0f), juce::Justification::centred, false);

    if (hasKeyboardFocus (false))
    {
        g.setColour (palette::light);
        g.drawRoundedRectangle (1.5f, 1.5f, w - 3.0f, h - 3.0f, r, 1.0f);
    }
}
} // namespace fennock::widgets
