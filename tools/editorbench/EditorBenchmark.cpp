// A product's window under load (the reverb's unless --daskel): see
// EditorBenchmark.h. Run under a display
// with a window manager, e.g.
//   xvfb-run -a -s "-screen 0 1920x1080x24" bash -c 'openbox & sleep 1; ./EditorBenchmark'
// Arguments: --daskel measures the vocal chain instead of the reverb;
// --hosted or --frames runs only that part; --bundle <folder> hosts another
// build's .vst3 bundle (to compare with an older build).

#include "tools/editorbench/EditorBenchmark.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main (int argc, char** argv)
{
    if (std::getenv ("DISPLAY") == nullptr)
    {
        std::fprintf (stderr, "needs a display with a window manager\n");
        return 1;
    }

    bool hostedOnly = false, framesOnly = false;
    auto product = talvane::bench::BenchProduct::cavorn;
    const char* bundle = nullptr;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp (argv[i], "--hosted") == 0)
            hostedOnly = true;
        else if (std::strcmp (argv[i], "--frames") == 0)
            framesOnly = true;
        else if (std::strcmp (argv[i], "--daskel") == 0)
            product = talvane::bench::BenchProduct::daskel;
        else if (std::strcmp (argv[i], "--bundle") == 0 && i + 1 < argc)
            bundle = argv[++i];
    }

    juce::ScopedJuceInitialiser_GUI juce;
    if (!framesOnly)
        talvane::bench::runHostedEditor (product, bundle);
    if (!hostedOnly)
    {
        if (product == talvane::bench::BenchProduct::daskel)
            talvane::bench::runDaskelFrameCost();
        else
            talvane::bench::runFrameCost();
    }
    return 0;
}
