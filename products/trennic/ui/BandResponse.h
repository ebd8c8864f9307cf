#pragma once

#include <cstddef>
#include <vector>

namespace corla::ui
{
// cos and sin of w and 2w (w = 2π f / rate, f held to Nyquist) at each of the graph's frequency points for one rate:
// the same for every band, so worked out once per size and rate rather than once per band.
class ResponseAngles
{
public:
    struct Point
    {
        double c1, c2, s1, s2;
    };

    // Recomputed only when the points or the rate changed.
    void prepare (const std::vector<double>& frequencies, double sampleRate);

    const std::vector<Point>& points() const noexcept { return table; }
    double rate() const noexcept { return sampleRate; }

private:
    std::vector<Point> table;
    std::vector<double> preparedFor;
    double sampleRate = 0.0;
};

// One band's magnitude in dB at the graph's frequency points, from the same section design the engine runs.
// Recomputed only when one of its inputs changed.
class BandResponse
{
public:
    void resize (std::size_t points); // clears the stored response

    // False when nothing was recomputed (same inputs, or the points do not match the response's size).
    bool update (const std::vector<double>& frequencies, int shape, double frequencyHz, float gainDb, float q,
                 int slopeIndex, double sampleRate);
    // The same from angles prepared for the points and the rate (the same values).
    bool update (const ResponseAngles&, int shape, double frequencyHz, float gainDb, float q, int slopeIndex);

    const std::vector<float>& db() const noexcept { return values; }

private:
    bool unchanged (int shape, double frequencyHz, float gainDb, float q, int slopeIndex, double rate) const noexcept;
    void compute (const ResponseAngles&, int shape, double frequencyHz, float gainDb, float q, int slopeIndex);

    std::vector<float> values;
    int shape = 0, slopeIndex = 0;
    double frequencyHz = 0.0, sampleRate = 0.0;
    float gainDb = 0.0f, q = 0.0f;
    bool valid = false;
};

// The graph's frequency points: one per pixel column of a graph this wide, none for a width of 1 or less.
std::vector<double> graphFrequencies (float width);
} // namespace corla::ui
