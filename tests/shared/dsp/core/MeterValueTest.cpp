/*
 * Pins the conversion from gain to decibels with its floor at -100 dB, and the meter that
 * publishes either a ready value or a gain to convert and returns the latest one on load.
 */
#include "shared/dsp/core/MeterValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace talvane::dsp;

TEST (MeterValue, GainToDecibelsFloorsAtMinus100)
{
    struct Case
    {
        double gain;
        float expectedDb;
    };

    // Zero, negative and NaN gains have no usable logarithm and must give the floor.
    const Case cases[] = {
        { 1.0, 0.0f },       { 0.1, -20.0f },   { 2.0, 6.0206f },
        { 1.0e-6, -100.0f }, // -120 dB, floored
        { 0.0, -100.0f },    { -0.5, -100.0f }, { std::numeric_limits<double>::quiet_NaN(), -100.0f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (gainToMeterDb (c.gain), c.expectedDb, 1e-4f) << c.gain;
}

TEST (MeterValue, PublishesValuesAndGainsAsDecibels)
{
    MeterValue meter{ kMeterFloorDb };
    EXPECT_EQ (meter.load(), -100.0f);

    meter.publishGain (0.5);
    EXPECT_FLOAT_EQ (meter.load(), (float)(20.0 * std::log10 (0.5)));

    meter.publish (3.5f);
    EXPECT_EQ (meter.load (std::memory_order_acquire), 3.5f);
}
