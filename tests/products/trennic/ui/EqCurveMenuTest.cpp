/*
 * Builds the graph's context menu without showing it, flattens it into plain items and compares
 * their texts, ids, ticks and enabled states with the state of the bands. Choices are made by
 * passing an item id to handleMenuResult together with the band, as if the user had picked it, and
 * the effect is read back from the parameters and from a newly built menu. A menu is a picture of
 * the moment it was built, so it has to be built again after each change.
 */
#include "GraphFixture.h"

using trennic::test::GraphFixture;

namespace
{
// A copy of what the tests need from a menu item, so that it can outlive the PopupMenu, which is
// often a temporary here.
struct Item
{
    juce::String text;
    int id;
    bool enabled, ticked;
    std::vector<Item> sub;
};

std::vector<Item> bandMenuItemsOf (const juce::PopupMenu& menu)
{
    std::vector<Item> items;
    // The iterator stays on one level unless told otherwise, so submenus are read by the recursive
    // call. Separators are skipped, which means that an index into sub counts real items only.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& i = it.getItem();
        if (i.isSeparator)
            continue;
        items.push_back ({ i.text, i.itemID, i.isEnabled, i.isTicked,
                           i.subMenu != nullptr ? bandMenuItemsOf (*i.subMenu) : std::vector<Item>{} });
    }
    return items;
}

// Returns the first item with exactly this text, or nullptr. The pointer refers into the vector
// passed in: for a temporary list it is valid only until the end of the full expression.
const Item* find (const std::vector<Item>& items, const juce::String& text)
{
    for (const auto& i : items)
        if (i.text == text)
            return &i;
    return nullptr;
}

// Goes through CharPointer_UTF8 because a juce::String made from a plain char literal expects
// ASCII.
const juce::String undoMark = juce::CharPointer_UTF8 ("   \xe2\x8c\x98Z");
} // namespace

TEST (TrennicGraphMenu, BandMenuContents)
{
    GraphFixture t;
    auto& c = t.curve;
    auto items = bandMenuItemsOf (c.buildBandMenu (2, false));
    std::vector<juce::String> texts;
    for (const auto& i : items)
        texts.push_back (i.text);
    // Comparing the whole list also pins the order. Band 2 is titled "Band 3", and with no step
    // recorded yet the undo and redo items carry no step name.
    const std::vector<juce::String> expected = { "Band 3",
                                                 "Shape",
                                                 "Stereo placement",
                                                 "Dynamic",
                                                 "Bypass band",
                                                 "Reset band",
                                                 juce::CharPointer_UTF8 ("Remove band   \xe2\x8c\xab"),
                                                 "Undo " + undoMark,
                                                 "Redo " + juce::String (juce::CharPointer_UTF8 (
                                                               "   \xe2\x87\xa7\xe2\x8c\x98Z")) };
    EXPECT_EQ (texts, expected);
    EXPECT_FALSE (find (items, "Undo " + undoMark)->enabled);
    EXPECT_TRUE (find (items, "Shape")->sub[0].ticked); // Bell
    // Shape ids are 100 plus the type value, so entry 4 has id 104; the slopes below count from
    // 200 in the same way.
    EXPECT_EQ (find (items, "Shape")->sub[4].id, 104);
    EXPECT_EQ (find (items, "Stereo placement")->sub[3].text, "Mid");

    // Slope only for the pass shapes; the source submenu only with a sidechain, greyed for them.
    t.set (2, "type", (float)corla::highPass);
    t.set (2, "slope", 3.0f);
    t.set (2, "on", 0.0f);
    items = bandMenuItemsOf (c.buildBandMenu (2, true));
    // An ASSERT, since the lines after it dereference the result and must not run on nullptr.
    ASSERT_NE (find (items, "Slope"), nullptr);
    EXPECT_TRUE (find (items, "Slope")->sub[3].ticked);
    EXPECT_EQ (find (items, "Slope")->sub[3].id, 203);
    EXPECT_FALSE (find (items, "Dynamic")->enabled);
    ASSERT_NE (find (items, "Dynamic source"), nullptr);
    EXPECT_FALSE (find (items, "Dynamic source")->enabled);
    // Bypassed above through "on", the band now offers to be enabled instead.
    EXPECT_NE (find (items, "Enable band"), nullptr);
    EXPECT_EQ (find (bandMenuItemsOf (c.buildBandMenu (1, true)), "Dynamic source")->sub[1].text, "External sidechain");

    // Empty space: "Add band here", greyed when all bands are in use.
    EXPECT_TRUE (find (bandMenuItemsOf (c.buildBandMenu (-1, false)), "Add band here")->enabled);
    for (int b = 0; b < 24; ++b)
        t.set (b, "active", 1.0f);
    EXPECT_FALSE (find (bandMenuItemsOf (c.buildBandMenu (-1, false)), "Add band here")->enabled);
}

TEST (TrennicGraphMenu, UndoItemNamesTheStep)
{
    GraphFixture t;
    auto& c = t.curve;
    c.handleMenuResult (101, 2, {}); // Low Shelf
    EXPECT_FLOAT_EQ (t.get (2, "type"), 1.0f);
    // The tree records the change as an undoable step when its timer flushes the values into it.
    for (int i = 0; i < 20 && !t.processor.undoManager.canUndo(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    const auto items = bandMenuItemsOf (c.buildBandMenu (2, false));
    ASSERT_NE (find (items, "Undo Change shape" + undoMark), nullptr);
    EXPECT_TRUE (find (items, "Undo Change shape" + undoMark)->enabled);

    // 405 is the undo item: the type returns to 0 and the same step name moves to the redo item.
    c.handleMenuResult (405, 2, {});
    EXPECT_FLOAT_EQ (t.get (2, "type"), 0.0f);
    EXPECT_NE (find (bandMenuItemsOf (c.buildBandMenu (2, false)),
                     "Redo Change shape" + juce::String (juce::CharPointer_UTF8 ("   \xe2\x87\xa7\xe2\x8c\x98Z"))),
               nullptr);
}

TEST (TrennicGraphMenu, ResetBandKeepsFrequencyShapeAndDynamicsSettings)
{
    GraphFixture t;
    auto& c = t.curve;
    t.set (3, "freq", 3000.0f);
    t.set (3, "gain", 6.0f);
    t.set (3, "q", 2.0f);
    t.set (3, "channel", 1.0f);
    t.set (3, "dyn", 1.0f);
    t.set (3, "dynSource", 1.0f);
    t.set (3, "dynThresh", -40.0f);
    t.set (3, "on", 0.0f);
    // Forgets anything logged while setting up, so that the counts below belong to the reset
    // alone.
    t.log.gestures.clear();
    c.handleMenuResult (403, 3, {});
    EXPECT_EQ (t.transaction(), "Reset band");
    const std::pair<const char*, float> expected[] = { { "freq", 3000.0f }, { "gain", 0.0f },
                                                       { "q", 0.707f },     { "channel", 0.0f },
                                                       { "dyn", 0.0f },     { "dynSource", 0.0f },
                                                       { "on", 1.0f },      { "dynThresh", -40.0f } };
    for (const auto& [suffix, value] : expected)
        EXPECT_NEAR (t.get (3, suffix), value, 1e-3f) << suffix;
    // One gesture for each of gain, q, channel, dyn, dynSource and on. Frequency and threshold are
    // left alone and must not open any.
    EXPECT_EQ (t.log.begins(), 6);
    EXPECT_TRUE (t.log.balanced());
}
