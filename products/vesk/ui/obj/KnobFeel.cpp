/*
 * Chooses how a knob responds to wheel, drag and reset by matching its parameter ID and range
 * against a fixed table. rowFor returns the first match, and knobFeelFor copies that row into a
 * FeelSpec together with values shared by all rows and the parameter's default. The order of the
 * tests is therefore part of the behaviour.
 */
#include "products/vesk/ui/obj/KnobFeel.h"

#include <cmath>

namespace vesk::ui::obj
{
namespace
{
using Mode = vantor4::ui::FeelSpec::Mode;

// One row of the feel table: mode, step, fine step, reference, fine-drag
// factor, snap grid, detent window.
struct FeelRow
{
    int mode;
    double step, fineStep, reference, fineDrag, grid, detentWindow;
};

constexpr FeelRow kStepped{ Mode::offset, 1.0, 1.0, 0.0, 1.0, 0.0, 0.0 };
constexpr FeelRow kPitchRow{ Mode::logRatio, 1.0594630943592953, 1.0057929410678534, 440.0, 0.1, 0.0, 0.0 };
constexpr FeelRow kOutputGain{ Mode::offset, 0.5, 0.1, 0.0, 0.1, 1.0, 0.35 };
constexpr FeelRow kGain{ Mode::offset, 1.0, 0.1, 0.0, 0.1, 1.0, 0.35 };
constexpr FeelRow kFine{ Mode::offset, 10.0, 1.0, 0.0, 0.1, 0.0, 0.0 };
constexpr FeelRow kRatio{ Mode::logRatio, 1.12, 1.025, 1.0, 0.1, 0.0, 0.0 };
constexpr FeelRow kTime{ Mode::logRatio, 1.1, 1.02, 1.0, 0.1, 0.0, 0.0 };
constexpr FeelRow kLinear{ Mode::rangeLinear, 0.05, 0.01, 0.0, 0.1, 0.0, 0.0 };

// Matching is case-sensitive: "Gain" is found in "outGain" but not in "gain".
bool containsAny (const juce::String& id, std::initializer_list<const char*> words)
{
    for (const auto* w : words)
        if (id.contains (w))
            return true;
    return false;
}

const FeelRow& rowFor (const juce::String& id, const juce::NormalisableRange<float>& range)
{
    // Runs before the ID tests, so a parameter with whole-number steps gets this row whatever its
    // name.
    if (range.interval >= 1.0f)
        return kStepped;
    if (containsAny (id, { "Cutoff", "FiltFreq", "MidFreq", "RateHz" }) || id == "dlyHp" || id == "dlyLp")
        return kPitchRow;
    // Must precede the "Gain" test below, which these IDs would also match.
    if (id == "outGain" || id == "utlGain" || id == "drvOutGain")
        return kOutputGain;
    if (containsAny (id, { "Gain", "Threshold", "Drive" }))
        return kGain;
    if (containsAny (id, { "Fine", "Detune" }) || id == "masterTune")
        return kFine;
    if (id.contains ("Ratio"))
        return kRatio;
    // The logarithmic row needs a range above zero; an "Attack" parameter starting at 0 falls
    // through to kLinear.
    if (range.start > 0.0f && (containsAny (id, { "Attack", "Decay", "Release", "Hold", "Delay" }) ||
                               id.endsWithIgnoreCase ("Rate") || id.startsWith ("dlyTime") || id == "glideTime"))
        return kTime;
    return kLinear;
}
} // namespace

vantor4::ui::FeelSpec knobFeelFor (const juce::String& id, const juce::NormalisableRange<float>& range,
                                   float defaultValue)
{
    const auto& row = rowFor (id, range);
    vantor4::ui::FeelSpec feel;
    feel.mode = row.mode;
    feel.step = row.step;
    feel.fineStep = row.fineStep;
    feel.reference = row.reference;
    feel.fineDragFactor = row.fineDrag;
    feel.snapGrid = row.grid;
    feel.snapWindow = 0.15;
    feel.detentValue = 0.0;
    feel.detentWindow = row.detentWindow;
    feel.resetOnDoubleClick = true;
    feel.resetValue = defaultValue;
    return feel;
}

vantor4::ui::FeelSpec knobFeelFor (const juce::RangedAudioParameter& parameter)
{
    // getDefaultValue is normalised to 0..1, while the reset value is in the parameter's own
    // units.
    return knobFeelFor (parameter.getParameterID(), parameter.getNormalisableRange(),
                        parameter.convertFrom0to1 (parameter.getDefaultValue()));
}
} // namespace vesk::ui::obj
