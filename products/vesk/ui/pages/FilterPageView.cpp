/*
 * Keeps the filter page in step with the parameters and draws the text around its controls.
 * refresh() is the centre: it reads the routing and each filter's model and on state, then shows,
 * lights and dims the controls to match. showFilter() changes the shown index first and then runs
 * refresh(), which relies on that index. Painted text and captions() both come from captionsFor(),
 * so the two cannot drift apart. paint() and resized() work out the same scale and origin, which
 * keeps captions beside their controls at any size.
 */
#include "products/vesk/engine/EngineParameters.h"
#include "products/vesk/ui/layout/FaceLayout.h"
#include "products/vesk/ui/pages/FilterPage.h"
#include "products/vesk/ui/type/Faces.h"

#include <algorithm>

namespace vesk::ui::pages
{
namespace filter_page_view
{
constexpr juce::uint32 kCaption = 0xff828a96;
constexpr int kGlass = 4;

struct Caption
{
    juce::String text;
    juce::Rectangle<int> area;
    juce::Justification justification;
};

// The captions for the shown filter's model, in paint order.
std::vector<Caption> captionsFor (int model)
{
    using J = juce::Justification;
    std::vector<Caption> out;
    out.push_back ({ "Routing", { 960, 107, 72, 14 }, J::centredRight });
    out.push_back ({ model == kGlass ? "Rings at the note, per voice" : "Per voice, after the oscillators",
                     { 776, 155, 220, 14 },
                     J::centredLeft });
    if (model != kGlass)
        out.push_back ({ "Slope", { 648, 427, 44, 14 }, J::centredLeft });
    // These are the models for which refresh() dims Drive, without Glass, which gets neither this
    // caption nor the next two.
    if (model == 0 || model == 2 || model == 3)
        out.push_back ({ "Ladder only", { 1160, 304, 96, 14 }, J::centred });
    // Matches the dimming of Morph in refresh(), again without Glass: Ladder and Comb get the
    // caption, SVF and Formant use the knob.
    if (model == 1 || model == 2)
        out.push_back ({ "SVF, Formant", { 1064, 444, 96, 14 }, J::centred });
    if (model == 1 || model == 2 || model == 3)
        out.push_back ({ "SVF only", { 812, 427, 60, 14 }, J::centredLeft });
    return out;
}
} // namespace filter_page_view

void FilterPage::refresh()
{
    // Changing visibility can run listeners that delete the page, so setShown reports whether it
    // still exists and each caller returns at once when it does not.
    juce::WeakReference<FilterPage> weak (this);
    const auto setShown = [&weak] (juce::Component& c, bool visible)
    {
        c.setVisible (visible);
        return weak != nullptr;
    };

    const int routingIndex = juce::roundToInt (valueOf ("fltRouting"));
    if (!setShown (*balance, routingIndex == 2))
        return;

    for (int c = 0; c < 2; ++c)
    {
        auto& f = filters[c];
        const bool isShown = c == shown;
        const int model = modelOf (c);
        const bool on = valueOf (fltParamId (c + 1, "On")) > 0.5f;
        const auto& set = model == filter_page_view::kGlass ? f.glassSet : f.classicSet;
        const auto inSet = [&set] (obj::KnobA* k) { return std::find (set.begin(), set.end(), k) != set.end(); };

        // Knobs outside the active set are hidden before the set is shown. A knob that stays in
        // use is left alone here, so it does not blink off and on.
        for (auto& k : f.knobs)
            if (!isShown || !inSet (k.get()))
                if (!setShown (*k, false))
                    return;
        if (!setShown (*f.slope, isShown && model != filter_page_view::kGlass) ||
            !setShown (*f.followsNoteKey, isShown && model == filter_page_view::kGlass) ||
            !setShown (*f.onKey, isShown) || !setShown (*f.modelDial, isShown))
            return;
        f.modelDial->setLit (on);
        for (auto* k : set)
        {
            if (!setShown (*k, isShown))
                return;
            k->setLit (on);
        }
        // Dimming follows the model even while the knob is hidden. The lookup gives null when the
        // filter has no such knob.
        if (auto* drive = f.knob ("Drive"))
            drive->setDimmed (model != 1);
        if (auto* morph = f.knob ("Morph"))
            morph->setDimmed (model != 0 && model != 3);
    }
    // Captions depend only on the model, so other parameter changes cost no page repaint. The
    // starting value of -1 makes the first refresh repaint.
    if (const int model = modelOf (shown); model != paintedModel)
    {
        paintedModel = model;
        repaint();
    }
}

void FilterPage::showFilter (int index)
{
    // The page counts filters from 0 and the glass from 1: an index of 5 is clamped to 1 and the
    // glass is given 2.
    shown = std::clamp (index, 0, 1);
    if (glass.shownFilter() != shown + 1)
    {
        glass.showFilter (shown + 1);
        glass.repaint();
    }
    juce::WeakReference<FilterPage> weak (this);
    refresh();
    // Repaints even when both filters share a model, a case in which refresh() sees no change.
    if (weak != nullptr)
        repaint();
}

bool FilterPage::advance (float elapsedMs)
{
    if (isShowing())
        for (auto* a : animated)
            a->advance (elapsedMs);
    return false;
}

void FilterPage::settle()
{
    for (auto* a : animated)
        a->settle();
}

void FilterPage::setGlow (bool on)
{
    // Reaches the hidden knobs too, so they already have the right glow when they are shown.
    for (auto& f : filters)
        for (auto& k : f.knobs)
            k->setGlow (on);
    balance->setGlow (on);
}

juce::StringArray FilterPage::captions() const
{
    juce::StringArray out;
    for (const auto& c : filter_page_view::captionsFor (modelOf (shown)))
        out.add (c.text);
    return out;
}

void FilterPage::paint (juce::Graphics& g)
{
    const auto* parent = getParentComponent();
    // The face is 1280 units wide and the page 624. Under a parent 1920 pixels wide, s is 1.5 and
    // the 11 unit font becomes 16.5 pixels.
    const float s = parent != nullptr ? (float)parent->getWidth() / 1280.0f : (float)getWidth() / 624.0f;
    const auto origin = glassBounds (layout::face()).getPosition();
    g.setFont (type::regularFont (11.0f * s));
    g.setColour (juce::Colour (filter_page_view::kCaption));
    for (const auto& c : filter_page_view::captionsFor (modelOf (shown)))
        g.drawText (c.text, layout::toLocal (c.area, origin, s), c.justification, false);
}

void FilterPage::resized()
{
    const auto* parent = getParentComponent();
    const float s = parent != nullptr ? (float)parent->getWidth() / 1280.0f : (float)getWidth() / 624.0f;
    const auto origin = glassBounds (layout::face()).getPosition();
    const auto place = [&] (juce::Component& c, juce::Rectangle<int> designBounds)
    { c.setBounds (layout::toLocal (designBounds, origin, s)); };

    place (filterTabs, filterTabs.layoutBounds);
    place (*routing, routing->layoutBounds);
    place (*balance, balance->layoutBounds);
    // Both filters are laid out, hidden controls included, so switching between them needs no new
    // layout.
    for (auto& f : filters)
    {
        place (*f.onKey, f.onKey->layoutBounds);
        place (*f.followsNoteKey, f.followsNoteKey->layoutBounds);
        place (*f.modelDial, f.modelDial->layoutBounds);
        place (*f.slope, f.slope->layoutBounds);
        for (auto& k : f.knobs)
            place (*k, k->layoutBounds);
    }
}
} // namespace vesk::ui::pages
