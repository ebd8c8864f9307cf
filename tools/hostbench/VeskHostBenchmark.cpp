// Vesk as a host plays it at 48 kHz: 8 or 32 notes held, in 64- and
// 512-sample blocks, at each quality (Eco, Standard, Ultra), with the default
// sound, with a heavy voice (three oscillators of 16 unison copies through a
// Ladder and a Glass filter, into the voice drive) and with the default sound
// through all nine effects of the rack; beside the free synthesizer Debian
// ships as an LV2 (ZynAddSubFX, its default patch) holding the same notes.
// "realtime" is seconds of audio per second of wall time; "voiceShare" is the
// part of one core a single held voice takes. The rack's share of a block is
// 1 − (rack realtime / default realtime) at the same quality, voices and
// block size. The peers also run at 256-sample blocks, which Vesk's rows skip:
//   HostBenchmark --benchmark_filter='veskHosted|peer/Vesk Synthesizer/.*/block:(64|512)'

#include "products/vesk/processor/VeskAudioProcessor.h"
#include "products/vesk/ui/editor/VeskAudioProcessorEditor.h"
#include "tests/host/EditorWindow.h"
#include "tests/host/ViewEvents.h"
#include "tools/hostbench/PeerBenchmark.h"

#include <cstdlib>

namespace
{
constexpr const char* kProduct = "Vesk Synthesizer";
constexpr double kRate = talvane::bench::kPeerRate;
const char* const kQualities[] = { "Eco", "Standard", "Ultra" };
const char* const kSounds[] = { "default", "heavy", "rack" };
const char* const kEffectSwitches[] = { "EQ On",      "Compressor On", "Saturation On", "Chorus On", "Phaser On",
                                        "Flanger On", "Delay On",      "Reverb On",     "Utility On" };

// The notes, a fifth apart over the keyboard, start in the first block; half
// a second lets every attack settle before timing.
void timeHeldNotes (benchmark::State& state, juce::AudioPluginInstance& plugin, int blockSize, int voices,
                    const std::function<void()>& betweenBlocks = {})
{
    juce::AudioBuffer<float> buffer (std::max (2, plugin.getTotalNumOutputChannels()), blockSize);
    juce::MidiBuffer chord, none;
    for (int n = 0; n < voices; ++n)
        chord.addEvent (juce::MidiMessage::noteOn (1, 28 + (n * 7) % 72, (juce::uint8)100), 0);
    for (int i = 0; i < (int)(0.5 * kRate) / blockSize; ++i)
    {
        buffer.clear();
        plugin.processBlock (buffer, i == 0 ? chord : none);
    }

    juce::int64 samples = 0;
    for (auto _ : state)
    {
        plugin.processBlock (buffer, none);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        samples += blockSize;
        if (betweenBlocks)
            betweenBlocks();
    }
    talvane::bench::reportRealtime (state, samples, kRate);
    // Wall time over (audio seconds × voices): the part of a core one voice takes.
    state.counters["voiceShare"] = benchmark::Counter ((double)samples / kRate * voices,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

template <int voices>
void peerHoldsNotes (benchmark::State& state, juce::AudioPluginInstance& plugin, double, int block)
{
    timeHeldNotes (state, plugin, block, voices);
}

TALVANE_BENCH_PEER (kProduct, "Zyn 8 notes", "http://zynaddsubfx.sourceforge.net", {}, &peerHoldsNotes<8>);
TALVANE_BENCH_PEER (kProduct, "Zyn 32 notes", "http://zynaddsubfx.sourceforge.net", {}, &peerHoldsNotes<32>);

void makeHeavy (juce::AudioPluginInstance& plugin)
{
    using talvane::test::setParameter;
    for (const char* name :
         { "Osc 2 On", "Osc 3 On", "Osc 1 Unison", "Osc 2 Unison", "Osc 3 Unison", "Filter 2 On", "Filter 2 Model" })
        setParameter (plugin, name, 1.0f);          // unison 16, model "Glass"
    setParameter (plugin, "Filter 1 Model", 0.25f); // "Ladder"
    setParameter (plugin, "Voice Drive", 1.0f);
    setParameter (plugin, "Drive Amount", 0.5f);
}

void switchOnTheRack (juce::AudioPluginInstance& plugin)
{
    for (const char* name : kEffectSwitches)
        talvane::test::setParameter (plugin, name, 1.0f);
    talvane::test::setParameter (plugin, "Reverb Shimmer", 0.3f);
    talvane::test::setParameter (plugin, "Delay Diffuse", 0.5f);
}

void veskHosted (benchmark::State& state)
{
    const int quality = (int)state.range (0);
    const int voices = (int)state.range (1);
    const int blockSize = (int)state.range (2);
    const int sound = (int)state.range (3);

    talvane::test::PluginHost host;
    auto plugin = talvane::bench::loadPrepared (state, host, VESKSYNTHESIZER_VST3_BINARY_DIR, kRate, blockSize);
    if (plugin == nullptr)
        return;

    talvane::test::setParameter (*plugin, "Quality", (float)quality / 2.0f);
    talvane::test::setParameter (*plugin, "Voices", 1.0f);
    // Each quality measured as asked: the governor would step a busy one down.
    talvane::test::setParameter (*plugin, "Auto Governor", 0.0f);
    if (sound == 1)
        makeHeavy (*plugin);
    if (sound == 2)
        switchOnTheRack (*plugin);

    timeHeldNotes (state, *plugin, blockSize, voices);
    state.SetLabel (talvane::bench::peerTableLabel (kProduct, blockSize,
                                                    std::string (kSounds[sound]) + " " + kQualities[quality] + " " +
                                                        std::to_string (voices) + " notes"));
    plugin->releaseResources();
}
} // namespace

BENCHMARK (veskHosted)
    ->ArgsProduct ({ { 0, 1, 2 }, { 8, 32 }, { 64, 512 }, { 0, 1, 2 } })
    ->ArgNames ({ "quality", "voices", "block", "sound" })
    ->UseRealTime();

namespace
{
// Eight notes held with the default sound, the window closed or open on a
// page (1 Play, 3 Source, 6 Effects: its number key) or with the library
// open and a phrase playing (9): with it open the message loop runs once between blocks, so the
// window's frames and timers share this thread with the processing (a host
// runs them on another thread; this is the pessimistic figure). Needs a
// display (run under xvfb-run).
void veskHostedEditor (benchmark::State& state)
{
    const int quality = (int)state.range (0);
    const int blockSize = (int)state.range (1);
    const int page = (int)state.range (2);
    const bool open = page != 0;

    talvane::test::PluginHost host;
    auto plugin = talvane::bench::loadPrepared (state, host, VESKSYNTHESIZER_VST3_BINARY_DIR, kRate, blockSize);
    if (plugin == nullptr)
        return;
    if (open && std::getenv ("DISPLAY") == nullptr)
    {
        state.SkipWithError ("needs a display");
        return;
    }
    talvane::test::setParameter (*plugin, "Quality", (float)quality / 2.0f);
    talvane::test::setParameter (*plugin, "Auto Governor", 0.0f);

    std::unique_ptr<juce::AudioProcessorEditor> editor;
    if (open)
    {
        editor.reset (plugin->createEditorIfNeeded());
        editor->addToDesktop (0);
        editor->setVisible (true);
        talvane::test::pumpMessages (300);
        // Into the header between the sound title and the tuning tag, then the page's key.
        const auto window = (unsigned long)editor->getPeer()->getNativeHandle();
        talvane::test::clickInWindows (window, editor->getWidth() / 2, editor->getHeight() / 40);
        if (page == 9)
        {
            // The library by its header key, then its "Play a phrase" word.
            talvane::test::clickInWindows (window, 1048, 24);
            talvane::test::pumpMessages (200);
            talvane::test::clickInWindows (window, 1056, 632);
        }
        else
        {
            talvane::test::typeKeyInWindows (window, (unsigned long)('0' + page));
        }
        talvane::test::pumpMessages (300);
    }
    timeHeldNotes (state, *plugin, blockSize, 8,
                   [open]
                   {
                       if (open)
                           juce::MessageManager::getInstance()->runDispatchLoopUntil (0);
                   });
    static const char* const pageNames[] = { "closed",
                                             "open on Play",
                                             "",
                                             "open on Source",
                                             "",
                                             "",
                                             "open on Effects",
                                             "",
                                             "",
                                             "with the library open and a phrase playing" };
    state.SetLabel (std::string ("default ") + kQualities[quality] + " 8 notes, editor " + pageNames[page]);
    editor.reset();
    plugin->releaseResources();
}

// One frame of the window at its largest size (1920 x 1290) with eight notes
// sounding: the tick (key glow, meter, lens, animated controls) and a paint
// of the whole window into an image.
void veskEditorFrame (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    auto processor = std::make_unique<VeskAudioProcessor>();
    processor->prepareToPlay (kRate, 512);
    VeskAudioProcessorEditor editor (*processor);
    editor.setSize (1920, 1290);

    juce::AudioBuffer<float> audio (2, 800); // one 60 Hz frame at 48 kHz
    juce::MidiBuffer chord, none;
    for (int n = 0; n < 8; ++n)
        chord.addEvent (juce::MidiMessage::noteOn (1, 48 + n * 5, (juce::uint8)100), 0);
    audio.clear();
    processor->processBlock (audio, chord);
    juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
    for (auto _ : state)
    {
        state.PauseTiming();
        audio.clear();
        processor->processBlock (audio, none);
        state.ResumeTiming();

        editor.onFrame (1000.0f / 60.0f);
        juce::Graphics g (image);
        editor.paintEntireComponent (g, false);
    }
    state.SetLabel ("tick + paint, 1920 x 1290, 8 notes");
    processor->releaseResources();
}
} // namespace

BENCHMARK (veskHostedEditor)
    ->ArgsProduct ({ { 0, 1, 2 }, { 64, 512 }, { 0, 1, 3, 6, 9 } })
    ->ArgNames ({ "quality", "block", "page" })
    ->UseRealTime();
BENCHMARK (veskEditorFrame)->Unit (benchmark::kMillisecond)->UseRealTime();
