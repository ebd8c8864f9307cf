#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <string>
#include <vector>

namespace talvane::test
{
// What the host tests expect of one product, seen from a VST3 host. Every
// product in the build's deliverables list needs a row in ProductRows.cpp;
// its identity (name, code, version, category) comes from the list itself.
struct ProductRow
{
    // A main-bus layout the host asks about, and whether the plug-in takes it.
    struct Layout
    {
        juce::AudioChannelSet in, out;
        bool accepted;
    };

    struct ProgramName
    {
        int index;
        const char* name;
    };

    // A parameter's real value in the plug-in's saved state.
    struct StoredValue
    {
        const char* id;
        double value;
    };

    // A program the host chooses and what the plug-in is then.
    struct ProgramProbe
    {
        int index = -1; // none when below 0
        double tailSeconds = 0.0;
        bool shownInState = false; // the state names it as the shown preset
        std::vector<StoredValue> stored;
    };

    // A parameter (by host name) held at a normalised value while the others
    // go to their extremes, such as a freeze that would keep the input out.
    struct HeldValue
    {
        const char* name;
        float value;
    };

    std::string name; // the product's name in the deliverables list

    // How the host describes it.
    bool isInstrument = false;
    int inputChannels = 2, outputChannels = 2;
    bool acceptsMidi = false, producesMidi = false;
    bool hasEditor = true;
    bool genericEditor = false; // JUCE's generic editor until the product's own lands
    bool hasStandalone = true;

    std::vector<Layout> layouts;

    // The product's own parameters as the host names them, in host order
    // (the wrapper's program and MIDI-controller parameters follow them).
    std::vector<std::string> parameters;
    // The host's bypass parameter: the product's own (listed above) or, for a
    // product without one, the wrapper's "Bypass" after its parameters.
    const char* bypass = nullptr;

    int numPrograms = 0; // a plug-in with a single program shows the host none
    std::vector<ProgramName> programNames;

    // At 48 kHz after preparing, with the default program.
    int latencySamples = 0;
    double tailSeconds = 0.0;

    // The root element of the plug-in's own state, inside the host's blob.
    const char* stateRoot = nullptr;
    ProgramProbe programProbe;

    // Extreme settings: a choice parameter stepped through every value for
    // each setting (or none), and parameters held meanwhile.
    const char* sweep = nullptr;
    std::vector<HeldValue> held;
};

// The row for a product, or null.
const ProductRow* findRow (const juce::String& name);

// Every row, for checking that none is left without a product.
const std::vector<ProductRow>& productRows();
} // namespace talvane::test
