/*
 * Checks how a typed key finds its row in a shortcut list. The first test compares single key
 * pairs through matches; the second fills a list and lets runMatchingRow pick and run one row.
 * Both are called directly, so no window or keyboard focus is needed.
 */
#include "shared/ui/editor/ShortcutDispatch.h"

#include <gtest/gtest.h>

using vantor4::ui::ShortcutDispatch;
using vantor4::ui::ShortcutList;

TEST (ShortcutDispatch, KeyMatching)
{
    using KP = juce::KeyPress;
    using MK = juce::ModifierKeys;
    struct Case
    {
        KP row, typed;
        bool matches;
    };
    const Case cases[] = {
        { KP ('a'), KP ('a'), true },
        { KP ('a'), KP ('A'), true },                        // letters match in either case
        { KP ('a'), KP ('a', 0, 'a'), true },                // a missing text character matches any
        { KP ('a', 0, 'a'), KP ('a', 0, 'b'), false },       // two text characters must agree
        { KP ('a'), KP ('a', MK::shiftModifier, 0), false }, // modifiers must agree
        { KP ('z', MK::ctrlModifier, 0), KP ('Z', MK::ctrlModifier, 0), true },
        { KP (KP::F5Key), KP (KP::F5Key), true },
        { KP (KP::F5Key), KP (KP::F6Key), false },
        { KP ('b'), KP ('a'), false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (ShortcutDispatch::matches (c.row, c.typed), c.matches)
            << c.row.getTextDescription() << " / " << c.typed.getTextDescription();
}

TEST (ShortcutDispatch, FirstRowWithAnActionRuns)
{
    ShortcutList list;
    int first = 0, second = 0;
    // Neither of the first two rows may end the search: this one has no key, and the next matches
    // 'a' but has a null action, so the third row is the one that runs.
    list.add ({}, "A", "information only", nullptr);
    list.addKey (juce::KeyPress ('a'), "no action", nullptr);
    list.addKey (juce::KeyPress ('a'), "first", [&] { ++first; });
    list.addKey (juce::KeyPress ('a'), "second", [&] { ++second; });

    EXPECT_TRUE (ShortcutDispatch::runMatchingRow (list, juce::KeyPress ('A')));
    EXPECT_EQ (first, 1);
    EXPECT_EQ (second, 0);
    EXPECT_FALSE (ShortcutDispatch::runMatchingRow (list, juce::KeyPress ('b')));
}
