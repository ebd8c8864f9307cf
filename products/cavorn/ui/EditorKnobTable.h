#pragma once

#include "products/cavorn/CavornParameters.h"
#include "products/cavorn/ui/EditorTexts.h"
#include "shared/ui/FeelSpec.h"

namespace cavorn::ui
{
// The fourteen knobs of the reverb window in the order the editor builds,
// settles and lays them out: four large knobs on the bar panel, seven in the
// knob band, three in the footer.
enum EditorKnob
{
    predelayKnob,
    sizeKnob,
    decayKnob,
    bloomKnob,
    duckKnob,
    attackKnob,
    releaseKnob,
    lowCutKnob,
    highCutKnob,
    loToneKnob,
    hiToneKnob,
    widthKnob,
    mixKnob,
    outputKnob,
    numEditorKnobs
};

constexpr int numLargeKnobs = duckKnob;
constexpr int numBandKnobs = widthKnob - duckKnob;
constexpr int numFooterKnobs = numEditorKnobs - widthKnob;

// One knob's caption, parameter, feel and tooltip. Its default and unit are
// the parameter's own; every knob also keeps the kit's fine-drag factor 0.1,
// snap window 0.15 and double-click reset to its default.
struct EditorKnobRow
{
    const char* caption;
    Param parameter;
    vantor4::ui::FeelSpec::Mode mode;
    double step, fineStep, reference, snapGrid, detentWindow;
    bool utility; // the small knob layout and drawing
    const juce::String* tooltip;
};

constexpr double semitone = 1.0594630943592953;      // 2^(1/12)
constexpr double tenthSemitone = 1.0057929410678534; // 2^(1/120)

using KnobMode = vantor4::ui::FeelSpec::Mode;

// clang-format off
inline constexpr EditorKnobRow kEditorKnobs[numEditorKnobs] = {
    { "PREDELAY", Param::predelay,    KnobMode::rangeLinear, 0.02, 0.005, 0.0, 0.0, 0.0, false, &texts::predelayTip },
    { "SIZE",     Param::size,        KnobMode::offset, 5.0, 1.0, 0.0, 0.0, 0.0, false, &texts::sizeTip },
    { "DECAY",    Param::decay,       KnobMode::logRatio, 1.1, 1.02, 1.0, 0.0, 0.0, false, &texts::decayTip },
    { "BLOOM",    Param::bloom,       KnobMode::offset, 5.0, 1.0, 0.0, 0.0, 0.0, false, &texts::bloomTip },
    { "DUCK",     Param::duckAmount,  KnobMode::offset, 5.0, 1.0, 0.0, 0.0, 0.0, true, &texts::duckTip },
    { "ATK",      Param::duckAttack,  KnobMode::logRatio, 1.1, 1.02, 1.0, 0.0, 0.0, true, &texts::attackTip },
    { "REL",      Param::duckRelease, KnobMode::logRatio, 1.1, 1.02, 1.0, 0.0, 0.0, true, &texts::releaseTip },
    { "LOW CUT",  Param::lowCut,      KnobMode::logRatio, semitone, tenthSemitone, 440.0, 0.0, 0.0, true, &texts::lowCutTip },
    { "HIGH CUT", Param::highCut,     KnobMode::logRatio, semitone, tenthSemitone, 440.0, 0.0, 0.0, true, &texts::highCutTip },
    { "LO TONE",  Param::loTone,      KnobMode::offset, 0.5, 0.1, 0.0, 1.0, 0.35, true, &texts::loToneTip },
    { "HI TONE",  Param::hiTone,      KnobMode::offset, 0.5, 0.1, 0.0, 1.0, 0.35, true, &texts::hiToneTip },
    { "WIDTH",    Param::width,       KnobMode::offset, 5.0, 1.0, 0.0, 0.0, 0.0, true, &texts::widthTip },
    { "MIX",      Param::mix,         KnobMode::offset, 5.0, 1.0, 0.0, 0.0, 0.0, true, &texts::mixTip },
    { "OUTPUT",   Param::outTrim,     KnobMode::offset, 0.5, 0.1, 0.0, 1.0, 0.35, true, &texts::outputTip },
};
// clang-format on
} // namespace cavorn::ui
