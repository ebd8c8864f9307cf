// Trennic as a host runs it at 48 kHz: each quality, with the six default
// bands and with all 24 bands active, eight of them dynamic, beside the free
// equalisers people use instead; the same with its editor open, and the
// editor's graph and analyser painting.

#include "products/trennic/CorlaAudioProcessor.h"
#include "products/trennic/TrennicParameters.h"
#include "products/trennic/ui/CorlaAudioProcessorEditor.h"
#include "tools/hostbench/PeerBenchmark.h"

#include <cmath>
#include <cstdlib>

#include <string>

namespace
{
constexpr const char* kProduct = "Trennic EQ";
constexpr double kRate = talvane::bench::kPeerRate;
const char* const kQualities[] = { "Zero Latency", "2x", "4x" };

TALVANE_BENCH_PEER (kProduct, "Calf Equalizer 12 Band", "http://calf.sourceforge.net/plugins/Equalizer12Band");
TALVANE_BENCH_PEER (kProduct, "x42 fil4", "http://gareus.org/oss/lv2/fil4#stereo");

// Normalised host values: every band active at its own frequency and a
// little gain, bands 1..8 dynamic with a threshold they cross.
void activateAllBands (juce::AudioPluginInstance& plugin)
{
    for (int band = 1; band <= 24; ++band)
    {
        const auto name = [band] (const char* label) { return "Band " + std::to_string (band) + " " + label; };
        talvane::test::setParameter (plugin, name ("Active"), 1.0f);
        talvane::test::setParameter (plugin, name ("Freq"), (float)band / 25.0f);
        talvane::test::setParameter (plugin, name ("Gain"), band % 2 == 0 ? 0.55f : 0.45f);
        talvane::test::setParameter (plugin, name ("Type"), (float)(band % 3) / 5.0f);
        if (band <= 8)
        {
            talvane::test::setParameter (plugin, name ("Dynamic"), 1.0f);
            talvane::test::setParameter (plugin, name ("Dyn Threshold"), 0.5f);
            talvane::test::setParameter (plugin, name ("Dyn Range"), 0.25f);
        }
    }
}

void trennicHosted (benchmark::State& state)
{
    const int quality = (int)state.range (0);
    const bool allBands = state.range (1) != 0;
    const int blockSize = (int)state.range (2);

    talvane::test::PluginHost host;
    auto plugin = talvane::bench::loadPrepared (state, host, TRENNICEQ_VST3_BINARY_DIR, kRate, blockSize);
    if (plugin == nullptr)
        return;

    talvane::test::setParameter (*plugin, "Quality", (float)quality / 2.0f);
    if (allBands)
        activateAllBands (*plugin);
    talvane::bench::timeNoiseBlocks (state, *plugin, kRate, blockSize, 0.5);
    state.SetLabel (talvane::bench::peerTableLabel (
        kProduct, blockSize, std::string (kQualities[quality]) + (allBands ? ", 24 bands (8 dyn)" : ", 6 bands")));
    plugin->releaseResources();
}
} // namespace

BENCHMARK (trennicHosted)
    ->ArgsProduct ({ { 0, 1, 2 }, { 0, 1 }, { 64, 256, 512 } })
    ->ArgNames ({ "quality", "all", "block" })
    ->UseRealTime();

namespace
{
// The processor with its editor open: between blocks the message loop runs once, so the editor's timers
// (graph, analyser, toolbar meter, control plate) share this thread with the processing. A host runs them
// on another thread; this is the pessimistic figure. Needs a display (run under xvfb-run).
void trennicHostedWithEditor (benchmark::State& state)
{
    const int blockSize = (int)state.range (0);
    talvane::test::PluginHost host;
    auto plugin = talvane::bench::loadPrepared (state, host, TRENNICEQ_VST3_BINARY_DIR, kRate, blockSize);
    if (plugin == nullptr)
        return;
    if (std::getenv ("DISPLAY") == nullptr)
    {
        state.SkipWithError ("needs a display");
        return;
    }
    activateAllBands (*plugin);
    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
    editor->addToDesktop (0);
    editor->setVisible (true);
    talvane::bench::timeNoiseBlocks (state, *plugin, kRate, blockSize, 0.5,
                                     [] { juce::MessageManager::getInstance()->runDispatchLoopUntil (0); });
    state.SetLabel ("Zero Latency, 24 bands (8 dynamic), editor open");
    editor.reset();
    plugin->releaseResources();
}

// One 16 ms tick of the graph and analyser at 2400 × 1400 with 24 bands, eight dynamic and moving: the analyser's
// step and the graph's refresh, then both painted into the content area's image.
void trennicEditorPaint (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    CorlaAudioProcessor processor;
    processor.prepareToPlay (kRate, 768);
    auto setBand = [&] (int band, const char* suffix, float plain)
    {
        auto* p = processor.apvts.getParameter (corla::bandParamId (band, suffix));
        p->setValueNotifyingHost (p->convertTo0to1 (plain));
    };
    for (int b = 0; b < 24; ++b)
    {
        setBand (b, "active", 1.0f);
        setBand (b, "freq", 25.0f * std::pow (2.0f, (float)b * 0.42f));
        setBand (b, "gain", b % 2 == 0 ? 4.0f : -4.0f);
        setBand (b, "type", (float)(b % 3));
        setBand (b, "dyn", b < 8 ? 1.0f : 0.0f);
        setBand (b, "dynThresh", -36.0f); // crossed by the noise, so the dynamic bands move
        setBand (b, "dynRange", -12.0f);
    }
    CorlaAudioProcessorEditor editor (processor);
    editor.setSize (2400, 1400);
    auto& graph = editor.getGraph();
    auto& analyser = editor.getAnalyser();
    // As after the opening reveal: in place and fully shown.
    graph.setTransform ({});
    analyser.setTransform ({});
    graph.setOpacity (1.0f);
    analyser.setOpacity (1.0f);

    juce::AudioBuffer<float> audio (2, 768); // 16 ms at 48 kHz
    juce::MidiBuffer midi;
    juce::Random random (2);
    juce::Image image (juce::Image::ARGB, graph.getWidth(), graph.getHeight(), true);
    for (auto _ : state)
    {
        state.PauseTiming();
        for (int c = 0; c < 2; ++c)
            for (int n = 0; n < 768; ++n)
                audio.setSample (c, n, random.nextFloat() - 0.5f);
        processor.processBlock (audio, midi);
        state.ResumeTiming();

        analyser.step();
        graph.refreshFromParameters();
        juce::Graphics g (image);
        analyser.paintEntireComponent (g, true);
        graph.paintEntireComponent (g, true);
    }
    state.SetLabel ("2400 x 1400, 24 bands (8 dynamic), per 16 ms tick");
}
} // namespace

BENCHMARK (trennicHostedWithEditor)->Arg (512)->ArgName ("block")->UseRealTime();
BENCHMARK (trennicEditorPaint)->Unit (benchmark::kMillisecond)->UseRealTime();
