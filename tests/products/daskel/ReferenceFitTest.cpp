/*
 * Checks how a target voice profile and a take become EQ, compression, de-ess and tune moves, and
 * how those moves scale chain settings. A ChainResponse is built first from the fit values and
 * holds, for each candidate move, the change it makes to the band curve. computeFit reads those
 * tables together with the two profiles and returns moves plus explanation texts, and applyFit
 * then blends the moves into a base set of values. The profiles are synthetic, with flat tonal
 * curves raised by known amounts, so the expected numbers can be worked out by hand.
 */
#include "products/daskel/match/ReferenceFit.h"
#include "products/daskel/match/ChainResponse.h"
#include "tests/products/daskel/DaskelProcessorHelpers.h"

#include <gtest/gtest.h>

using namespace daskel::match;
using daskel::analysis::Profile;

namespace
{
// Builds a profile with the same level in every band, so a tonal difference exists just where a
// test adds one. The tests use source 0 for a clean reference, 1 for a full mix and 2 for a take.
// Five seconds of notes is enough for the tuning to be read, while the 1.0 set in ExplanationTexts
// is too few.
Profile profileWith (float confidence, int source = 0, float level = 20.0f)
{
    Profile p;
    p.confidence = confidence;
    p.source = source;
    p.tonalDb.fill (level);
    p.noteSeconds = 5.0f;
    return p;
}

// A take's curve raised by a low shelf of this gain at 250 Hz, where EQ 1
// sits in these tests (at 120 Hz a shelf barely reaches the bands the fit scores).
void addLowShelf (Profile& p, float gainDb)
{
    // Type, frequency, Q and sample rate have to match the low shelf in the response tables,
    // otherwise no low move could cancel this bump and the expected move of about minus the gain
    // would not hold.
    const auto shelf = cascadeBandResponse ({ eqSection (1, 250.0, gainDb, 0.9f, 48000.0) }, 48000.0);
    for (int b = 0; b < numBands; ++b)
        p.tonalDb[(size_t)b] += shelf[(size_t)b];
}

// Fit values with EQ 1 at 250 Hz.
FitBase highLow()
{
    // Tests that pass a default FitBase instead get EQ 1 at 120 Hz.
    FitBase fit;
    fit[fEq1Freq] = 250.0f;
    return fit;
}

// A response built on a flat chain at 48 kHz.
ChainResponse flatResponse (const FitBase& fit = highLow())
{
    ChainResponse r;
    r.build (fit, 48000.0, BandCurve{});
    return r;
}
} // namespace

// Checks the four candidate tables, one per EQ move. Entry i of values is the size of a move, and
// entry i of curves is the change in dB per band that this move causes.
TEST (DaskelChainResponse, CandidateTables)
{
    FitBase fit;
    const auto r = flatResponse (fit);
    ASSERT_TRUE (r.valid);
    // Index 20 is checked as +1 further down and the first value is −4, which makes the step 0.25
    // dB; 33 evenly spaced entries then run from −4 to +4.
    EXPECT_EQ (r.tables[0].values.size(), 33u);
    EXPECT_EQ (r.tables[1].values.size(), 25u);
    EXPECT_EQ (r.tables[2].values.size(), 33u);
    EXPECT_FLOAT_EQ (r.tables[0].values.front(), -4.0f);
    EXPECT_FLOAT_EQ (r.tables[1].values.back(), 3.0f);

    // Air on at 0.3: −0.3 .. 0.7 and a 0 put in front.
    const auto& air = r.tables[3];
    // The range is what the amount can still move within 0 .. 1: from 0.3 it may fall by 0.3 or
    // rise by 0.7. That is 41 grid values plus the inserted 0, hence 42. The leading entry must be
    // exactly 0 with an exactly flat curve, so that leaving air alone changes nothing in the
    // prediction.
    ASSERT_EQ (air.values.size(), 42u);
    EXPECT_EQ (air.values[0], 0.0f);
    EXPECT_NEAR (air.values[1], -0.3f, 1.0e-6f);
    EXPECT_NEAR (air.values.back(), 0.7f, 1.0e-4f);
    for (float v : air.curves[0])
        EXPECT_EQ (v, 0.0f);

    // Air off: 0 .. 1, nothing inserted.
    fit[fAirOn] = 0.0f;
    const auto off = flatResponse (fit);
    // With air off the grid itself starts at exactly 0, so the size stays 41. The 0.3 amount no
    // longer shifts the range.
    ASSERT_EQ (off.tables[3].values.size(), 41u);
    EXPECT_EQ (off.tables[3].values[0], 0.0f);
    EXPECT_NEAR (off.tables[3].values.back(), 1.0f, 1.0e-4f);

    // Candidates start from the band's own gain: with EQ 1 at 2 dB, +1 is the 2 → 3 dB change.
    fit[fEq1On] = 1.0f;
    // The gain counts because EQ 1 is switched on in the line above; the expected curves use 120
    // Hz, the default frequency that this fit keeps.
    fit[fEq1Gain] = 2.0f;
    const auto moved = flatResponse (fit);
    const auto shelf = [] (float gain)
    { return cascadeBandResponse ({ eqSection (1, 120.0, gain, 0.9f, 48000.0) }, 48000.0); };
    const auto two = shelf (2.0f), three = shelf (3.0f), one = shelf (1.0f);
    const auto& plusOne = moved.tables[0].curves[20]; // −4 + 20 × 0.25 = +1
    EXPECT_FLOAT_EQ (moved.tables[0].values[20], 1.0f);
    for (int b = 0; b < numBands; ++b)
        EXPECT_NEAR (plusOne[(size_t)b], three[(size_t)b] - two[(size_t)b], 1.0e-4f) << b;
    float apart = 0.0f; // a shelf's shape changes with its gain: 0 → 1 dB is another curve
    for (int b = 0; b < numBands; ++b)
        apart = std::max (apart, std::abs (plusOne[(size_t)b] - one[(size_t)b]));
    // Proves that the loop above can tell the two cases apart: some band differs by more than
    // 0.005 dB, fifty times the 1e-4 tolerance, so a table built from 0 dB would fail there.
    EXPECT_GT (apart, 0.005f);

    // The vocal-focus curve: the low band cut, the middle flat.
    EXPECT_LT (r.focusCurve[0], r.focusCurve[10] - 3.0f);
    EXPECT_GT (r.focusCurve[10], -0.5f);
}

// Pins the edges of the scored range and checks that both ways of measuring a response, from
// filter sections and from an impulse, read 0 dB for something that changes nothing.
TEST (DaskelChainResponse, BandLayoutAndFlatResponse)
{
    EXPECT_EQ (bandOfFrequency (59.9), -1);
    EXPECT_EQ (bandOfFrequency (60.0), 0);
    // Both ends of 60 .. 16000 Hz are inside. The upper edge belongs to the last band, 39, and
    // must not open a band 40, which would index past the curve.
    EXPECT_EQ (bandOfFrequency (16000.0), 39);
    EXPECT_EQ (bandOfFrequency (16000.1), -1);
    // A lone first coefficient of 1 with the rest 0 passes the signal unchanged.
    const auto flat = cascadeBandResponse ({ Section{ 1.0, 0.0, 0.0, 0.0, 0.0 } }, 44100.0);
    for (float v : flat)
        EXPECT_NEAR (v, 0.0f, 1.0e-5f);
    // No length is passed along with the pointer, so the buffer must hold as many samples as
    // impulseBandResponse reads.
    std::vector<float> impulse (16384, 0.0f);
    impulse[0] = 1.0f;
    for (float v : impulseBandResponse (impulse.data(), 48000.0))
        EXPECT_NEAR (v, 0.0f, 1.0e-5f);
    // At 8 kHz the top bands hold no bins and read 0.
    const auto low = cascadeBandResponse ({ airShelf (1.0f, 12000.0f, 8000.0) }, 8000.0);
    // The spectrum ends at 4 kHz here, far below band 39. An exact 0 shows that a band without
    // bins gets a defined value and not the result of dividing by a zero count.
    EXPECT_EQ (low[39], 0.0f);
    // The shelf is asked for at 12 kHz, above the 4 kHz limit of this rate, and must still lift a
    // band that does hold bins.
    EXPECT_GT (low[23], 3.0f);
}

// A common level offset costs nothing; a difference the moves cannot narrow
// by 0.05 dB leaves every move at 0.
TEST (DaskelReferenceFit, ToneSearchEdges)
{
    const auto response = flatResponse();
    auto target = profileWith (0.85f);
    // The curve is 6 dB above the target in every band, a pure level offset.
    auto take = profileWith (0.8f, 2, 26.0f);
    auto fit = computeFit (target, take, 0, highLow(), response, nullptr, nullptr);
    EXPECT_TRUE (fit.takeUsable);
    EXPECT_NEAR (fit.toneDistance, 0.0f, 1.0e-5f);
    EXPECT_EQ (fit.lowMove, 0.0f);
    EXPECT_EQ (fit.bodyMove, 0.0f);
    EXPECT_EQ (fit.presenceMove, 0.0f);
    EXPECT_EQ (fit.airMove, 0.0f);

    // A low end 3 dB hot: the low shelf comes down unless EQ 1 is a bell.
    addLowShelf (take, 3.0f);
    fit = computeFit (target, take, 0, highLow(), response, nullptr, nullptr);
    // The take's confidence of 0.8 counts as full weight, so only the reference scales the move:
    // 0.85 / 0.9 × 0.4 + 0.6 ≈ 0.978, giving about −2.93 dB against the 3 dB bump. The 0.3
    // tolerance leaves room for the step of the search.
    EXPECT_NEAR (fit.lowMove, -3.0f * (0.85f / 0.9f * 0.4f + 0.6f), 0.3f);
    EXPECT_LT (fit.predictedDistance, fit.toneDistance);
    auto bell = highLow();
    bell[fEq1Type] = 1.0f;
    // The response is still the one built for a shelf; the block comes from the EQ 1 type in the
    // fit values passed here.
    fit = computeFit (target, take, 0, bell, response, nullptr, nullptr);
    EXPECT_TRUE (fit.eq1Blocked);
    EXPECT_EQ (fit.lowMove, 0.0f);
    EXPECT_TRUE (fit.tone.endsWith (" EQ 1 is set to Bell: the low move is skipped."));

    // A weak take scales the best move below half a step: dropped.
    auto slight = profileWith (0.2f, 2, 20.0f);
    // Confidence 0.2 is a weight of 0.2 / 0.8 = 0.25, just enough to be usable. A cut of about 0.3
    // dB would shrink to roughly 0.07 dB.
    for (int b = 0; b < 6; ++b)
        slight.tonalDb[(size_t)b] += 0.3f;
    fit = computeFit (target, slight, 0, highLow(), response, nullptr, nullptr);
    EXPECT_TRUE (fit.takeUsable);
    EXPECT_EQ (fit.lowMove + fit.bodyMove + fit.presenceMove + fit.airMove, 0.0f);
    // The prediction has to describe the moves that are kept, so once they are dropped it equals
    // the starting distance exactly.
    EXPECT_EQ (fit.predictedDistance, fit.toneDistance);
    EXPECT_TRUE (fit.tone.startsWith ("Tone already sits close to the reference: EQ left as set (tonal distance "));

    // A take below a quarter of full weight moves no tone, compression or de-ess.
    auto weak = profileWith (0.19f, 2, 26.0f);
    // Confidence 0.19 is a weight of 0.2375, just under the quarter. The density gap of 0.6 set
    // below would raise compression for a usable take, so a zero move shows that the weight
    // decides.
    weak.sibilanceRatioDb = 5.0f;
    weak.density = 0.0f;
    target.density = 0.6f;
    fit = computeFit (target, weak, 0, highLow(), response, nullptr, nullptr);
    EXPECT_FALSE (fit.takeUsable);
    EXPECT_EQ (fit.c1Move, 0.0f);
    EXPECT_FALSE (fit.deessMove);
    EXPECT_EQ (fit.tone,
               "Not enough captured voice to adapt tonally: style moves only. Capture a longer take to fit the tone.");
}

TEST (DaskelReferenceFit, DynamicsDeEssAndTune)
{
    const auto response = flatResponse();
    // Confidences of 0.9 here and 0.8 for the take both count in full, so the expected moves below
    // are not scaled down.
    auto target = profileWith (0.9f);
    target.density = 0.5f;
    target.sibilanceRatioDb = -30.0f;
    target.tuneStyle = 2;
    auto take = profileWith (0.8f, 2);
    take.density = 0.2f;
    take.sibilanceRatioDb = -25.0f;
    const auto fit = computeFit (target, take, 0, highLow(), response, nullptr, nullptr);
    EXPECT_NEAR (fit.c1Move, 0.2f, 1.0e-6f); // 0.7 × 0.3, capped at 0.2
    EXPECT_NEAR (fit.c2Move, 0.15f, 1.0e-6f);
    EXPECT_TRUE (fit.deessMove);
    // The 5 is the take's sibilance ratio minus the target's, −25 − (−30).
    EXPECT_NEAR (fit.deessTarget, 0.8f, 1.0e-6f); // 0.08 × 5 + 0.4
    EXPECT_TRUE (fit.tuneMove);
    // Path 0 is a real choice, so tuneMove has to tell whether tuning changes at all.
    EXPECT_EQ (fit.tunePath, 0);
    EXPECT_EQ (fit.tuneSpeed, 1.0f);
    EXPECT_EQ (fit.tuneHumanize, 0.0f);

    // Hard-tuned targets still set the path without any take; origin 1 never tunes.
    const auto noTake = computeFit (target, Profile{}, 0, highLow(), response, nullptr, nullptr);
    EXPECT_TRUE (noTake.tuneMove);
    EXPECT_EQ (noTake.c1Move, 0.0f);
    EXPECT_FALSE (computeFit (target, take, 1, highLow(), response, nullptr, nullptr).tuneMove);

    // A full-mix reference: no dynamics or de-ess move, no tune.
    auto mix = target;
    // Everything else stays equal to the target that just moved compression, de-ess and tune, so
    // the source alone switches them off.
    mix.source = 1;
    const auto mixFit = computeFit (mix, take, 0, highLow(), response, nullptr, nullptr);
    EXPECT_EQ (mixFit.c1Move, 0.0f);
    EXPECT_FALSE (mixFit.deessMove);
    EXPECT_FALSE (mixFit.tuneMove);
}

// The base holds the values that belong to the anchor amount. Moves are added in proportion to the
// distance from it: k = (amount − anchor) / 100, with the amount held to 0 .. 150 and the anchor
// to at least 0.
TEST (DaskelReferenceFit, ApplyFitScalesFromTheAnchor)
{
    FitBase base;
    base[fEq2On] = 1.0f;
    base[fEq2Gain] = 1.0f;
    base[fDeOn] = 1.0f;
    base[fDeAmt] = 0.5f;
    FitResult r;
    r.lowMove = -2.0f;
    r.bodyMove = 1.0f;
    r.airMove = 0.1f;
    r.c1Move = 0.1f;
    r.deessMove = true;
    r.deessTarget = 0.3f; // below the base amount: de-ess stays
    r.tuneMove = true;
    r.tunePath = 0;
    r.tuneSpeed = 1.0f;
    r.tuneHumanize = 0.0f;

    struct Case
    {
        float amount, anchor;
        float eq1On, eq1Gain, eq2Gain, airAmt, c1, tunePath, tuneSpeed;
    };
    // For k = 0.4, EQ 1 gets 0.4 × −2 = −0.8 dB, EQ 2 gets 1 + 0.4 × 1 = 1.4 dB, and tune speed
    // goes from 0.5 towards 1 to reach 0.7. At k = 1.5 the speed would be 1.25 and stops at 1. The
    // path cannot be blended, so it switches at k = 0.5. The rows also rely on the FitBase
    // defaults: EQ 1 off, air 0.3, C1 0.35, path 1 and speed 0.5.
    const Case cases[] = {
        { 70.0f, 70.0f, 0.0f, 0.0f, 1.0f, 0.3f, 0.35f, 1.0f, 0.5f },    // k = 0: the base
        { 150.0f, 0.0f, 1.0f, -3.0f, 2.5f, 0.45f, 0.5f, 0.0f, 1.0f },   // k = 1.5
        { 0.0f, 100.0f, 1.0f, 2.0f, 0.0f, 0.2f, 0.25f, 1.0f, 0.0f },    // k = −1, path kept
        { 40.0f, 0.0f, 1.0f, -0.8f, 1.4f, 0.34f, 0.39f, 1.0f, 0.7f },   // k = 0.4: path kept
        { 50.0f, 0.0f, 1.0f, -1.0f, 1.5f, 0.35f, 0.4f, 0.0f, 0.75f },   // k = 0.5: path taken
        { 200.0f, -20.0f, 1.0f, -3.0f, 2.5f, 0.45f, 0.5f, 0.0f, 1.0f }, // clamped to 150 and 0
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.amount) + " from " + juce::String (c.anchor));
        const auto out = applyFit (base, c.anchor, r, c.amount);
        EXPECT_EQ (out[fEq1On], c.eq1On);
        EXPECT_NEAR (out[fEq1Gain], c.eq1Gain, 1.0e-5f);
        EXPECT_NEAR (out[fEq2Gain], c.eq2Gain, 1.0e-5f);
        EXPECT_NEAR (out[fAirAmt], c.airAmt, 1.0e-5f);
        EXPECT_NEAR (out[fC1Amount], c.c1, 1.0e-5f);
        EXPECT_EQ (out[fTunePath], c.tunePath);
        EXPECT_NEAR (out[fTuneSpeed], c.tuneSpeed, 1.0e-5f);
        // The de-ess target of 0.3 must not pull the amount below the base in any row, whatever
        // the sign of k.
        EXPECT_EQ (out[fDeAmt], 0.5f);
        // The fit has no reverb move, so the mix passes through untouched.
        EXPECT_EQ (out[fRevMix], base[fRevMix]);
    }
}

// The five texts, word for word.
TEST (DaskelReferenceFit, ExplanationTexts)
{
    const auto response = flatResponse();
    auto dry = profileWith (0.9f);
    dry.tuneStyle = 2;
    dry.stVarianceLu = 2.345f;
    dry.spaceConfidence = 0.5f;
    // Shown as 37 percent: the fraction is cut off, not rounded up to 38.
    dry.wetRatio = 0.379f;
    dry.decayEstimateS = 5.0f;
    auto take = profileWith (0.4f, 2); // weight 0.5
    take.stVarianceLu = 3.0f;
    // Equal densities make the text say the two are about as dense although the printed spreads,
    // 2.3 and 3.0 LU, differ. Density decides and the spread is just quoted.
    dry.density = take.density = 0.3f;
    dry.sibilanceRatioDb = take.sibilanceRatioDb = -30.0f;

    auto older = dry;
    older.version = 1;
    // Tuning is still read for this version although no note time is recorded; the sparse profile
    // below, with 1 second, is refused.
    older.noteSeconds = 0.0f;
    older.tuneStyle = 1;
    auto mix = dry;
    mix.source = 1;
    auto natural = dry;
    natural.tuneStyle = 0;
    auto sparse = dry;
    sparse.noteSeconds = 1.0f;
    sparse.spaceConfidence = 0.1f;

    struct Case
    {
        const char* name;
        FitResult fit;
        const char *tone, *dynamics, *sibilance, *space, *tune;
    };
    // The fits are computed while this table is built, so the profiles above must have their final
    // values before it. The third argument is 0 for a reference and 1 for a target that is an
    // authored chain, which keeps its own settings.
    const Case cases[] = {
        { "dry reference, no take", computeFit (dry, Profile{}, 0, highLow(), response, nullptr, nullptr),
          "No take measured: tone left as set. Press LEARN while your take plays to match the reference's tone.",
          "No take measured: compression left as set (reference spread 2.3 LU).",
          "No take measured: de-ess left as set.",
          "Reference reads about 4.0 s of space at a 37 percent wet feel, but that reading is not reliable on real "
          "vocals yet: space left as set. Set the reverb by ear.",
          "Reference is hard-tuned: Classic path, full speed." },
        { "dry reference, half-weight take", computeFit (dry, take, 0, highLow(), response, nullptr, nullptr),
          "Tone already sits close to the reference: EQ left as set (tonal distance 0.0 dB). Short or sparse take: "
          "every move kept gentle.",
          "Reference sits about as dense as the take: compression left alone (spread 2.3 against 3.0 LU).",
          "Sibilance already sits at or under the reference: de-ess untouched.",
          "Reference reads about 4.0 s of space at a 37 percent wet feel, but that reading is not reliable on real "
          "vocals yet: space left as set. Set the reverb by ear.",
          "Reference is hard-tuned: Classic path, full speed." },
        { "older reference", computeFit (older, take, 0, highLow(), response, nullptr, nullptr),
          "Tone already sits close to the reference: EQ left as set (tonal distance 0.0 dB). Short or sparse take: "
          "every move kept gentle.",
          "Reference measured by an older version: re-drop it to compare dynamics.",
          "Sibilance already sits at or under the reference: de-ess untouched.",
          "Reference measured by an older version: space left alone (re-drop it to read the space).",
          "Reference is tightly tuned: Natural path, quick retune." },
        { "full mix", computeFit (mix, take, 0, highLow(), response, nullptr, nullptr), nullptr,
          "A full mix's loudness spread belongs to the whole song, beat included: compression left as set. Drop an "
          "acapella to match the dynamics.",
          "A full mix's esses share the top with the cymbals: de-ess left as set. Drop an acapella to match the "
          "sibilance.",
          "A full mix keeps playing between the vocal lines, so its space cannot be read: space left alone. Drop an "
          "acapella to match the space.",
          "A full mix carries instruments that are always in tune, so its vocal tuning cannot be read: tune left as "
          "set. Drop an acapella to match the tuning." },
        { "few notes", computeFit (sparse, Profile{}, 0, highLow(), response, nullptr, nullptr),
          "No take measured: tone left as set. Press LEARN while your take plays to match the reference's tone.",
          "No take measured: compression left as set (reference spread 2.3 LU).",
          "No take measured: de-ess left as set.",
          "Not enough exposed tails to estimate the reference space: space left alone.",
          "Too few sung notes in the reference to read its tuning: tune left as set." },
        { "natural reference, no take", computeFit (natural, Profile{}, 0, highLow(), response, nullptr, nullptr),
          "No take measured: tone left as set. Press LEARN while your take plays to match the reference's tone.",
          "No take measured: compression left as set (reference spread 2.3 LU).",
          "No take measured: de-ess left as set.",
          "Reference reads about 4.0 s of space at a 37 percent wet feel, but that reading is not reliable on real "
          "vocals yet: space left as set. Set the reverb by ear.",
          "Reference keeps natural pitch movement: gentle correction only." },
        { "chain target, no take", computeFit (dry, Profile{}, 1, highLow(), response, nullptr, nullptr),
          "Chain as authored. No take measured: press LEARN while your take plays to adapt it to the voice.",
          "Compression as authored.", "De-ess as authored.", "Space as authored.", "Tune as authored." },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        if (c.tone != nullptr) // a full mix's tone depends on the focus filter's curve
        {
            EXPECT_EQ (c.fit.tone, c.tone);
        }
        EXPECT_EQ (c.fit.dynamics, c.dynamics);
        EXPECT_EQ (c.fit.sibilance, c.sibilance);
        EXPECT_EQ (c.fit.space, c.space);
        EXPECT_EQ (c.fit.tune, c.tune);
    }

    // Moves listed with their formats; a louder low end, a denser and more sibilant reference.
    auto hot = profileWith (0.8f, 2);
    addLowShelf (hot, 3.0f);
    hot.density = 0.1f;
    hot.sibilanceRatioDb = -26.0f;
    // Printed with one decimal, so 2.96 reads as 3.0 in the text below.
    hot.stVarianceLu = 2.96f;
    const auto moved = computeFit (dry, hot, 0, highLow(), response, nullptr, nullptr);
    // Only the fixed wording is compared, since the numbers inside depend on the search; the sign
    // after "low shelf" confirms a cut.
    EXPECT_TRUE (moved.tone.startsWith ("Fit to the take: low shelf -")) << moved.tone;
    EXPECT_TRUE (moved.tone.contains (" Predicted tonal distance ")) << moved.tone;
    EXPECT_EQ (moved.dynamics, "Reference sits denser than the take: compression raised (spread 2.3 against 3.0 LU).");
    EXPECT_EQ (moved.sibilance, "The take is 4.0 dB more sibilant than the reference: de-ess raised.");

    // Gains always show their sign, and a product that is not exactly 0.3 in float still prints as
    // one decimal.
    EXPECT_EQ (formatDbMove (0.05f * 6.0f), "+0.3 dB");
    EXPECT_EQ (formatDbMove (-0.8f), "-0.8 dB");
    // A small negative value rounds to zero but keeps its minus sign.
    EXPECT_EQ (formatTenth (-0.04), "-0.0");
    EXPECT_EQ (formatTenth (2.0), "2.0");
    // 1.25 is exact in binary, a true tie, and it rounds up; formatting that rounds ties to even
    // would give 1.2.
    EXPECT_EQ (formatTenth (1.25), "1.3");
}
