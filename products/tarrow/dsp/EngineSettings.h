#pragma once

namespace skerrow
{
// One engine's settings for one block, percentages already divided by 100.
// The defaults are engine A's parameter defaults.
struct EngineSettings
{
    bool on = true;
    bool sync = true;
    float timeMs = 500.0f;
    int division = 13;      // index into the note divisions
    int timeMode = 0;       // 0 Repitch, 1 Fade
    float feedback = 0.38f; // 0..1.2
    int character = 1;      // 0 Studio, 1 Tape, 2 Bucket, 3 Ghost
    float age = 0.3f;
    bool noise = true;
    int filterType = 0; // 0 Off, 1 LP, 2 HP, 3 BP
    float filterFreq = 2000.0f;
    float filterRes = 0.15f;
    float drive = 0.12f;
    float diffuse = 0.08f;
    float pitch = 0.0f;  // semitones
    int pitchMode = 0;   // 0 Quartz, 1 Slide
    float depth = 0.25f; // -1 front .. 1 back
    float pan = 0.0f;
    float width = 1.0f; // 0..2
    float level = 0.0f; // dB
    bool reverse = false;
};

// The settings both engines and the core share for one block.
struct GlobalSettings
{
    int routing = 0;     // 0 Dual, 1 Ping-Pong, 2 Serial, 3 Mid/Side
    float swing = 50.0f; // percent, 50..75
    float nudge = 0.0f;  // ms
    float duckAmount = 0.0f;
    float duckAttack = 5.0f;    // ms
    float duckRelease = 250.0f; // ms
    bool freeze = false;
    float mix = 0.22f;
    bool killDry = false;
    float outTrim = 0.0f; // dB
    float globalWidth = 1.0f;
    bool bypass = false;
    double bpm = 120.0;
    bool playing = false;  // host transport; the engines do not use it
    bool modernDsp = true; // false for sessions saved by the first DSP revision
    bool monoInput = false;
};

enum Routing : int
{
    dual,
    pingPong,
    serial,
    midSide
};

enum Character : int
{
    studio,
    tape,
    bucket,
    ghost
};
} // namespace skerrow
