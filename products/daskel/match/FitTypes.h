#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

namespace daskel::match
{
constexpr int numBands = 40;
constexpr int numFitted = 19;
constexpr int numFitValues = 27;
using BandCurve = std::array<float, numBands>;

// Positions in a fit-values record: the 19 fitted parameters, then the fixed
// settings the fit reads but never changes.
enum FitIndex : int
{
    fEq1On,
    fEq1Gain,
    fEq2On,
    fEq2Gain,
    fEq4On,
    fEq4Gain,
    fAirOn,
    fAirAmt,
    fC1Amount,
    fC2Amount,
    fDeOn,
    fDeAmt,
    fRevOn,
    fRevMix,
    fRevDecay,
    fRevSpace,
    fTunePath,
    fTuneSpeed,
    fTuneHumanize,
    fEq1Type,
    fEq1Freq,
    fEq2Freq,
    fEq4Freq,
    fEq1Q,
    fEq2Q,
    fEq4Q,
    fAirFreq
};

// The parameter IDs of all 27 entries, in record order.
inline constexpr const char* kFitIds[numFitValues] = {
    "eq1On",        "eq1Gain", "eq2On",   "eq2Gain", "eq4On",   "eq4Gain",  "airOn",    "airAmt",   "c1Amount",
    "c2Amount",     "deOn",    "deAmt",   "revOn",   "revMix",  "revDecay", "revSpace", "tunePath", "tuneSpeed",
    "tuneHumanize", "eq1Type", "eq1Freq", "eq2Freq", "eq4Freq", "eq1Q",     "eq2Q",     "eq4Q",     "airFreq"
};

// The values the fit starts from, moves and produces (switches on above 0.5,
// gains in dB, tunePath and eq1Type as choice indices).
struct FitBase
{
    std::array<float, numFitValues> v{ 0.0f, 0.0f, 0.0f,   0.0f,   0.0f,    0.0f, 1.0f, 0.3f, 0.35f,
                                       0.3f, 1.0f, 0.4f,   1.0f,   0.15f,   1.6f, 1.0f, 1.0f, 0.5f,
                                       0.3f, 0.0f, 120.0f, 350.0f, 4000.0f, 0.9f, 0.9f, 0.9f, 12000.0f };

    float& operator[] (int i) noexcept { return v[(size_t)i]; }
    float operator[] (int i) const noexcept { return v[(size_t)i]; }
    static bool on (float x) noexcept { return x > 0.5f; }
};

// What one fit decided: the moves, scaled by the take and the target, and
// the five texts that explain them.
struct FitResult
{
    int origin = 0; // 1: a factory chain's own target, 0: a dropped reference
    bool takeUsable = false;
    float lowMove = 0.0f, bodyMove = 0.0f, presenceMove = 0.0f;
    bool eq1Blocked = false, eq2Blocked = false, eq4Blocked = false;
    float airMove = 0.0f; // airAmt units: 1 is 6 dB of shelf
    float toneDistance = 0.0f, predictedDistance = 0.0f;
    float c1Move = 0.0f, c2Move = 0.0f;
    bool deessMove = false;
    float deessTarget = 0.0f;
    bool tuneMove = false;
    int tunePath = 1;
    float tuneSpeed = 0.5f, tuneHumanize = 0.3f;
    juce::String tone, dynamics, sibilance, space, tune;
    float spaceConfidence = 0.0f;
};

// The filter settings of stages 1, 3 and 5: what the chain response renders
// and the CHAIN element stores.
struct ChainSnapshot
{
    bool hpOn = true;
    float hpFreq = 80.0f;
    std::array<bool, 5> eqOn{};
    std::array<float, 5> eqFreq{ 120.0f, 350.0f, 1200.0f, 4000.0f, 10000.0f };
    std::array<float, 5> eqGain{};
    std::array<float, 5> eqQ{ 0.9f, 0.9f, 0.9f, 0.9f, 0.9f };
    int eq1Type = 0, eq5Type = 0;
    bool airOn = true;
    float airAmt = 0.3f, airFreq = 12000.0f;

    // hpOn, hpFreq, eq1Type, eq5Type, airOn, airAmt, airFreq, then per band
    // its switch, frequency, gain and Q.
    std::array<float, 27> toNumbers() const;
};

// One candidate list of a move and each candidate's change of the response.
struct MoveTable
{
    std::vector<float> values;
    std::vector<BandCurve> curves;
};

// What the tone fit needs to predict the chain: its response in the 40
// bands, the vocal-focus filter's, the change since the heard take and the
// four candidate tables (low, body, presence, air).
struct ChainResponse
{
    double sampleRate = 48000.0;
    BandCurve chainCurve{}, focusCurve{};
    std::array<MoveTable, 4> tables;
    BandCurve heardDelta{};
    bool valid = false;

    void build (const FitBase& fitValues, double fs, const BandCurve& curve);
};
} // namespace daskel::match
