/*
 * Builds what the contour tests need around a LightField: a processor with a parameter tree, a
 * fake engine, a listener that logs what a host would see, and makers of sound, mouse events and
 * random light. Field ties them together: the view reads parameters from the processor's tree and
 * pulls samples and published values through the callbacks of FakeEngine::tap. A test changes the
 * processor or the engine, then steps the view and looks at its state.
 */
#include "ContourTestFixture.h"
#include "tests/support/MouseEvents.h"

#include <cmath>

namespace contourtest
{
namespace
{
juce::AudioProcessorValueTreeState::ParameterLayout makeLayout (const juce::StringArray& leaveOut)
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    // Takes ownership of the parameter; one whose ID is in leaveOut is destroyed here and never
    // reaches the tree.
    auto add = [&] (std::unique_ptr<juce::RangedAudioParameter> p)
    {
        if (!leaveOut.contains (p->getParameterID()))
            layout.add (std::move (p));
    };

    add (std::make_unique<juce::AudioParameterChoice> (
        juce::ParameterID{ "space", 1 }, "Space",
        juce::StringArray{ "Hall", "Chamber", "Plate", "Room", "Ambience", "Cathedral", "Nonlin", "Cavorn" }, 0));
    add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID{ "decay", 1 }, "Decay",
                                                      juce::NormalisableRange<float> (0.1f, 60.0f), 2.0f));
    add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID{ "mix", 1 }, "Mix",
                                                      juce::NormalisableRange<float> (0.0f, 100.0f), 25.0f));
    add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID{ "bypass", 1 }, "Bypass", false));

    for (int j = 0; j < 6; ++j)
        add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID{ "decayBand" + juce::String (j), 1 },
                                                          "Band " + juce::String (j),
                                                          juce::NormalisableRange<float> (0.25f, 4.0f), 1.0f));
    return layout;
}
} // namespace

// The tree keeps a pointer to undo, so undo has to stay declared before apvts in the class.
ContourProcessor::ContourProcessor (const juce::StringArray& leaveOut)
    : apvts (*this, &undo, "PARAMETERS", makeLayout (leaveOut))
{
}

// The ID must be in the layout: getParameter returns null for one that was left out, and the
// result is dereferenced.
juce::RangedAudioParameter& ContourProcessor::parameter (const juce::String& id) const
{
    return *apvts.getParameter (id);
}

// Takes the value in the parameter's own units and notifies listeners as a host change would: 40
// for mix, with its range of 0 to 100, is sent as 0.4.
void ContourProcessor::set (const juce::String& id, float realValue)
{
    auto& p = parameter (id);
    p.setValueNotifyingHost (p.convertTo0to1 (realValue));
}

float ContourProcessor::get (const juce::String& id) const
{
    return apvts.getRawParameterValue (id)->load();
}

// The callbacks hold this and read the fields at each call, so a test can change them after the
// view is built, but the engine must stay in place for as long as the view uses them.
LightField::EngineTap FakeEngine::tap()
{
    LightField::EngineTap t;
    t.scopeAvailable = [this] { return (int)scope.size(); };
    // Hands out the oldest samples first and removes them. With 600 queued and 2048 asked for, it
    // writes and returns 600; an empty queue gives 0.
    t.popScope = [this] (float* dest, int maxCount)
    {
        const int n = juce::jmin (maxCount, (int)scope.size());
        for (int i = 0; i < n; ++i)
        {
            dest[i] = scope.front();
            scope.pop_front();
        }
        return n;
    };
    t.duckReductionDb = [this] { return duckDb; };
    t.freezeLevel = [this] { return freeze; };
    t.preparedSampleRate = [this] { return sampleRate; };
    return t;
}

HostLog::HostLog (juce::AudioProcessorParameter& p) : parameter (p)
{
    parameter.addListener (this);
}

HostLog::~HostLog()
{
    parameter.removeListener (this);
}

// The value arrives normalised, 0 to 1. The log is updated before the callback, so onValue can
// already read the new count.
void HostLog::parameterValueChanged (int, float newValue)
{
    ++values;
    lastValue = newValue;
    if (onValue)
        onValue();
}

// Separate, balanced gestures leave maxOpen at 1 and openNow at 0; a second begin before the first
// end raises maxOpen to 2.
void HostLog::parameterGestureChanged (int, bool starting)
{
    if (starting)
    {
        ++begins;
        maxOpen = juce::jmax (maxOpen, ++openNow);
    }
    else
    {
        ++ends;
        --openNow;
    }

    if (onGesture)
        onGesture (starting);
}

// The offset shifts the phase by whole samples, so blocks made with offsets 0, 600, 1200 join into
// one unbroken tone.
std::vector<float> sine (double frequency, double sampleRate, float amplitude, int count, int offset)
{
    std::vector<float> out ((size_t)count);
    for (int n = 0; n < count; ++n)
        out[(size_t)n] =
            amplitude * (float)std::sin (juce::MathConstants<double>::twoPi * frequency * (n + offset) / sampleRate);
    return out;
}

juce::MouseEvent mouseEvent (juce::Component& c, juce::Point<float> position, juce::ModifierKeys mods, int clicks,
                             juce::int64 timeMs)
{
    // The helper takes the time before the clicks, the reverse of the order here.
    return talvane::test::mouseEvent (c, position, mods, { timeMs, clicks });
}

Field::Field (const juce::StringArray& leaveOut) : processor (leaveOut)
{
    // The view uses both the processor's tree and the engine, so it is declared last in Field and
    // destroyed first.
    view = std::make_unique<LightField> (processor.apvts, engine.tap());
    view->scale = 1.0f;
    view->sideReserve = 92;
    view->bottomReserve = 0;
    view->setBounds (0, 0, 900, 500);
    view->resized();
}
void fillLightAtRandom (LightField& v, int seed)
{
    juce::Random random (seed);
    juce::Image::BitmapData data (v.lightImage, juce::Image::BitmapData::readWrite);
    for (int y = 0; y < LightField::lightRows; ++y)
        for (int x = 0; x < LightField::numColumns; ++x)
        {
            const auto a = (juce::uint8)random.nextInt (256);
            // No colour may exceed the alpha in a premultiplied pixel, so each is drawn from 0 to
            // a; a clear pixel gets zeros.
            reinterpret_cast<juce::PixelARGB*> (data.getPixelPointer (x, y))
                ->setARGB (a, (juce::uint8)random.nextInt (a + 1), (juce::uint8)random.nextInt (a + 1),
                           (juce::uint8)random.nextInt (a + 1));
        }
    // A scroll starts at this row, so a higher number left from before would keep the rows above
    // it from moving.
    v.firstLitRow = 0; // any row may hold light
}

} // namespace contourtest
