#pragma once

#include "products/vesk/ui/obj/Animated.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace vesk::ui::obj
{
// The drive page's two-row level meter (in above, out below): lit bars with
// peak markers inside a slit, "In" and "Out" labels and a dB scale. The page
// feeds it levels every frame; it takes no input.
class HeatMeter : public juce::Component, public juce::SettableTooltipClient, public Animated
{
public:
    // Rectangles in design pixels of the 1280 x 860 face.
    struct Spec
    {
        juce::Rectangle<int> meterRect, inLabelRect, outLabelRect, scaleRect;
        float minDb = -48.0f, maxDb = 6.0f;
        std::vector<float> marks;
    };

    explicit HeatMeter (Spec spec);

    juce::Rectangle<int> layoutBounds;

    // Mode 0 dark, 1 markers only, 2 live; levels in dB.
    void setLevels (int mode, float inDb, float outDb);

    bool advance (float elapsedMs) override;
    void settle() override;

    struct Row
    {
        float target = -120.0f, shown = -120.0f, peak = -120.0f, holdMs = 0.0f;
    };
    const Row& row (int i) const noexcept { return rows[i]; }
    int getMode() const noexcept { return mode; }

    // A mark's number: "0", "+6", "−12" (true minus).
    static juce::String markText (float value);
    // A level's position in design pixels from the meter's left edge.
    float position (float db) const;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void buildImages (juce::Rectangle<int> m, float px);
    void light (float px);
    int imagePosition (float db, float px) const;

    Spec spec;
    float scale = 1.0f, imageScale = 1.0f;
    int mode = 0;
    Row rows[2];
    int painted[4] = { -1, -1, -1, -1 };
    bool dirty = true;
    juce::Image housing, working;
    std::vector<float> mask;
    int maskWidth = 0, maskHeight = 0;
    juce::Rectangle<int> imageArea;
};
} // namespace vesk::ui::obj
