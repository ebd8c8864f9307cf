/*
 * Runs an on/off key whose state follows a switch parameter. A mouse press arms the key and the
 * release toggles it, while space and return toggle directly; toggle offers the change to
 * onToggleRequest before it writes. The on flag changes only in parameterChanged, when the
 * attachment reports back, and advance then eases the bar's level toward targetLevel. Hit testing
 * and painting both map their rectangles through local, which relies on the scale set in resized.
 */
#include "products/vesk/ui/obj/SwitchKey.h"
#include "products/vesk/ui/Palette.h"

#include "products/vesk/ui/art/ArtDrawing.h"
#include "products/vesk/ui/layout/ChassisSource.h"
#include "products/vesk/ui/type/Faces.h"

namespace vesk::ui::obj
{
SwitchKey::SwitchKey (juce::AudioProcessorValueTreeState& t, Spec s) : tree (t), spec (std::move (s))
{
    setName (spec.id);
    setTitle (spec.label);
    setTooltip (spec.tip);
    setWantsKeyboardFocus (true);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);

    artName = spec.keyRect.getHeight() >= 30 ? "switch32" : "switch28";
    // The bounds grow by the art's margin or by 5, whichever is larger; keys at least 30 high are
    // measured with switch32.
    const int pad = juce::jmax (5, art::marginPixels (artName, spec.keyRect.getHeight()));
    auto grown = spec.keyRect.expanded (pad);
    grown.setSize (juce::jmax (0, grown.getWidth()), juce::jmax (0, grown.getHeight()));
    layoutBounds = grown;
    if (!spec.captionRect.isEmpty())
        layoutBounds = grown.isEmpty() ? spec.captionRect : grown.getUnion (spec.captionRect);

    if (auto* parameter = tree.getParameter (spec.id))
    {
        attachment = std::make_unique<juce::ParameterAttachment> (
            *parameter, [this] (float v) { parameterChanged (v); }, tree.undoManager);
        attachment->sendInitialUpdate();
    }
    else
    {
        setEnabled (false);
    }
    // Starts at the target, so a key that is already on does not fade in.
    level = targetLevel();
}

SwitchKey::~SwitchKey()
{
    attachment.reset();
}

void SwitchKey::parameterChanged (float value)
{
    const bool nowOn = value > 0.5f;
    if (nowOn == on)
        return;
    on = nowOn;
    repaint();
    if (auto hook = onChange)
        hook();
}

float SwitchKey::targetLevel() const noexcept
{
    return !on ? 0.0f : dimmed ? 0.25f : 1.0f;
}

float SwitchKey::barOpacity (float lvl, bool isDimmed)
{
    // Dimming acts twice: a dimmed key that is on settles at level 0.25, and its bar shows at 0.25
    // x 0.35 = 0.0875.
    return juce::jlimit (0.0f, 1.0f, lvl) * (isDimmed ? 0.35f : 1.0f);
}

void SwitchKey::setCaption (const juce::String& text)
{
    if (text == caption)
        return;
    caption = text;
    repaint();
}

void SwitchKey::setDimmed (bool shouldBeDimmed)
{
    if (shouldBeDimmed == dimmed)
        return;
    dimmed = shouldBeDimmed;
    repaint();
}

juce::Rectangle<int> SwitchKey::local (juce::Rectangle<int> r) const
{
    return localRect (r, layoutBounds, scale);
}

bool SwitchKey::advance (float elapsedMs)
{
    if (!approach (level, targetLevel(), elapsedMs, 33.0f, 0.002f))
        return false;
    // Only the key and a 6 pixel rim are repainted, clipped to the component, because the caption
    // does not depend on the level.
    if (const auto area = local (spec.keyRect.expanded (6)).getIntersection (getLocalBounds()); !area.isEmpty())
        repaint (area);
    return true;
}

void SwitchKey::settle()
{
    level = targetLevel();
}

void SwitchKey::abandon()
{
    pressed = false;
}

void SwitchKey::toggle()
{
    if (attachment == nullptr || !interactionAllowed (*this))
        return;
    juce::Component::SafePointer<SwitchKey> safe (this);
    // The request may delete this key, so safe is tested before any member is used again. A false
    // answer falls through to the write.
    if (auto request = onToggleRequest)
    {
        const bool handled = request (!on);
        if (safe == nullptr)
            return;
        if (handled)
        {
            repaint();
            return;
        }
    }
    attachment->setValueAsCompleteGesture (on ? 0.0f : 1.0f);
    if (safe != nullptr)
        repaint();
}

void SwitchKey::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void SwitchKey::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    pressed = false;
    repaint();
}

void SwitchKey::mouseDown (const juce::MouseEvent& e)
{
    if (!e.mods.isLeftButtonDown() || e.mods.isPopupMenu() || !interactionAllowed (*this))
        return;
    juce::Component::SafePointer<SwitchKey> safe (this);
    // A refused claim leaves the key unarmed, so the mouse-up that follows does nothing.
    if (claimInteraction (*this) && safe != nullptr)
    {
        pressed = true;
        repaint();
    }
}

void SwitchKey::mouseUp (const juce::MouseEvent& e)
{
    if (!pressed)
        return;
    // Cleared before toggle, which may delete the key. A release outside the bounds drops the
    // press without toggling.
    pressed = false;
    juce::Component::SafePointer<SwitchKey> safe (this);
    if (e.x >= 0 && e.y >= 0 && e.x < getWidth() && e.y < getHeight())
        toggle();
    if (safe != nullptr)
        repaint();
}

bool SwitchKey::keyPressed (const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    if (code != juce::KeyPress::spaceKey && code != juce::KeyPress::returnKey)
        return false;
    // The keystroke counts as handled even when toggle refuses because the key is unbound or
    // interaction is not allowed.
    toggle();
    return true;
}

bool SwitchKey::hitTest (int x, int y)
{
    // The padding, and a gap between key and caption, lie inside the component but take no clicks.
    return local (spec.keyRect).contains (x, y) ||
           (!spec.captionRect.isEmpty() && local (spec.captionRect).contains (x, y));
}

void SwitchKey::resized()
{
    scale = frame::chassis::scaleFor (*this);
}

void SwitchKey::paint (juce::Graphics& g)
{
    const float s = scale;
    const auto k = local (spec.keyRect).toFloat();
    const bool lit = on && !dimmed;
    // Snow needs on and undimmed; fog covers on but dimmed as well as hover and press; mist is the
    // rest.
    g.setColour (juce::Colour (lit ? palette::snow : (on || hovered || pressed) ? palette::fog : palette::mist));
    g.setFont (type::regularFont (13.0f * s));
    // For a key 32 high at y = 0 and scale 1, the label starts at 8 - 3 = 5 and the bar is centred
    // at 5 + 16 + 5 = 26.
    const float labelTop = (k.getHeight() - 16.0f * s) / 2.0f + k.getY() - 3.0f * s;
    g.drawText (spec.label,
                juce::Rectangle<float> (k.getX(), (float)juce::roundToInt (labelTop), k.getWidth(),
                                        (float)juce::roundToInt (16.0f * s)),
                juce::Justification::centred, false);

    const float c = barOpacity (level, dimmed);
    if (c > 0.01f)
    {
        g.setColour (juce::Colour (palette::accent).withAlpha (c));
        const float cy = (float)juce::roundToInt (labelTop + 16.0f * s + 5.0f * s);
        g.fillRect (juce::Rectangle<float> (20.0f * s, 2.0f * s).withCentre ({ k.getCentreX(), cy }));
    }

    if (!spec.captionRect.isEmpty() && caption.isNotEmpty())
    {
        g.setColour (juce::Colour (lit ? palette::fog : palette::mist));
        g.setFont (type::regularFont (11.0f * s));
        g.drawText (caption, local (spec.captionRect), juce::Justification::centred, false);
    }

    if (hasKeyboardFocus (false))
    {
        g.setColour (juce::Colour (palette::mist).withAlpha ((juce::uint8)128));
        // The focus line's inset and offset follow the scale, but its thickness stays at one unit.
        g.fillRect (
            juce::Rectangle<float> (k.getX() + 6.0f * s, k.getBottom() + 2.0f * s, k.getWidth() - 12.0f * s, 1.0f));
    }
}
} // namespace vesk::ui::obj
