/*
 * Builds a rotary knob around one parameter, routes its input and decides how it looks. The
 * constructor computes the design-pixel layoutBounds, binds a child slider and a value text to the
 * parameter, and installs callbacks that reach the knob through a weak reference. Before an
 * interaction starts, prepareInteraction closes what is still open and claims the interaction;
 * abandon, hiding and destruction close edits through closeOpenEdits. Painting turns slider state,
 * lit, dimmed, glow and heat into a Look, passes it to drawPicture, then adds label and marks. The
 * owner must place the knob at layoutBounds, because resized maps the rectangles relative to it.
 */
#include "products/vesk/ui/obj/KnobA.h"
#include "products/vesk/ui/Palette.h"

#include "products/vesk/ui/art/ArtDrawing.h"
#include "products/vesk/ui/layout/ChassisSource.h"
#include "products/vesk/ui/obj/Animated.h"
#include "products/vesk/ui/obj/KnobFeel.h"
#include "products/vesk/ui/type/Faces.h"

#include <cmath>

namespace vesk::ui::obj
{
namespace
{
// Tests Alt before Ctrl, so flags holding both read "Alt"; flags with neither, even zero, read
// "Shift".
juce::String modifierWord (int rawFlags)
{
    if ((rawFlags & juce::ModifierKeys::altModifier) != 0)
        return "Alt";
    if ((rawFlags & juce::ModifierKeys::ctrlModifier) != 0)
        return "Ctrl";
    return "Shift";
}
} // namespace

juce::String KnobA::valueTooltipFor (const juce::String& label)
{
    const auto mods = vantor4::ui::feelModifiers();
    return label + "\nClick to type a value. Wheel steps, " + modifierWord (mods.fine) + " is fine, " +
           modifierWord (mods.reset) + "-click resets.";
}

KnobA::KnobA (juce::AudioProcessorValueTreeState& t, Spec s) : tree (t), spec (std::move (s))
{
    // Looked up before the layout step below, because markDesign returns an empty rectangle while
    // the parameter is null and the marks would then not count. An ID the tree lacks leaves the
    // knob without value text or attachment and with a disabled slider.
    parameter = tree.getParameter (spec.id);
    if (parameter != nullptr)
        valueText = std::make_unique<ValueText> (*parameter, tree.undoManager);

    setName (spec.id);
    setTitle (spec.label);
    // The knob's own area lets clicks through; the slider and the value text still receive theirs.
    setInterceptsMouseClicks (false, true);

    // Layout bounds: the groove's art (or the knob), the value, the label and the marks.
    auto bounds = grooveName().isEmpty() ? spec.knobRect : grooveArtDesign();
    bounds = bounds.getUnion (spec.valueRect);
    if (!spec.labelRect.isEmpty())
        bounds = bounds.getUnion (spec.labelRect);
    for (const auto& mark : spec.marks)
        if (const auto r = markDesign (mark); !r.isEmpty())
            bounds = bounds.getUnion (r);
    layoutBounds = bounds;

    if (parameter != nullptr)
        slider.setFeel (knobFeelFor (*parameter));
    slider.setMouseDragSensitivity (juce::jmax (1, juce::roundToInt (spec.dragPixels)));
    // 1.25 pi to 2.75 pi is 225 to 495 degrees clockwise from up, the same 270-degree sweep as the
    // -135 to +135 degrees used for the art and the marks. Change them together.
    slider.setRotaryParameters (juce::MathConstants<float>::pi * 1.25f, juce::MathConstants<float>::pi * 2.75f, true);
    slider.snapPoints = spec.snapPoints;
    slider.snapPointWindow = spec.snapWindow;
    slider.deadZone = spec.deadZone;
    slider.setName (spec.label);
    slider.setTitle (spec.label);
    slider.setTooltip (spec.tip);
    addAndMakeVisible (slider);

    if (parameter != nullptr)
    {
        attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (tree, spec.id, slider);
        // The attachment sets the range; the reset value is the parameter's default.
        slider.setDoubleClickReturnValue (true, slider.feel.resetValue, juce::ModifierKeys::altModifier);
    }
    else
    {
        slider.setEnabled (false);
    }

    if (valueText != nullptr)
    {
        valueText->formatter = spec.format;
        valueText->justification = spec.valueJustification;
        valueText->largeValue = spec.largeValue;
        if (spec.largeValue)
        {
            valueText->valueSize = 28.0f;
            valueText->unitSize = 13.0f;
        }
        valueText->setFeel (slider.feel);
        valueText->setName (spec.id + " value");
        valueText->setTooltip (valueTooltipFor (spec.label));
        if (spec.parse)
        {
            // The lambda owns a copy of the formatter and a plain pointer to the parameter, so it
            // doesn't touch the knob. The local name hides nothing in format::textFor, since a
            // name before :: is looked up only among namespaces and types.
            auto format = spec.format;
            auto* p = parameter;
            valueText->setTextConverters (
                [format, p] (float v)
                {
                    if (!format)
                        return format::textFor (*p, v);
                    const auto shown = format (v);
                    // An empty unit leaves a trailing space, which trim removes: "12" and "" give
                    // "12", not "12 ".
                    return (shown.text + " " + shown.unit).trim();
                },
                spec.parse);
        }
        addAndMakeVisible (*valueText);
    }

    // Ending an edit or claiming the interaction can run callbacks that delete this knob, so the
    // handlers hold a weak reference and look it up when called. A knob that is gone answers false
    // to both questions below.
    juce::WeakReference<KnobA> weak (this);
    slider.beforeInteraction = [weak]
    {
        auto* k = weak.get();
        return k != nullptr && k->prepareInteraction();
    };
    slider.onInteraction = [weak]
    {
        if (auto* k = weak.get())
            k->prepareInteraction();
    };
    slider.mayInteract = [weak]
    {
        auto* k = weak.get();
        return k != nullptr && !k->abandoning && interactionAllowed (*k);
    };
    const auto repaintKnob = [weak]
    {
        if (auto* k = weak.get())
            k->repaint();
    };
    slider.onValueChange = repaintKnob;
    slider.onDragEnd = repaintKnob;
    slider.onMouseActivity = repaintKnob;
    if (valueText != nullptr)
    {
        // Copies the slider's rule, so typing is refused under the same conditions as dragging,
        // including while the knob is abandoning.
        valueText->isEditable = slider.mayInteract;
        valueText->onBeforeEdit = [weak]
        {
            if (auto* k = weak.get())
            {
                // Cancelling the drag may itself delete the knob, hence the second lookup before
                // the claim.
                k->slider.cancelDrag();
                if (auto* still = weak.get())
                    claimInteraction (*still);
            }
        };
    }
}

KnobA::~KnobA()
{
    // Weak references still resolve inside the destructor body, because the master reference is a
    // member that is cleared later. This flag is what makes the callbacks refuse new input while
    // the edits close.
    abandoning = true;
    closeOpenEdits();
    attachment.reset();
    valueText.reset();
}

// Flushes the pending value edit first, then closes the text box, then ends the drag. The weak
// reference is tested between steps because any of them may delete the knob, after which no member
// may be read.
void KnobA::closeOpenEdits()
{
    juce::WeakReference<KnobA> weak (this);
    if (valueText != nullptr)
        valueText->getCoalescer().flush();
    if (weak == nullptr)
        return;
    if (valueText != nullptr)
        valueText->cancelEditing();
    if (weak != nullptr)
        slider.cancelDrag();
}

// Returns true only when the claim succeeded and the knob is still alive, not abandoning and still
// allowed to interact. The final test reads weak before the members, so a knob deleted during the
// claim yields false.
bool KnobA::prepareInteraction()
{
    juce::WeakReference<KnobA> weak (this);
    if (abandoning || !interactionAllowed (*this))
        return false;
    if (valueText != nullptr)
        valueText->getCoalescer().flush();
    if (weak == nullptr)
        return false;
    if (valueText != nullptr)
        valueText->cancelEditing();
    const bool claimed = claimInteraction (*this);
    return claimed && weak != nullptr && !abandoning && interactionAllowed (*this);
}

void KnobA::abandon()
{
    juce::WeakReference<KnobA> weak (this);
    // Restores the earlier value instead of false, so a call that arrives during destruction can't
    // reopen the knob for input.
    const bool saved = abandoning;
    abandoning = true;
    closeOpenEdits();
    if (weak != nullptr)
        abandoning = saved;
}

void KnobA::visibilityChanged()
{
    // isVisible reports the knob's own flag, not whether its parents are showing.
    if (!isVisible())
        abandon();
}

void KnobA::setGlow (bool shouldGlow)
{
    if (shouldGlow == glow)
        return;
    glow = shouldGlow;
    // Glow changes only the composed picture, so only its area is repainted. Before the first
    // layout lensRect is empty and nothing is requested.
    if (const auto r = lensRect.getIntersection (getLocalBounds()); !r.isEmpty())
        repaint (r);
}

void KnobA::setLabel (const juce::String& text)
{
    if (text == spec.label)
        return;
    spec.label = text;
    repaint();
}

void KnobA::setLit (bool shouldBeLit)
{
    if (shouldBeLit != lit)
    {
        lit = shouldBeLit;
        repaint();
    }
}

void KnobA::setDimmed (bool shouldBeDimmed)
{
    if (shouldBeDimmed != dimmed)
    {
        dimmed = shouldBeDimmed;
        repaint();
    }
}

// Heat is the lower bound lensFor puts under the lens level, so it can brighten the lens but not
// darken it.
void KnobA::setHeat (float newHeat)
{
    if (juce::approximatelyEqual (newHeat, heat))
        return;
    heat = newHeat;
    if (const auto r = lensRect.getIntersection (getLocalBounds()); !r.isEmpty())
        repaint (r);
}

// Encodes the design width and polarity, so a bipolar groove 64 wide is "groove_64_bi". An empty
// result is the test for "no groove" throughout the class.
juce::String KnobA::grooveName() const
{
    if (spec.grooveRect.getWidth() <= 0 || spec.grooveRect.getHeight() <= 0)
        return {};
    return "groove_" + juce::String (spec.grooveRect.getWidth()) + (spec.bipolar ? "_bi" : "");
}

juce::String KnobA::artName() const
{
    switch (spec.size)
    {
    case hero:
        return "knob_hero";
    case macro:
        return "knob_macro";
    case secondary:
        return "knob_secondary";
    case small:
    default:
        return "knob_small";
    }
}

juce::Rectangle<int> KnobA::grooveArtDesign() const
{
    return art::artBounds (grooveName(), spec.grooveRect.toFloat()).getSmallestIntegerContainer();
}

// Centres the text box on the dial angle of the mark's legal value. A mark at proportion 0.5 gets
// 0.5 * 270 - 135 = 0 degrees, straight above the knob centre by markRadius; one at 0 sits at -135
// degrees, lower left. Width is measured at the unscaled 11-pixel font because the result is in
// design pixels.
juce::Rectangle<int> KnobA::markDesign (const Mark& mark) const
{
    if (parameter == nullptr)
        return {};
    const auto& range = parameter->getNormalisableRange();
    const float p = range.convertTo0to1 (range.snapToLegalValue ((float)mark.value));
    const float angle = juce::degreesToRadians (p * 270.0f - 135.0f);
    const float width = std::ceil (type::regularFont (11.0f).getStringWidthFloat (mark.text)) + 4.0f;
    const auto c = spec.knobRect.toFloat().getCentre();
    const juce::Rectangle<float> r (c.x + std::sin (angle) * spec.markRadius - width / 2.0f,
                                    c.y - std::cos (angle) * spec.markRadius - 7.0f, width, 14.0f);
    return r.getSmallestIntegerContainer();
}

void KnobA::resized()
{
    scale = frame::chassis::scaleFor (*this);
    slider.setBounds (localRect (spec.knobRect, layoutBounds, scale));
    if (valueText != nullptr)
    {
        valueText->scale = scale;
        valueText->setBounds (localRect (spec.valueRect, layoutBounds, scale));
        // setBounds calls resized only when the size changes, so the explicit call makes a new
        // scale take effect at an unchanged size.
        valueText->resized();
    }
    if (grooveName().isNotEmpty())
    {
        lensRect = localRect (grooveArtDesign(), layoutBounds, scale);
    }
    else
    {
        // Without a groove the picture extends a quarter of the knob width on each side: a knob 40
        // wide gets an area 60 wide.
        const int grow = spec.knobRect.getWidth() / 4;
        lensRect = localRect (spec.knobRect.expanded (grow), layoutBounds, scale);
    }
    lensRect = lensRect.getIntersection (getLocalBounds());
    // Forces addRing to recompute the pixel angles for the new layout.
    angleTable.clear();
}

// The order sets the priority: dimmed or off gives no ring at all, unlit stays at 0.25 even under
// the pointer, and only then do press, hover and the idle glow flag count.
float KnobA::glowFor (int state, bool isLit, bool isDimmed, bool hasGlow, bool off)
{
    if (isDimmed || off)
        return 0.0f;
    if (!isLit)
        return 0.25f;
    if (state == 2)
        return 1.0f;
    if (state == 1)
        return 0.85f;
    return hasGlow ? 0.7f : 0.25f;
}

float KnobA::lensFor (int state, bool isLit, bool isDimmed, float position, float lensGain, float heatFloor)
{
    if (!isLit || isDimmed)
        return 0.0f;
    // Rounds to twentieths before the floors apply: position 0.53 with gain 1 gives 10.6, then 11,
    // then 0.55. Heat, then hover at 0.25 or press at 1, can only raise that.
    float l = (float)juce::roundToInt (position * lensGain * 20.0f) / 20.0f;
    l = juce::jmax (l, heatFloor);
    if (state == 2)
        return juce::jmax (l, 1.0f);
    if (state == 1)
        return juce::jmax (l, 0.25f);
    return juce::jmax (l, 0.0f);
}

KnobA::Look KnobA::currentLook()
{
    Look look;
    // A property of zero or more replaces the pointer state; a negative or missing one leaves it
    // to the slider.
    const auto forced = getProperties()["v4ForceState"];
    if (!forced.isVoid() && (int)forced >= 0)
        look.state = (int)forced;
    else
        look.state = slider.isMouseButtonDown() ? 2 : slider.isMouseOverOrDragging() ? 1 : 0;
    look.position = (float)slider.valueToProportionOfLength (slider.getValue());
    if (!std::isfinite (look.position))
        look.position = 0.0f;
    const bool off = spec.isOff && spec.isOff ((float)slider.getValue());
    look.glow = glowFor (look.state, lit, dimmed, glow, off);
    look.lens = lensFor (look.state, lit, dimmed, look.position, spec.lensGain, heat);
    return look;
}

void KnobA::paint (juce::Graphics& g)
{
    const auto look = currentLook();
    drawPicture (g, look.position, look.glow, look.lens);

    if (valueText != nullptr)
    {
        const auto colour = (spec.largeValue && look.state == 2 && lit && !dimmed) ? palette::accent
                            : dimmed                                               ? palette::mist
                                                                                   : palette::snow;
        // Repainting only on a real colour change matters here, since an unconditional repaint
        // from paint would keep requesting further paints.
        if (valueText->valueColour != juce::Colour (colour))
        {
            valueText->valueColour = juce::Colour (colour);
            valueText->repaint();
        }
    }

    if (!spec.labelRect.isEmpty())
    {
        g.setColour (dimmed ? juce::Colour (palette::mist).withAlpha (0.8f) : juce::Colour (spec.labelColour));
        g.setFont (type::regularFont (spec.labelSize * scale));
        // Keeps just the horizontal flags of the spec, so the label stays vertically centred
        // whatever was passed.
        const int horizontal = spec.labelJustification &
                               (juce::Justification::left | juce::Justification::right |
                                juce::Justification::horizontallyCentred | juce::Justification::horizontallyJustified);
        g.drawText (spec.label, localRect (spec.labelRect, layoutBounds, scale),
                    juce::Justification (horizontal | juce::Justification::verticallyCentred), false);
    }

    if (!spec.marks.empty() && parameter != nullptr)
    {
        g.setFont (type::regularFont (11.0f * scale));
        const auto& range = parameter->getNormalisableRange();
        for (const auto& mark : spec.marks)
        {
            // Uses the same snapping as markDesign, so highlight and placement agree. A mark at
            // 0.50 lights at position 0.51 but not at 0.53.
            const float p = range.convertTo0to1 (range.snapToLegalValue ((float)mark.value));
            const bool near = std::abs (look.position - p) < 0.02f && lit && !dimmed;
            g.setColour (juce::Colour (near ? palette::fog : palette::mist));
            g.drawText (mark.text, localRect (markDesign (mark), layoutBounds, scale), juce::Justification::centred,
                        false);
        }
    }
}
} // namespace vesk::ui::obj
