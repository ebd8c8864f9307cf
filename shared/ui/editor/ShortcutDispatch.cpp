/*
 * Decides what a typed key does in an editor. keyPressed first asks applySharedRules, which
 * answers used, refused or undecided; an undecided key goes on to runMatchingRow, which walks the
 * rows in order and compares key presses through matches. The sheet pointer stays null until
 * showSheet first runs, and the rules take null as closed.
 */
#include "shared/ui/editor/ShortcutDispatch.h"

namespace vantor4::ui
{
ShortcutDispatch::ShortcutDispatch (juce::Component& ownerToUse) : owner (ownerToUse) {}

ShortcutDispatch::~ShortcutDispatch() = default;

bool ShortcutDispatch::matches (const juce::KeyPress& rowKey, const juce::KeyPress& typed)
{
    const auto lower = [] (int code)
    { return code < 256 ? (int)juce::CharacterFunctions::toLowerCase ((juce::juce_wchar)code) : code; };

    if (rowKey.getModifiers() != typed.getModifiers())
        return false;

    // A text character of 0 means the press carries none, so the key codes decide: a row made from
    // code 65 ('A') without text matches a typed 'a' (97), as both lower to 97.
    const auto a = rowKey.getTextCharacter(), b = typed.getTextCharacter();
    if (a != b && a != 0 && b != 0)
        return false;

    const int ca = rowKey.getKeyCode(), cb = typed.getKeyCode();
    return ca == cb || (ca < 256 && cb < 256 && lower (ca) == lower (cb));
}

bool ShortcutDispatch::runMatchingRow (const ShortcutList& list, const juce::KeyPress& key)
{
    for (const auto& row : list.entries)
    {
        if (!row.action)
            continue;
        for (const auto& press : row.keyPresses)
        {
            if (matches (press, key))
            {
                const auto action = row.action; // the action may rebuild the list
                action();
                // Returns at once, since the action may have replaced the entries this loop is
                // iterating.
                return true;
            }
        }
    }
    return false;
}

std::optional<bool> ShortcutDispatch::applySharedRules (const juce::KeyPress& key, ShortcutSheet* sheet,
                                                        const std::function<void()>& showGuide)
{
    if (dynamic_cast<juce::TextEditor*> (juce::Component::getCurrentlyFocusedComponent()) != nullptr)
        return false;

    if (sheet != nullptr && sheet->isVisible())
    {
        if (key.getKeyCode() == juce::KeyPress::escapeKey)
        {
            sheet->dismiss();
            return true;
        }
        return false;
    }

    if (key.getTextCharacter() == '?')
    {
        showGuide();
        return true;
    }

    return std::nullopt;
}

bool ShortcutDispatch::keyPressed (const juce::KeyPress& key)
{
    const auto decided = applySharedRules (key, sheet.get(),
                                           [this]
                                           {
                                               // Runs a copy, so the action may reassign onGuideKey
                                               // while it runs.
                                               if (const auto guide = onGuideKey)
                                                   guide();
                                               else
                                                   showSheet();
                                           });
    // Tests whether there is an answer, not whether it is true: a refused key returns false here
    // without reaching the rows.
    return decided ? *decided : runMatchingRow (shortcuts, key);
}

void ShortcutDispatch::showSheet()
{
    showShortcutSheet (sheet, owner, shortcuts);
}
} // namespace vantor4::ui
