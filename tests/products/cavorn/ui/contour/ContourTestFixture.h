#pragma once

#include "products/cavorn/ui/LightField.h"
#include "tests/support/ParameterOnlyProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

using cavorn::ui::LightField;

namespace contourtest
{
// A processor carrying just the parameters the contour view reads, in the
// reverb's ranges. Leave out IDs to test a tree that lacks them.
class ContourProcessor : public talvane::test::ParameterOnlyProcessor
{
public:
    explicit ContourProcessor (const juce::StringArray& leaveOut = {});

    void set (const juce::String& id, float realValue);
    float get (const juce::String& id) const;
    juce::RangedAudioParameter& parameter (const juce::String& id) const;

    juce::UndoManager undo;
    juce::AudioProcessorValueTreeState apvts;
};

// The engine side: a scope queue and the two published values.
struct FakeEngine
{
    std::deque<float> scope;
    float duckDb = 0.0f;
    float freeze = 0.0f;
    double sampleRate = 48000.0;

    void push (const std::vector<float>& samples) { scope.insert (scope.end(), samples.begin(), samples.end()); }
    LightField::EngineTap tap();
};

// Records the host's view of one parameter: gestures and values.
struct HostLog : public juce::AudioProcessorParameter::Listener
{
    explicit HostLog (juce::AudioProcessorParameter& p);
    ~HostLog() override;

    void parameterValueChanged (int, float newValue) override;
    void parameterGestureChanged (int, bool starting) override;

    juce::AudioProcessorParameter& parameter;
    int begins = 0, ends = 0, values = 0, openNow = 0, maxOpen = 0;
    float lastValue = 0.0f;
    std::function<void (bool starting)> onGesture;
    std::function<void()> onValue;
};

// Lights every row of the view's light in random premultiplied colours of every opacity.
void fillLightAtRandom (LightField&, int seed);

std::vector<float> sine (double frequency, double sampleRate, float amplitude, int count, int offset = 0);

juce::MouseEvent mouseEvent (juce::Component& c, juce::Point<float> position, juce::ModifierKeys mods, int clicks = 1,
                             juce::int64 timeMs = 0);

// A laid-out view: 900 x 500 with the editor's reserves at scale 1.
struct Field
{
    explicit Field (const juce::StringArray& leaveOut = {});

    ContourProcessor processor;
    FakeEngine engine;
    std::unique_ptr<LightField> view;
};
} // namespace contourtest
