/*
 * Drives a Source page mounted on the test face and checks it through its controls, the sample
 * bank and the notices sent to the host. A test changes parameters with set, clicks the page's own
 * tab rows or calls its load and drop methods, then reads back visibility, slot contents, shown
 * names and gesture counts. Audio is written to a temporary folder first, because the page loads
 * from disk. State builds up inside a test: the stateChanges totals, the selected oscillator and
 * the selected view carry over from earlier steps, so moving a step changes what the later ones
 * should expect.
 */
#include "products/vesk/ui/pages/SourcePage.h"
#include "products/vesk/engine/SampleImport.h"
#include "tests/products/vesk/ui/sourcemotion/AudioFixtures.h"
#include "tests/products/vesk/ui/sourcemotion/HostNotices.h"
#include "tests/products/vesk/ui/sourcemotion/PageFixture.h"
#include "tests/support/TempFolder.h"

// The Source page: what shows per oscillator, view and engine; sample loads
// (budget, engine switch, failures, drops); the table picker; its texts.

namespace vesk::ui::pages
{
using pages_test::PageFixture;

namespace source_page_test
{
struct SourcePageTest : PageFixture
{
    // Built from the base fixture's processor, which therefore has to exist first. As a member of
    // the derived class the page is also destroyed before the face it was added to, and a JUCE
    // component takes itself off its parent as it goes.
    SourcePage page{ *processor };
    pages_test::HostNotices notices{ *processor };
    talvane::test::TempFolder folder;
    SourcePageTest() { mount (page); }

    // Finds a control by name among one oscillator's placements. With view left at -1 the first
    // placement of that name wins, so a name placed in several views, such as osc2On, needs its
    // view given. The result is null when nothing matches.
    juce::Component* control (int osc, const juce::String& name, int view = -1)
    {
        for (auto& p : page.controlsOf (osc).placements)
            if (p.control->getName() == name && (view < 0 || p.view == view))
                return p.control.get();
        return nullptr;
    }
    // The name must be one of that oscillator's placements, because the pointer is used without a
    // check. This reads the control's own visible flag, which does not depend on its parents being
    // on screen.
    bool shows (int osc, const juce::String& name) { return control (osc, name)->isVisible(); }
    obj::KnobA& knob (const juce::String& id) { return *byId<obj::KnobA> (page, id); }
    vesk::SampleSlotInfo slot (int s) { return processor->engine.sampleBank.getSlotInfo (s); }
    juce::File wav (const juce::String& name, int frames = 48000)
    {
        juce::WavAudioFormat format;
        return pages_test::writeAudio ((folder / name), format, frames);
    }
};

// Puts in front the minus sign that knob texts use for negative values, a different character from
// the ASCII hyphen. CharPointer_UTF8 is needed because JUCE would otherwise take the bytes for
// plain ASCII.
juce::String minus (const char* rest)
{
    return juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x92")) + rest;
}
} // namespace source_page_test
using source_page_test::SourcePageTest;

TEST_F (SourcePageTest, VisibilityFollowsOscillatorViewAndEngine)
{
    struct Case
    {
        const char* name;
        bool wavetable, sample;
    };
    // Each row gives the visibility expected with engine 0 and then with engine 2. The level and
    // the engine selector show under both, and the last row under neither, since osc1AnaShape
    // belongs to engine 1.
    const Case cases[] = { { "osc1WtPos", true, false },      { "osc1WtWarpMode", true, false },
                           { "osc1WtWarpAmt", true, false },  { "osc1Table", true, false },
                           { "osc1SmpStart", false, true },   { "osc1SmpLoop", false, true },
                           { "osc1SmpReverse", false, true }, { "osc1SmpXfade", false, true },
                           { "Load", false, true },           { "Clear", false, true },
                           { "osc1Level", true, true },       { "osc1Engine", true, true },
                           { "osc1AnaShape", false, false } };
    // Set explicitly so that the first pass does not rest on the parameter's default.
    set ("osc1Engine", 0.0f);
    for (const auto& c : cases)
        EXPECT_EQ (shows (0, c.name), c.wavetable) << c.name;
    // The engine selector's change (as automation delivers it) switches the controls.
    set ("osc1Engine", 2.0f);
    for (const auto& c : cases)
        EXPECT_EQ (shows (0, c.name), c.sample) << c.name;
    set ("osc1Engine", 1.0f);
    EXPECT_TRUE (shows (0, "osc1AnaShape"));
    EXPECT_TRUE (shows (0, "osc1AnaPw"));
    EXPECT_FALSE (shows (0, "osc1WtPos"));

    // Other oscillators stay hidden; the On key shows in each view.
    EXPECT_FALSE (shows (1, "osc2Level"));
    selectTab (page.oscillatorTabs(), 1);
    EXPECT_TRUE (shows (1, "osc2Level"));
    EXPECT_FALSE (shows (0, "osc1Level"));
    // The tab row counts from 0 but getOsc counts from 1, so tab 1 gives 2.
    EXPECT_EQ (page.waveGlass().getOsc(), 2);
    // The On key has a separate placement in each view, and only the one in the current view may
    // be visible. That is why the view is passed to control here.
    for (int view : { 1, 2 })
    {
        selectTab (page.viewWords(), view);
        EXPECT_TRUE (control (1, "osc2On", view)->isVisible()) << view;
        EXPECT_FALSE (control (1, "osc2On", 0)->isVisible()) << view;
    }
    // The loop has left view 2 selected, so the ring switch shows and the level knob, seen a
    // moment ago in view 0, is gone.
    EXPECT_TRUE (shows (1, "osc2RingOn"));
    EXPECT_FALSE (shows (1, "osc2Level"));

    // Off leaves the knobs visible but unlit.
    set ("osc2On", 0.0f);
    EXPECT_TRUE (knob ("osc2Fine").isVisible());
    EXPECT_FALSE (knob ("osc2Fine").isLit());
    set ("osc2On", 1.0f);
    EXPECT_TRUE (knob ("osc2Fine").isLit());
}

// Finds the exact edge of the budget by filling another slot with what this file leaves over. If
// the file encodes to 100000 bytes, the other slot claims 16677216: the total is 16777216 and the
// load embeds. One byte more and it is linked.
TEST_F (SourcePageTest, LoadsEmbedUpToTheBudgetAndLinkBeyond)
{
    const auto file = wav ("noise.wav");
    auto decoded = vesk::loadSampleFile (file);
    ASSERT_NE (decoded.sample, nullptr) << decoded.message;
    juce::MemoryBlock flac;
    float gain = 1.0f;
    // The size has to come from the same audio the page will load, since FLAC length depends on
    // the content and cannot be worked out from the frame count.
    ASSERT_TRUE (decoded.sample->encodeFlac (flac, gain));
    const auto own = (std::int64_t)flac.getSize();

    for (const std::int64_t extra : { 0, 1 })
    {
        vesk::SampleSlotInfo other;
        other.name = "other.wav";
        other.embedded = true;
        // The slot only claims its byte count through the last argument; it holds no sample and a
        // four-character text, so no real 16 MB of audio is needed.
        processor->engine.sampleBank.setSlot (2, nullptr, other, "AAAA", 16777216 - own + extra);
        page.loadSample (file);
        const auto info = slot (0);
        EXPECT_EQ (info.name, "noise.wav");
        EXPECT_EQ (info.embedded, extra == 0) << extra;
        EXPECT_EQ (info.status.endsWith ("linked, not embedded (patch sample budget is 16 MB)"), extra != 0)
            << info.status;
    }
}

TEST_F (SourcePageTest, TwoNoisyFilesPassTheBudget)
{
    // The longest file a slot takes, 24-bit stereo noise: about 12 MB of FLAC
    // each, so the first embeds and the second (in Osc 2) is linked.
    juce::WavAudioFormat format;
    // 2097152 frames of 2 channels at 3 bytes are 12582912 bytes, and noise hardly compresses. One
    // copy fits in 16777216 bytes but two do not.
    const auto file = pages_test::writeAudio (folder / "noise-wide.wav", format, 2097152, 2, 24, 1.0f);
    page.loadSample (file);
    EXPECT_TRUE (slot (0).embedded) << slot (0).status;
    // A load goes to the selected oscillator's slot, so this click sends the second load to slot 1
    // and leaves the first where it is.
    selectTab (page.oscillatorTabs(), 1);
    page.loadSample (file);
    const auto info = slot (1);
    EXPECT_EQ (info.name, "noise-wide.wav");
    // Linking affects only what is embedded: the slot still has its full length of audio, and the
    // engine is still switched.
    EXPECT_EQ (info.frames, 2097152);
    EXPECT_FALSE (info.embedded);
    EXPECT_TRUE (info.status.endsWith ("linked, not embedded (patch sample budget is 16 MB)")) << info.status;
    EXPECT_EQ (get ("osc2Engine"), 2.0f);
}

TEST_F (SourcePageTest, ALoadSwitchesTheEngineInOneGesture)
{
    set ("osc1Engine", 0.0f);
    // Taken after the set call, so that only gestures made by the load are counted.
    const auto before = counts ("osc1Engine");
    page.loadSample (wav ("tone.wav"));
    EXPECT_EQ (get ("osc1Engine"), 2.0f);
    EXPECT_EQ (counts ("osc1Engine").begins, before.begins + 1);
    EXPECT_EQ (counts ("osc1Engine").ends, before.ends + 1);
    EXPECT_EQ (notices.stateChanges, 1);
    EXPECT_TRUE (shows (0, "Load"));

    // Loading while the engine is Sample sets nothing.
    page.loadSample (wav ("tone.wav"));
    // The parameter is already at 2, so no new gesture opens, yet the host still hears of the new
    // sample through stateChanges.
    EXPECT_EQ (counts ("osc1Engine").begins, before.begins + 1);
    EXPECT_EQ (notices.stateChanges, 2);

    // A failure keeps the slot's audio and shows the sentence.
    const auto frames = slot (0).frames;
    // This file is never written, so the load fails. Only the status text may change: the frames
    // and name of the previous sample stay, and the host is not told.
    page.loadSample ((folder / "absent.wav"));
    EXPECT_EQ (slot (0).frames, frames);
    EXPECT_EQ (slot (0).name, "tone.wav");
    EXPECT_EQ (slot (0).status, "The file was not found.");
    EXPECT_EQ (notices.stateChanges, 2);

    // Clear tells the host once; clearing an empty slot tells nothing.
    page.clearSample();
    EXPECT_EQ (slot (0).frames, 0);
    EXPECT_EQ (notices.stateChanges, 3);
    page.clearSample();
    EXPECT_EQ (notices.stateChanges, 3);
}

TEST_F (SourcePageTest, FormatsAndDrops)
{
    juce::AiffAudioFormat aiff;
    juce::FlacAudioFormat flac;
    const auto aif = pages_test::writeAudio ((folder / "voice.aiff"), aiff, 24000, 2);
    const auto fla = pages_test::writeAudio ((folder / "pad.flac"), flac, 24000);
    const auto wave = wav ("hit.wav");

    EXPECT_TRUE (page.isInterestedInFileDrag ({ wave.getFullPathName() }));
    EXPECT_TRUE (page.isInterestedInFileDrag ({ aif.getFullPathName() }));
    // Neither x.AIF nor x.mp3 exists on disk, so the answer comes from the extension alone, and
    // upper case counts the same as lower.
    EXPECT_TRUE (page.isInterestedInFileDrag ({ (folder / "x.AIF").getFullPathName() }));
    EXPECT_FALSE (page.isInterestedInFileDrag ({ (folder / "x.mp3").getFullPathName() }));
    // Both files are accepted singly, but a drag of two is refused because a slot takes one
    // sample.
    EXPECT_FALSE (page.isInterestedInFileDrag ({ wave.getFullPathName(), aif.getFullPathName() }));

    // The drop refuses two files by itself, without relying on the drag check above; slot 0 stays
    // empty.
    page.filesDropped ({ wave.getFullPathName(), aif.getFullPathName() }, 0, 0);
    EXPECT_EQ (slot (0).frames, 0);
    for (const auto& f : { aif, fla, wave })
    {
        page.filesDropped ({ f.getFullPathName() }, 10, 10);
        EXPECT_EQ (slot (0).name, f.getFileName());
        EXPECT_EQ (slot (0).path, f.getFullPathName());
        EXPECT_GT (slot (0).frames, 0) << f.getFileName();
    }
}

TEST_F (SourcePageTest, TablePickerStepsWrapsAndTellsTheHost)
{
    auto* picker = page.controlsOf (0).picker;
    const auto names = vesk::WavetableFactory::names();
    // The indices 79 and 0 and the column sums below depend on this count, so a change to the
    // table list has to be carried through them.
    ASSERT_EQ (names.size(), 80);
    // Starts on the last table so that one step forward has to wrap to the first.
    picker->choose (names[79]);
    EXPECT_EQ (notices.stateChanges, 1);
    picker->step (1);
    EXPECT_EQ (picker->getShownName(), names[0]);
    EXPECT_EQ (processor->parameters.state["osc1Table"].toString(), names[0]);
    picker->step (-1);
    EXPECT_EQ (picker->getShownName(), names[79]);
    // One choice and two steps, with one notice each.
    EXPECT_EQ (notices.stateChanges, 3);

    // A name not in the list counts from the first table.
    processor->parameters.state.setProperty ("osc1Table", "No such table", nullptr);
    picker->refreshName();
    picker->step (1);
    EXPECT_EQ (picker->getShownName(), names[1]);

    // Twenty names to a column.
    const auto menu = SourcePage::TablePicker::tableMenu (names, 5);
    juce::PopupMenu::MenuItemIterator it (menu);
    int index = 0;
    while (it.next())
    {
        const auto& item = it.getItem();
        // Breaks fall after indices 19, 39 and 59. Index 79 also ends a group of twenty, but a
        // break there would open an empty column.
        EXPECT_EQ (item.shouldBreakAfter, index % 20 == 19 && index < 79) << index;
        EXPECT_EQ (item.isTicked, index == 5);
        // Ids start at 1 because JUCE returns 0 when a menu is dismissed without a choice.
        EXPECT_EQ (item.itemID, index + 1);
        ++index;
    }
    EXPECT_EQ (index, 80);
}

TEST_F (SourcePageTest, KnobTextsAndParsers)
{
    auto& pan = knob ("osc1Pan");
    struct Case
    {
        const char* text;
        float value;
    };
    // Pan is typed in percent and stored as a fraction, so 30 becomes 0.3. A side word or its
    // first letter sets the sign, in either case, and a bare number takes its own sign.
    for (const auto& c : { Case{ "30", 0.3f }, Case{ "Left 30", -0.3f }, Case{ "l 30", -0.3f }, Case{ "-30", -0.3f },
                           Case{ "right 30", 0.3f }, Case{ "centre", 0.0f } })
        EXPECT_NEAR (*typed (pan, c.text), c.value, 1e-6f) << c.text;
    EXPECT_EQ (shown (pan, -0.3f), "Left 30 %");
    EXPECT_EQ (shown (pan, 0.001f), "Centre");

    auto& phase = knob ("osc1Phase");
    // Phase is typed in degrees and stored as a part of a turn: 90 / 360 = 0.25. Values outside
    // the range are refused, not wrapped or clamped, and both kinds of minus sign are understood
    // as negative.
    EXPECT_FLOAT_EQ (*typed (phase, "90"), 0.25f);
    EXPECT_FALSE (typed (phase, "400").has_value());
    EXPECT_FALSE (typed (phase, source_page_test::minus ("90")).has_value());
    EXPECT_FALSE (typed (phase, "-90").has_value());

    EXPECT_EQ (shown (knob ("osc1Oct"), 2.0f), "+2");
    EXPECT_EQ (shown (knob ("osc1Oct"), -2.0f), source_page_test::minus ("2"));
    EXPECT_EQ (shown (knob ("osc1UniCount"), 16.0f), "16");
    EXPECT_EQ (shown (knob ("osc1Semi"), 7.0f), "+7 st");
    EXPECT_EQ (shown (knob ("osc1UniDetune"), 25.0f), "25 ct");
    // Through the knob's own value entry, as typed.
    auto* entry = pan.getValueText();
    ASSERT_NE (entry, nullptr);
    entry->beginTyping();
    ASSERT_TRUE (entry->isEditing());
    entry->getEditor().setText ("Left 30");
    EXPECT_TRUE (entry->commitText());
    EXPECT_NEAR (get ("osc1Pan"), -0.3f, 1e-6f);
    // A known value to start from, so that the refused text below can be seen to leave the
    // parameter alone.
    set ("osc1Phase", 0.5f);
    auto* phaseEntry = phase.getValueText();
    phaseEntry->beginTyping();
    phaseEntry->getEditor().setText (source_page_test::minus ("90"));
    EXPECT_FALSE (phaseEntry->commitText());
    EXPECT_FLOAT_EQ (get ("osc1Phase"), 0.5f);
    phaseEntry->cancelEditing();

    EXPECT_TRUE (knob ("osc1Oct").getSpec().bipolar);
    EXPECT_FALSE (knob ("osc1UniCount").getSpec().bipolar);
}

TEST_F (SourcePageTest, PaintsAtBothWidths)
{
    page.loadSample (wav ("pluck.wav"));
    for (int width : { 1280, 1920 })
    {
        mount (page, width);
        struct Shot
        {
            int view, engine;
        };
        // The engines differ only in the shots of view 0; the other two views are painted once
        // each, with engine 0.
        for (const auto& shot : { Shot{ 0, 0 }, Shot{ 0, 1 }, Shot{ 0, 2 }, Shot{ 1, 0 }, Shot{ 2, 0 } })
        {
            selectTab (page.viewWords(), shot.view);
            set ("osc1Engine", (float)shot.engine);
            page.settle();
            const auto name = "source-" + juce::String (shot.view) + "-" + juce::String (shot.engine);
            EXPECT_EQ (snapshot (name, &page.waveGlass()).getWidth(), width);
        }
        // The snapshot adds the glass to the face, not to the page, so it is taken off here before
        // the next width is mounted. Removing a child does not delete it.
        face.removeChildComponent (&page.waveGlass());
    }
}
} // namespace vesk::ui::pages

namespace vesk::ui::pages
{
TEST_F (SourcePageTest, PickerArrowsAndActWordsAnswerClicks)
{
    set ("osc1Engine", 0.0f);
    auto& picker = *page.controlsOf (0).picker;
    ASSERT_TRUE (picker.isShowing() || picker.isVisible());
    const auto names = vesk::WavetableFactory::names();
    // indexOf gives -1 for a name not in the list; raising it to 0 matches the picker's own rule
    // of counting from the first table.
    const int d = std::max (0, names.indexOf (picker.getShownName()));
    const auto w = (float)picker.getWidth(), mid = (float)picker.getHeight() / 2.0f;

    picker.mouseDown (controls_test::press (picker, { w - 3.0f, mid }));
    EXPECT_EQ (picker.getShownName(), names[(d + 1) % 80]);
    picker.mouseDown (controls_test::press (picker, { 3.0f, mid }));
    picker.mouseDown (controls_test::press (picker, { 3.0f, mid }));
    // One click forward and two back come to one step back. Adding 79 instead of subtracting 1
    // keeps the remainder from going negative: with d = 0 the result is names[79].
    EXPECT_EQ (picker.getShownName(), names[(d + 79) % 80]);
    picker.mouseDown (talvane::test::mouseEvent (picker, { w - 3.0f, mid }, juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ (picker.getShownName(), names[(d + 79) % 80]);
    // The three left clicks each told the host; the right click did not.
    EXPECT_EQ (notices.stateChanges, 3);

    // The load also switches the engine from 0 to Sample, which is what makes the Clear word
    // visible for the checks below.
    page.loadSample (wav ("kick.wav"));
    auto* clear = dynamic_cast<SourcePage::ActWord*> (control (0, "Clear"));
    ASSERT_NE (clear, nullptr);
    ASSERT_TRUE (clear->isVisible());
    const juce::Point<float> inside (5.0f, 5.0f), outside ((float)clear->getWidth() + 5.0f, 5.0f);
    // The word acts on release, and only when the pointer is still inside it, so a press can be
    // abandoned by moving away.
    clear->mouseUp (controls_test::release (*clear, inside, outside)); // released outside: nothing
    EXPECT_GT (slot (0).frames, 0);
    clear->mouseUp (controls_test::release (*clear, inside, inside));
    EXPECT_EQ (slot (0).frames, 0);
}
} // namespace vesk::ui::pages
