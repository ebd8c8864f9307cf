// Every product's editor at rest: after its opening has settled with no
// audio, a second of its window paints nothing (or the few paints its row
// allows), and a parameter changed as a host changes it repaints only the
// control that shows it. Needs a display with a window manager.

#include "tests/editors/EditorRows.h"

#include "tests/support/MessagePump.h"
#include "tests/support/PaintRecorder.h"
#include "tests/support/Pointer.h"
#include "tests/support/XErrors.h"

#include "shared/ui/ParameterValueEntry.h"

#include <gtest/gtest.h>

namespace talvane::test
{
namespace
{
void collectSliders (juce::Component& root, std::vector<std::pair<juce::Slider*, double>>& out)
{
    for (auto* child : root.getChildren())
    {
        if (auto* slider = dynamic_cast<juce::Slider*> (child))
            out.emplace_back (slider, slider->getValue());
        collectSliders (*child, out);
    }
}

void collectEntries (juce::Component& root, const juce::AudioProcessorParameter& parameter,
                     std::vector<juce::Component*>& out)
{
    for (auto* child : root.getChildren())
    {
        if (auto* entry = dynamic_cast<vantor4::ui::ParameterValueEntry*> (child);
            entry != nullptr && &entry->getParameter() == &parameter)
            out.push_back (entry);
        collectEntries (*child, parameter, out);
    }
}

class EditorRest : public ::testing::TestWithParam<EditorRow>
{
protected:
    void SetUp() override
    {
        tolerateXErrors();
        processor = GetParam().make();
        processor->prepareToPlay (48000.0, 256);
        editor.reset (processor->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);

        // Nobody at the screen: the pointer rests away from the window.
        if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
            movePointerTo (display->totalArea.getRight() - 1, display->totalArea.getBottom() - 1);

        editor->setTopLeftPosition (0, 0);
        editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        editor->setVisible (true);
        recorder = std::make_unique<PaintRecorder> (*editor);
        runMessagesFor (3.0); // mapped, painted, revealed and settled
        paintedWhileOpening = recorder->paints();

        // A slow build (the sanitized one) takes more wall time for the same
        // frames: up to ten more seconds until one second paints no more
        // than the row allows.
        for (int second = 0; second < 10; ++second)
        {
            recorder->clear();
            runMessagesFor (1.0);
            if (recorder->paints() <= GetParam().idlePaints)
                break;
        }
    }

    void TearDown() override
    {
        recorder.reset();
        editor.reset();
        runMessagesFor (0.1);
        if (processor != nullptr)
            processor->releaseResources();
        processor.reset();
        tolerateXErrors();
    }

    std::unique_ptr<juce::AudioProcessor> processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::unique_ptr<PaintRecorder> recorder;
    int paintedWhileOpening = 0;
};

TEST_P (EditorRest, OnceSettledASecondOfTheIdleWindowPaintsNothing)
{
    ASSERT_GT (paintedWhileOpening, 0) << "the window never painted";
    recorder->clear();
    runMessagesFor (1.0);
    EXPECT_LE (recorder->paints(), GetParam().idlePaints) << "painted " << recorder->paintedArea().toString();
}

TEST_P (EditorRest, AParameterSetByTheHostRepaintsOnlyTheControlsThatShowIt)
{
    const auto& row = GetParam();
    juce::AudioProcessorParameter* parameter = nullptr;
    for (auto* p : processor->getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
            ranged != nullptr && ranged->paramID == row.parameterId)
            parameter = p;
    ASSERT_NE (parameter, nullptr) << row.parameterId;

    // A first change starts the undo history (an undo button lights); the second is the one looked at.
    parameter->setValueNotifyingHost (1.0f - row.newValue);
    runMessagesFor (0.6);

    std::vector<std::pair<juce::Slider*, double>> sliders;
    collectSliders (*editor, sliders);
    recorder->clear();
    parameter->setValueNotifyingHost (row.newValue);
    runMessagesFor (0.6);

    // What shows the parameter: the sliders that followed it (each with its
    // knob around it, where it has one) and the value boxes bound to it.
    std::vector<juce::Component*> controls;
    for (const auto& [slider, before] : sliders)
        if (slider->getValue() != before)
            controls.push_back (row.sliderIsTheControl || slider->getParentComponent() == editor.get()
                                    ? static_cast<juce::Component*> (slider)
                                    : slider->getParentComponent());
    ASSERT_FALSE (controls.empty()) << "no slider shows " << row.parameterId;
    collectEntries (*editor, *parameter, controls);

    ASSERT_GT (recorder->requests.size(), 0u) << "nothing repainted";
    juce::StringArray outside, shown;
    for (auto* c : controls)
        shown.add (editor->getLocalArea (c, c->getLocalBounds()).toString());
    for (const auto& area : recorder->requests)
    {
        bool inside = false;
        for (auto* c : controls)
            inside = inside || editor->getLocalArea (c, c->getLocalBounds()).contains (area);
        if (!inside)
            outside.add (area.toString());
    }
    EXPECT_TRUE (outside.isEmpty()) << "repainted outside the controls (" << shown.joinIntoString ("; ")
                                    << "): " << outside.joinIntoString ("; ");
}

// A settled window paints every pixel of itself opaque, so it is marked
// opaque and whatever holds it is not painted beneath it.
TEST_P (EditorRest, IsOpaqueAndPaintsEveryPixel)
{
    EXPECT_TRUE (editor->isOpaque());
    juce::Image image (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true, juce::SoftwareImageType());
    {
        juce::Graphics g (image);
        editor->paintEntireComponent (g, false);
    }
    int seeThrough = 0;
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            seeThrough += pixels.getPixelColour (x, y).getAlpha() < 255 ? 1 : 0;
    EXPECT_EQ (seeThrough, 0) << "of " << image.getWidth() << " x " << image.getHeight();
}

std::string rowName (const ::testing::TestParamInfo<EditorRow>& info)
{
    std::string name;
    for (const char* c = info.param.product; *c != 0; ++c)
        if (std::isalnum ((unsigned char)*c))
            name += *c;
    return name;
}

INSTANTIATE_TEST_SUITE_P (Products, EditorRest, ::testing::ValuesIn (editorRows()), rowName);
} // namespace
} // namespace talvane::test
