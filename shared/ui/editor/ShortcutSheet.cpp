/*
 * Lays out and paints the guide overlay. showShortcutSheet copies the rows in and calls resized,
 * which places the panel, measures the widest keys text and gives the list its key column and
 * height. The list's paint then walks the same rows with the same token widths. Escape, a click
 * outside the panel and dismiss all end in hideAndNotify, which hides the sheet but keeps it for
 * the next showing.
 */
#include "shared/ui/editor/ShortcutSheet.h"

#include "shared/ui/GlassFonts.h"
#include "shared/ui/Palette.h"

#include <algorithm>
#include <cmath>

namespace vantor4::ui
{
namespace palette = vantor4::glass::palette;
using vantor4::glass::makeFont;
using vantor4::glass::makeKernedFont;

namespace
{
constexpr int rowHeight = 25;
constexpr int firstHeaderHeight = 24;
// A 10 pixel gap plus the 24 pixel header. The list's paint advances by those two numbers written
// out, so a change here must be made there too.
constexpr int laterHeaderHeight = 34;
constexpr int scrollBarThickness = 8;

juce::StringArray tokensOf (const juce::String& keysText)
{
    // Split at single blanks, empty tokens kept.
    return juce::StringArray::fromTokens (keysText, " ", {});
}

juce::Font plainFont()
{
    return makeFont (11.5f, false);
}
juce::Font keycapFont()
{
    return makeKernedFont (9.5f, 0.08f, true);
}

// Hides before notifying, so onDismiss already finds the sheet closed.
void hideAndNotify (ShortcutSheet& sheet)
{
    sheet.setVisible (false);
    if (sheet.onDismiss)
        sheet.onDismiss();
}
} // namespace

// "SHIFT + drag" gives one keycap, SHIFT; "+" and "drag" are drawn as plain text.
bool ShortcutSheet::isKeycapToken (const juce::String& token)
{
    return token.isNotEmpty() && token != "+" && !token.containsAnyOf ("abcdefghijklmnopqrstuvwxyz");
}

float ShortcutSheet::tokenWidth (const juce::String& token)
{
    // The extra 12 leaves 6 pixels on either side of the text, which paint centres in the cap.
    if (isKeycapToken (token))
        return keycapFont().getStringWidthFloat (token) + 12.0f;
    return plainFont().getStringWidthFloat (token);
}

float ShortcutSheet::keyWidth (const juce::String& keysText)
{
    float width = 0.0f;
    for (const auto& token : tokensOf (keysText))
        width += tokenWidth (token) + 4.0f;
    return width;
}

//==============================================================================
ShortcutSheet::ListComponent::~ListComponent() = default;

// Must add up to the height paint uses, or the last rows are cut off or blank space follows them.
// Two sections of two rows give 24 + 50 + 34 + 50 + 4 = 162. A header appears where the section
// differs from the row before, so a section split by another one gets its header twice, and
// leading rows with an empty section get none.
int ShortcutSheet::ListComponent::getIdealHeight() const
{
    int height = 0;
    int rows = 0;
    juce::String previous;
    for (const auto& e : entries)
    {
        if (e.section != previous)
            height += rows == 0 ? firstHeaderHeight : laterHeaderHeight;
        previous = e.section;
        height += rowHeight;
        ++rows;
    }
    return height + 4;
}

void ShortcutSheet::ListComponent::paint (juce::Graphics& g)
{
    const float width = (float)getWidth();
    float y = 0.0f;
    juce::String previous;

    for (const auto& e : entries)
    {
        if (e.section != previous)
        {
            // No gap above a header at the very top; this is the counterpart of the rows == 0 test
            // in getIdealHeight.
            if (y > 0.0f)
                y += 10.0f;

            const auto headerFont = makeKernedFont (9.5f, 0.18f, true);
            const auto title = e.section.toUpperCase();
            const float textRight = std::min (width, headerFont.getStringWidthFloat (title) + 2.0f);
            g.setFont (headerFont);
            g.setColour (palette::textMuted);
            g.drawText (title, juce::Rectangle<float> (0.0f, y, textRight, 24.0f), juce::Justification::centredLeft,
                        true);

            // The rule starts up to 8 pixels after the title and never beyond the right edge. With
            // a width of 566 and a title measuring 70, textRight is 72, ruleX 80 and the rule 486
            // long.
            const float ruleX = textRight + std::min (width - textRight, 8.0f);
            if (width - ruleX > 1.0f)
            {
                g.setColour (juce::Colour (0xff1a1e25));
                g.fillRect (juce::Rectangle<float> (ruleX, y + 11.5f, width - ruleX, 1.0f));
            }
            y += 24.0f;
        }
        previous = e.section;

        float x = 0.0f;
        for (const auto& token : tokensOf (e.keysText))
        {
            const float w = tokenWidth (token);
            if (isKeycapToken (token))
            {
                g.setColour (palette::surface);
                g.fillRoundedRectangle (x, y + 3.5f, w, 17.0f, 4.0f);
                g.setColour (palette::rim);
                // Inset by half a pixel, so the 1 pixel outline lies within the filled cap instead
                // of straddling its edge.
                g.drawRoundedRectangle (x + 0.5f, y + 4.0f, w - 1.0f, 16.0f, 4.0f, 1.0f);
                g.setColour (palette::textSoft);
                g.setFont (keycapFont());
                g.drawText (token, juce::Rectangle<float> (x, y + 3.5f, w, 17.0f), juce::Justification::centred, false);
            }
            else
            {
                g.setColour (palette::textMuted);
                g.setFont (plainFont());
                // The box is 2 wider than the measured text, which still keeps it clear of the
                // next token, 4 away.
                g.drawText (token, juce::Rectangle<float> (x, y, w + 2.0f, (float)rowHeight),
                            juce::Justification::centredLeft, false);
            }
            x += w + 4.0f;
        }

        g.setFont (makeFont (13.0f, false));
        g.setColour (palette::textSoft);
        // Starts from the shared key column rather than from x, so the descriptions line up
        // whatever the length of the keys text.
        g.drawText (e.description,
                    juce::Rectangle<float> ((float)keyColumnWidth + 14.0f, y, width - (float)keyColumnWidth - 14.0f,
                                            (float)rowHeight),
                    juce::Justification::centredLeft, true);
        y += (float)rowHeight;
    }
}

//==============================================================================
ShortcutSheet::ShortcutSheet()
{
    setTitle ("Keyboard shortcuts");
    setDescription ("The plugin's shortcut and gesture guide");
    // Needed for grabKeyboardFocus in showShortcutSheet to give the sheet the keys.
    setWantsKeyboardFocus (true);
    setTooltip (
        juce::String::fromUTF8 ("KEYBOARD SHORTCUTS \xe2\x80\x94 gesture and key guide; Esc or click outside closes"));

    addAndMakeVisible (viewport);
    // False: the viewport must not delete the list, which is a member of the sheet.
    viewport.setViewedComponent (&list, false);
    viewport.setScrollBarsShown (true, false);
    viewport.setScrollBarThickness (scrollBarThickness);
    for (auto* bar : { &viewport.getVerticalScrollBar(), &viewport.getHorizontalScrollBar() })
    {
        bar->setColour (juce::ScrollBar::thumbColourId, palette::line);
        bar->setColour (juce::ScrollBar::trackColourId, juce::Colours::transparentBlack);
        bar->setColour (juce::ScrollBar::backgroundColourId, juce::Colours::transparentBlack);
    }
}

ShortcutSheet::~ShortcutSheet()
{
    // The list is declared after the viewport and so is destroyed before it; it is detached here
    // while both still exist.
    viewport.setViewedComponent (nullptr, false);
}

void ShortcutSheet::dismiss()
{
    hideAndNotify (*this);
}

void ShortcutSheet::mouseDown (const juce::MouseEvent& e)
{
    if (!panelBounds.contains (e.getPosition()))
        hideAndNotify (*this);
}

// Takes a plain Escape. Other keys return false and go up to the parent component; if that hands
// them to ShortcutDispatch, Escape with a modifier closes the sheet there, as that rule looks at
// the key code alone.
bool ShortcutSheet::keyPressed (const juce::KeyPress& key)
{
    if (key.getKeyCode() == juce::KeyPress::escapeKey && !key.getModifiers().isAnyModifierKeyDown())
    {
        hideAndNotify (*this);
        return true;
    }
    return false;
}

// Must run again whenever the entries change, since panel height, key column and list size all
// come from them. For a 1000 x 600 editor and an ideal height of 300, the panel is 620 x 372 at
// (190, 114) and the viewport is 300 high, so nothing scrolls. With an ideal height of 700 the
// panel stops at 480 and the list scrolls in 408.
void ShortcutSheet::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    const int ideal = list.getIdealHeight();

    const int panelWidth = juce::jlimit (280, 620, w - 60);
    // The 72 is the title strip of 40 plus the footer of 32, as used in paint. The minimum of 97
    // leaves 25 for the viewport, one row.
    const int panelHeight = std::max (97, std::min ((int)(0.8 * h), ideal + 72));
    panelBounds = { (w - panelWidth) / 2, (h - panelHeight) / 2, panelWidth, panelHeight };

    viewport.setBounds (panelBounds.getX() + 22, panelBounds.getY() + 40, panelWidth - 44, panelHeight - 72);

    float widest = 0.0f;
    for (const auto& e : list.entries)
        widest = std::max (widest, keyWidth (e.keysText));
    list.keyColumnWidth = juce::jlimit (110, 240, (int)std::ceil (widest));

    // Leaves room for the vertical scroll bar and 2 pixels beside it, so the list fits without a
    // horizontal bar.
    list.setSize (std::max (50, panelWidth - 44 - scrollBarThickness - 2), ideal);
}

void ShortcutSheet::parentSizeChanged()
{
    // Keeps the overlay covering its parent; a change of size leads on to resized.
    if (auto* parent = getParentComponent())
        setBounds (parent->getLocalBounds());
}

void ShortcutSheet::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black.withAlpha ((juce::uint8)140));

    const auto panel = panelBounds.toFloat();
    juce::Path shape;
    shape.addRoundedRectangle (panel, 10.0f);

    juce::DropShadow (juce::Colours::black.withAlpha ((juce::uint8)128), 22, { 0, 8 }).drawForPath (g, shape);

    g.setGradientFill (juce::ColourGradient (palette::panel.brighter (0.05f).withAlpha ((juce::uint8)251), 0.0f,
                                             panel.getY(), palette::ink.withAlpha ((juce::uint8)251), 0.0f,
                                             panel.getBottom(), false));
    g.fillPath (shape);

    {
        // The clip ends with this scope. Were it still set for the rim below, the outer half of
        // that stroke would be cut away.
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (shape);
        g.setColour (palette::text.withAlpha ((juce::uint8)14));
        g.fillRect (juce::Rectangle<float> (panel.getX() + 6.0f, panel.getY() + 0.8f, panel.getWidth() - 12.0f, 1.0f));
    }

    g.setColour (palette::rim);
    g.strokePath (shape, juce::PathStrokeType (1.0f));

    const int px = panelBounds.getX();
    const int py = panelBounds.getY();
    const int pw = panelBounds.getWidth();
    const int ph = panelBounds.getHeight();

    g.setColour (palette::textMuted);
    g.setFont (makeKernedFont (11.0f, 0.22f, true));
    g.drawText ("KEYBOARD SHORTCUTS", px + 22, py + 14, pw - 44, std::max (0, std::min (ph, 40) - 14),
                juce::Justification::centredLeft, true);

    const int footer = std::min (ph, 32);
    g.setColour (palette::line);
    g.setFont (makeKernedFont (9.5f, 0.1f, true));
    g.drawText ("ESC OR CLICK OUTSIDE TO CLOSE", px + 22, panelBounds.getBottom() - footer, pw - 44,
                std::max (0, footer - 14), juce::Justification::centredLeft, true);
}

void showShortcutSheet (std::unique_ptr<ShortcutSheet>& sheet, juce::Component& owner, const ShortcutList& shortcuts)
{
    if (sheet == nullptr)
    {
        sheet = std::make_unique<ShortcutSheet>();
        // Added hidden, and not owned by the parent: the caller's unique_ptr keeps it.
        owner.addChildComponent (*sheet);
        sheet->setBounds (owner.getLocalBounds());
    }

    sheet->list.entries = shortcuts.entries;
    // The bounds may be unchanged, in which case setBounds would not lay out the new rows. While
    // the owner has no width this is skipped, and the layout follows when the owner gets its size.
    if (sheet->getWidth() > 0)
        sheet->resized();
    // Visible before asking for focus, because a component that is not showing cannot take it.
    sheet->setVisible (true);
    sheet->toFront (true);
    sheet->grabKeyboardFocus();
}
} // namespace vantor4::ui
