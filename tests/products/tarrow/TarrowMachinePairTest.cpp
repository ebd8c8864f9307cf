// Two channels' machines run side by side (in lanes where they can) give each
// channel's per-sample machine bits exactly, noise and whine included.

#include "products/tarrow/dsp/EngineSettings.h"
#include "products/tarrow/dsp/MachineStage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace machinepair
{
// A left and a right machine with fixed seeds. Two objects built from the same arguments start in
// the same state and draw the same noise, which lets one run in blocks and its twin sample by
// sample. prepare comes before configure here, as in the tests below.
struct Channels
{
    skerrow::MachineStage left, right;

    Channels (int character, float age, double rate)
    {
        left.prepare (rate, 2175735105u | 1u);
        right.prepare (rate, 4123u);
        // Unequal echo periods: each lane has coefficients of its own.
        left.configure (character, age, 0.3, true, 0.5f);
        right.configure (character, age, 0.35, true, 1.1f);
    }
};

// Noise swelling past full scale (the clamps and the saturation's far branch), then silence (the zero branch).
float inputAt (std::mt19937& random, int i)
{
    // A number is drawn in the silent part too, so how far the generator moves does not depend on
    // the level.
    std::uniform_real_distribution<float> uniform (-1.0f, 1.0f);
    // The level climbs from 0 to 2.998 over 1500 samples, reaching about 1 at sample 500, and does
    // so twice before the silence from 3000 on. There a negative draw times 0 gives -0.0, so the
    // silence holds zeros of both signs.
    const float level = i < 3000 ? 0.002f * (float)(i % 1500) : 0.0f;
    return uniform (random) * level;
}
} // namespace machinepair

// Runs one pair through processPair in calls of changing size, then its twin through process one
// sample at a time on the same input, and compares the bits. State must therefore carry over from
// call to call exactly as it does from sample to sample.
TEST (TarrowMachinePair, GivesEachChannelsPerSampleBits)
{
    using skerrow::Character;
    for (const double rate : { 44100.0, 96000.0 })
        for (const int character : { Character::studio, Character::tape, Character::bucket, Character::ghost })
            for (const float age : { 0.3f, 1.0f })
            {
                machinepair::Channels pair (character, age, rate), single (character, age, rate);
                std::mt19937 random (3);
                const int total = 4000;
                std::vector<float> uL ((size_t)total), uR ((size_t)total), yL ((size_t)total), yR ((size_t)total);
                for (int i = 0; i < total; ++i)
                {
                    uL[(size_t)i] = machinepair::inputAt (random, i);
                    // Drawn after the left sample from the same generator, so the channels carry
                    // different noise; at 1.5 times the level the right one peaks near 4.5.
                    uR[(size_t)i] = machinepair::inputAt (random, i) * 1.5f;
                }
                const int sizes[] = { 1, 7, 64, 100, 3, 200 }; // 200: a call over more than one chunk
                // The sizes add up to 375, so 4000 samples take ten full rounds, then 1, 7, 64,
                // 100 and 3, and a last call cut from 200 to the 75 that are left.
                for (int start = 0, piece = 0; start < total; ++piece)
                {
                    const int n = std::min (sizes[piece % 6], total - start);
                    skerrow::MachineStage::processPair (pair.left, pair.right, uL.data() + start, uR.data() + start,
                                                        yL.data() + start, yR.data() + start, n);
                    start += n;
                }
                int differing = 0;
                for (int i = 0; i < total; ++i)
                {
                    const float eL = single.left.process (uL[(size_t)i]), eR = single.right.process (uR[(size_t)i]);
                    // Bits are compared, not values: == would take -0.0 for 0.0 and call two
                    // identical NaNs different. A sample where both channels differ counts once;
                    // only the first three are printed, but the total decides the test.
                    if (std::memcmp (&eL, &yL[(size_t)i], sizeof (float)) != 0 ||
                        std::memcmp (&eR, &yR[(size_t)i], sizeof (float)) != 0)
                        if (++differing <= 3)
                            ADD_FAILURE() << "character " << character << ", age " << age << " at " << rate
                                          << " Hz, sample " << i << ": " << eL << " " << eR << " per sample, "
                                          << yL[(size_t)i] << " " << yR[(size_t)i] << " paired";
                }
                EXPECT_EQ (differing, 0);
            }
}

// Both engines' pairs at once (Dual): four machines of unequal periods, seeds and lifts, the first engine's
// noise switched off for one age so the four differ in which noises are on.
TEST (TarrowMachinePair, BothEnginesPairsGiveEachChannelsPerSampleBits)
{
    using skerrow::Character;
    for (const int character : { Character::tape, Character::bucket, Character::ghost })
        for (const float age : { 0.3f, 1.0f })
        {
            skerrow::MachineStage machines[4], single[4];
            for (int c = 0; c < 4; ++c)
                for (auto* m : { &machines[c], &single[c] })
                {
                    m->prepare (48000.0, 2175735105u + 977u * (uint32_t)c);
                    // Channels 0 to 3 get periods 0.30, 0.35, 0.40 and 0.45 and lifts 0.5, 0.7,
                    // 0.9 and 1.1. Noise is on for channels 2 and 3 at both ages, for 0 and 1 only
                    // at age 1.0.
                    m->configure (character, age, 0.3 + 0.05 * c, c >= 2 || age > 0.5f, 0.5f + 0.2f * (float)c);
                }
            std::mt19937 random (5);
            const int total = 4000;
            std::vector<float> u[4], y[4];
            for (int c = 0; c < 4; ++c)
            {
                u[c].resize ((size_t)total);
                y[c].resize ((size_t)total);
                // One generator fills the channels one after the other, so they carry different
                // noise, and the gains of 1, 1.25, 1.5 and 1.75 take them past full scale by
                // different amounts.
                for (int i = 0; i < total; ++i)
                    u[c][(size_t)i] = machinepair::inputAt (random, i) * (1.0f + 0.25f * (float)c);
            }
            skerrow::MachineStage* const stages[] = { &machines[0], &machines[1], &machines[2], &machines[3] };
            const int sizes[] = { 1, 7, 64, 100, 3, 200 }; // 200: a call over more than one chunk
            for (int start = 0, piece = 0; start < total; ++piece)
            {
                const int n = std::min (sizes[piece % 6], total - start);
                const float* const from[] = { u[0].data() + start, u[1].data() + start, u[2].data() + start,
                                              u[3].data() + start };
                float* const into[] = { y[0].data() + start, y[1].data() + start, y[2].data() + start,
                                        y[3].data() + start };
                skerrow::MachineStage::processTwoPairs (stages, from, into, n);
                start += n;
            }
            int differing = 0;
            for (int c = 0; c < 4; ++c)
                for (int i = 0; i < total; ++i)
                {
                    const float e = single[c].process (u[c][(size_t)i]);
                    // The count goes up only where the bits differ, as && skips the increment
                    // otherwise. Here each channel's sample counts by itself, unlike in the test
                    // above.
                    if (std::memcmp (&e, &y[c][(size_t)i], sizeof (float)) != 0 && ++differing <= 3)
                        ADD_FAILURE() << "character " << character << ", age " << age << ", channel " << c
                                      << ", sample " << i << ": " << e << " per sample, " << y[c][(size_t)i]
                                      << " in pairs";
                }
            EXPECT_EQ (differing, 0);
        }
}

TEST (TarrowMachinePair, TwoEnginesPairsGiveEachChannelsPerSampleBits)
{
    // Every pairing of characters, the second engine's noise on and off: the stages of both engines' pairs run
    // in one loop where their characters allow.
    using skerrow::Character;
    const int characters[] = { Character::studio, Character::tape, Character::bucket, Character::ghost };
    for (const int first : characters)
        for (const int second : characters)
            for (const bool secondNoise : { true, false })
            {
                const double rate = 48000.0;
                machinepair::Channels a (first, 0.3f, rate), b (second, 0.6f, rate);
                machinepair::Channels singleA (first, 0.3f, rate), singleB (second, 0.6f, rate);
                // Replaces what the constructor gave the second engine: periods 0.2 and 0.45, lift
                // 0.97 for both channels and the noise flag under test. The single machines go
                // through the same two configure calls, so the twins still share one history.
                for (auto* m : { &b.left, &b.right, &singleB.left, &singleB.right })
                    m->configure (second, 0.6f, m == &b.left || m == &singleB.left ? 0.2 : 0.45, secondNoise, 0.97f);
                std::mt19937 random (5);
                const int total = 4000;
                // y is copied from u while u still holds zeros, which only gives it the same four
                // sizes.
                std::vector<std::vector<float>> u (4, std::vector<float> ((size_t)total)), y = u;
                for (int i = 0; i < total; ++i)
                    for (size_t c = 0; c < 4; ++c)
                        u[c][(size_t)i] = machinepair::inputAt (random, i) * (1.0f + 0.3f * (float)c);
                skerrow::MachineStage* const machines[] = { &a.left, &a.right, &b.left, &b.right };
                const int sizes[] = { 1, 7, 64, 100, 3, 200 }; // 200: a call over more than one chunk
                for (int start = 0, piece = 0; start < total; ++piece)
                {
                    const int n = std::min (sizes[piece % 6], total - start);
                    // Here into is what goes into the machines and from is what comes out of them,
                    // the other way round from the test above; the const on the samples tells
                    // inputs from outputs.
                    const float* const into[] = { u[0].data() + start, u[1].data() + start, u[2].data() + start,
                                                  u[3].data() + start };
                    float* const from[] = { y[0].data() + start, y[1].data() + start, y[2].data() + start,
                                            y[3].data() + start };
                    skerrow::MachineStage::processTwoPairs (machines, into, from, n);
                    start += n;
                }
                skerrow::MachineStage* const singles[] = { &singleA.left, &singleA.right, &singleB.left,
                                                           &singleB.right };
                int differing = 0;
                for (int i = 0; i < total; ++i)
                    for (size_t c = 0; c < 4; ++c)
                    {
                        // The four single machines take turns within a sample, while the pairs ran
                        // in blocks. That is no matter as long as a machine's state depends on its
                        // own input alone.
                        const float expected = singles[c]->process (u[c][(size_t)i]);
                        if (std::memcmp (&expected, &y[c][(size_t)i], sizeof (float)) != 0 && ++differing <= 3)
                            ADD_FAILURE()
                                << "characters " << first << " and " << second << ", channel " << c << ", sample " << i
                                << ": " << expected << " per sample, " << y[c][(size_t)i] << " in two pairs";
                    }
                EXPECT_EQ (differing, 0);
            }
}

// The fast forms (no Ghost in the loop): both engines' pairs run together (a pair's noise drawn beside the other's,
// both bucket or tape pairs in one register) give what each engine's pair gives alone, bit for bit. Short periods
// put several tape splices in the run, long ones switch the buckets' whine on; new tape has no splices at all.
TEST (TarrowMachinePair, FastPairsOfBothEnginesGiveWhatEachPairGivesAlone)
{
    using skerrow::Character;
    const int characters[] = { Character::studio, Character::tape, Character::bucket };
    for (const int first : characters)
        for (const int second : characters)
            for (const double period : { 0.03, 0.4 })
                for (const bool secondNoise : { true, false })
                    for (const bool worn : { true, false })
                    {
                        skerrow::MachineStage together[4], apart[4];
                        for (int c = 0; c < 4; ++c)
                            for (auto* m : { &together[c], &apart[c] })
                            {
                                m->prepare (48000.0, 2175735105u + 977u * (uint32_t)c);
                                // Each engine's channels share its period, as the engines run them.
                                m->configure (c < 2 ? first : second, worn ? (c < 2 ? 0.8f : 0.5f) : 0.0f,
                                              c < 2 ? period : 1.3 * period, c < 2 || secondNoise, c < 2 ? 0.7f : 1.0f);
                                // Set on both sides. The reference in this test is processPair,
                                // not process, so it ties the two block calls to each other and
                                // says nothing of how near fast math comes to the per-sample
                                // machine.
                                m->setFastMath (true);
                            }
                        std::mt19937 random (9);
                        const int total = 6000;
                        std::vector<float> u[4], y[4], expected[4];
                        for (int c = 0; c < 4; ++c)
                        {
                            u[c].resize ((size_t)total);
                            y[c].resize ((size_t)total);
                            expected[c].resize ((size_t)total);
                            // The input starts over at sample 4000, so after 1000 samples of
                            // silence the noise swells again and the machines are also compared on
                            // their way out of it: sample 5499 has the level of sample 1499,
                            // 2.998.
                            for (int i = 0; i < total; ++i)
                                u[c][(size_t)i] = machinepair::inputAt (random, i % 4000) * (1.0f + 0.25f * (float)c);
                        }
                        skerrow::MachineStage* const stages[] = { &together[0], &together[1], &together[2],
                                                                  &together[3] };
                        const int sizes[] = { 1, 7, 64, 100, 3, 256 };
                        for (int start = 0, piece = 0; start < total; ++piece)
                        {
                            const int n = std::min (sizes[piece % 6], total - start);
                            const float* const from[] = { u[0].data() + start, u[1].data() + start, u[2].data() + start,
                                                          u[3].data() + start };
                            float* const into[] = { y[0].data() + start, y[1].data() + start, y[2].data() + start,
                                                    y[3].data() + start };
                            skerrow::MachineStage::processTwoPairs (stages, from, into, n);
                            // The twins take the same slice in the same call size, so a mismatch
                            // points to running the engines together, not to where the calls are
                            // cut.
                            for (int e = 0; e < 2; ++e)
                                skerrow::MachineStage::processPair (apart[2 * e], apart[2 * e + 1], from[2 * e],
                                                                    from[2 * e + 1], expected[2 * e].data() + start,
                                                                    expected[2 * e + 1].data() + start, n);
                            start += n;
                        }
                        int differing = 0;
                        for (int c = 0; c < 4; ++c)
                            for (int i = 0; i < total; ++i)
                                if (std::memcmp (&expected[c][(size_t)i], &y[c][(size_t)i], sizeof (float)) != 0 &&
                                    ++differing <= 3)
                                    ADD_FAILURE()
                                        << "characters " << first << " and " << second << ", period " << period
                                        << (worn ? "" : ", new") << ", channel " << c << ", sample " << i << ": "
                                        << expected[c][(size_t)i] << " apart, " << y[c][(size_t)i] << " together";
                        EXPECT_EQ (differing, 0);
                    }
}

// A machine cleared (a reset) and configured as before runs as a new one: clearing drops the coefficients too.
TEST (TarrowMachinePair, AClearedMachineConfiguredAsBeforeRunsAsANewOne)
{
    using skerrow::Character;
    for (const int character : { Character::tape, Character::bucket, Character::ghost })
    {
        skerrow::MachineStage used, fresh;
        // Both get the same seed and later the same settings, so a difference must be left over
        // from what used ran before.
        used.prepare (48000.0, 77u);
        fresh.prepare (48000.0, 77u);
        std::mt19937 random (4);
        used.configure (character, 0.7f, 0.3, false, 0.5f);
        for (int i = 0; i < 500; ++i)
            used.process (machinepair::inputAt (random, i));
        // clear comes first and the same settings after it. A configure that skipped its work
        // because the arguments had not changed would leave the machine without the coefficients
        // clear dropped, and the comparison would show it.
        used.clear();
        used.configure (character, 0.7f, 0.3, false, 0.5f);
        fresh.configure (character, 0.7f, 0.3, false, 0.5f);
        int differing = 0;
        // Both machines get the one x drawn for them. The generator goes on from its 500 draws,
        // but i starts at 0 again, so the 2000 samples hold one full swell and the first 500
        // samples of the next.
        for (int i = 0; i < 2000; ++i)
        {
            const float x = machinepair::inputAt (random, i);
            const float a = used.process (x), b = fresh.process (x);
            differing += std::memcmp (&a, &b, sizeof (float)) != 0 ? 1 : 0;
        }
        EXPECT_EQ (differing, 0) << "character " << character;
    }
}
