/*
 * Exercises the ring buffer first on one thread, for capacity, partial transfers, wrap-around and
 * clearing, then with one producer and one consumer thread. Both push and pop return how many
 * items they really moved, and callers must act on that count. A fifo needs prepare before it can
 * hold anything.
 */
#include "shared/dsp/core/SpscFifo.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using talvane::dsp::SpscFifo;

TEST (SpscFifo, HoldsOneLessThanItsSlotsAndDropsWhatDoesNotFit)
{
    SpscFifo<float> fifo;
    fifo.prepare (8);
    EXPECT_EQ (fifo.getCapacity(), 7);
    EXPECT_EQ (fifo.available(), 0);

    float out[8] = {};
    EXPECT_EQ (fifo.pop (out, 8), 0); // empty

    const float in[10] = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 };
    // Ten are offered and seven fit, so 1 to 7 are stored and 8 to 10 are left out.
    EXPECT_EQ (fifo.push (in, 10), 7);
    EXPECT_EQ (fifo.available(), 7);
    EXPECT_EQ (fifo.push (in, 1), 0); // full

    EXPECT_EQ (fifo.pop (out, 3), 3);
    EXPECT_EQ (out[0], 1.0f);
    EXPECT_EQ (out[2], 3.0f);
    // A negative count takes nothing, so 7 - 3 = 4 items remain.
    EXPECT_EQ (fifo.pop (out, -1), 0);
    EXPECT_EQ (fifo.available(), 4);
}

TEST (SpscFifo, KeepsOrderAcrossTheWrap)
{
    SpscFifo<int> fifo;
    fifo.prepare (5);

    // Chunks of 3 through a 4-item ring move both indices past the end many times.
    int nextIn = 0, nextOut = 0;
    for (int round = 0; round < 20; ++round)
    {
        const int chunk[3] = { nextIn, nextIn + 1, nextIn + 2 };
        // Each round starts with an empty ring, so three items fit in the four places.
        ASSERT_EQ (fifo.push (chunk, 3), 3);
        nextIn += 3;

        int out[4] = {};
        // Asking for four when three are stored returns three rather than waiting.
        ASSERT_EQ (fifo.pop (out, 4), 3);
        // ASSERT_EQ evaluates its arguments once, so the increment inside it is sound.
        for (int i = 0; i < 3; ++i)
            ASSERT_EQ (out[i], nextOut++) << round;
    }
    EXPECT_EQ (fifo.available(), 0);
}

TEST (SpscFifo, UnpreparedIsEmptyAndClearEmpties)
{
    SpscFifo<float> unprepared;
    const float x = 1.0f;
    float out = 0.0f;
    // Without prepare the capacity is 0, so push refuses the item and pop leaves out untouched.
    EXPECT_EQ (unprepared.push (&x, 1), 0);
    EXPECT_EQ (unprepared.pop (&out, 1), 0);
    EXPECT_EQ (unprepared.available(), 0);
    EXPECT_EQ (unprepared.getCapacity(), 0);

    SpscFifo<float> fifo;
    fifo.prepare (4);
    fifo.push (&x, 1);
    fifo.clear();
    EXPECT_EQ (fifo.available(), 0);
    EXPECT_EQ (fifo.pop (&out, 1), 0);
}

TEST (SpscFifo, TwoThreadsSeeEveryItemOnceInOrder)
{
    // As a constexpr it can be read inside the lambda without being captured.
    constexpr int total = 200000;
    SpscFifo<int> fifo;
    fifo.prepare (64);

    std::thread producer (
        [&fifo]
        {
            int chunk[13];
            for (int sent = 0; sent < total;)
            {
                // The minimum keeps the last chunk from running past total.
                const int count = std::min (13, total - sent);
                for (int i = 0; i < count; ++i)
                    chunk[i] = sent + i;
                // Whatever did not fit is offered again next time.
                sent += fifo.push (chunk, count);
                if (sent < total)
                    std::this_thread::yield();
            }
        });

    std::vector<int> received;
    received.reserve (total);
    // Reading up to 17 while writing up to 13 keeps the two sides from moving in matching pieces.
    int out[17];
    // The loop ends on the number received, so an item lost in the ring would leave it spinning.
    while ((int)received.size() < total)
    {
        const int got = fifo.pop (out, 17);
        received.insert (received.end(), out, out + got);
        if (got == 0)
            std::this_thread::yield();
    }
    // Join before the assertions: a failing ASSERT returns at once, and destroying a thread that
    // is still joinable terminates the program.
    producer.join();

    for (int i = 0; i < total; ++i)
        ASSERT_EQ (received[(size_t)i], i);
    EXPECT_EQ (fifo.available(), 0);
}
