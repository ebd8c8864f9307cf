#pragma once

#include <cstddef>
#include <vector>

namespace corla::ui
{
// One band's magnitude in dB at the graph's frequency points, from the same section design the engine runs.
// Recomputed only when one of its inputs changed.
class BandResponse
{
public:
    void resize (std::size_t points); // clears the stored response

    // False when nothing was recomputed (same inputs, or the points do not match the response's size).
    bool update (const std::vector<double>& frequencies, int shape, double frequencyHz, float gainDb, float q,
                 int slopeIndex, double sampleRate);

    const std::vector<float>& db() const noexcept { return values; }

private:
    std::vector<float> values;
    int shape = 0, slopeIndex = 0;
    double frequencyHz = 0.0, sampleRate = 0.0;
    float gainDb = 0.0f, q = 0.0f;
    bool valid = false;
};

// The graph's frequency points: one per pixel column of a graph this wide, none for a width of 1 or less.
std::vector<double> graphFrequencies (float width);
} // namespace corla::ui
