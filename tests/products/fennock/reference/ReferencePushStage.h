#pragma once

namespace fennockref
{
// PUSH: opto-style bus glue (2:1 with a 6 dB knee, never more than 3 dB, attack
// and release that slow down as the reduction deepens) plus a small transient
// lift. FLOOD turns the same amount of reduction into a boost.
class PushStage
{
public:
    void prepare (double sampleRate) noexcept;

    // Once per sub-block; push 0..1 (already 0 when its switch is off).
    void beginSubBlock (float push, bool flood, int m) noexcept;

    bool isActive() const noexcept { return amount > 0.000001f; }

    // Processes in place; right is null for one channel.
    void process (float* left, float* right, int m) noexcept;

    // Positive for a cut, negative for a boost (dB).
    float value() const noexcept { return pushValue; }

private:
    float pushAmount = -1.0f, amount = 0.0f, driveOffset = -18.0f;
    float meanSquare = 1.0e-12f, reductionState = 0.0f, memory = 0.0f;
    float fast = -80.0f, slow = -80.0f, lift = 0.0f;
    float direction = -1.0f, directionTarget = -1.0f, directionStep = 0.0f;
    bool firstUse = true;
    float pushValue = 0.0f;

    float detector = 0.0f, lightAttack = 0.0f, heavyAttack = 0.0f, lightRelease = 0.0f, heavyRelease = 0.0f;
    float memoryCoef = 0.0f, fastCoef = 0.0f, slowCoef = 0.0f, liftAttack = 0.0f, liftRelease = 0.0f;
};
} // namespace fennockref
