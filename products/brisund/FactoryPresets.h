/*
 * Stores each program as a constexpr list of parameter and value pairs, gathered in one table that
 * is indexed by the host's program number. A table row owns nothing: it points at a static list
 * and carries its length. The processor resets the parameters, then walks the row's list in order
 * with link-all held off, so a value listed for one band stays on that band.
 */
#pragma once

#include "products/brisund/BrisundParameters.h"

#include <cstddef>

// The factory presets, host programs 0 to 5 in order. A program first returns
// every parameter to its default, then sets the values listed, so a preset
// names only what differs. Values are in the parameters' units; switches 0/1,
// choices by index (detector 0 = RMS).
namespace brisund
{
struct FactoryValue
{
    // A plain or an in-a-row parameter: bandParam and crossoverParam compute the position, so
    // bands and crossovers count from 0 here.
    Param param;
    float value;
};

struct FactoryPreset
{
    const char* name;
    // Null for a preset without values, which is valid because numValues is then 0 and the apply
    // loop does not run.
    const FactoryValue* values;
    int numValues;
};

namespace presets
{
using B = BandMember;

// Bands 0 to 3 are switched off; bands 4 and 5 get attacks of 0.5 and 0.3 ms. The last two
// crossovers move from 3500 and 10000 Hz to 5000 and 9000 Hz.
constexpr FactoryValue kVocalDeEss[] = {
    { bandParam (0, B::on), 0 },        { bandParam (1, B::on), 0 },         { bandParam (2, B::on), 0 },
    { bandParam (3, B::on), 0 },        { bandParam (4, B::thresh), -30 },   { bandParam (4, B::ratio), 6 },
    { bandParam (4, B::attack), 0.5f }, { bandParam (4, B::release), 60 },   { bandParam (4, B::detHpfHz), 200 },
    { bandParam (5, B::thresh), -28 },  { bandParam (5, B::ratio), 8 },      { bandParam (5, B::attack), 0.3f },
    { bandParam (5, B::release), 50 },  { bandParam (5, B::detHpfHz), 200 }, { crossoverParam (3), 5000 },
    { crossoverParam (4), 9000 },
};

// Band 1 lists no attack, so it keeps the default 10 ms while band 0 gets 15 ms.
constexpr FactoryValue kBassTightener[] = {
    { crossoverParam (0), 100 },       { crossoverParam (1), 300 },        { bandParam (0, B::thresh), -26 },
    { bandParam (0, B::ratio), 5 },    { bandParam (0, B::attack), 15 },   { bandParam (0, B::release), 180 },
    { bandParam (0, B::makeup), 2 },   { bandParam (0, B::detHpfHz), 30 }, { bandParam (1, B::thresh), -22 },
    { bandParam (1, B::ratio), 3.5f }, { bandParam (1, B::release), 150 },
};

// Each group for all six bands before the next.
constexpr FactoryValue kMasteringGentle[] = {
    { bandParam (0, B::thresh), -22 },  { bandParam (1, B::thresh), -22 },  { bandParam (2, B::thresh), -22 },
    { bandParam (3, B::thresh), -22 },  { bandParam (4, B::thresh), -22 },  { bandParam (5, B::thresh), -22 },
    { bandParam (0, B::ratio), 2 },     { bandParam (1, B::ratio), 2 },     { bandParam (2, B::ratio), 2 },
    { bandParam (3, B::ratio), 2 },     { bandParam (4, B::ratio), 2 },     { bandParam (5, B::ratio), 2 },
    { bandParam (0, B::knee), 8 },      { bandParam (1, B::knee), 8 },      { bandParam (2, B::knee), 8 },
    { bandParam (3, B::knee), 8 },      { bandParam (4, B::knee), 8 },      { bandParam (5, B::knee), 8 },
    { bandParam (0, B::attack), 30 },   { bandParam (1, B::attack), 30 },   { bandParam (2, B::attack), 30 },
    { bandParam (3, B::attack), 30 },   { bandParam (4, B::attack), 30 },   { bandParam (5, B::attack), 30 },
    { bandParam (0, B::release), 250 }, { bandParam (1, B::release), 250 }, { bandParam (2, B::release), 250 },
    { bandParam (3, B::release), 250 }, { bandParam (4, B::release), 250 }, { bandParam (5, B::release), 250 },
    { bandParam (0, B::detector), 0 },  { bandParam (1, B::detector), 0 },  { bandParam (2, B::detector), 0 },
    { bandParam (3, B::detector), 0 },  { bandParam (4, B::detector), 0 },  { bandParam (5, B::detector), 0 },
};

// No crossover is listed, so bands 3 and 4 work between the default frequencies.
constexpr FactoryValue kPresenceControl[] = {
    { bandParam (3, B::thresh), -26 },  { bandParam (3, B::ratio), 3 },     { bandParam (3, B::attack), 5 },
    { bandParam (3, B::release), 120 }, { bandParam (4, B::thresh), -24 },  { bandParam (4, B::ratio), 3 },
    { bandParam (4, B::attack), 5 },    { bandParam (4, B::release), 120 },
};

constexpr FactoryValue kPumpyMulti[] = {
    { bandParam (0, B::thresh), -28 }, { bandParam (0, B::ratio), 8 },     { bandParam (0, B::attack), 8 },
    { bandParam (0, B::release), 90 }, { bandParam (0, B::makeup), 3 },    { bandParam (1, B::thresh), -24 },
    { bandParam (1, B::ratio), 6 },    { bandParam (1, B::release), 110 }, { Param::outputDrive, 0.25f },
};

// Takes the list by reference so that N is deduced and the count follows the list:
// kPresenceControl gives 8. Passing a pointer would lose the length.
template <size_t N> constexpr FactoryPreset preset (const char* name, const FactoryValue (&values)[N])
{
    return { name, values, (int)N };
}
} // namespace presets

// Change this together with the rows below: an extra row fails to compile, but a missing one would
// compile as a zeroed row with a null name.
constexpr int numFactoryPresets = 6;

inline constexpr FactoryPreset kFactoryPresets[numFactoryPresets] = {
    { "Default", nullptr, 0 },
    presets::preset ("Vocal De-Ess", presets::kVocalDeEss),
    presets::preset ("Bass Tightener", presets::kBassTightener),
    presets::preset ("Mastering Gentle", presets::kMasteringGentle),
    presets::preset ("Presence Control", presets::kPresenceControl),
    presets::preset ("Pumpy Multi", presets::kPumpyMulti),
};
} // namespace brisund
