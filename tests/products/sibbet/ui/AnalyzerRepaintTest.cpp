#include "SibbetEditorFixture.h"

#include "tests/support/RepaintCounter.h"

#include <cmath>

namespace
{
std::vector<float> sibbetTone (float hz, float gain, int samples)
{
    std::vector<float> tone ((size_t)samples);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = gain * std::sin (2.0f * 3.14159265f * hz * (float)i / 48000.0f);
    return tone;
}
} // namespace

// A tone moves the spectra near its frequency only: the analyser repaints
// that stretch, not the whole display; frames with nothing new repaint nothing.
TEST_F (SibbetEditorFixture, AnalyserRepaintsOnlyTheStretchTheSpectraMoved)
{
    auto& analyser = editor->getAnalyzer();
    const std::vector<float> silence (4800, 0.0f);
    for (int i = 0; i < 200 && (i < 10 || analyser.refresh()); ++i)
        sibbet::test::run (*processor, { silence, silence }, 512);
    ASSERT_FALSE (analyser.refresh());

    talvane::test::RepaintCounter counter (analyser);
    counter.reset(); // the counter's own hook-up repaints
    const auto tone = sibbetTone (1000.0f, 0.1f, 4800);
    sibbet::test::run (*processor, { tone, tone }, 512);
    ASSERT_TRUE (analyser.refresh());
    ASSERT_GT (counter.repaints, 0);
    const auto p = analyser.plot();
    EXPECT_TRUE (counter.area.getHorizontalRange().contains ((int)p.xOf (1000.0)));
    EXPECT_LT (counter.area.getWidth(), analyser.getWidth() / 2);
    EXPECT_LT (counter.area.getBottom(), analyser.getHeight()) << "the labels below the plot stay";
}
