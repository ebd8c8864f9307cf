// Cost of the synthesizer's library overlay with a stand-in catalogue of
// 2,000 sounds in a 1920-wide window (scale 1.5): a rebuild (shelves, pack
// note, filter and sort) followed by a full paint of the shelves, the
// character words and the visible list, and the hover repaint of the shelf
// column alone (every count taken anew). Run by hand:
//   VeskLibraryViewBenchmark --benchmark_repetitions=5

#include "products/vesk/processor/VeskAudioProcessor.h"
#include "products/vesk/ui/layout/ChassisSource.h"
#include "products/vesk/ui/layout/FaceLayout.h"
#include "products/vesk/ui/library/LibraryList.h"
#include "products/vesk/ui/library/LibraryShelves.h"
#include "products/vesk/ui/library/LibraryView.h"

#include <benchmark/benchmark.h>

namespace library_view_bench
{
constexpr float kScale = 1920.0f / 1280.0f;

// A flat fill replaces the chassis artwork, which keeps picture loading and scaling out of the
// figures.
struct Face : juce::Component, vesk::ui::frame::chassis::ChassisSource
{
    Face() { setSize (1920, 1290); }
    void paintChassis (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff141519)); }
};

// The constructor mounts the view, fills its catalogue by hand and then sets the filter, in that
// order, since the closing rebuild works from all three. The view is declared last, so it is
// destroyed before the face and the processor.
struct Bench
{
    std::unique_ptr<VeskAudioProcessor> processor{ static_cast<VeskAudioProcessor*> (vesk::createProcessor()) };
    Face face;
    vesk::ui::library::LibraryView view{ *processor };

    Bench()
    {
        face.addAndMakeVisible (view);
        view.setBounds (vesk::ui::layout::toLocal (vesk::ui::layout::face().plate, juce::Point<int>(), kScale));
        const juce::StringArray tags{ "Dark", "Bright",   "Warm",    "Clean", "Driven",      "Punchy",
                                      "Soft", "Evolving", "Wide",    "Glide", "Chord Glide", "Glass",
                                      "Sub",  "Growl",    "Ambient", "MPE" };
        const juce::StringArray packs{ "Factory", "Aurora", "Nebula", "Zephyr", "Legacy" };
        auto& catalogue = view.getCatalogue();
        catalogue.tags = tags;
        // The fixed seed gives the same ranks and tags in each run, so results can be compared.
        juce::Random random (7);
        // Types repeat every 7 sounds and packs every 5, so each type meets each pack within 35
        // sounds, and each pack ends up with 400 of the 2,000.
        for (int i = 0; i < 2000; ++i)
        {
            vesk::ui::library::Sound s;
            s.name = "Sound " + juce::String (i);
            s.type = vesk::library::soundTypes()[i % 7];
            s.group = packs[i % packs.size()];
            // Factory gets the lowest order, Legacy the highest, and the three packs between them
            // share 1. Those three alone have source 1 and a pack id.
            s.groupOrder = s.group == "Factory" ? 0 : s.group == "Legacy" ? 9 : 1;
            s.source = s.group == "Factory" || s.group == "Legacy" ? 0 : 1;
            s.packId = s.source == 1 ? "com.bench." + s.group.toLowerCase() : juce::String();
            s.index = i;
            // Ranks are drawn from 0 to 3999, so they do not follow the index and may repeat.
            s.rank = random.nextInt (4000);
            // The first 40 sounds carry their index here, and -1 marks the others.
            s.featured = i < 40 ? i : -1;
            s.desc = "A stand-in sound for measuring";
            // A tag drawn twice is added once, so a sound has one to three tags. With 16 tags,
            // about 17.6% of the sounds, some 350, carry "Warm".
            for (int t = 0; t < 3; ++t)
                s.tags.addIfNotAlreadyThere (tags[random.nextInt (tags.size())]);
            catalogue.sounds.push_back (s);
        }
        // This needs the finished sound list. It takes indices 0, 10, 20 up to 1990, and as
        // multiples of 5 these are all Factory sounds.
        for (int i = 0; i < 200; ++i)
            catalogue.favourites.add (catalogue.sounds[(size_t)(i * 10)].key());
        // The shelf and the tag must be set before the rebuild, which applies them to the new
        // catalogue.
        view.shelf = vesk::ui::library::LibraryView::allShelf;
        view.selectedTags = { "Warm" };
        view.rebuild (false);
    }

    void paint (juce::Component& c, juce::Image& image)
    {
        juce::Graphics g (image);
        c.paintEntireComponent (g, false);
    }
};

// The three images are made once, outside the loop, so their allocation is not timed.
void rebuildAndPaint (benchmark::State& state)
{
    Bench b;
    juce::Image shelves (juce::Image::ARGB, b.view.getShelves().getWidth(), b.view.getShelves().getHeight(), true);
    juce::Image tags (juce::Image::ARGB, b.view.getTagWords().getWidth(), b.view.getTagWords().getHeight(), true);
    juce::Image list (juce::Image::ARGB, b.view.getList().getWidth(), b.view.getList().getHeight(), true);
    for (auto _ : state)
    {
        b.view.rebuild (false);
        b.paint (b.view.getShelves(), shelves);
        b.paint (b.view.getTagWords(), tags);
        b.paint (b.view.getList(), list);
    }
    // An empty list would make the paint look cheap, so it counts as a failure.
    if (b.view.getRows().empty())
        state.SkipWithError ("nothing listed");
    state.counters["rows"] = (double)b.view.getRows().size();
}

// No rebuild runs inside the loop, so the catalogue and the rows stay as the constructor left
// them.
void hoverRepaint (benchmark::State& state)
{
    Bench b;
    auto& shelves = b.view.getShelves();
    juce::Image image (juce::Image::ARGB, shelves.getWidth(), shelves.getHeight(), true);
    for (auto _ : state)
        b.paint (shelves, image);
}
} // namespace library_view_bench

// The qualified names also appear in the report, and a benchmark filter has to match them.
BENCHMARK (library_view_bench::rebuildAndPaint)->Unit (benchmark::kMillisecond);
BENCHMARK (library_view_bench::hoverRepaint)->Unit (benchmark::kMillisecond);

int main (int argc, char** argv)
{
    // It is created before the benchmarks and outlives them, because each one builds components.
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
