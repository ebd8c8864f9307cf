#pragma once

#include "products/vesk/engine/SampleBank.h"
#include "products/vesk/engine/WavetableFactory.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>
#include <vector>

class VeskAudioProcessor;

namespace vesk::ui::glass
{
// The Source page's round display of one oscillator: the current wavetable
// frame, the analog shape, or the loaded sample's outline with its start
// marker and name (a drop hint while the Sample engine has none). The wave is
// recomputed only when something it depends on changed. Takes no clicks.
// Message thread.
class GlassWave : public juce::Component
{
public:
    static constexpr int waveSize = 256;
    using Wave = std::array<float, waveSize>;

    explicit GlassWave (VeskAudioProcessor& processor);
    ~GlassWave() override;

    // Shows oscillator n (clamped to 1..3) and listens to its parameters.
    void setOsc (int n);
    int getOsc() const noexcept { return osc; }

    // Marks the wave stale when the oscillator's table or the sample bank changed.
    void refreshTable();

    // The wave drawn for the Wavetable and Analog engines (rebuilt when stale).
    const Wave& waveCache();
    bool isStale() const noexcept { return stale; }
    int attachmentCount() const noexcept { return (int)attachments.size(); }

    // The analog lane at shape a: sine, triangle, saw, pulse.
    static void analogWave (float a, Wave& wave);
    // Frame k of a table's recipe, every eighth sample over its peak.
    static void frameWave (const vesk::WavetableFactory::Recipe& recipe, int frame, Wave& wave);

    // The sample's closed outline from its column overview (peak-scaled to
    // `height`); columns spread over span from left, one column at left.
    static juce::Path sampleOutline (const std::vector<float>& minima, const std::vector<float>& maxima, float left,
                                     float span, float cy, float height);

    // True when the Sample engine shows the drop hint: no frames, or a missing linked file.
    static bool showsDropHint (const vesk::SampleSlotInfo& info) { return info.frames <= 0 || info.missing; }

    static constexpr const char* dropHint = "Drop a WAV, AIFF or FLAC on the plate, or Load";

    void paint (juce::Graphics&) override;

private:
    float paramValue (const juce::String& suffix) const;
    void rebuild();
    void paintSample (juce::Graphics& g, float s, float left, float top, float span, float band, float cy, float r);

    VeskAudioProcessor& processor;
    int osc = 1;
    juce::String shownTable;
    int seenCount = 0;
    Wave wave{};
    bool stale = true;
    std::vector<std::unique_ptr<juce::ParameterAttachment>> attachments;
};
} // namespace vesk::ui::glass
