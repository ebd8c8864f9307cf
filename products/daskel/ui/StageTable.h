#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <functional>
#include <vector>

// The eight stages as the panel names them, the controls each shows, and the
// one-line description of every control. Stateless.
namespace daskel::hw
{
struct ControlRef
{
    const char* id = nullptr; // null: no control
    const char* label = nullptr;
};

struct StageInfo
{
    const char* name;
    const char* switchId; // null for IN
    std::array<ControlRef, 6> knobs;
    std::array<ControlRef, 10> main; // the soft rail's MAIN pairs; a null ID ends them
};

inline constexpr int numStages = 8;

// Stages 0 .. 7: IN, TUNE, SHAPE, COMP, COLOR, DOUBLE, SPACE, LEVEL.
extern const std::array<StageInfo, numStages> stageTable;

struct StageSection
{
    juce::String title;
    std::vector<std::pair<juce::String, juce::String>> controls; // (ID, label)
};

// The soft rail's sections of a stage (0 .. 7): MAIN (FET on COMP, OVERVIEW
// on SPACE), then SHAPE's five bands, COMP's OPTO, SPACE's DELAY and REVERB.
std::vector<StageSection> stageSections (int stage);

// Band 1 or 5 set to Cut (its type rounds to 2); false for the other bands.
bool bandIsCut (const std::function<float (const juce::String&)>& realValue, int band);

struct DescriptionRow
{
    const char* id;
    const char* text; // UTF-8
};

// The 85 controls with a description of their own, searched in order.
extern const std::array<DescriptionRow, 85> descriptionTable;

// A control's tooltip: empty when the ID has none. The flag picks the
// alternative wording of "breathSens".
juce::String describeParameter (const juce::String& parameterId, bool alternativeBreathWording);
} // namespace daskel::hw
