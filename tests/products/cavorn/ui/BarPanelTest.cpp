#include "EditorFixture.h"
#include "tests/support/RecordingRenderers.h"

namespace
{
using talvane::test::ImageRecordingRenderer;

// The bar panel painted on its own into a clear ARGB image through `renderer`.
template <typename Renderer> juce::Image panelThrough (CavornReverbAudioProcessorEditor::BarPanel& panel)
{
    juce::Image image (juce::Image::ARGB, panel.getWidth(), panel.getHeight(), true, juce::SoftwareImageType());
    Renderer renderer (image);
    juce::Graphics g (renderer);
    panel.paint (g);
    return image;
}
} // namespace

// At one pixel per pixel the panel's opaque middle is handed over apart from
// its shadow and rounded rim, and copied into a window image of its format:
// the picture is the one blending the whole panel gives.
TEST_F (EditorFixture, TheBarPanelsOpaqueMiddleIsCopied)
{
    editor->setSize (1650, 1110);
    frame (60);
    auto* panel = talvane::test::findComponent<CavornReverbAudioProcessorEditor::BarPanel> (*editor);
    ASSERT_NE (panel, nullptr);

    // A renderer of another type is refused the copy and blends each part.
    juce::Image blended (juce::Image::ARGB, panel->getWidth(), panel->getHeight(), true, juce::SoftwareImageType());
    ImageRecordingRenderer recording (blended);
    {
        juce::Graphics g (recording);
        panel->paint (g);
    }
    const auto copied = panelThrough<juce::LowLevelGraphicsSoftwareRenderer> (*panel);

    ASSERT_GE (recording.drawn.size(), 2u) << "no opaque middle";
    EXPECT_GT (recording.drawn.front().getWidth(), panel->getWidth() / 2);
    EXPECT_GT (recording.drawn.front().getHeight(), panel->getHeight() / 2);

    int differing = 0;
    for (int y = 0; y < copied.getHeight(); ++y)
        for (int x = 0; x < copied.getWidth(); ++x)
            differing += copied.getPixelAt (x, y) != blended.getPixelAt (x, y) ? 1 : 0;
    EXPECT_EQ (differing, 0);

    // Its corners, shadow and rim are drawn too: the corner is not left clear.
    EXPECT_GT (copied.getPixelAt (2, 2).getAlpha(), 0);
}
