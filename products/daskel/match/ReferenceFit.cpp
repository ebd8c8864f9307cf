/*
 * Works out how far a chain's settings should move to bring a take closer to a target, then
 * applies a chosen share of those moves. computeFit weights everything by the take's confidence,
 * lets fitTone search the candidate tables for three EQ gains and the air amount, and derives the
 * compression, de-ess and tune moves from profile differences. The search ranks index combinations
 * with searchCost, which adds a move penalty to tonalDistance. Nothing changes a setting until
 * applyFit adds the stored moves to a base, so one FitResult can serve several match amounts
 * without a new search.
 */
#include "products/daskel/match/ReferenceFit.h"

#include <algorithm>
#include <cmath>

namespace daskel::match
{
namespace
{
using analysis::Profile;

// On a tie the lower index wins, because the comparison is strict. An empty table also gives 0,
// which is no valid index there, so the caller has to rule that out first.
int nearestCandidate (const MoveTable& table, float value)
{
    int best = 0;
    for (int j = 1; j < (int)table.values.size(); ++j)
        if (std::abs (table.values[(size_t)j] - value) < std::abs (table.values[(size_t)best] - value))
            best = j;
    return best;
}

// The tone moves: coordinate descent over the four candidate tables, scaled
// by the take and target, dropped when they narrow the distance by less than 0.05 dB.
void fitTone (FitResult& r, const Profile& target, const Profile& take, const FitBase& fit,
              const ChainResponse& response, const Profile* builtOn, const Profile* heard, float w, FitFacts& facts)
{
    BandCurve d{};
    for (int b = 0; b < numBands; ++b)
    {
        const auto i = (size_t)b;
        // A factory chain is judged by how the take differs from the voice it was built on.
        // Otherwise the curve is the predicted chain output minus the target, so a positive band
        // is too loud.
        if (r.origin == 1 && builtOn != nullptr)
            d[i] = take.tonalDb[i] - builtOn->tonalDb[i];
        else
        {
            float predicted = heard != nullptr ? heard->tonalDb[i] + response.heardDelta[i]
                                               : take.tonalDb[i] + response.chainCurve[i];
            if (target.source == 1)
                predicted += response.focusCurve[i];
            d[i] = predicted - target.tonalDb[i];
        }
    }

    // A band is moved only while its frequency lies in the region its candidates are meant for; at
    // 300 Hz, for instance, the first band is blocked. Air has no such limit.
    r.eq1Blocked = (int)fit[fEq1Type] != 0 || fit[fEq1Freq] < 60.0f || fit[fEq1Freq] > 250.0f;
    r.eq2Blocked = fit[fEq2Freq] < 250.0f || fit[fEq2Freq] > 900.0f;
    r.eq4Blocked = fit[fEq4Freq] < 900.0f || fit[fEq4Freq] > 5500.0f;
    const bool blocked[4] = { r.eq1Blocked, r.eq2Blocked, r.eq4Blocked, false };

    const double z = tonalDistance (d, response, { 0.0f, 0.0f, 0.0f, 0.0f });
    std::array<float, 4> moves{};
    if (response.valid)
    {
        // Each search starts from the candidate that means no move. A blocked band keeps this
        // index throughout, so its result stays 0 when the table holds a 0 entry.
        std::array<int, 4> index{};
        for (int k = 0; k < 4; ++k)
        {
            const auto& values = response.tables[(size_t)k].values;
            for (int j = 0; j < (int)values.size(); ++j)
                if (values[(size_t)j] == 0.0f)
                    index[(size_t)k] = j;
        }
        double best = searchCost (d, response, index);
        // Moves interact, so a change in one table can make another candidate better in the next.
        // The passes repeat until one brings no gain, eight at most.
        for (int pass = 0; pass < 8; ++pass)
        {
            bool improved = false;
            for (int k = 0; k < 4; ++k)
            {
                if (blocked[k])
                    continue;
                for (int j = 0; j < (int)response.tables[(size_t)k].values.size(); ++j)
                {
                    auto trial = index;
                    trial[(size_t)k] = j;
                    const double cost = searchCost (d, response, trial);
                    // The tiny margin keeps rounding noise from counting as an improvement and
                    // forcing further passes.
                    if (cost < best - 1.0e-9)
                    {
                        index = trial;
                        best = cost;
                        improved = true;
                    }
                }
            }
            if (!improved)
                break;
        }
        for (int k = 0; k < 4; ++k)
            if (!response.tables[(size_t)k].values.empty())
                moves[(size_t)k] = response.tables[(size_t)k].values[(size_t)index[(size_t)k]];
    }

    // Target confidence scales the moves between 0.6 and 1, take weight between 0 and 1. With a
    // target confidence of 0.45 and w at 0.5 this is (0.5 * 0.4 + 0.6) * 0.5 = 0.4, so a 3 dB move
    // becomes 1.2 dB.
    const float s = (juce::jlimit (0.0f, 1.0f, target.confidence / 0.9f) * 0.4f + 0.6f) * w;
    for (auto& m : moves)
        m *= s;
    // Measured after scaling, with each scaled move snapped to its nearest candidate, so the
    // prediction is as coarse as the tables.
    double p = tonalDistance (d, response, moves);
    facts.movesDropped = z - p < 0.05;
    if (facts.movesDropped)
        moves = {};
    // With no move left, the predicted distance has to equal the present one, or the result would
    // promise a change that never comes.
    if (std::all_of (moves.begin(), moves.end(), [] (float m) { return m == 0.0f; }))
        p = z;
    r.lowMove = moves[0];
    r.bodyMove = moves[1];
    r.presenceMove = moves[2];
    r.airMove = moves[3];
    r.toneDistance = (float)z;
    r.predictedDistance = (float)p;
}
} // namespace

double tonalDistance (const BandCurve& difference, const ChainResponse& response, const std::array<float, 4>& moves)
{
    std::array<double, 37> e{};
    for (int b = 2; b <= 38; ++b)
        e[(size_t)(b - 2)] = difference[(size_t)b];
    for (int k = 0; k < 4; ++k)
    {
        const auto& table = response.tables[(size_t)k];
        // The empty check also protects the lookup below, since nearestCandidate returns 0 even
        // for an empty list.
        if (moves[(size_t)k] == 0.0f || table.values.empty())
            continue;
        const auto& curve = table.curves[(size_t)nearestCandidate (table, moves[(size_t)k])];
        for (int b = 2; b <= 38; ++b)
            e[(size_t)(b - 2)] += curve[(size_t)b];
    }
    // Taking out the mean makes the distance blind to level: a difference of 3 dB in all 37 bands
    // counts as 0, and only the shape matters.
    double mean = 0.0;
    for (double x : e)
        mean += x;
    mean /= 37.0;
    double sum = 0.0;
    for (double x : e)
        sum += (x - mean) * (x - mean);
    return std::sqrt (sum / 37.0);
}

double searchCost (const BandCurve& difference, const ChainResponse& response, const std::array<int, 4>& indices)
{
    std::array<float, 4> moves{};
    for (int k = 0; k < 4; ++k)
    {
        const auto& values = response.tables[(size_t)k].values;
        if (!values.empty())
            moves[(size_t)k] = values[(size_t)juce::jlimit (0, (int)values.size() - 1, indices[(size_t)k])];
    }
    // The penalty settles near-ties in favour of smaller moves. Air is multiplied by 6 to turn its
    // amount into dB: 2 dB of low and 0.5 of air cost 0.02 * (2 + 3) = 0.1.
    return tonalDistance (difference, response, moves) +
           0.02 * (std::abs (moves[0]) + std::abs (moves[1]) + std::abs (moves[2]) + 6.0 * std::abs (moves[3]));
}

FitResult computeFit (const Profile& target, const Profile& take, int origin, const FitBase& fit,
                      const ChainResponse& response, const Profile* builtOn, const Profile* heard)
{
    FitResult r;
    r.origin = origin;
    FitFacts facts;
    facts.eq1Type = (int)fit[fEq1Type];
    // Full weight is reached at a confidence of 0.8; the 0.25 limit below therefore asks for at
    // least 0.2.
    const float w = take.confidence > 0.0f ? juce::jlimit (0.0f, 1.0f, take.confidence / 0.8f) : 0.0f;
    facts.weight = w;
    r.takeUsable = take.confidence > 0.0f && w >= 0.25f;

    const Profile* reference = origin == 1 ? builtOn : &target;
    // The subject is whatever matches the reference: the raw take against the built-on voice, or
    // the heard take, if there is one, against a dropped reference.
    const Profile* subject = origin == 1 ? (builtOn != nullptr ? &take : nullptr) : (heard != nullptr ? heard : &take);
    const bool pairPresent =
        reference != nullptr && subject != nullptr && reference->isPresent() && subject->isPresent();
    const bool fullMixTarget = origin == 0 && target.version >= 2 && target.source == 1;

    if (r.takeUsable)
    {
        fitTone (r, target, take, fit, response, builtOn, heard, w, facts);

        if (!fullMixTarget && pairPresent && reference->version >= 2 && subject->version >= 2)
        {
            // Positive when the reference is denser, which raises both compressors. A delta of 0.2
            // gives 0.14 and 0.1; a delta of 0.5 runs into the 0.2 cap on both.
            const float delta = juce::jlimit (-0.6f, 0.6f, reference->density - subject->density) * w;
            r.c1Move = juce::jlimit (-0.2f, 0.2f, 0.7f * delta);
            r.c2Move = juce::jlimit (-0.2f, 0.2f, 0.5f * delta);
            facts.densityCompared = true;
            facts.densityDelta = delta;
            facts.referenceSpread = reference->stVarianceLu;
            facts.subjectSpread = subject->stVarianceLu;
        }
        if (!fullMixTarget && pairPresent)
        {
            const float z = juce::jlimit (-6.0f, 6.0f, subject->sibilanceRatioDb - reference->sibilanceRatioDb) * w;
            facts.sibilanceCompared = true;
            facts.sibilanceDelta = z;
            // Only a subject more sibilant than the reference leads to a move; 3 dB of excess asks
            // for 0.08 * 3 + 0.4 = 0.64.
            if (z > 0.5f)
            {
                r.deessMove = true;
                r.deessTarget = juce::jlimit (0.15f, 0.9f, 0.08f * z + 0.4f);
            }
        }
    }

    // Tune depends on the target alone, so it is set even when the take is unusable. Profiles
    // below version 2 skip the note length and source conditions.
    if (origin == 0 && !(target.version >= 2 && (target.noteSeconds < 2.0f || target.source == 1)))
    {
        r.tuneMove = true;
        if (target.tuneStyle == 1)
        {
            r.tunePath = 1;
            r.tuneSpeed = 0.7f;
            r.tuneHumanize = 0.15f;
        }
        else if (target.tuneStyle == 2)
        {
            r.tunePath = 0;
            r.tuneSpeed = 1.0f;
            r.tuneHumanize = 0.0f;
        }
        else
        {
            r.tunePath = 1;
            r.tuneSpeed = 0.35f;
            r.tuneHumanize = 0.4f;
        }
    }
    r.spaceConfidence = target.spaceConfidence;
    writeFitTexts (r, target, facts);
    return r;
}

FitBase applyFit (const FitBase& base, float anchor, const FitResult& r, float matchAmount)
{
    FitBase out = base;
    // The base already contains the anchor's share, so only the difference is added. It can be
    // negative: from anchor 100 to match 50, k is -0.5 and half of each move is taken back.
    const float k = juce::jlimit (0.0f, 1.5f, matchAmount / 100.0f) - juce::jlimit (0.0f, 1.5f, anchor / 100.0f);
    if (k == 0.0f)
        return out;

    const auto band = [&] (bool blocked, float move, int on, int gain)
    {
        if (blocked || move == 0.0f)
            return;
        // A band that was off starts from 0 dB, not from its stored gain, because that gain was
        // not audible before the switch goes on.
        const float start = FitBase::on (base[on]) ? base[gain] : 0.0f;
        out[on] = 1.0f;
        out[gain] = juce::jlimit (-15.0f, 15.0f, start + k * move);
    };
    band (r.eq1Blocked, r.lowMove, fEq1On, fEq1Gain);
    band (r.eq2Blocked, r.bodyMove, fEq2On, fEq2Gain);
    band (r.eq4Blocked, r.presenceMove, fEq4On, fEq4Gain);

    if (r.airMove != 0.0f)
    {
        const bool wasOn = FitBase::on (base[fAirOn]);
        const float a = juce::jlimit (0.0f, 1.0f, k * r.airMove + (wasOn ? base[fAirAmt] : 0.0f));
        // An air stage that was off stays off when the amount comes out as 0, as with a negative
        // move.
        if (wasOn || a > 0.0f)
        {
            out[fAirOn] = 1.0f;
            out[fAirAmt] = a;
        }
    }
    if (r.c1Move != 0.0f)
        out[fC1Amount] = juce::jlimit (0.0f, 1.0f, base[fC1Amount] + k * r.c1Move);
    if (r.c2Move != 0.0f)
        out[fC2Amount] = juce::jlimit (0.0f, 1.0f, base[fC2Amount] + k * r.c2Move);

    if (r.deessMove)
    {
        const bool wasOn = FitBase::on (base[fDeOn]);
        const float m = wasOn ? base[fDeAmt] : 0.0f;
        // The de-esser heads for the larger of its present amount and the target, so a positive k
        // never lowers it. From 0.4 toward 0.64 at k 0.5 it lands on 0.52.
        const float a = juce::jlimit (0.0f, 1.0f, (std::max (m, r.deessTarget) - m) * k + m);
        if (wasOn || a > 0.0f)
        {
            out[fDeOn] = 1.0f;
            out[fDeAmt] = a;
        }
    }

    if (r.tuneMove)
    {
        out[fTuneSpeed] = juce::jlimit (0.0f, 1.0f, base[fTuneSpeed] + (r.tuneSpeed - base[fTuneSpeed]) * k);
        out[fTuneHumanize] =
            juce::jlimit (0.0f, 1.0f, base[fTuneHumanize] + (r.tuneHumanize - base[fTuneHumanize]) * k);
        // The path is a choice and cannot be blended, so it switches once at least half of the
        // move is applied.
        if (k >= 0.5f)
            out[fTunePath] = (float)r.tunePath;
    }
    return out;
}
} // namespace daskel::match
