// Cost of the synthesizer's sound library and patch search. Run by hand, on
// one core:
//   taskset -c 2 VeskLibraryBenchmark
// - a full Anneal search (1,152 candidates) on its worker thread, wall time,
//   with the time per candidate as a counter;
// - a catalogue rebuild with the 683 factory presets alone, with a pack of
//   4,096 presets already scanned, and with that pack read again each time.

#include "products/vesk/anneal/AnnealEngine.h"
#include "products/vesk/library/Catalogue.h"
#include "products/vesk/library/LibraryFolders.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <chrono>
#include <cmath>
#include <cstdlib>

namespace
{
// The library's folders in a fresh temp folder for this process.
const juce::File& libraryRoot()
{
    static const juce::File root = []
    {
        auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getNonexistentChildFile ("vesk-library-bench", "", false);
        folder.createDirectory();
        ::setenv ("XDG_CONFIG_HOME", folder.getFullPathName().toRawUTF8(), 1);
        return folder;
    }();
    return root;
}

juce::File writeLargePack()
{
    juce::String text = "<?xml version=\"1.0\"?>\n<VESKBANK version=\"2\" packId=\"bench.pack\" packName=\"Bench\" "
                        "packVersion=\"1.0\">\n";
    for (int i = 0; i < 4096; ++i)
        text << "<VESKPRESET presetName=\"Bench " << i << "\" presetTag=\"Pad\"><P id=\"osc1Level\" v=\"0.5\"/>"
             << "<P id=\"flt1Cutoff\" v=\"900\"/><R slot=\"0\" src=\"lfo1\" dst=\"flt1Cutoff\" depth=\"0.2\" "
                "bipolar=\"1\"/><T slot=\"1\" table=\"Tine\"/></VESKPRESET>\n";
    text << "</VESKBANK>\n";
    auto folder = vesk::library::expansionFolders()[0];
    folder.createDirectory();
    const auto file = folder.getChildFile ("bench.xml");
    file.replaceWithText (text);
    return file;
}

void AnnealFullSearch (benchmark::State& state)
{
    std::vector<float> tone (48000);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = (float)(std::exp (-(double)i / 9000.0) * std::sin (2.0 * 3.14159265358979 * 220.0 * (double)i / 48000.0));
    const auto target = vesk::anneal::extractFeatures (tone.data(), (int)tone.size(), 48000.0);
    for (auto _ : state)
    {
        vesk::anneal::AnnealEngine engine;
        int evaluations = 0;
        engine.onEvaluated = [&evaluations] (const vesk::anneal::Candidate&) { ++evaluations; };
        const auto start = std::chrono::steady_clock::now();
        engine.start (target);
        while (engine.isThreadRunning())
            juce::Thread::sleep (1);
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime (elapsed.count());
        state.counters["candidates"] = evaluations;
        state.counters["ms_per_candidate"] = elapsed.count() * 1000.0 / std::max (evaluations, 1);
    }
}
BENCHMARK (AnnealFullSearch)->UseManualTime()->Iterations (1)->Unit (benchmark::kSecond);

void CatalogueFactoryOnly (benchmark::State& state)
{
    juce::ignoreUnused (libraryRoot());
    vesk::library::expansionFolders()[0].getChildFile ("bench.xml").deleteFile();
    vesk::ui::library::Catalogue catalogue;
    for (auto _ : state)
        catalogue.rebuild();
    state.counters["sounds"] = (double)catalogue.sounds.size();
}
BENCHMARK (CatalogueFactoryOnly)->Unit (benchmark::kMillisecond);

void CatalogueWithScannedPack (benchmark::State& state)
{
    juce::ignoreUnused (libraryRoot());
    writeLargePack();
    vesk::ui::library::Catalogue catalogue;
    catalogue.rebuild(); // the pack is read once here
    for (auto _ : state)
        catalogue.rebuild();
    state.counters["sounds"] = (double)catalogue.sounds.size();
}
BENCHMARK (CatalogueWithScannedPack)->Unit (benchmark::kMillisecond);

void CatalogueRereadingThePack (benchmark::State& state)
{
    juce::ignoreUnused (libraryRoot());
    const auto pack = writeLargePack();
    vesk::ui::library::Catalogue catalogue;
    juce::int64 stamp = juce::Time::currentTimeMillis();
    for (auto _ : state)
    {
        state.PauseTiming();
        pack.setLastModificationTime (juce::Time (stamp += 2000)); // a new fingerprint: the pack is read again
        state.ResumeTiming();
        catalogue.rebuild();
    }
    state.counters["sounds"] = (double)catalogue.sounds.size();
}
BENCHMARK (CatalogueRereadingThePack)->Unit (benchmark::kMillisecond);
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    libraryRoot().deleteRecursively();
    return 0;
}
