/*
 * Readies the engine for a sample rate and points each oscillator at a wavetable. The four
 * built-in tables are built once and handed to the voices, then the playing state is reset and the
 * ready flag is set last. Choosing a table by name builds it on first use, keeps it, and stores a
 * raw pointer in an atomic slot that the block capture reads later.
 */
#include "products/vesk/engine/Engine.h"
#include "products/vesk/engine/WavetableFactory.h"

#include <cmath>

namespace vesk
{
namespace
{
// One frame of a band-limited triangle from its odd partials, alternating in sign.
std::vector<float> triangleFrame()
{
    std::vector<float> frame (Wavetable::frameLength);
    constexpr double pi = juce::MathConstants<double>::pi;
    for (int i = 0; i < Wavetable::frameLength; ++i)
    {
        double sum = 0.0;
        for (int k = 1; k <= 1023; k += 2)
            sum +=
                (((k - 1) / 2) % 2 == 0 ? 1.0 : -1.0) * std::sin (2.0 * pi * k * i / Wavetable::frameLength) / (k * k);
        // A quarter of the way through the cycle the terms share one sign and add up as 1 + 1/9 +
        // 1/25 and so on, close to pi squared over 8, so this factor scales the peak to about 1.
        frame[(size_t)i] = (float)(8.0 / (pi * pi) * sum);
    }
    return frame;
}

std::vector<float> sineFrame()
{
    std::vector<float> frame (Wavetable::frameLength);
    for (int i = 0; i < Wavetable::frameLength; ++i)
        frame[(size_t)i] = (float)std::sin (2.0 * juce::MathConstants<double>::pi * i / Wavetable::frameLength);
    return frame;
}
} // namespace

void Engine::prepare (double rate, int maximumBlock)
{
    prepared = false;
    sampleRate = rate;
    maximumBlockSize = maximumBlock;

    if (builtInTables[0].frameCount <= 0)
        builtInTables[0].makeInitSaw();
    // Table 1 stands for tables 1 to 3, which are filled together; a later call at another rate
    // skips them.
    if (builtInTables[1].frameCount <= 0)
    {
        builtInTables[1].makeInitSaw();
        const auto tri = triangleFrame();
        builtInTables[2].build (tri.data(), 1, "Tri", false);
        const auto sine = sineFrame();
        builtInTables[3].build (sine.data(), 1, "Sine", false);
    }

    const BuiltInShapes shapes{ &builtInTables[1], &builtInTables[2], &builtInTables[3] };
    for (auto& voice : voiceBank.voices)
        voice.prepare (rate, &builtInTables[0], shapes);

    voiceBank.sampleRate = rate;
    voiceBank.resetAll();
    chaos.seed();
    tuning.ensureClient();
    arpeggiator.prepare (rate);
    arpOutput.ensureSize (12296);
    arpOutput.clear();
    effectRack.prepare (rate, maximumBlock);

    renderedSampleCount = 0;
    prepared = true;
}

void Engine::setOscillatorTable (int oscillator, const juce::String& name)
{
    if (oscillator < 1 || oscillator > numOscillators)
        return;

    auto& reference = oscTables[(size_t)oscillator - 1];
    if (WavetableFactory::isFactoryTable (name))
    {
        const bool removeDc = WavetableFactory::wantsDcRemoval (name) && !engine10Legacy.load();
        // The same name can be cached twice, with and without DC removal, so both must match
        // before a table is reused.
        for (const auto& cached : tableCache)
            if (cached->name == name && (cached->removeDc != 0) == removeDc)
            {
                reference.store (cached.get());
                return;
            }
        // Tables are held by unique_ptr, so growing the vector moves the pointers and not the
        // tables, and addresses already stored in oscTables stay valid.
        tableCache.push_back (std::make_unique<Wavetable> (WavetableFactory::makeTable (name, removeDc)));
        reference.store (tableCache.back().get());
        return;
    }

    // Every other name shares one fallback table, which such a name builds as "Init Saw".
    if (fallbackTable == nullptr)
        fallbackTable = std::make_unique<Wavetable> (WavetableFactory::makeTable (name, false));
    reference.store (fallbackTable.get());
}

int Engine::numCachedTables() const noexcept
{
    return (int)tableCache.size();
}

void Engine::restartOfflineRender() noexcept
{
    voiceBank.resetAll();
    renderedSampleCount = 0;
}
} // namespace vesk
