#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The bus page's small displays. They show exactly what their owner hands
// them; ballistics belong to the owner.
namespace fennock::widgets
{
// Meter position of a level: ((clamp(dB, −120, 0) + 120) / 120)³.
float meterPosition (float db);

// The "-inf" text below a floor, else one decimal.
juce::String levelText (float db, float floorDb);

// PHASE: the correlation as a needle over a −1..+1 bar, with the span to the
// slow trail behind it.
class PhaseCell : public juce::Component, public juce::SettableTooltipClient
{
public:
    void paint (juce::Graphics&) override;

    // x of a correlation on a cell of width w.
    static float xFor (float v, float width);

    float value = 1.0f, trail = 1.0f;
};

// LEVEL: the bus input level as a bar with a hold line.
class LevelCell : public juce::Component, public juce::SettableTooltipClient
{
public:
    void paint (juce::Graphics&) override;
    float levelDb = -120.0f, holdDb = -120.0f;
};

// PRE MASTER: the big readout, two output bars with a scale and a hold line.
class BusMeter : public juce::Component, public juce::SettableTooltipClient
{
public:
    void paint (juce::Graphics&) override;

    // Height of the readout block for a meter height and scale.
    static float readoutHeight (float height, float scale);

    float leftDb = -120.0f, rightDb = -120.0f, readoutDb = -120.0f, holdDb = -120.0f;
    float scale = 1.0f;
};
} // namespace fennock::widgets
