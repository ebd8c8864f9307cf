#include "tests/products/vesk/ui/editor/EditorShellFixture.h"

#include <vector>

using namespace vesk_editor_test;

namespace editor_idle_test
{
// Counts the repaints one component asks for.
struct RepaintCounter : juce::CachedComponentImage
{
    explicit RepaintCounter (juce::Component& c) : owner (c) {}
    void paint (juce::Graphics& g) override { owner.paintEntireComponent (g, false); }
    bool invalidateAll() override { return invalidate (owner.getLocalBounds()); }
    bool invalidate (const juce::Rectangle<int>&) override
    {
        ++asked;
        return true;
    }
    void releaseResources() override {}

    juce::Component& owner;
    int asked = 0;
};

struct Census
{
    std::vector<std::pair<juce::Component::SafePointer<juce::Component>, RepaintCounter*>> hooked;

    void hook (juce::Component& parent)
    {
        for (auto* child : parent.getChildren())
        {
            if (child->getCachedComponentImage() == nullptr)
            {
                auto* counter = new RepaintCounter (*child);
                child->setCachedComponentImage (counter);
                hooked.emplace_back (child, counter);
            }
            hook (*child);
        }
    }

    void reset()
    {
        for (auto& [c, counter] : hooked)
            if (c != nullptr)
                counter->asked = 0;
    }

    // The components that asked for a repaint since the last reset.
    juce::StringArray askers() const
    {
        juce::StringArray names;
        for (auto& [c, counter] : hooked)
            if (c != nullptr && counter->asked > 0)
                names.add (juce::String (typeid (*c).name()) + " \"" + c->getName() + "\" x" +
                           juce::String (counter->asked));
        return names;
    }

    ~Census()
    {
        for (auto& [c, counter] : hooked)
            if (c != nullptr)
                c->setCachedComponentImage (nullptr);
    }
};

void idleFor (VeskAudioProcessorEditor& editor, int refreshes)
{
    for (int r = 0; r < refreshes; ++r)
    {
        editor.refreshNow();
        for (int f = 0; f < 20; ++f)
            editor.onFrame (16.7f);
    }
}
} // namespace editor_idle_test

using namespace editor_idle_test;

// With no sound and nothing changing, neither the timed refresh nor the frame
// tick repaints anything, on any page.
TEST_F (EditorFixture, IdleWindowRepaintsNothingOnAnyPage)
{
    processor->prepareToPlay (48000.0, 512);
    for (int page = 0; page < 8; ++page)
    {
        editor->showPage (page);
        idleFor (*editor, 8); // settled: every one-off change has been drawn
        Census census;
        census.hook (*editor);
        census.reset(); // hooking itself repaints
        idleFor (*editor, 3);
        EXPECT_TRUE (census.askers().isEmpty()) << "page " << page << ": " << census.askers().joinIntoString (", ");
    }
}

// Once the window has settled with no sound, the frame clock rests: a
// simulated second of its resting ticks delivers no frame and repaints
// nothing; a note played wakes it.
TEST_F (EditorFixture, SettledSilentWindowRestsItsFrameClock)
{
    processor->prepareToPlay (48000.0, 512);
    auto& pacer = editor->getPacer();
    int frames = 0;
    juce::Component::SafePointer<VeskAudioProcessorEditor> safe (editor.get());
    pacer.onFrame = [&frames, safe] (float ms)
    {
        ++frames;
        if (safe != nullptr)
            safe->onFrame (ms);
    };
    double t = 300.0;
    for (int i = 0; i < 240; ++i) // four seconds of vertical blanks
        pacer.verticalBlank (t += 1.0 / 60.0);
    ASSERT_TRUE (pacer.isResting());
    EXPECT_FALSE (editor->getKeyboard().isWatchingKeys()) << "the keyboard's timer runs on";

    Census census;
    census.hook (*editor);
    census.reset();
    frames = 0;
    for (int i = 0; i < 10; ++i)
        pacer.tick (t += 0.1);
    EXPECT_EQ (frames, 0);
    EXPECT_TRUE (census.askers().isEmpty()) << census.askers().joinIntoString (", ");

    processor->keyboardState.noteOn (1, 60, 0.8f);
    pacer.tick (t += 0.1);
    EXPECT_FALSE (pacer.isResting());
    EXPECT_TRUE (editor->getKeyboard().isWatchingKeys());
    processor->keyboardState.noteOff (1, 60, 0.0f);
}
