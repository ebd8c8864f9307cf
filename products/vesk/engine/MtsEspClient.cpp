/*
 * Binds the MTS-ESP library at run time and turns its frequency tables into pitch offsets from
 * equal temperament. installed fills the function table, and a client takes the table pointers
 * from it and registers. Entries may be null, so calls are checked first, and without a usable
 * table the offset is 0.
 */
#include "products/vesk/engine/MtsEspClient.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

namespace vesk
{
namespace
{
// Where the MTS-ESP master library installs itself on Linux.
constexpr const char* kLibraryPath = "/usr/local/lib/libMTS.so";

template <typename Function> void bind (juce::DynamicLibrary& library, const char* name, Function& target)
{
    target = reinterpret_cast<Function> (library.getFunction (name));
}
} // namespace

const MtsEspFunctions& MtsEspFunctions::installed()
{
    // Loaded once; the library stays loaded for the life of the process.
    static const MtsEspFunctions functions = []
    {
        MtsEspFunctions f;
        // Static storage keeps the library open after this lambda returns; closing it would leave
        // the bound function pointers dangling.
        static juce::DynamicLibrary library;
        if (!library.open (kLibraryPath))
            return f;
        bind (library, "MTS_RegisterClient", f.registerClient);
        bind (library, "MTS_DeregisterClient", f.deregisterClient);
        bind (library, "MTS_HasMaster", f.hasMaster);
        bind (library, "MTS_GetTuningTable", f.tuningTable);
        bind (library, "MTS_GetMultiChannelTuningTable", f.channelTuningTable);
        bind (library, "MTS_UseMultiChannelTuning", f.useChannelTuning);
        bind (library, "MTS_ShouldFilterNote", f.shouldFilterNote);
        return f;
    }();
    return functions;
}

// calls is a reference, so the function table passed in must outlive the client.
MtsEspClient::MtsEspClient (const MtsEspFunctions& functions) : calls (functions)
{
    // The tables live in the library's shared memory: fetched once.
    if (calls.tuningTable != nullptr)
        globalTable = calls.tuningTable();
    if (calls.channelTuningTable != nullptr)
        for (int c = 0; c < 16; ++c)
            channelTables[c] = calls.channelTuningTable ((char)c);
    if (calls.registerClient != nullptr)
        calls.registerClient();
}

MtsEspClient::~MtsEspClient()
{
    if (calls.deregisterClient != nullptr)
        calls.deregisterClient();
}

bool MtsEspClient::hasMaster() const noexcept
{
    return globalTable != nullptr && calls.hasMaster != nullptr && calls.hasMaster();
}

double MtsEspClient::retuningSemitones (int note, int channel) const noexcept
{
    note = std::clamp (note, 0, 127);
    channel = std::clamp (channel, 0, 15);
    // A channel's own table replaces the global one only while the library reports channel tuning
    // for it and that table was supplied.
    const double* table = globalTable;
    if (calls.useChannelTuning != nullptr && calls.useChannelTuning ((char)channel) &&
        channelTables[channel] != nullptr)
        table = channelTables[channel];
    if (table == nullptr)
        return 0.0;
    // Note 69 is the 440 Hz reference. If the table holds 442 Hz there, the result is 12 ·
    // log2(442 / 440) ≈ 0.079 semitones.
    const double equal = 440.0 * std::pow (2.0, (note - 69) / 12.0);
    const double semitones = 12.0 * std::log2 (table[note] / equal);
    // A zero or negative table entry makes the logarithm infinite or NaN, and the note then stays
    // at its equal-tempered pitch.
    return std::isfinite (semitones) ? semitones : 0.0;
}
} // namespace vesk
