#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

// The bus page's small displays. They show exactly what their owner hands
// them; ballistics belong to the owner, who calls showChanges after setting
// the values: each repaints only when what it shows moved.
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

    // Repaints when the needle or the trail moved; true then.
    bool showChanges();

    float value = 1.0f, trail = 1.0f;

private:
    float paintedValue = -9.0f, paintedTrail = -9.0f;
};

// LEVEL: the bus input level as a bar with a hold line.
class LevelCell : public juce::Component, public juce::SettableTooltipClient
{
public:
    void paint (juce::Graphics&) override;
    bool showChanges();
    float levelDb = -120.0f, holdDb = -120.0f;

private:
    float paintedLevel = 1.0e9f, paintedHold = 1.0e9f;
};

// PRE MASTER: the big readout, two output bars with a scale and a hold line.
class BusMeter : public juce::Component, public juce::SettableTooltipClient
{
public:
    void paint (juce::Graphics&) override;

    // Height of the readout block for a meter height and scale.
    static float readoutHeight (float height, float scale);

    bool showChanges();

    float leftDb = -120.0f, rightDb = -120.0f, readoutDb = -120.0f, holdDb = -120.0f;
    float scale = 1.0f;

private:
    std::array<float, 4> painted{ 1.0e9f, 1.0e9f, 1.0e9f, 1.0e9f };
};
} // namespace fennock::widgets
