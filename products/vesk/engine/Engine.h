#pragma once

#include "products/vesk/engine/Arpeggiator.h"
#include "products/vesk/engine/BlockCounters.h"
#include "products/vesk/engine/BlockParams.h"
#include "products/vesk/engine/ChaosSource.h"
#include "products/vesk/engine/EffectRack.h"
#include "products/vesk/engine/EngineParameters.h"
#include "products/vesk/engine/EngineState.h"
#include "products/vesk/engine/RouteTable.h"
#include "products/vesk/engine/SampleBank.h"
#include "products/vesk/engine/Tuning.h"
#include "products/vesk/engine/VoiceBank.h"
#include "products/vesk/engine/Wavetable.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <memory>
#include <vector>

namespace vesk
{
// The synthesizer's sound engine: voices, tables, tuning, the effect rack and
// the output stage, rendering one host block at a time. Owned by value by the
// processor. renderBlock runs on the audio thread (or the patch search's
// thread); prepare, setOscillatorTable and the binding on the message thread.
class Engine
{
public:
    Engine();

    // Binds every parameter reference (once, before prepare can be called).
    // Returns the IDs the lookup did not find; the engine renders only when
    // there were none.
    juce::StringArray bindParameters (const EngineParameters::Lookup& lookup);

    void prepare (double sampleRate, int maximumBlockSize);

    // Assigns a named table to oscillator 1..3; other numbers do nothing.
    void setOscillatorTable (int oscillator, const juce::String& name);

    // Renders the block's stereo output into channels 0 and 1 of `buffer`,
    // replacing what it held; `midi` is read only.
    void renderBlock (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi, double tempo,
                      bool offline) noexcept;

    // The per-block snapshots.
    void captureBlockParams (BlockParams& params, double tempo) const noexcept;
    void captureVoiceSetup (VoiceSetup& setup) const noexcept;
    void captureEffectSettings (fx::EffectSettings& settings, double tempo) const noexcept;
    void captureArpSettings (ArpSettings& settings) const noexcept;

    // The quality level for a block: the `quality` choice capped by the
    // governor, Ultra offline.
    int qualityLevel (bool offline) const noexcept;

    bool isPrepared() const noexcept { return prepared; }
    bool isBound() const noexcept { return bound; }
    double getSampleRate() const noexcept { return sampleRate; }
    int getMaximumBlockSize() const noexcept { return maximumBlockSize; }
    std::uint64_t renderedSamples() const noexcept { return renderedSampleCount; }

    const EngineParameters& parameterRefs() const noexcept { return refs; }
    const Wavetable* oscillatorTable (int oscillator) const noexcept;
    int numBuiltInTables() const noexcept;
    // Factory tables built so far (each name at most once per DC flag).
    int numCachedTables() const noexcept;

    // Every voice idle and the rendered-sample count at 0: a fresh start for
    // an offline render on the thread that owns the engine.
    void restartOfflineRender() noexcept;

    VoiceBank voiceBank;
    ChaosSource chaos;
    BlockCounters blockCounters;
    SampleBank sampleBank{ blockCounters };
    Tuning tuning{ &blockCounters };
    fx::EffectRack effectRack;

    // Route tables the processor publishes; each block reads the newest.
    RouteExchange routes;

    // The rack's slot order; a negative entry leaves that slot at its default.
    std::array<std::atomic<int>, numEffects> effectOrder;

    // Older behaviours the state migration asks for.
    std::atomic<bool> satMixLegacy{ false }, engineLegacy{ false }, chordGlideLegacy{ false }, engine10Legacy{ false };

    Arpeggiator arpeggiator;
    juce::MidiBuffer arpOutput;

    // The CPU governor (its level: 0 none .. 3 quality and polyphony cut).
    Governor governor;

    // What the editor reads without locks.
    PublishedEngineState published;
    VoiceSnapshot voiceSnapshot;

private:
    void publishState (const BlockParams& params, const fx::EffectSettings& effects, bool arpOn) noexcept;
    void handleEvent (const std::uint8_t* data, int size, const VoiceSetup& setup, BlockParams& params) noexcept;

    EngineParameters refs{};
    bool bound = false;
    bool prepared = false;
    double sampleRate = 48000.0;
    int maximumBlockSize = 512;
    std::uint64_t renderedSampleCount = 0;

    // The two "Init Saw" tables, "Tri" and "Sine".
    std::array<Wavetable, 4> builtInTables;
    std::vector<std::unique_ptr<Wavetable>> tableCache;
    std::unique_ptr<Wavetable> fallbackTable;
    std::array<std::atomic<const Wavetable*>, numOscillators> oscTables;
};
} // namespace vesk
