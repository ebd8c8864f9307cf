/*
 * Keeps the middle screen's child controls and geometry in step with the shown stage and the
 * reveal. A stage change runs showStage, which rebuilds the cells, tabs and keyboard through
 * rebuildSoftRail and then places them through layoutScreen and layoutSoftRail. The frame steps
 * move the reveal, the flash and the card forward and report whether a repaint is due, while
 * repaintTrace narrows the repaint to the trace's old and new bands. Painting shares plotArea,
 * deckArea, centreNote and paintedTrace with this code. Callbacks may destroy the screen, so the
 * code that runs them tests a weak reference before touching members again.
 */
#include "products/daskel/ui/ScreenView.h"

#include "products/daskel/ui/PanelPalette.h"
#include "products/daskel/ui/ScreenTexts.h"
#include "products/daskel/ui/StageTable.h"
#include "shared/ui/GlassFonts.h"

#include <algorithm>
#include <cmath>

// The screen's construction, stage changes, the soft rail and the layout,
// and the frame steps the editor runs. Painting is in ScreenViewPaint.cpp.

namespace daskel::hw
{
namespace
{
juce::String screenUtf8 (const char* text)
{
    return juce::String (juce::CharPointer_UTF8 (text));
}

// "eq" + band digit + suffix, longer than three characters, not a band switch.
int eqBandOf (const juce::String& id)
{
    // "eq3Gain" gives 3, while "eq3On" and "eq7Gain" give 0. Zero means no band, so addCell can
    // use the result directly as its condition.
    if (id.length() <= 3 || !id.startsWith ("eq") || id.endsWith ("On"))
        return 0;
    const auto digit = id[2];
    return digit >= '1' && digit <= '5' ? (int)(digit - '0') : 0;
}
} // namespace

// Both arguments are ignored: the text size follows tabTextHeight alone, so a taller tab does not
// get larger text.
juce::Font ScreenView::PageLookAndFeel::getTextButtonFont (juce::TextButton&, int)
{
    return vantor4::glass::makeKernedFont (tabTextHeight, 0.06f, false);
}

// The rail and the scope are built from the parameters t and f, not from the members tree and
// feed: those are declared later in the class and are not bound yet at that point.
ScreenView::ScreenView (juce::AudioProcessorValueTreeState& t, daskel::ui::TraceFeed& f, Providers p)
    : providers (std::move (p)), rail (t, f), scope (t, f), tree (t), feed (f)
{
    addAndMakeVisible (rail);
    addChildComponent (scope);
    feed.discard();
    juce::WeakReference<ScreenView> safe (this);
    rail.onSelect = [safe] (int stage)
    {
        if (safe != nullptr)
            safe->showStage (stage);
    };
    // Opaque means JUCE does not paint what lies behind, so paint has to cover the whole bounds;
    // it begins with the backdrop for that reason.
    setOpaque (true);
}

// Interactions end first, while the cells and the callbacks they reach still exist. The tabs then
// let go of pageLookAndFeel, a member that must not be destroyed while a component still points to
// it.
ScreenView::~ScreenView()
{
    settleCells ({}, nullptr);
    for (auto& tab : sectionTabs)
        tab->setLookAndFeel (nullptr);
    sectionTabs.clear();
    softCells.clear();
    noteKeyboard.reset();
}

// Reads the parameter's current value in its own units, not normalised to 0..1. An unknown id
// reads as 0, which the "< 0.5f" tests in addCell take as switched off.
float ScreenView::raw (const juce::String& id) const
{
    if (const auto* value = tree.getRawParameterValue (id))
        return value->load();
    return 0.0f;
}

// Brings the rail, the scope, the listener and the soft rail to one stage, in that order.
// Out-of-range input is clamped, so 9 shows stage 7, and the page returns to 0 because a page
// index belongs to the previous stage's sections.
void ScreenView::showStage (int stage)
{
    const int s = juce::jlimit (0, 7, stage);
    shownStage = s;
    sectionPage = 0;
    rail.selectedStage = s;
    rail.repaint();
    if (scope.station() != s)
    {
        scope.setStation (s);
        scope.repaint();
    }
    juce::WeakReference<ScreenView> safe (this);
    // The callback is called through a local copy, so it stays alive even if the call replaces
    // onStageShown or destroys the screen.
    if (auto callback = onStageShown)
        callback (s);
    if (safe == nullptr)
        return;
    // Fills the rail using the deck area of the last layout; layoutScreen then recomputes that
    // area and places the new controls again.
    rebuildSoftRail();
    if (safe == nullptr)
        return;
    layoutScreen();
    repaint();
}

// A new text replaces the one on show and restarts its time, which expireFlash measures from this
// stamp.
void ScreenView::showValueFlash (const juce::String& text)
{
    flashText = text;
    flashStampMs = juce::Time::getMillisecondCounter();
    repaint();
}

// Ends the interaction of the cells bound to parameterId, or of the whole rail when the id is
// empty, leaving out the cell passed as except.
void ScreenView::settleCells (const juce::String& parameterId, juce::Component* except)
{
    juce::WeakReference<ScreenView> safe (this);
    // Works on a list of safe pointers because stopInteraction may run code that rebuilds
    // softCells; iterating the vector itself would then use dead iterators. A cell deleted on the
    // way reads as null and is skipped.
    std::vector<juce::Component::SafePointer<SoftCellComponent>> cells;
    for (auto& cell : softCells)
        cells.emplace_back (cell.get());
    for (auto& cell : cells)
    {
        if (cell == nullptr || cell.getComponent() == except)
            continue;
        if (parameterId.isNotEmpty() && cell->getParameter().getParameterID() != parameterId)
            continue;
        cell->stopInteraction (except, false);
        if (safe == nullptr)
            return;
    }
}

// Adds one cell and wires its locked and stored states. An id the tree does not know adds nothing.
// Some rules depend on shownStage as it is now, so cells have to be rebuilt when the stage
// changes.
void ScreenView::addCell (const juce::String& id, const juce::String& label)
{
    auto* parameter = tree.getParameter (id);
    if (parameter == nullptr)
        return;
    auto cell = std::make_unique<SoftCellComponent> (*parameter, label, colours::stageAccent (shownStage));
    juce::WeakReference<ScreenView> safe (this);
    cell->onTouched = [safe] (const juce::String& parameterId, juce::Component* source)
    {
        if (safe == nullptr)
            return;
        // A listener in onControlTouched replaces the default, so it must settle the other cells
        // itself. Without one, only cells of the same parameter are settled, apart from the
        // touched one.
        if (auto touched = safe->onControlTouched)
            touched (parameterId, source);
        else
            safe->settleCells (parameterId, source);
    };

    // The state callbacks below capture a plain pointer: the cells are owned by softCells and are
    // destroyed before the screen is gone.
    auto* screen = this;
    if (shownStage == 3 && (id == "c1Attack" || id == "c1Release"))
    {
        const bool attack = id == "c1Attack";
        cell->isLocked = [screen] { return screen->raw ("c1Manual") < 0.5f; };
        cell->lockedText = [screen, attack]
        {
            // A missing speed parameter is handed on as null instead of as a value of 0, so
            // autoTimeText can tell the two apart.
            const auto* speed = screen->tree.getRawParameterValue ("c1Speed");
            float value = speed != nullptr ? speed->load() : 0.0f;
            return autoTimeText (attack, speed != nullptr ? &value : nullptr);
        };
    }
    if (shownStage == 3 && (id.endsWith ("Thresh") || id.endsWith ("Ratio") || id.endsWith ("Knee") ||
                            id == "c2Attack" || id == "c2Release"))
    {
        const juce::String manual = id.startsWith ("c1") ? "c1Manual" : "c2Manual";
        cell->isStored = [screen, manual] { return screen->raw (manual) < 0.5f; };
    }
    // The reverse of the rule above: this cell counts as stored while c2Manual is on, whereas the
    // threshold, ratio, knee and time cells do so while it is off.
    if (id == "c2Speed")
        cell->isStored = [screen] { return screen->raw ("c2Manual") > 0.5f; };
    if (id == "dlyTimeMs")
        cell->isStored = [screen] { return screen->raw ("dlySync") < 5.5f; };
    if (id == "tunePath")
    {
        // Both conditions are read at the time of asking, so the hold ends as soon as mode reaches
        // 0.5 or tunePath drops to 0.5 or below.
        const auto held = [screen] { return screen->raw ("mode") < 0.5f && screen->raw ("tunePath") > 0.5f; };
        cell->isLocked = held;
        cell->isStored = held;
        cell->lockedText = [] { return juce::String ("CLASSIC (TRACK)"); };
    }
    if (const int band = eqBandOf (id))
    {
        const auto bandSwitch = "eq" + juce::String (band) + "On";
        const bool shapedGain = (band == 1 || band == 5) && id.endsWith ("Gain");
        // Bands 2 to 4 also get "eq5Type" here, but it is never read for them because shapedGain
        // is false. For "eq1Gain" the cell is stored when eq1On is off or when eq1Type is above
        // 1.5.
        const auto type = band == 1 ? juce::String ("eq1Type") : juce::String ("eq5Type");
        cell->isStored = [screen, bandSwitch, shapedGain, type]
        { return screen->raw (bandSwitch) < 0.5f || (shapedGain && screen->raw (type) > 1.5f); };
    }
    if (id == "breathSens")
        cell->setTooltipText (describeParameter (id, olderDspRevision));

    cell->labelHeight = cellTextHeight;
    addAndMakeVisible (*cell);
    softCells.push_back (std::move (cell));
}

// Recreates the tabs, the cells and the keyboard from shownStage and sectionPage. Running
// interactions are settled before anything is deleted, and since that can destroy the screen, the
// reference is tested before the members are used.
void ScreenView::rebuildSoftRail()
{
    juce::WeakReference<ScreenView> safe (this);
    settleCells ({}, nullptr);
    if (safe == nullptr)
        return;

    for (auto& tab : sectionTabs)
        tab->setLookAndFeel (nullptr);
    sectionTabs.clear();
    softCells.clear();
    noteKeyboard.reset();
    // Refreshed before the cells are added, because addCell puts it into the breathSens tooltip.
    // Without a provider the earlier value stays.
    if (providers.olderDspRevision)
        olderDspRevision = providers.olderDspRevision();

    const auto sections = stageSections (shownStage);
    const int count = (int)sections.size();
    // With two sections, page 5 becomes 1. With none it becomes 0, and the count tests below keep
    // sections from being indexed.
    sectionPage = juce::jlimit (0, std::max (0, count - 1), sectionPage);

    if (count >= 2)
    {
        for (int i = 0; i < count; ++i)
        {
            const auto title = sections[(size_t)i].title;
            auto tab = std::make_unique<juce::TextButton> (title);
            tab->setLookAndFeel (&pageLookAndFeel);
            // A click does not flip the lit state; that comes only from sectionPage when the tabs
            // are rebuilt.
            tab->setClickingTogglesState (false);
            tab->setToggleState (i == sectionPage, juce::dontSendNotification);
            tab->setTooltip ("Show " + title + " controls");
            const int stage = shownStage;
            tab->onClick = [safe, i, stage]
            {
                // The rebuild deletes the very button whose click is being handled, so it waits
                // for a later message. By then the screen may be gone or show another stage, and
                // the click is dropped.
                juce::MessageManager::callAsync (
                    [safe, i, stage]
                    {
                        auto* screen = safe.get();
                        if (screen == nullptr || screen->shownStage != stage)
                            return;
                        screen->sectionPage = juce::jlimit (0, (int)stageSections (stage).size() - 1, i);
                        screen->rebuildSoftRail();
                        if (safe == nullptr)
                            return;
                        screen->layoutScreen();
                        screen->repaint();
                    });
            };
            addAndMakeVisible (*tab);
            sectionTabs.push_back (std::move (tab));
        }
    }

    if (count > 0)
        for (const auto& [id, label] : sections[(size_t)sectionPage].controls)
            addCell (id, label);

    if (shownStage == 1)
    {
        noteKeyboard = std::make_unique<NoteKeyboard> (tree);
        noteKeyboard->setTitle ("Allowed tuning notes");
        noteKeyboard->setTooltip (screenUtf8 (
            "NOTES \xe2\x80\x94 the notes the tuner may target. Lit = in KEY and SCALE and allowed; click a key to "
            "allow or remove it. Dark keys are outside the scale; at least one note stays allowed. Left/Right "
            "selects a note, Enter toggles"));
        noteKeyboard->labelHeight = cellTextHeight;
        addAndMakeVisible (*noteKeyboard);
    }
    layoutSoftRail();
}

// Splits the screen from the bottom up: the rail strip, the deck, then the plot with the scope at
// its right. At 800 x 400 and reveal 1 the rail takes 36 px, the deck is 768 x 118 at y 244, and
// the plot ends up at y 52 with height 158.
void ScreenView::layoutScreen()
{
    const float W = (float)std::max (0, getWidth()), H = (float)std::max (0, getHeight());
    const float r = reveal;
    const float b = std::min (H, 36.0f);
    rail.setBounds ((int)std::lround (40.0f), (int)std::lround (H - b + 2.0f),
                    (int)std::lround (std::max (0.0f, W - 80.0f)), (int)std::lround (std::max (0.0f, b - 4.0f)));

    const float d = std::max (0.0f, 122.0f * r);
    float m = 0.0f;
    if (d > 1.0f)
    {
        m = std::min (H - b, d);
        deckArea = { 16.0f, H - b - m + 2.0f, std::max (0.0f, W - 32.0f), std::max (0.0f, m - 4.0f) };
    }
    else
    {
        deckArea = {};
    }

    auto plot = juce::Rectangle<float> (44.0f, 24.0f, std::max (0.0f, W - 88.0f),
                                        std::max (0.0f, std::max (0.0f, H - b - m - 48.0f) - 8.0f));
    // The scope's share grows with the reveal. A plot 712 wide gives up 34 percent, about 242 px,
    // when fully open, with a cap of 300. Below this threshold the scope simply keeps its last
    // bounds.
    if (r > 0.01f)
    {
        const float s = std::min (plot.getWidth(), std::min (0.34f * plot.getWidth(), 300.0f) * r);
        plot.setWidth (plot.getWidth() - s);
        scope.setBounds ((int)std::lround (plot.getRight() + 14.0f), 26, (int)std::lround (std::max (0.0f, s - 14.0f)),
                         (int)std::lround (std::max (0.0f, plot.getHeight() - 4.0f)));
        plot.setWidth (plot.getWidth() - std::min (plot.getWidth(), 6.0f));
    }
    // Taken off after the scope got its height, so the scope starts at y 26 while the trace leaves
    // up to 28 px more at the top.
    const float t = std::min (plot.getHeight(), 28.0f);
    plot.setY (plot.getY() + t);
    plot.setHeight (plot.getHeight() - t);
    plotArea = plot;
    layoutSoftRail();
}

void ScreenView::layoutSoftRail()
{
    const auto area = deckArea;
    // The deck is 122 px times the reveal less 4, so on a tall enough screen the controls appear
    // at a reveal of about 0.28. Below that they are settled as well as hidden, so no hidden cell
    // stays in an interaction.
    if (softCells.empty() || area.getHeight() < 30.0f)
    {
        settleCells ({}, nullptr);
        for (auto& cell : softCells)
            cell->setVisible (false);
        for (auto& tab : sectionTabs)
            tab->setVisible (false);
        if (noteKeyboard != nullptr)
            noteKeyboard->setVisible (false);
        return;
    }

    for (size_t i = 0; i < sectionTabs.size(); ++i)
    {
        // The first tab starts 125 px in, leaving room for the station title that
        // paintStationPanel draws at the deck's left. The 78 px step is a 72 px tab and a 6 px
        // gap.
        sectionTabs[i]->setBounds ((int)area.getX() + 125 + 78 * (int)i, (int)area.getY() + 1, 72, 20);
        sectionTabs[i]->setVisible (true);
    }
    const float c = area.getY() + 6.0f + (sectionTabs.empty() ? 13.0f : 22.0f);
    const float e = std::max (0.0f, std::max (0.0f, area.getHeight() - 12.0f) + area.getY() + 6.0f - c);
    float f = std::max (0.0f, area.getWidth() - 24.0f);
    const float g = area.getX() + 12.0f;

    if (noteKeyboard != nullptr)
    {
        const float k = std::min (f, 252.0f);
        noteKeyboard->setBounds (juce::Rectangle<float> (g + f - k + 14.0f, c, k - 14.0f, e).toNearestInt());
        noteKeyboard->setVisible (area.getHeight() > 30.0f);
        f -= k;
    }

    // A free width of 744 holds 3 columns; the keyboard takes 252 of it and leaves 2. Seven cells
    // in 3 columns need (7 + 2) / 3 = 3 rows, and 84 px of height gives a pitch of 28 and cells 23
    // high.
    const int n = std::max (1, (int)(f / 196.0f));
    const int cells = (int)softCells.size();
    const int rows = (cells + n - 1) / n;
    const float pitch = e / (float)std::max (1, rows);
    const int height = (int)std::lround (std::min (44.0f, pitch - 5.0f));
    for (int i = 0; i < cells; ++i)
    {
        auto& cell = *softCells[(size_t)i];
        cell.setBounds ((int)std::lround (g + (float)(i % n) * 196.0f), (int)std::lround (c + (float)(i / n) * pitch),
                        186, std::max (0, height));
        cell.setVisible (true);
    }
}

void ScreenView::resized()
{
    // Dropped here because paint compares the kept picture's width but not its height; a change of
    // height alone would otherwise keep the old one.
    backdrop = {};
    layoutScreen();
}

void ScreenView::mouseUp (const juce::MouseEvent& e)
{
    // Tests against the rectangle paintCard last drew, so a click matches the card as it is seen,
    // open or closed.
    if (cardShown && cardArea.contains (e.position))
    {
        cardExpanded = !cardExpanded;
        repaint();
    }
}

juce::String ScreenView::cardTitle() const
{
    return referenceTitleText (cardIsPresetTarget, providers.targetProfile ? providers.targetProfile() : nullptr);
}

// Moves the reveal at a constant rate, 220 ms for the full way: a 55 ms frame adds 0.25. The min
// and max stop it exactly on the target, which ends the movement. Each step redoes the layout,
// since the deck, the plot and the scope are sized from the reveal.
bool ScreenView::followReveal (float elapsedMs, bool jump)
{
    if (juce::approximatelyEqual (reveal, revealTarget))
        return false;
    if (jump)
    {
        reveal = revealTarget;
    }
    else
    {
        const float step = juce::jlimit (0.0f, 1.0f, elapsedMs / 220.0f);
        reveal =
            reveal < revealTarget ? std::min (revealTarget, reveal + step) : std::max (revealTarget, reveal - step);
    }
    layoutScreen();
    return true;
}

bool ScreenView::expireFlash (juce::uint32 nowMs)
{
    // The unsigned difference stays right when the millisecond counter wraps: a stamp of
    // 4294967000 and a time of 1000 give 1296, so the text expires.
    if (flashText.isEmpty() || nowMs - flashStampMs < 1101u)
        return false;
    flashText = {};
    return true;
}

bool ScreenView::followCard()
{
    bool changed = false;
    const bool target = providers.hasTarget ? providers.hasTarget() : false;
    const auto texts = providers.explanations ? providers.explanations() : juce::StringArray();
    // New reasons open the card again even if the user closed it; with unchanged reasons it stays
    // closed. Without a target, changes in the texts alone are ignored.
    if (target != cardShown || (target && texts != reasoning))
    {
        cardShown = target;
        cardExpanded = target;
        reasoning = texts;
        changed = true;
    }
    const bool presetTarget = target && providers.isPresetTarget ? providers.isPresetTarget() : false;
    if (presetTarget != cardIsPresetTarget)
    {
        cardIsPresetTarget = presetTarget;
        changed = true;
    }
    return changed;
}

// The boxes must enclose what paintReadouts draws: the note and cents are centred between x 20 and
// 220, and the right-hand texts run from 216 to 14 px before the right edge.
void ScreenView::repaintReadouts()
{
    repaint (16, 0, 212, 60);
    repaint (getWidth() - 220, 8, 210, 21);
}

// Moves 4 percent of the way to the newest corrected note: from 57 towards 62 gives 57.2. It
// stores nothing, so repaintTrace can predict the centre that the next paint will set.
float ScreenView::centreAfterPaint() const
{
    if (trace.size() > 0)
    {
        const auto& newest = trace.point (0);
        if (newest.voiced != 0 && newest.correctedNote > 0.0f)
            return centreNote + (newest.correctedNote - centreNote) * 0.04f;
    }
    return centreNote;
}

juce::Rectangle<int> ScreenView::traceBand (float centre) const
{
    const int count = trace.size();
    // With at least nine points past this test, paintTrace, which paint calls only for a band that
    // is not empty, can divide by count - 1.
    if (count <= 8)
        return {};
    const auto plot = plotArea;
    const float pitch = plot.getHeight() / 16.0f;
    const float mid = plot.getY() + plot.getHeight() / 2.0f;
    float highest = -1.0e9f, lowest = 1.0e9f; // in notes, of the raw and the corrected line
    bool any = false;
    for (int age = 0; age < count; ++age)
    {
        const auto& p = trace.point (age);
        // Written as a negated comparison so that a NaN pitch is skipped too.
        if (p.voiced == 0 || !(p.pitchNote > 0.0f))
            continue;
        any = true;
        highest = std::max ({ highest, p.pitchNote, p.correctedNote });
        lowest = std::min ({ lowest, p.pitchNote, p.correctedNote });
    }
    if (!any)
        return {};
    const auto yOf = [&] (float note)
    { return juce::jlimit (plot.getY(), plot.getBottom(), mid - (note - centre) * pitch); };
    // The widest line (the 8 px glow) reaches past its points by its mitred
    // joints, at most three widths; the doubler's lines and the de-ess marks
    // lie closer; and a pixel of smoothing.
    const float reach = 3.0f * 8.0f + 2.0f;
    return juce::Rectangle<float>::leftTopRightBottom (plot.getX() - reach, yOf (highest) - reach,
                                                       plot.getRight() + reach, yOf (lowest) + reach)
        .getSmallestIntegerContainer();
}

void ScreenView::repaintTrace()
{
    const float centre = centreAfterPaint();
    const float seconds = traceSeconds (daskel::ui::TraceFeed::load (feed.pointsPerSecond));
    juce::Rectangle<int> area;
    // Grid lines stand still while the centre drifts; only their names change, when the rounded
    // centre does. Going from 57.4 to 57.6 therefore needs the whole plot, from 57.1 to 57.2 only
    // the bands.
    if ((int)std::round (centre) != (int)std::round (centreNote) || !juce::approximatelyEqual (seconds, paintedSeconds))
        area = plotArea.expanded (20.0f, 16.0f).getSmallestIntegerContainer();
    else
        area = traceBand (centre).getUnion (paintedTrace);
    // Starts a new collection: the old band is already part of the area, and the coming paints add
    // what they draw.
    paintedTrace = {};
    if (area.isEmpty())
        return;
    repaint (area);
    // The note and cents readout reaches into the plot: never half of it repainted.
    const juce::Rectangle<int> readout (16, 0, 212, 60);
    if (area.intersects (readout))
        repaint (readout);
}

bool ScreenView::readoutsMoved (juce::uint32 nowMs)
{
    if (nowMs - readoutStampMs < readoutIntervalMs)
        return false;
    using Feed = daskel::ui::TraceFeed;
    const float gr = Feed::load (feed.compressionDb);
    const float cents = Feed::load (feed.correctionCents);
    const float lufs = Feed::load (feed.loudnessLufs);
    const float pitch = Feed::load (feed.pitchHz);
    const bool voiced = feed.voiced.load (std::memory_order_relaxed) != 0;
    // What the band prints: one decimal of GR and LUFS, whole cents, the note.
    const bool moved = std::abs (gr - shownCompression) >= 0.05f || std::abs (lufs - shownLoudness) >= 0.05f ||
                       std::abs (cents - shownCents) >= 0.5f || voiced != shownVoiced ||
                       (voiced && pitchNoteText (true, pitch) != pitchNoteText (true, shownPitch));
    // Stored only when a change is reported, so slow drift adds up: two steps of 0.03 dB pass the
    // 0.05 limit on the second call. The stamp moves here too, so the interval runs from the last
    // reported change.
    if (moved)
    {
        shownCompression = gr;
        shownCents = cents;
        shownLoudness = lufs;
        shownPitch = pitch;
        shownVoiced = voiced;
        readoutStampMs = nowMs;
    }
    return moved;
}
} // namespace daskel::hw
