/*
 * Chooses the knob captions, tooltips, stored state and decay cap from two tests, nonlin and
 * plate; a space that is neither gets the plain set, so a new one needs no entry here.
 */
#include "SpaceHints.h"

#include "EditorTexts.h"

namespace cavorn::ui
{
SpaceHints spaceHintsFor (Space space)
{
    const bool nonlin = space == Space::nonlin;
    const bool plate = space == Space::plate;

    SpaceHints h;
    h.bloomCaption = nonlin ? "SLOPE" : "BLOOM";
    h.bloomStored = plate;
    h.bloomStoredExplanation = plate ? texts::plateBloomStored : juce::String();
    h.sizeCaption = plate ? "ER SIZE" : "SIZE";
    h.decayCaption = nonlin ? "WINDOW" : "DECAY";
    h.decayCap = nonlin ? 1.2 : 0.0;
    h.decayTooltip = nonlin ? texts::windowTip : texts::decayTip;
    h.bloomTooltip = nonlin ? texts::slopeTip : texts::bloomTip;
    return h;
}
} // namespace cavorn::ui
