#pragma once

#include <memory>

namespace vesk
{
// The calls the synthesizer makes into an MTS-ESP master library, bound by
// name at run time. Any of them may be missing (no library): then no call has
// an effect and no master is reported. Tests hand in tables of their own.
struct MtsEspFunctions
{
    void (*registerClient)() = nullptr;
    void (*deregisterClient)() = nullptr;
    bool (*hasMaster)() = nullptr;
    const double* (*tuningTable)() = nullptr;                     // 128 frequencies in Hz
    const double* (*channelTuningTable) (char channel) = nullptr; // the same for MIDI channel 0..15
    bool (*useChannelTuning) (char channel) = nullptr;
    bool (*shouldFilterNote) (char note, char channel) = nullptr; // bound, not called

    // The library at its install location, loaded once per process; all
    // entries null when it is absent.
    static const MtsEspFunctions& installed();
};

// One registration with the master: registers on construction, deregisters
// on destruction. The queries run on the audio thread and never block.
class MtsEspClient
{
public:
    explicit MtsEspClient (const MtsEspFunctions& functions = MtsEspFunctions::installed());
    ~MtsEspClient();

    // A master is connected (and the library gave its frequency table).
    bool hasMaster() const noexcept;

    // The master's pitch for a note (0..127) on a MIDI channel (0..15), in
    // semitones from 12-TET. Ask only after hasMaster().
    double retuningSemitones (int note, int channel) const noexcept;

private:
    const MtsEspFunctions& calls;
    const double* globalTable = nullptr;
    const double* channelTables[16] = {};

    MtsEspClient (const MtsEspClient&) = delete;
    MtsEspClient& operator= (const MtsEspClient&) = delete;
};
} // namespace vesk
