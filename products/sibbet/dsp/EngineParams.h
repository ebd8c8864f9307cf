#pragma once

namespace sibbet::engine
{
// What the detector needs each block: band, ride and reduction settings.
struct DetectorParams
{
    float bandLoHz = 4500.0f;
    float bandHiHz = 10000.0f;
    bool absoluteThreshold = false;
    float thresholdOffsetDb = 0.0f;
    float absThresholdDb = -30.0f; // raw detector scale
    float refCalDb = 0.0f;
    float amount = 100.0f; // %
    float rangeDb = 6.0f;
    float marginDb = -2.0f;
    float sensitivity = 50.0f; // %
};

// Everything the engine reads each block, written by the processor before it
// runs. The detector part is handed on to the detector.
struct EngineParams : DetectorParams
{
    int style = 2;      // 0 Smooth, 1 Split, 2 Surgical
    int stereoMode = 0; // 0 Stereo, 1 Mid Focus, 2 Sides
    float channelLink = 100.0f;
    float speed = 0.0f;
    float attackTrim = 0.0f;
    float releaseTrim = 0.0f;
    float depthCapOffsetDb = -10.0f;
    bool legacyTimes = false;
};
} // namespace sibbet::engine
