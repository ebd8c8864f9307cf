/*
 * Runs the route table of the Motion page: eight rows, each with a source word, a target word, a
 * Depth knob and a Clear word. A click on a word opens a menu, and the choice is held as pending
 * in the row until source and target are both known. commitRow() then writes the route to the
 * processor, and refreshRoutes() reads the state tree back into the rows. Depth is not part of
 * that exchange: it is a parameter of its own, and bindDepth() ties the row's knob to the one for
 * the current route page.
 */
#include "products/vesk/processor/ModRoutes.h"
#include "products/vesk/processor/VeskAudioProcessor.h"
#include "products/vesk/ui/Interaction.h"
#include "products/vesk/ui/Palette.h"
#include "products/vesk/ui/layout/ChassisSource.h"
#include "products/vesk/ui/layout/FaceLayout.h"
#include "products/vesk/ui/pages/MotionPage.h"
#include "products/vesk/ui/type/Faces.h"

#include "products/vesk/engine/EngineParameters.h"

#include <algorithm>

namespace vesk::ui::pages
{
namespace motion_matrix
{
// The position in this table is the source's index, used for pendingSource and for the menu item
// ids. commitRow() uses the same index in vesk::modSourceNames, so both tables must keep one
// order: LFO 1 is 5 here and must be 5 there. sourceCount must not exceed the 25 entries.
const char* const sourceNames[] = { "None",
                                    "Env 1",
                                    "Env 2",
                                    "Env 3",
                                    "Env 4",
                                    "LFO 1",
                                    "LFO 2",
                                    "LFO 3",
                                    "LFO 4",
                                    "Random",
                                    "Chaos",
                                    "Macro 1",
                                    "Macro 2",
                                    "Macro 3",
                                    "Macro 4",
                                    "Velocity",
                                    "Release Velocity",
                                    "Note",
                                    "Mod Wheel",
                                    "Pitch Wheel",
                                    "Aftertouch",
                                    "MPE Pressure",
                                    "MPE Slide",
                                    "MPE Lift",
                                    "Gate Count" };

const juce::Identifier modRoutes{ "MODROUTES" }, slotKey{ "slot" }, sourceKey{ "src" }, targetKey{ "dst" };

int slotOf (const juce::ValueTree& route)
{
    // A route with no slot property reads as -1; without the default it would convert to 0 and
    // pass for slot 0.
    return (int)route.getProperty (slotKey, -1);
}

// The chevron after a menu word, drawn as a path (the face has no glyph for it).
void drawChevron (juce::Graphics& g, float x, float centreY, float size)
{
    // The shape is 0.8 of size wide, the same factor MenuWord::paint() reserves for it. The stroke
    // never gets thinner than one pixel.
    juce::Path p;
    p.startNewSubPath (x, centreY - size * 0.25f);
    p.lineTo (x + size * 0.4f, centreY + size * 0.2f);
    p.lineTo (x + size * 0.8f, centreY - size * 0.25f);
    g.strokePath (p, juce::PathStrokeType (std::max (1.0f, size * 0.11f), juce::PathStrokeType::mitered,
                                           juce::PathStrokeType::rounded));
}
} // namespace motion_matrix

MotionPage::MenuWord::MenuWord()
{
    // Hover is tracked by mouseEnter() and mouseExit(), which repaint on their own, so the
    // automatic repaints are not needed.
    setRepaintsOnMouseActivity (false);
}

void MotionPage::MenuWord::setText (const juce::String& t)
{
    // refreshRoutes() sets the text of each row on every pass, so unchanged text must not cause a
    // repaint.
    if (t == text)
        return;
    text = t;
    repaint();
}

void MotionPage::MenuWord::paint (juce::Graphics& g)
{
    const auto s = frame::chassis::scaleFor (*this);
    const auto font = type::regularFont (13.0f * s);
    g.setFont (font);
    g.setColour (juce::Colour (hovered ? palette::snow : text.isNotEmpty() ? palette::fog : palette::mist));
    const auto shown = text.isNotEmpty() ? text : placeholder;
    // Two spaces of gap plus the chevron. The text gets what is left of the width and is cut with
    // an ellipsis if it is longer.
    const auto chevronWidth = font.getStringWidthFloat ("  ") + 13.0f * s * 0.8f;
    const auto textWidth = std::max (0.0f, (float)getWidth() - chevronWidth);
    const auto drawnWidth = std::min (font.getStringWidthFloat (shown), textWidth);
    g.drawText (shown, juce::Rectangle<float> (0.0f, 0.0f, textWidth, (float)getHeight()),
                juce::Justification::centredLeft, true);
    // The chevron follows the end of the drawn text, not the right edge of the word, so short
    // names keep it close.
    motion_matrix::drawChevron (g, drawnWidth + font.getStringWidthFloat ("  "), (float)getHeight() / 2.0f, 13.0f * s);
    if (hovered)
    {
        // The underline spans text, gap and chevron, but stops at the component's edge when the
        // text was cut. At scale 1 in a word 24 high it lies at y = 12 + 9 = 21.
        const auto full = font.getStringWidthFloat (shown) + chevronWidth;
        g.setColour (juce::Colour (palette::mist).withAlpha ((juce::uint8)178));
        g.fillRect (0, juce::roundToInt ((float)getHeight() / 2.0f + 9.0f * s), (int)std::min (full, (float)getWidth()),
                    1);
    }
}

void MotionPage::MenuWord::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void MotionPage::MenuWord::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void MotionPage::MenuWord::mouseDown (const juce::MouseEvent& e)
{
    if (!e.mods.isLeftButtonDown() || !interactionAllowed (*this))
        return;
    juce::Component::SafePointer<MenuWord> safe (this);
    // The claim comes first and may destroy this word, so the pointer is tested before onClick, a
    // member, is read.
    if (claimInteraction (*this) && safe != nullptr && onClick)
        onClick();
}

juce::String MotionPage::sourceName (int index)
{
    return index >= 0 && index < sourceCount ? motion_matrix::sourceNames[index] : "None";
}

void MotionPage::buildRow (int r)
{
    auto& row = rows[(size_t)r];
    // Rows are 40 units apart and centred on 180 + 40 * r. The 24 high words start at 168, the 36
    // high knob at 162 and the 16 high value at 172, so all share that line; moving one means
    // moving the others.
    const int y = 168 + 40 * r;
    const auto word = [this] (juce::Rectangle<int> rect, const juce::String& placeholder, const juce::String& tip,
                              std::function<void()> click)
    {
        auto w = std::make_unique<MenuWord>();
        w->layoutBounds = rect;
        w->placeholder = placeholder;
        w->setTooltip (tip);
        w->onClick = std::move (click);
        // Added hidden: setView() shows the source and target words, and refreshRoutes() decides
        // on Clear.
        addChildComponent (*w);
        return w;
    };
    row.source = word ({ 680, y, 200, 24 }, "Choose a source",
                       "Source\nWhat moves the target: an envelope, an LFO, a macro, velocity, the wheels.",
                       [this, r] { pickSource (r); });
    row.target =
        word ({ 892, y, 200, 24 }, "Choose a target", "Target\nWhat the source moves.", [this, r] { pickTarget (r); });
    row.clear = word ({ 1200, y, 56, 24 }, {}, "Clear\nRemoves this route.", [this, r] { clearRow (r); });
    row.clear->setText ("Clear");
    bindDepth (r);
}

// The parameter is fixed by the Spec a knob is built with, so moving to another route page
// replaces the knob. Called by buildRow() for the first binding and by setView() when the page
// changes.
void MotionPage::bindDepth (int r)
{
    auto& row = rows[(size_t)r];
    if (row.depth != nullptr)
    {
        // The list holds plain pointers that setGlow() follows, so the old knob must leave it
        // before it is destroyed.
        knobs.erase (std::remove (knobs.begin(), knobs.end(), row.depth.get()), knobs.end());
        removeChildComponent (row.depth.get());
        row.depth.reset();
    }
    obj::KnobA::Spec spec;
    // Depth parameters count from 1 across the pages: page 0, row 0 is 1 and page 5, row 7 is 5 *
    // 8 + 7 + 1 = 48.
    spec.id = vesk::modDepthParamId (boundRoutePage * 8 + r + 1);
    spec.label = "Depth";
    spec.tip = "Depth\nHow far the source moves the target, either way. Double-click for none.";
    spec.size = obj::KnobA::small;
    spec.bipolar = true;
    spec.knobRect = { 1104, 162 + 40 * r, 36, 36 };
    spec.valueRect = { 1146, 172 + 40 * r, 52, 16 };
    spec.valueJustification = juce::Justification::centredLeft;
    spec.dragPixels = 160.0f;
    spec.snapPoints = { 0.0 };
    spec.snapWindow = 0.03;
    spec.format = [] (float v)
    {
        auto shown = format::percent (v);
        // Values up to half a percent get no plus sign, so a depth of practically zero does not
        // read as positive.
        if (v > 0.005f)
            shown.text = "+" + shown.text;
        return shown;
    };
    spec.parse = [] (const juce::String& t) { return format::parseValue (t, -1.0f, 1.0f, true, 0.0f); };
    row.depth = std::make_unique<obj::KnobA> (processor.parameters, std::move (spec));
    addChildComponent (*row.depth);
    row.depth->setVisible (view == 2);
    knobs.push_back (row.depth.get());
    // A replaced knob has no bounds until the next layout. During construction there is no parent,
    // and the call must be skipped because resized() touches all eight rows, some not yet built.
    if (getParentComponent() != nullptr)
        resized();
}

juce::PopupMenu MotionPage::sourceMenu (int pendingSource)
{
    juce::PopupMenu menu;
    // Starts at 1, which leaves out None. It also keeps item ids above 0, the result a menu gives
    // when it is dismissed.
    for (int i = 1; i < sourceCount; ++i)
        menu.addItem (i, sourceName (i), true, i == pendingSource);
    return menu;
}

juce::PopupMenu MotionPage::targetMenu (int pendingTarget)
{
    struct Group
    {
        const char* name;
        int first, last;
    };
    // Both ends are inclusive and the ranges join without gaps, covering targets 0 to 128. A new
    // target must be fitted into these numbers or the menu will not offer it.
    const Group groups[] = { { "Oscillators", 0, 35 },
                             { "Filters", 36, 53 },
                             { "Envelopes", 54, 69 },
                             { "LFOs", 70, 73 },
                             { "Sub, noise, drive, more", 74, 128 } };
    juce::PopupMenu menu;
    for (const auto& group : groups)
    {
        juce::PopupMenu sub;
        // Target 0 is a real target, so ids are shifted up by one to keep 0 free for a dismissed
        // menu. targetChosen() takes the one off again.
        for (int i = group.first; i <= group.last; ++i)
            sub.addItem (i + 1, format::targetName (i), true, i == pendingTarget);
        menu.addSubMenu (group.name, sub);
    }
    return menu;
}

void MotionPage::pickSource (int r)
{
    auto& word = *rows[(size_t)r].source;
    // The menu answers later, when the page may be gone, so the callback holds a weak reference
    // and not this.
    juce::WeakReference<MotionPage> weak (this);
    sourceMenu (rows[(size_t)r].pendingSource)
        .showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&word),
                        [weak, r] (int result)
                        {
                            if (auto* page = weak.get())
                                page->sourceChosen (r, result);
                        });
}

void MotionPage::pickTarget (int r)
{
    auto& word = *rows[(size_t)r].target;
    juce::WeakReference<MotionPage> weak (this);
    targetMenu (rows[(size_t)r].pendingTarget)
        .showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&word),
                        [weak, r] (int result)
                        {
                            if (auto* page = weak.get())
                                page->targetChosen (r, result);
                        });
}

void MotionPage::sourceChosen (int r, int result)
{
    // A dismissed menu gives 0 and leaves the row as it was.
    if (result <= 0 || r < 0 || r >= 8)
        return;
    rows[(size_t)r].pendingSource = result;
    commitRow (r);
}

void MotionPage::targetChosen (int r, int result)
{
    if (result <= 0 || r < 0 || r >= 8)
        return;
    // Item 37 becomes target 36, the first of the Filters group.
    rows[(size_t)r].pendingTarget = result - 1;
    commitRow (r);
}

void MotionPage::notifyHost()
{
    // Routes are not parameters: the host learns of the edit this way.
    processor.updateHostDisplay (juce::AudioProcessor::ChangeDetails().withNonParameterStateChanged (true));
}

void MotionPage::commitRow (int r)
{
    auto& row = rows[(size_t)r];
    // Writes only when both halves are chosen. Source 0 means none, while target 0 is valid and -1
    // means none, hence the different comparisons.
    if (row.pendingSource > 0 && row.pendingSource < sourceCount && row.pendingTarget >= 0)
    {
        processor.setRoute (slotOf (r), vesk::modSourceNames[row.pendingSource],
                            vesk::modDestinationId (row.pendingTarget), 0.0f, true);
        notifyHost();
    }
    // Runs without a write as well, so that a half-made choice appears in its word.
    refreshRoutes();
}

void MotionPage::clearRow (int r)
{
    const int slot = slotOf (r);
    // A ValueTree is a shared handle, so removing children here edits the processor's own state.
    // If the node is missing the handle is invalid, has no children and the loop does nothing.
    auto routes = processor.parameters.state.getChildWithName (motion_matrix::modRoutes);
    bool removed = false;
    // Goes backwards because each removal shifts the later children down. It does not stop at the
    // first match, so duplicates for the slot go too.
    for (int i = routes.getNumChildren(); --i >= 0;)
        if (motion_matrix::slotOf (routes.getChild (i)) == slot)
        {
            routes.removeChild (i, nullptr);
            removed = true;
        }
    processor.publishRoutes();
    if (removed)
        notifyHost();
    // Must be reset before refreshRoutes(), which leaves the pending pair of an unrouted row alone
    // and would show the old names again.
    rows[(size_t)r].pendingSource = 0;
    rows[(size_t)r].pendingTarget = -1;
    refreshRoutes();
}

void MotionPage::refreshRoutes()
{
    const auto routes = processor.parameters.state.getChildWithName (motion_matrix::modRoutes);
    for (int r = 0; r < 8; ++r)
    {
        auto& row = rows[(size_t)r];
        const int slot = slotOf (r);
        juce::ValueTree route;
        // The first route with the row's slot wins; later duplicates are not shown.
        for (const auto& child : routes)
            if (motion_matrix::slotOf (child) == slot)
            {
                route = child;
                break;
            }
        const bool routed = route.isValid();
        // A stored route overwrites the pending pair. Without one the pair is kept, so a source
        // picked before its target survives a refresh.
        if (routed)
        {
            row.pendingSource = vesk::modSourceIndex (route.getProperty (motion_matrix::sourceKey, "none").toString());
            row.pendingTarget =
                vesk::modDestinationIndex (route.getProperty (motion_matrix::targetKey, "none").toString());
        }
        row.source->setText (row.pendingSource == 0 ? juce::String() : sourceName (row.pendingSource));
        row.target->setText (row.pendingTarget < 0 ? juce::String() : format::targetName (row.pendingTarget));
        row.depth->setDimmed (!routed);
        // Clear is shown from here alone, so a change of view has to end up in this method to hide
        // or show it.
        row.clear->setVisible (view == 2 && routed);
    }
}
} // namespace vesk::ui::pages
