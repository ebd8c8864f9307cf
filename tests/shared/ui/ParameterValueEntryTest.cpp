/*
 * Exercises ui::ParameterValueEntry, which shows a parameter as text and changes it by typing,
 * modifier click or wheel, along with ui::parseNumber and the helpers setEntryFeel and
 * hideCaption. Tests call the entry's handlers directly, then read back the parameter, the entry's
 * state and, where gestures matter, what a GestureRecorder saw. An edit starts with beginEditing,
 * puts text in the editor and finishes through commitText or onFocusLost. For undo, the parameter
 * value also has to reach the value tree, which the test forces with copyState.
 */
#include "UiTestSupport.h"
#include "tests/support/TempFolder.h"

#include "shared/ui/ParameterValueEntry.h"
#include "shared/ui/ParseNumber.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <optional>

using namespace vantor4;
using vantor4::test::FakeClock;
using vantor4::test::GestureRecorder;

// Covers the whole text: outer spaces and one optional suffix in either letter case may surround
// the number, and anything else left over refuses it. The suffix counts only when the caller names
// it, so "12 dB" fails with an empty suffix, and "12 kHz" fails for "hz" because the "k" remains.
TEST (ParseNumber, AcceptedAndRefusedTexts)
{
    struct Case
    {
        const char* text;
        const char* suffix;
        // An empty optional means that the parser must refuse the text, which keeps refusal
        // distinct from a parsed 0.
        std::optional<float> expected;
    };
    const Case cases[] = {
        { "12", "", 12.0f },
        { "  12 Hz ", "hz", 12.0f },
        { "12HZ", "Hz", 12.0f },
        { "-3.5e2", "", -350.0f },
        { "+4", "", 4.0f },
        { ".5", "", 0.5f },
        { "5.", "", 5.0f },
        { "0x10", "", 16.0f },
        { "3.4028234e38", "", 3.4028234e38f },
        { "12abc", "", std::nullopt },
        { "12 kHz", "hz", std::nullopt },
        { "Hz", "hz", std::nullopt },
        { "", "", std::nullopt },
        { "   ", "", std::nullopt },
        { "1,5", "", std::nullopt },
        { "--5", "", std::nullopt },
        { "+-5", "", std::nullopt },
        { "- 5", "", std::nullopt },
        { "1e39", "", std::nullopt },  // beyond the largest float
        { "1e400", "", std::nullopt }, // range error
        { "inf", "", std::nullopt },
        { "nan", "", std::nullopt },
        { "12 dB", "", std::nullopt },
    };
    for (const auto& c : cases)
    {
        const auto r = ui::parseNumber (c.text, c.suffix);
        // An assertion rather than an expectation: past it both optionals agree, so testing r
        // alone is enough before c.expected is dereferenced too.
        ASSERT_EQ (r.has_value(), c.expected.has_value()) << "'" << c.text << "'";
        if (r.has_value())
        {
            EXPECT_FLOAT_EQ (*r, *c.expected) << c.text;
        }
    }
}

TEST (ParseNumber, IgnoresACommaLocale)
{
    // Hosts may set a locale whose decimal point is a comma. When none is
    // installed, build a German one in a temp folder.
    talvane::test::TempFolder folder;
    // Copied into a string because a later setlocale call may overwrite the buffer that the
    // returned pointer refers to.
    const std::string previous = std::setlocale (LC_NUMERIC, nullptr);
    const char* set = std::setlocale (LC_NUMERIC, "de_DE.UTF-8");
    if (set == nullptr)
    {
        juce::ChildProcess localedef;
        // The compiled locale is named exactly as it is requested below, since the C library looks
        // for that name inside the LOCPATH folder.
        const auto target = (folder / "de_DE.UTF-8").getFullPathName();
        if (localedef.start (juce::StringArray{ "localedef", "-i", "de_DE", "-f", "UTF-8", target }))
            localedef.waitForProcessToFinish (30000);
        ::setenv ("LOCPATH", folder.get().getFullPathName().toRawUTF8(), 1);
        // Whether localedef worked is judged here, by the locale loading, so a missing tool or a
        // timeout simply ends in the skip below. LOCPATH is set only around this call to keep
        // later lookups unaffected.
        set = std::setlocale (LC_NUMERIC, "de_DE.UTF-8");
        ::unsetenv ("LOCPATH");
    }
    // A failed setlocale leaves the locale as it was, so there is nothing to restore before
    // skipping.
    if (set == nullptr)
        GTEST_SKIP() << "no comma locale available";

    // All three results are taken while the comma locale is active, and the assertions wait until
    // it is restored; a failed ASSERT returns at once and would otherwise leave the locale changed
    // for the tests that follow.
    const double cLibrary = std::strtod ("1.5", nullptr);
    const auto dot = ui::parseNumber ("1.5", "");
    const auto comma = ui::parseNumber ("1,5", "");
    std::setlocale (LC_NUMERIC, previous.c_str());

    EXPECT_EQ (cLibrary, 1.0); // the locale is in effect: strtod stops at the '.'
    ASSERT_TRUE (dot.has_value());
    EXPECT_FLOAT_EQ (*dot, 1.5f);
    EXPECT_FALSE (comma.has_value());
}

namespace
{
// An entry on a -24 to 24 parameter with default 0, laid out at 120 x 44. The bounds matter to the
// tests that check the editor's rectangle.
struct EntryFixture
{
    EntryFixture()
    {
        host.addParameter (level = new juce::AudioParameterFloat ("level", "Level", -24.0f, 24.0f, 0.0f));
        entry = std::make_unique<ui::ParameterValueEntry> (*level, "Level", "Output level");
        entry->setBounds (0, 0, 120, 44);
        // Text is written with one decimal and the unit, as in "0.0 dB", while the unit may be
        // left out on the way back in.
        entry->setTextConverters ([] (float v) { return juce::String (v, 1) + " dB"; },
                                  [] (const juce::String& t) { return ui::parseNumber (t, "dB"); });
    }

    // Runs one complete edit and returns commitText's answer: true when the text was taken and the
    // editor closed, false when it was refused and stays open.
    bool type (const juce::String& text)
    {
        entry->beginEditing();
        entry->getEditor().setText (text, true);
        return entry->commitText();
    }

    // Declared before the entry so that it is destroyed after it: the host owns the parameter to
    // which the entry holds a reference.
    test::ParameterHost host;
    juce::AudioParameterFloat* level = nullptr;
    std::unique_ptr<ui::ParameterValueEntry> entry;
    FakeClock clock;
};
} // namespace

TEST (ParameterValueEntry, TypedTextsAcceptedOrRefused)
{
    struct Case
    {
        const char* text;
        std::optional<float> value; // none: refused
    };
    // Both limits, 24 and -24, are accepted, while 24.1 and -25 are refused instead of being
    // clamped to the nearest limit.
    const Case cases[] = {
        { "12 dB", 12.0f }, { "12db", 12.0f }, { "24", 24.0f }, { "-24", -24.0f }, { "-3.25", -3.25f },
        { "24.1", {} },     { "-25", {} },     { "abc", {} },   { "12abc", {} },   { "", {} },
        { "1e39", {} },     { "nan", {} },     { "12 Hz", {} }, { "1,5", {} },
    };
    for (const auto& c : cases)
    {
        // A new fixture per case puts the parameter back at 0, which the refused cases rely on to
        // show that nothing was written.
        EntryFixture f;
        GestureRecorder rec (*f.level, f.clock);
        const bool closed = f.type (c.text);
        EXPECT_EQ (closed, c.value.has_value()) << c.text;
        EXPECT_EQ (f.entry->isErrorShown(), !c.value.has_value()) << c.text;
        if (c.value.has_value())
        {
            EXPECT_FLOAT_EQ (f.level->get(), *c.value) << c.text;
            // A commit must be one closed gesture with a single value, so that a host records one
            // change.
            EXPECT_EQ (rec.sequence(), "begin value end") << c.text;
            EXPECT_FALSE (f.entry->isEditing());
        }
        else
        {
            EXPECT_FLOAT_EQ (f.level->get(), 0.0f) << c.text;
            EXPECT_TRUE (rec.events.empty()) << c.text;
            EXPECT_TRUE (f.entry->isEditing()) << c.text; // the editor stays open with the text
            EXPECT_EQ (f.entry->getEditor().getText(), c.text);
        }
    }
}

TEST (ParameterValueEntry, InvalidValueMessage)
{
    EntryFixture f;
    EXPECT_FALSE (f.type ("99"));
    const juce::String message = "Invalid value. Enter -24.0 dB to 24.0 dB";
    EXPECT_EQ (f.entry->getEditor().getTooltip(), message);
    EXPECT_EQ (f.entry->getDescription(), message);

    // Re-reading the rejected text keeps the error; the first edit clears it.
    f.entry->getEditor().onTextChange();
    EXPECT_TRUE (f.entry->isErrorShown());
    f.entry->getEditor().setText ("9", false);
    f.entry->getEditor().onTextChange(); // the editor posts this notification asynchronously
    EXPECT_FALSE (f.entry->isErrorShown());
    // With the error gone, the tooltip returns to the text given to the constructor.
    EXPECT_EQ (f.entry->getEditor().getTooltip(), "Output level");
    EXPECT_TRUE (f.entry->getDescription().isEmpty());
}

// No setTextConverters call is made here, so the shown value and the limits in the message come
// from the parameter's own string function: 50 becomes "50 %".
TEST (ParameterValueEntry, MessageUsesTheParameterTextByDefault)
{
    test::ParameterHost host;
    juce::AudioParameterFloat* p;
    const auto attributes = juce::AudioParameterFloatAttributes().withStringFromValueFunction (
        [] (float v, int) { return juce::String (v, 0) + " %"; });
    host.addParameter (p = new juce::AudioParameterFloat ("mix", "Mix", juce::NormalisableRange<float> (0.0f, 100.0f),
                                                          50.0f, attributes));
    ui::ParameterValueEntry entry (*p, "Mix", "Mix");
    entry.beginEditing();
    EXPECT_EQ (entry.getEditor().getText(), "50 %");
    entry.getEditor().setText ("150", true);
    EXPECT_FALSE (entry.commitText());
    EXPECT_EQ (entry.getDescription(), "Invalid value. Enter 0 % to 100 %");
}

// Covers two ways of changing nothing: committing the untouched "0.0 dB", and typing "0", a
// different text with the same value. Both close the editor and send the host nothing.
TEST (ParameterValueEntry, UnchangedTextOrEqualValueMakesNoGesture)
{
    EntryFixture f;
    GestureRecorder rec (*f.level, f.clock);
    f.entry->beginEditing();
    EXPECT_EQ (f.entry->getEditor().getText(), "0.0 dB");
    EXPECT_TRUE (f.entry->commitText());
    EXPECT_TRUE (f.type ("0"));
    EXPECT_TRUE (rec.events.empty());
    EXPECT_FALSE (f.entry->isEditing());
}

TEST (ParameterValueEntry, ResetClickGoesToParameterDefault)
{
    EntryFixture f;
    ui::FeelSpec feel;
    feel.resetValue = 6.0; // not used by the entry's reset
    f.entry->setFeel (feel);
    // Moved off the default before the recorder is attached, so the recorded sequence holds the
    // reset alone.
    f.level->setValueNotifyingHost (f.level->convertTo0to1 (10.0f));
    GestureRecorder rec (*f.level, f.clock);

    const juce::ModifierKeys ctrlLeft (juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::leftButtonModifier);
    f.entry->mouseDown (test::makeMouseEvent (*f.entry, { 20, 20 }, ctrlLeft));
    // The result is the parameter's default of 0, not the 6 set in the feel.
    EXPECT_FLOAT_EQ (f.level->get(), 0.0f);
    EXPECT_EQ (rec.sequence(), "begin value end");
    EXPECT_FALSE (f.entry->isEditing());

    // A plain click opens the editor instead.
    f.entry->mouseDown (
        test::makeMouseEvent (*f.entry, { 20, 20 }, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier)));
    EXPECT_TRUE (f.entry->isEditing());
}

// Focus loss always closes the editor, unlike commitText, which leaves refused text open. "oops"
// is dropped together with its error and the parameter stays at 0; "5" is committed.
TEST (ParameterValueEntry, FocusLossKeepsValidAndDropsInvalidText)
{
    EntryFixture f;
    f.entry->beginEditing();
    f.entry->getEditor().setText ("oops", true);
    f.entry->getEditor().onFocusLost();
    EXPECT_FALSE (f.entry->isEditing());
    EXPECT_FALSE (f.entry->isErrorShown());
    EXPECT_FLOAT_EQ (f.level->get(), 0.0f);

    f.entry->beginEditing();
    f.entry->getEditor().setText ("5", true);
    f.entry->getEditor().onFocusLost();
    EXPECT_FLOAT_EQ (f.level->get(), 5.0f);
}

namespace
{
// A host whose parameter lives in a value tree with an undo manager. The undo manager is declared
// before the tree, which receives its address, so it is built first and destroyed last.
struct TreeHost : test::ParameterHost
{
    TreeHost() : tree (*this, &undo, "PARAMETERS", layout()) {}

    // Static because it runs while the tree member is still being constructed.
    static juce::AudioProcessorValueTreeState::ParameterLayout layout()
    {
        juce::AudioProcessorValueTreeState::ParameterLayout l;
        l.add (std::make_unique<juce::AudioParameterFloat> ("level", "Level", -24.0f, 24.0f, 0.0f));
        return l;
    }

    juce::UndoManager undo;
    juce::AudioProcessorValueTreeState tree;
};
} // namespace

// Three notches of step 1 within 100 ms take the value from 0 to 3. Each copyState writes an
// intermediate value into the tree, so the entry has to keep those writes in one undo transaction.
TEST (ParameterValueEntry, WheelBurstIsOneUndoStepAdjustValue)
{
    TreeHost host;
    auto* p = host.tree.getParameter ("level");
    ui::ParameterValueEntry entry (*p, "Level", "Level", &host.undo);
    entry.setBounds (0, 0, 120, 44);
    ui::FeelSpec feel;
    feel.mode = ui::FeelSpec::offset;
    feel.step = 1.0;
    entry.setFeel (feel);

    for (int i = 0; i < 3; ++i)
    {
        entry.mouseWheelMove (test::makeMouseEvent (entry, { 10, 10 }, {}, 1000 + i * 50), test::notch (0.4f));
        host.tree.copyState(); // pushes parameter values into the tree, as the tree's timer would
    }
    // Flushed here so that the checks do not depend on when the burst would end by itself.
    entry.getCoalescer().flush();

    EXPECT_FLOAT_EQ (p->convertFrom0to1 (p->getValue()), 3.0f);
    EXPECT_EQ (host.undo.getUndoDescription(), "Adjust value");
    ASSERT_TRUE (host.undo.undo());
    host.tree.copyState();
    EXPECT_FLOAT_EQ (p->convertFrom0to1 (p->getValue()), 0.0f);
    // One undo went from 3 straight to 0 and must have used up the history; a step per notch would
    // leave two more.
    EXPECT_FALSE (host.undo.canUndo());

    // A typed commit is its own, unnamed step.
    entry.beginEditing();
    entry.getEditor().setText ("7", true);
    ASSERT_TRUE (entry.commitText());
    host.tree.copyState();
    EXPECT_TRUE (host.undo.canUndo());
    EXPECT_EQ (host.undo.getUndoDescription(), "");
}

// Compares editor bounds at scales beyond the limits with those at the limits: 3 must lay out as
// 2.5, and 0.5 as 0.75.
TEST (ParameterValueEntry, UiScaleIsClamped)
{
    EntryFixture f;
    f.entry->setShowsCaption (true);
    f.entry->setUiScale (3.0f);
    const auto big = f.entry->getEditor().getBounds();
    f.entry->setUiScale (2.5f);
    EXPECT_EQ (f.entry->getEditor().getBounds(), big);
    f.entry->setUiScale (0.5f);
    const auto small = f.entry->getEditor().getBounds();
    f.entry->setUiScale (0.75f);
    EXPECT_EQ (f.entry->getEditor().getBounds(), small);
    // At scale 1 with a caption: insets 5 and 3, caption row 15.
    f.entry->setUiScale (1.0f);
    // For the 120 x 44 entry the width is 120 - 2 x 5 = 110, the top is 3 + 15 = 18 and the height
    // is 44 - 18 - 3 = 23.
    EXPECT_EQ (f.entry->getEditor().getBounds(), juce::Rectangle<int> (5, 18, 110, 23));
}

// A control's entry (itself or a direct child) takes the feel; the open wheel
// gesture ends first. A control without an entry is left alone.
TEST (ParameterValueEntry, SetEntryFeelFindsTheEntryOfAControl)
{
    EntryFixture f;
    GestureRecorder rec (*f.level, f.clock);
    juce::Component control;
    control.addAndMakeVisible (*f.entry);

    ui::FeelSpec feel;
    feel.mode = ui::FeelSpec::offset;
    feel.step = 2.0;
    ui::setEntryFeel (control, feel);
    f.entry->mouseWheelMove (test::makeMouseEvent (*f.entry, { 10, 10 }, {}, 1000), test::notch (0.4f));
    EXPECT_FLOAT_EQ (f.level->get(), 2.0f);
    // The wheel gesture is still open here, which is what lets the next setEntryFeel call show
    // that it ends it.
    EXPECT_EQ (rec.count ("end"), 0);

    feel.step = 3.0;
    ui::setEntryFeel (*f.entry, feel);
    EXPECT_EQ (rec.sequence(), "begin value end");
    f.entry->mouseWheelMove (test::makeMouseEvent (*f.entry, { 10, 10 }, {}, 3000), test::notch (0.4f));
    // From 2 with step 3 the value lands on 3, a multiple of the new step, and not on 2 + 3 = 5.
    EXPECT_FLOAT_EQ (f.level->get(), 3.0f); // on the new grid

    juce::Component empty;
    ui::setEntryFeel (empty, feel);
    // The fixture owns the entry; the control only holds it as a child.
    control.removeChildComponent (f.entry.get());
}

// A control's entry (itself or a direct child) loses its caption row and the
// editor takes the full height; a control without an entry is left alone.
TEST (ParameterValueEntry, HideCaptionGivesTheEditorTheFullHeight)
{
    EntryFixture f;
    f.entry->setShowsCaption (true);
    f.entry->setUiScale (1.0f);
    juce::Component control;
    control.addAndMakeVisible (*f.entry);

    ui::hideCaption (control);
    EXPECT_FALSE (f.entry->showCaption);
    // Without the 15 high caption row only the insets remain: the top is 3 and the height 44 - 2 x
    // 3 = 38.
    EXPECT_EQ (f.entry->getEditor().getBounds(), juce::Rectangle<int> (5, 3, 110, 38));

    f.entry->setShowsCaption (true);
    ui::hideCaption (*f.entry);
    EXPECT_FALSE (f.entry->showCaption);

    juce::Component empty;
    ui::hideCaption (empty);
    control.removeChildComponent (f.entry.get());
}
