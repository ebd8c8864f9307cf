#include "products/vesk/engine/EngineState.h"
#include "products/vesk/ui/layout/FaceLayout.h"
#include "products/vesk/ui/obj/KnobA.h"
#include "tests/products/vesk/ui/editor/EditorShellFixture.h"

using namespace vesk_editor_test;

namespace editor_page_build_test
{
// The page's first bound knob that shows, or null.
vesk::ui::obj::KnobA* shownKnob (juce::Component& parent)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* knob = dynamic_cast<vesk::ui::obj::KnobA*> (child);
            knob != nullptr && knob->isBound() && knob->isShowing())
            return knob;
        if (auto* found = shownKnob (*child))
            return found;
    }
    return nullptr;
}

juce::MemoryBlock stateOf (VeskAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

// One voice sounding, as the engine publishes it.
void publishSounding (vesk::VoiceSnapshot& snapshot)
{
    auto& frame = snapshot.writeFrame();
    frame = vesk::VoiceSnapshotFrame{};
    frame.sequence = 7;
    frame.entries[0].sounding = true;
    frame.entries[0].note = 60;
    frame.entries[0].shownPitch = frame.entries[0].pitchShown = 60.0f;
    frame.entries[0].level = 0.5f;
    frame.soundingCount = 1;
    snapshot.publish();
}
} // namespace editor_page_build_test

using namespace editor_page_build_test;

// The window opens with only the Play page built. Each other page is built
// when first shown: laid out on the plate, stacked where it always was (the
// pages in their order under the sill, the glass window between Motion and
// the rest), glowing with the others, its knobs following the host, and
// building it leaves the processor's state as it was.
TEST_F (EditorFixture, HiddenPagesAreBuiltWhenFirstShown)
{
    ASSERT_NE (editor->builtPage (0), nullptr);
    for (int page = 1; page < 8; ++page)
        EXPECT_EQ (editor->builtPage (page), nullptr) << page;

    // The play glow goes off with the first frame and comes on with a
    // sounding voice; pages built later take it.
    editor->onFrame (16.0f);
    ASSERT_FALSE (editor->getPlayGlow());
    processor->outputPeakDb.store (0.0f);
    publishSounding (processor->engine.voiceSnapshot);
    editor->onFrame (16.0f);
    ASSERT_TRUE (editor->getPlayGlow());

    auto& frame = editor->getFrame();
    const float scale = (float)frame.getWidth() / (float)vesk::ui::layout::kDesignWidth;
    for (const int page : { 5, 2, 7, 1, 6, 3, 4 })
    {
        SCOPED_TRACE (page);
        const auto before = stateOf (*processor);
        editor->showPage (page);
        auto* plate = editor->builtPage (page);
        ASSERT_NE (plate, nullptr);
        EXPECT_EQ (stateOf (*processor), before);
        EXPECT_EQ (plate->getParentComponent(), &frame);
        EXPECT_TRUE (plate->isShowing());
        EXPECT_EQ (plate->getBounds(), vesk::ui::layout::toLocal (plate->glassBounds (vesk::ui::layout::face()),
                                                                  juce::Point<int>(), scale));

        auto* knob = shownKnob (*plate);
        ASSERT_NE (knob, nullptr);
        EXPECT_TRUE (knob->isGlowing());
        auto* parameter = processor->parameters.getParameter (knob->getSpec().id);
        ASSERT_NE (parameter, nullptr);
        const float was = parameter->getValue();
        const float other = was > 0.5f ? 0.1f : 0.9f;
        parameter->setValueNotifyingHost (other);
        EXPECT_NEAR (knob->getSlider().getValue(), parameter->convertFrom0to1 (parameter->getValue()), 1.0e-4)
            << knob->getSpec().id;
        parameter->setValueNotifyingHost (was);
    }

    std::vector<juce::Component*> stack;
    for (int page = 0; page < 7; ++page)
        stack.push_back (editor->builtPage (page));
    stack.push_back (editor->getGlassWindow());
    stack.push_back (editor->builtPage (7));
    stack.push_back (&frame.sill);
    const int first = frame.getIndexOfChildComponent (stack.front());
    for (size_t i = 0; i < stack.size(); ++i)
        EXPECT_EQ (frame.getIndexOfChildComponent (stack[i]), first + (int)i) << i;
}
