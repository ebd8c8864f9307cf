/*
 * Builds the context menu of the equaliser graph, opens it and carries out the choice.
 * showBandMenu finds out whether there is a sidechain, has buildBandMenu assemble the items and
 * shows them asynchronously; its callback then hands the chosen id to handleMenuResult, along with
 * the band and click point the menu was opened for. The MenuId values are the one link between
 * building and handling, so both sides must agree on them. Band settings are written through
 * setBandValue and setBandFlag after beginTransaction has named the step.
 */
#include "products/trennic/TrennicParameters.h"
#include "products/trennic/ui/EqCurve.h"

namespace corla::ui
{
namespace
{
// The bases start ranges: an item's id is its base plus the index of the choice, so 203 is slope
// index 3. handleMenuResult accepts 50 ids from the shape, slope and placement bases, so a list
// must not grow past that. Zero stays unused because JUCE returns it when a menu is dismissed.
enum MenuId : int
{
    shapeBase = 100,
    slopeBase = 200,
    placementBase = 300,
    toggleId = 400,
    dynamicId = 401,
    removeId = 402,
    resetId = 403,
    addId = 404,
    undoId = 405,
    redoId = 406,
    sourceBase = 500
};

// Item order is the stored value: entry i gets id base + i and is later written back as i. A
// ticked index outside the list leaves every entry unticked.
void addChoices (juce::PopupMenu& menu, const juce::StringArray& names, int base, int ticked)
{
    for (int i = 0; i < names.size(); ++i)
        menu.addItem (base + i, names[i], true, i == ticked);
}
} // namespace

juce::PopupMenu EqCurve::buildBandMenu (int band, bool hasSidechain) const
{
    juce::PopupMenu menu;
    if (band >= 0 && isBandActive (handles, band))
    {
        const auto& h = handles.band (band);
        const int shape = bandShape (handles, band);
        // Shapes above index 2 keep their dynamic entries in the menu, but greyed out.
        const bool gainShape = shape <= 2;
        menu.addSectionHeader ("Band " + juce::String (bandOrdinal (handles, band)));

        juce::PopupMenu shapes, slopes, placements;
        addChoices (shapes, bandTypeChoices(), shapeBase, shape);
        menu.addSubMenu ("Shape", shapes);
        if (shape == highPass || shape == lowPass)
        {
            // The raw parameter is cut to a whole index, and a negative reading is raised to 0 so
            // that the first slope is ticked.
            addChoices (slopes, slopeChoices(), slopeBase, juce::jmax (0, (int)readRaw (h.slope)));
            menu.addSubMenu ("Slope", slopes);
        }
        addChoices (placements, channelChoices(), placementBase, bandPlacement (handles, band));
        menu.addSubMenu ("Stereo placement", placements);
        menu.addSeparator();

        menu.addItem (dynamicId, "Dynamic", gainShape, isBandDynamic (handles, band));
        if (hasSidechain)
        {
            const bool external = isSwitchOn (h.dynSource);
            juce::PopupMenu sources;
            sources.addItem (sourceBase, "Internal", true, !external);
            sources.addItem (sourceBase + 1, "External sidechain", true, external);
            menu.addSubMenu ("Dynamic source", sources, gainShape);
        }
        menu.addItem (toggleId, isBandOn (handles, band) ? "Bypass band" : "Enable band");
        menu.addItem (resetId, "Reset band");
        menu.addItem (removeId, juce::CharPointer_UTF8 ("Remove band   \xe2\x8c\xab"));
    }
    else
    {
        menu.addItem (addId, "Add band here", firstFreeBand (handles) >= 0);
    }

    menu.addSeparator();
    // The descriptions below are fetched only when these flags hold, which also guards against a
    // null undoManager.
    const bool canUndo = undoManager != nullptr && undoManager->canUndo();
    const bool canRedo = undoManager != nullptr && undoManager->canRedo();
    menu.addItem (undoId,
                  "Undo " + (canUndo ? undoManager->getUndoDescription() : juce::String()) +
                      juce::String (juce::CharPointer_UTF8 ("   \xe2\x8c\x98Z")),
                  canUndo);
    menu.addItem (redoId,
                  "Redo " + (canRedo ? undoManager->getRedoDescription() : juce::String()) +
                      juce::String (juce::CharPointer_UTF8 ("   \xe2\x87\xa7\xe2\x8c\x98Z")),
                  canRedo);
    return menu;
}

void EqCurve::showBandMenu (int band, juce::Point<float> click)
{
    const bool sidechain = hasSidechainInput != nullptr && hasSidechainInput();
    const auto target = localPointToGlobal (click.toInt());
    // The menu outlives this call, so the callback holds a SafePointer, which turns null if the
    // component is deleted before a choice is made.
    juce::Component::SafePointer<EqCurve> safe (this);
    buildBandMenu (band, sidechain)
        .showMenuAsync (juce::PopupMenu::Options()
                            .withTargetComponent (this)
                            .withTargetScreenArea ({ target.x, target.y, 1, 1 })
                            .withDeletionCheck (*this),
                        [safe, band, click] (int result)
                        {
                            if (safe != nullptr)
                                safe->handleMenuResult (result, band, click);
                        });
}

void EqCurve::handleMenuResult (int id, int band, juce::Point<float> click)
{
    if (id == 0)
        return;
    if (id >= shapeBase && id < shapeBase + 50)
    {
        beginTransaction ("Change shape");
        setBandValue (band, "type", (float)(id - shapeBase));
    }
    else if (id >= slopeBase && id < slopeBase + 50)
    {
        beginTransaction ("Change slope");
        setBandValue (band, "slope", (float)(id - slopeBase));
    }
    else if (id >= placementBase && id < placementBase + 50)
    {
        beginTransaction ("Change placement");
        setBandValue (band, "channel", (float)(id - placementBase));
    }
    else if (id == toggleId)
        toggleBand (band);
    else if (id == dynamicId)
    {
        beginTransaction ("Toggle dynamic");
        // The flag is read when the choice arrives, not when the menu opened, so it flips the
        // state of that moment.
        setBandFlag (band, "dyn", !isBandDynamic (handles, band));
    }
    else if (id == removeId)
        removeBand (band);
    else if (id == resetId)
    {
        // One transaction is begun ahead of all six writes. Type, frequency and slope are left as
        // they were, and a bypassed band is switched on again.
        beginTransaction ("Reset band");
        setBandValue (band, "gain", 0.0f);
        setBandValue (band, "q", 0.707f);
        setBandValue (band, "channel", 0.0f);
        setBandFlag (band, "dyn", false);
        setBandValue (band, "dynSource", 0.0f);
        setBandFlag (band, "on", true);
    }
    else if (id == addId)
        addBandAt (click, false);
    else if ((id == undoId || id == redoId) && undoManager != nullptr)
    {
        id == undoId ? undoManager->undo() : undoManager->redo();
        // Undo and redo change values without passing through the setters used above, so a repaint
        // is asked for here.
        repaint();
    }
    else if (id == sourceBase || id == sourceBase + 1)
    {
        beginTransaction ("Change dynamic source");
        setBandValue (band, "dynSource", (float)(id - sourceBase));
    }
}
} // namespace corla::ui
