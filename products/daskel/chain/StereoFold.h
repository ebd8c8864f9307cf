#pragma once

namespace daskel::dsp
{
// Turns a stereo pair into one detector or feed signal: every 32 samples it
// compares the smoothed powers of left, right, mid and side and picks the mid,
// the side or (when allowed) the one live channel, switching with a 10 ms
// raised-cosine crossfade. A decision that comes during a crossfade is dropped.
class StereoFold
{
public:
    enum Mode : int
    {
        mid = 0,
        side = 1,
        left = 2,
        right = 3
    };

    // Set by the user each block: may the fold pick a single channel.
    bool singleChannelAllowed = false;

    void prepare (double sampleRate) noexcept;

    // Clears the measurements; mode, fade and the prepared rate stay.
    void clearMeasurements() noexcept;

    float process (float l, float r) noexcept
    {
        sumLL += l * l;
        sumRR += r * r;
        sumLR += l * r;
        if (++count == 32)
            decide();

        if (fade >= 1.0f)
            return signal (current, l, r);
        fade = fade + fadeStep < 1.0f ? fade + fadeStep : 1.0f;
        const float a = signal (previous, l, r), b = signal (current, l, r);
        return a + (b - a) * weight();
    }

    int mode() const noexcept { return current; }
    bool fading() const noexcept { return fade < 1.0f; }

private:
    static float signal (int m, float l, float r) noexcept
    {
        switch (m)
        {
        case side:
            return (l - r) * 0.5f;
        case left:
            return l;
        case right:
            return r;
        default:
            return (l + r) * 0.5f;
        }
    }

    float weight() const noexcept;
    void decide() noexcept;

    float midSideSmoothing = 0.0f, leftRightSmoothing = 0.0f, fadeStep = 1.0f / 480.0f;
    float sumLL = 0.0f, sumRR = 0.0f, sumLR = 0.0f;
    int count = 0;
    float leftPower = 0.0f, rightPower = 0.0f, midPower = 0.0f, sidePower = 0.0f;
    int current = mid, previous = mid;
    float fade = 1.0f;
};
} // namespace daskel::dsp
