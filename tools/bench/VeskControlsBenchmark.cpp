// Paint cost of the synthesizer's bound controls and lens in a 1920-wide
// window (scale 1.5) with the generated artwork: one hero knob painted from
// its cached picture and with the picture rebuilt (the value moves every
// time), the heat meter per frame (levels, advance, paint) and the lens per
// frame (advance with a chord in the ring, then paint). Run by hand:
//   VeskControlsBenchmark --benchmark_repetitions=5

#include "products/vesk/processor/VeskAudioProcessor.h"
#include "products/vesk/ui/glass/LensView.h"
#include "products/vesk/ui/layout/ChassisSource.h"
#include "products/vesk/ui/layout/FaceLayout.h"
#include "products/vesk/ui/obj/HeatMeter.h"
#include "products/vesk/ui/obj/KnobA.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
// This gives 1.5, so a design length of 144 px covers 216 px on the screen.
constexpr float kScale = 1920.0f / 1280.0f;

struct Face : juce::Component, vesk::ui::frame::chassis::ChassisSource
{
    Face() { setSize (1920, 1290); }
    void paintChassis (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff141519)); }
};

// The processor is declared first and so destroyed last. The benchmarks create their controls
// after the Bench, which means a control goes before the face and the processor it refers to.
struct Bench
{
    std::unique_ptr<VeskAudioProcessor> processor{ static_cast<VeskAudioProcessor*> (vesk::createProcessor()) };
    Face face;

    template <typename C> void place (C& c, juce::Rectangle<int> design)
    {
        // The parent comes first because setBounds calls resized() at once, and by then the
        // control must already sit in the face.
        face.addAndMakeVisible (c);
        c.setBounds (vesk::ui::layout::toLocal (design, juce::Point<int>(), kScale));
    }
};

// The three rectangles share one centre line: 100 + 144 / 2, 124 + 96 / 2 and 132 + 80 / 2 are all
// 172. The value text starts at 250, 6 px below the groove's bottom edge at 244.
std::unique_ptr<vesk::ui::obj::KnobA> heroKnob (Bench& b)
{
    vesk::ui::obj::KnobA::Spec s;
    s.id = "drvDrive";
    s.label = "Drive";
    s.size = vesk::ui::obj::KnobA::hero;
    s.grooveRect = { 100, 100, 144, 144 };
    s.knobRect = { 124, 124, 96, 96 };
    s.valueRect = { 132, 250, 80, 16 };
    auto knob = std::make_unique<vesk::ui::obj::KnobA> (b.processor->parameters, std::move (s));
    b.place (*knob, knob->layoutBounds);
    return knob;
}

// With rebuild off, the value stays put between paints and the knob can reuse its picture. With it
// on, the slider moves before each paint.
void knobPaint (benchmark::State& state, bool rebuild)
{
    Bench b;
    auto knob = heroKnob (b);
    juce::Image image (juce::Image::RGB, knob->getWidth(), knob->getHeight(), true);
    auto& slider = knob->getSlider();
    int i = 0;
    for (auto _ : state)
    {
        // The value alternates 24, 12, 24 and so on, so two paints in a row never see the same
        // one. Without a notification the slider's listeners are not called, which keeps parameter
        // handling out of the timing.
        if (rebuild)
            slider.setValue ((i++ & 1) != 0 ? 12.0 : 24.0, juce::dontSendNotification);
        juce::Graphics g (image);
        knob->paintEntireComponent (g, false);
    }
    // A knob that never built a picture would give a meaninglessly fast result, so the run is
    // marked as failed.
    if (knob->pictureBuilds() < 1)
        state.SkipWithError ("nothing drawn");
}

void heatMeterFrame (benchmark::State& state)
{
    Bench b;
    vesk::ui::obj::HeatMeter meter ({ { 56, 290, 300, 40 },
                                      { 16, 292, 36, 14 },
                                      { 16, 314, 36, 14 },
                                      { 56, 340, 300, 14 },
                                      -48.0f,
                                      6.0f,
                                      { -48.0f, -24.0f, -12.0f, 0.0f, 6.0f } });
    b.place (meter, meter.layoutBounds);
    juce::Image image (juce::Image::RGB, meter.getWidth(), meter.getHeight(), true);
    int i = 0;
    for (auto _ : state)
    {
        // The level swings between -50 and -10, and the second value stays 6 below it. One swing
        // takes about 63 frames (2 pi / 0.1), so the meter keeps moving.
        const float level = -30.0f + 20.0f * std::sin ((float)(i++) * 0.1f);
        meter.setLevels (2, level, level - 6.0f);
        meter.advance (16.7f);
        juce::Graphics g (image);
        meter.paintEntireComponent (g, false);
    }
}

void lensFrame (benchmark::State& state)
{
    Bench b;
    vesk::ui::glass::LensView lens (*b.processor);
    b.place (lens, { 24, 104, 528, 528 });
    juce::Image image (juce::Image::ARGB, lens.getWidth(), lens.getHeight(), true);
    auto& p = *b.processor;
    std::uint64_t written = 0;
    for (auto _ : state)
    {
        // Synthesising the audio is the benchmark's own work, so the clock stops until the ring is
        // filled.
        state.PauseTiming();
        for (int i = 0; i < 800; ++i, ++written) // one frame of audio at 48 kHz
        {
            const double t = (double)written / 48000.0;
            // The running count is never reset, so the sines continue without a jump from frame to
            // frame while the slot wraps from 4095 to 0. The amplitudes add up to 0.5 at most.
            p.analysisRing[(size_t)(written % 4096)].store (
                (float)(0.3 * std::sin (2.0 * juce::MathConstants<double>::pi * 261.63 * t) +
                        0.2 * std::sin (2.0 * juce::MathConstants<double>::pi * 392.0 * t)));
        }
        // Both positions move to the same count, and only after the samples are stored, so neither
        // runs ahead of the data.
        p.analysisClaimPos.store (written);
        p.analysisWritePos.store (written);
        state.ResumeTiming();
        lens.advance (16.7f);
        // The image has an alpha channel, so the last frame would show through translucent
        // painting if it stayed. The clear is part of the measured time.
        image.clear (image.getBounds());
        juce::Graphics g (image);
        lens.paintEntireComponent (g, false);
    }
}

BENCHMARK_CAPTURE (knobPaint, cached, false)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (knobPaint, rebuilt, true)->Unit (benchmark::kMicrosecond);
BENCHMARK (heatMeterFrame)->Unit (benchmark::kMicrosecond);
BENCHMARK (lensFrame)->Unit (benchmark::kMicrosecond);
} // namespace

int main (int argc, char** argv)
{
    // JUCE's message manager must exist before a component is made, and this object keeps it alive
    // until the benchmarks have finished.
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
