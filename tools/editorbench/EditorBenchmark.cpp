// Every product's window as a host shows it: see EditorBenchmark.h. Run under
// a display with a window manager, on cores the measurements may have, e.g.
//   xvfb-run -a -s "-screen 0 2560x1600x24" bash -c 'openbox & sleep 1; taskset -c 2-7 ./EditorBenchmark'
// Each product is measured in a process of its own. Arguments:
//   --product <text>       only products whose name holds this (repeatable)
//   --hosted / --frames    only the hosted figures / only the paint figures
//   --deliverables <list>  host the VST3s of another build's deliverables list
//   --census               list which components paint, idle and playing
//   --largest              the census at the editor's largest size
//   --snapshots <folder>   PNG snapshots of each window, settled and playing
//   --quick                every stretch a third as long (to try the benchmark)
//   --verbose              pass on what the measuring processes print

#include "tools/editorbench/EditorBenchmark.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstdlib>

namespace
{
using namespace talvane::bench;

struct Product
{
    juce::String name;
    juce::File vst3;
};

juce::Array<Product> listedProducts (const juce::File& list)
{
    juce::StringArray lines;
    list.readLines (lines);
    juce::Array<Product> products;
    for (const auto& line : lines)
    {
        const auto fields = juce::StringArray::fromTokens (line, "\t", {});
        if (fields.size() >= 3 && fields[0] == "vst3")
            products.add ({ fields[2], juce::File (fields[1]) });
    }
    return products;
}

const ProductFactory* factoryFor (const juce::String& name)
{
    for (const auto& f : productFactories())
        if (name == f.name)
            return &f;
    return nullptr;
}

// Runs this program again with `arguments` and returns the line of figures it
// printed (starting with `kind`), or an empty string.
juce::String runChild (const juce::StringArray& arguments, const juce::String& kind, bool verbose)
{
    juce::ChildProcess child;
    juce::StringArray command;
    command.add (juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName());
    command.addArray (arguments);
    if (!child.start (command, juce::ChildProcess::wantStdOut))
        return {};
    const auto output = child.readAllProcessOutput();
    juce::String found;
    for (const auto& line : juce::StringArray::fromLines (output))
    {
        if (line.startsWith (kind))
            found = line;
        else if (verbose && line.isNotEmpty())
            std::printf ("    %s\n", line.toRawUTF8());
    }
    return found;
}
} // namespace

int main (int argc, char** argv)
{
    if (std::getenv ("DISPLAY") == nullptr)
    {
        std::fprintf (stderr, "needs a display with a window manager\n");
        return 1;
    }

    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (argv[i]);
    const auto option = [&args] (const char* name) { return args.contains (name); };
    const auto valueOf = [&args] (const char* name)
    {
        const int at = args.indexOf (name);
        return at >= 0 && at + 1 < args.size() ? args[at + 1] : juce::String();
    };

    BenchTiming timing;
    if (option ("--quick"))
        timing = timing.scaled (1.0 / 3.0);

    juce::ScopedJuceInitialiser_GUI juce;

    // A measuring process: one product, one kind of figures.
    if (const auto binary = valueOf ("--hosted-one"); binary.isNotEmpty())
    {
        std::printf ("%s\n", toLine (runHostedEditor (juce::File (binary), timing)).toRawUTF8());
        return 0;
    }
    if (const auto name = valueOf ("--frames-one"); name.isNotEmpty())
    {
        FrameFigures figures;
        if (const auto* factory = factoryFor (name))
            figures = runFrameCost (*factory, timing);
        else
            figures.error = "not built into this benchmark";
        std::printf ("%s\n", toLine (figures).toRawUTF8());
        return 0;
    }

    juce::StringArray wanted;
    for (int i = 0; i + 1 < args.size(); ++i)
        if (args[i] == "--product")
            wanted.add (args[i + 1]);
    const auto list = valueOf ("--deliverables").isNotEmpty() ? juce::File (valueOf ("--deliverables"))
                                                              : juce::File (TALVANE_DELIVERABLES_LIST);
    juce::Array<Product> products;
    for (const auto& p : listedProducts (list))
    {
        bool match = wanted.isEmpty();
        for (const auto& w : wanted)
            match = match || p.name.containsIgnoreCase (w);
        if (match)
            products.add (p);
    }
    if (products.isEmpty())
    {
        std::fprintf (stderr, "no product in %s matches\n", list.getFullPathName().toRawUTF8());
        return 1;
    }

    if (option ("--census"))
    {
        for (const auto& p : products)
            if (const auto* factory = factoryFor (p.name))
                runPaintCensus (*factory, timing, option ("--largest"));
        return 0;
    }

    if (const auto folder = valueOf ("--snapshots"); folder.isNotEmpty())
    {
        for (const auto& p : products)
            if (const auto* factory = factoryFor (p.name))
                writeSnapshots (*factory, juce::File::getCurrentWorkingDirectory().getChildFile (folder));
        return 0;
    }

    const bool hostedWanted = !option ("--frames");
    const bool framesWanted = !option ("--hosted");
    const bool verbose = option ("--verbose");
    juce::StringArray names;
    juce::Array<HostedFigures> hosted;
    juce::Array<FrameFigures> frames;
    juce::StringArray passed;
    if (option ("--quick"))
        passed.add ("--quick");

    for (const auto& p : products)
    {
        std::printf ("%s ...\n", p.name.toRawUTF8());
        std::fflush (stdout);
        names.add (p.name);

        HostedFigures h;
        h.error = "not measured";
        if (hostedWanted)
        {
            auto childArgs = passed;
            childArgs.addArray ({ "--hosted-one", p.vst3.getFullPathName() });
            if (!fromLine (runChild (childArgs, "@hosted", verbose), h))
                h.error = "the measuring process failed";
        }
        hosted.add (h);

        FrameFigures f;
        f.error = "not measured";
        if (framesWanted)
        {
            auto childArgs = passed;
            childArgs.addArray ({ "--frames-one", p.name });
            if (!fromLine (runChild (childArgs, "@frames", verbose), f))
                f.error = "the measuring process failed";
        }
        frames.add (f);
    }

    printTable (names, hosted, frames);
    return 0;
}
