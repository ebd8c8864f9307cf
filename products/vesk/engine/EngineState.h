#pragma once

#include <atomic>
#include <cstdint>

// What closes every block: the CPU governor, which steps the quality (and at
// last the polyphony) down when renders come close to the block's time and
// back up after three calm seconds; and the picture of the engine the editor
// reads without locks.
namespace vesk
{
// A monotonic counter and its rate; tests hand in one of their own.
struct GovernorClock
{
    std::uint64_t (*now) (void* context) = nullptr;
    void* context = nullptr;
    double ticksPerSecond = 1.0;

    static GovernorClock highResolution();
};

struct Governor
{
    std::atomic<int> level{ 0 }; // 0 none, 1 quality at most Standard, 2 Eco, 3 Eco and fewer voices
    float load = 0.0f;           // smoothed render time over block time
    int calmBlocks = 0;
    std::uint64_t blockStart = 0;
    GovernorClock clock = GovernorClock::highResolution();

    void beginBlock() noexcept { blockStart = clock.now (clock.context); }

    // After the block: `measuring` false (offline, or the governor off) sets
    // the level to 0 and leaves the load and the calm count as they are.
    void update (int blockLength, double sampleRate, bool measuring) noexcept;

    // The block's polyphony at level 3: three quarters, at least 4, never
    // more than asked for.
    static int cutPolyphony (int polyphony) noexcept;
};

// Values the audio thread writes once per block for the editor. Each is read
// on its own (a frame may mix two blocks).
struct PublishedEngineState
{
    std::atomic<float> oscillatorMeter[3] = {};
    std::atomic<float> glassLevel{ 0.0f }, glassPosition{ 0.0f }, cutoffPosition{ 0.0f };
    std::atomic<int> unisonCount[3] = {};
    std::atomic<bool> anyEffectOn{ false };
    std::atomic<float> peakVoiceLevel{ 0.0f };
    std::atomic<int> arpeggiatorStep{ -1 };
    std::atomic<std::uint64_t> snapshotSequence{ 0 };
};

struct VoiceSnapshotEntry
{
    int startNumber = 0;
    bool sounding = false;
    std::uint8_t note = 0;
    bool chordGlide = false;
    bool retriggered = false; // since the last snapshot
    float shownPitch = 60.0f;
    float pitchShown = 60.0f; // the glide's start while the voice glides
    float level = 0.0f;
    float driveGain = 0.0f; // dB
    std::uint8_t unisonCount = 1;
    float unisonDetune = 0.0f;
};

struct VoiceSnapshotFrame
{
    std::uint64_t sequence = 0;
    int soundingCount = 0;
    VoiceSnapshotEntry entries[64];
};

// One entry per voice, triple-buffered: the writer always has a frame of its
// own, the reader takes the newest complete one with one atomic exchange and
// keeps it until it asks again. Neither side ever waits.
class VoiceSnapshot
{
public:
    // Audio thread: the frame to fill, then publish it.
    VoiceSnapshotFrame& writeFrame() noexcept { return frames[writer]; }
    void publish() noexcept { writer = shared.exchange ((std::uint8_t) (writer | fresh)) & indexMask; }

    // Editor: the newest published frame (or the one it read last).
    const VoiceSnapshotFrame& read() noexcept
    {
        if ((shared.load() & fresh) != 0)
            reader = shared.exchange (reader) & indexMask;
        return frames[reader];
    }

private:
    static constexpr std::uint8_t fresh = 4;
    static constexpr std::uint8_t indexMask = 3;

    VoiceSnapshotFrame frames[3];
    std::uint8_t writer = 0, reader = 1;
    std::atomic<std::uint8_t> shared{ 2 };
};
} // namespace vesk
