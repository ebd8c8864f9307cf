/*
 * Renders one host block: parameters are captured into local snapshots, the arpeggiator turns the
 * incoming MIDI into its own event list, the voices render between those events, and the effect
 * rack then runs over the result in chunks. The governor is told when a block begins and ends, and
 * its level lowers quality and polyphony. Nothing sounds until the engine is both prepared and
 * fully bound.
 */
#include "products/vesk/engine/Engine.h"

#include <algorithm>

namespace vesk
{
Engine::Engine()
{
    for (auto& entry : effectOrder)
        entry.store (-1);
    for (auto& table : oscTables)
        table.store (nullptr);
}

juce::StringArray Engine::bindParameters (const EngineParameters::Lookup& lookup)
{
    auto missing = refs.bind (lookup);
    // A missing ID would leave a null reference: such an engine stays silent.
    jassert (missing.isEmpty());
    bound = missing.isEmpty();
    return missing;
}

int Engine::qualityLevel (bool offline) const noexcept
{
    if (offline)
        return 2;
    int q = (int)refs.quality->load (std::memory_order_relaxed);
    const int g = governor.level.load (std::memory_order_relaxed);
    // Level 1 caps the choice at 1 and level 2 or more forces 0: a choice of 2 becomes 1, then 0.
    // Offline renders have already returned 2.
    if (g >= 1 && q >= 1)
        q = std::min (q, 1);
    return g < 2 ? q : 0;
}

void Engine::renderBlock (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi, double tempo,
                          bool offline) noexcept
{
    // Clearing comes before the early return, so an engine that cannot render yet gives silence,
    // not the host's old samples.
    if (!buffer.hasBeenCleared())
        buffer.clear();
    const int n = buffer.getNumSamples();
    if (!prepared || !bound || buffer.getNumChannels() < 2)
        return;

    governor.beginBlock();
    const std::uint64_t ticket = blockCounters.blocksBegun.fetch_add (1);
    chaos.advance (n, sampleRate);

    BlockParams params;
    VoiceSetup setup;
    captureBlockParams (params, tempo);
    captureVoiceSetup (setup);

    params.quality = qualityLevel (offline);
    if (!offline && governor.level.load (std::memory_order_relaxed) >= 3)
        setup.polyphony = Governor::cutPolyphony (setup.polyphony);

    ArpSettings arp;
    captureArpSettings (arp);
    arpeggiator.process (midi, arpOutput, n, tempo, arp);

    float* left = buffer.getWritePointer (0);
    float* right = buffer.getWritePointer (1);
    int rendered = 0;
    for (const auto event : arpOutput)
    {
        // The block is split at each event: one at 100 in a block of 512 renders 0..99, is
        // handled, and the rest follows after the loop. Events at the same position render nothing
        // between them, and clamping keeps a stray position inside the buffer.
        const int position = std::clamp (event.samplePosition, 0, n);
        if (position > rendered)
        {
            params.samplePosition = renderedSampleCount + (std::uint64_t)rendered;
            voiceBank.render (left + rendered, right + rendered, position - rendered, params);
            rendered = position;
        }
        params.samplePosition = renderedSampleCount + (std::uint64_t)position;
        handleEvent (event.data, event.numBytes, setup, params);
    }
    if (n > rendered)
    {
        params.samplePosition = renderedSampleCount + (std::uint64_t)rendered;
        voiceBank.render (left + rendered, right + rendered, n - rendered, params);
    }
    renderedSampleCount += (std::uint64_t)n;

    fx::EffectSettings effects;
    captureEffectSettings (effects, tempo);
    effects.quality = params.quality;
    // At least 1, or the loop would never advance. With a chunk of 512, 1000 samples run as 512
    // and 488.
    const int chunk = std::max (1, effectRack.maximumBlockSize());
    for (int start = 0; start < n; start += chunk)
        effectRack.process (left + start, right + start, std::min (chunk, n - start), effects);

    publishState (params, effects, arp.on);
    governor.update (n, sampleRate, !offline && refs.governorOn->load (std::memory_order_relaxed) > 0.5f);

    // Stored last, so a reader that sees this block's number as done knows the audio and the
    // published state are finished.
    blockCounters.blocksDone.store (ticket + 1);
}

void Engine::handleEvent (const std::uint8_t* data, int size, const VoiceSetup& setup, BlockParams& params) noexcept
{
    voiceBank.handleEvent (data, size, setup, params);
}

const Wavetable* Engine::oscillatorTable (int oscillator) const noexcept
{
    // Oscillators are numbered from 1 but stored from 0; any other number gives null.
    return oscillator >= 1 && oscillator <= numOscillators ? oscTables[(size_t)oscillator - 1].load() : nullptr;
}

int Engine::numBuiltInTables() const noexcept
{
    return (int)std::count_if (builtInTables.begin(), builtInTables.end(),
                               [] (const Wavetable& t) { return t.frameCount > 0; });
}
} // namespace vesk
