/*
 * Builds the controls of one delay engine, binds them to that engine's parameters by suffix and
 * lays them out in a resizable column. The constructor makes the children, then showPage picks the
 * visible knobs, refreshHints sets what is enabled and the hint text, and resized places
 * everything from the current page. A frame tick moves the accent fade, selectors, rail and time
 * block. Ending an edit can run outside code that deletes the column, so methods that do so hold a
 * SafePointer and return false once it clears.
 */
#include "products/tarrow/ui/EngineColumn.h"

#include "products/tarrow/ui/ParameterGesture.h"

#include "products/tarrow/SkerrowDelayAudioProcessor.h"
#include "shared/ui/ButtonAttachment.h"
#include "shared/ui/GlassFonts.h"

namespace skerrowui
{
namespace
{
using vantor4::ui::FeelSpec;

// The constructor overwrites the feel's resetValue per engine, so the one made here does not reach
// a knob.
FeelSpec standardFeel()
{
    return makeFeel (FeelSpec::offset, 5.0, 1.0, 0.0);
}

// One page knob. The page number matches EngineColumn::Page, and the suffix is turned into the
// full parameter id with the engine's index.
struct KnobRow
{
    int page;
    const char* suffix;
    const char* label;
    // Engine 0 takes resetA, the other engine resetB; FEEDBACK has its own pair in the
    // constructor.
    double resetA, resetB;
    ValueTextFunction text;
    FeelSpec feel;
    // Null for WIDTH only: its text differs between the engines, so the constructor picks
    // widthTipA or widthTipB.
    const char* tooltip;
};

constexpr const char* widthTipA =
    "WIDTH — stereo width of this engine's repeats; 0–200 %, DEPTH narrows toward the back. In MID/SIDE, A is the "
    "mono center and WIDTH is stored. Double-click resets";
constexpr const char* widthTipB =
    "WIDTH — stereo width of this engine's repeats; 0–200 %, DEPTH narrows toward the back. In MID/SIDE it sets how "
    "wide B's side echoes are. Double-click resets";

// Row order must follow EngineColumn::KnobIndex, and the row count must equal numPageKnobs. The
// constructor stores row i in pageKnobs[i] with no bounds check, while showPage and resized read
// rows[i] for each knob. Rows of one page fill its slots from left to right in this order.
std::vector<KnobRow> knobRows()
{
    const auto percent = decimalsText (1, " %");
    return {
        { 0, "age", "AGE", 30, 35, percent, standardFeel(),
          "AGE — wear: calibrated-new at 0, worn machine at 100; drives wow/flutter, head-gap loss, scrape, splice. "
          "Double-click resets" },
        { 0, "drive", "DRIVE", 12, 8, percent, standardFeel(),
          "DRIVE — saturation inside the loop, compounding every repeat; 0 is bit-transparent. Double-click resets" },
        { 1, "filterFreq", "FREQ", 2000, 2000, frequencyText, semitoneFeel (440.0),
          "FREQ — loop filter corner; every recirculation is filtered again, so repeats darken or thin as they "
          "decay. Double-click resets" },
        { 1, "filterRes", "RES", 15, 15, percent, standardFeel(),
          "RES — loop filter resonance; high settings plus high feedback will sing. Double-click resets" },
        { 2, "diffuse", "DIFFUSE", 8, 0, percent, standardFeel(),
          "DIFFUSE — smears each repeat through four allpasses without moving its timing; 0 is bit-exact. Steps "
          "aside when the first echo (TIME, with NUDGE) is under 41 ms, where it cannot fit. Double-click resets" },
        { 2, "pitch", "PITCH", 0, 0, pitchText, makeFeel (FeelSpec::offset, 1.0, 0.1, 0.0),
          "PITCH — shift inside the loop, compounding per repeat into a shimmer ladder; ±24 st, raises the minimum "
          "time to about 72 ms" },
        { 3, "pan", "PAN", 0, 0, panText, standardFeel(),
          "PAN — where this engine's repeats sit in the image; no effect in MID/SIDE routing. Double-click resets" },
        { 3, "width", "WIDTH", 100, 100, percent, standardFeel(), nullptr },
        { 3, "level", "LEVEL", 0, -3, decimalsText (1, " dB"),
          makeFeel (FeelSpec::offset, 1.0, 0.1, 0.0, 0.0, 1.0, 0.35),
          "LEVEL — this engine's level, how A and B balance; −60 to +6 dB. Double-click resets" },
    };
}

constexpr const char* tabNames[] = { "MACHINE", "FILTER", "SPACE", "OUT" };
constexpr const char* tabTips[] = {
    "MACHINE — how much of the machine you hear: wear, drive, noise floor",
    "FILTER — the tone control inside the feedback loop; every repeat is filtered again",
    "SPACE — diffusion and pitch inside the loop; smear and shimmer compound per repeat",
    "OUT — this engine's placement and level in the mix",
};
} // namespace

EngineColumn::EngineColumn (SkerrowDelayAudioProcessor& p, int e) : processor (p), engine (e), timeBlock (p, e)
{
    setLookAndFeel (&lookAndFeel);
    auto& tree = processor.parameters;
    const auto id = [e] (const char* suffix) { return skerrow::engineParamId (e, suffix); };
    const juce::String letter = engine == 0 ? "A" : "B";
    // Callbacks capture this pointer instead of the column itself, so one that runs after the
    // column is deleted does nothing.
    juce::Component::SafePointer<EngineColumn> safe (this);
    const auto interact = [safe]
    {
        if (safe != nullptr && safe->onInteract)
            safe->onInteract();
    };

    onButton.setButtonText (letter);
    onButton.setTooltip ("ENGINE " + letter + " — engine on/off; its repeats fade out or in over about 0.1 s");
    reverseButton.setTooltip ("REVERSE — plays this engine's repeats backwards; the loop keeps recirculating forwards");
    noiseButton.setTooltip (
        "NOISE — the machine's noise floor: hiss, splice, clock whine; wear behaviors stay when off");
    // One hook serves the three toggle buttons; the column owns it and takes it off them again in
    // its destructor.
    buttonPress = std::make_unique<PressHook> (interact);
    for (auto* b : { &onButton, &reverseButton, &noiseButton })
    {
        b->setClickingTogglesState (true);
        buttonPress->attachTo (*b);
        addAndMakeVisible (*b);
    }
    onAttachment = vantor4::ui::makeButtonAttachment (tree, id ("on"), onButton);
    reverseAttachment = vantor4::ui::makeButtonAttachment (tree, id ("reverse"), reverseButton);
    noiseAttachment = vantor4::ui::makeButtonAttachment (tree, id ("noise"), noiseButton);

    // Returns null when the parameter does not exist, which is why later code checks each selector
    // before using it.
    const auto selector = [&] (const char* suffix, juce::StringArray labels, const char* tip)
    {
        std::unique_ptr<vantor4::glass::SegmentSelector> s;
        if (auto* param = tree.getParameter (id (suffix)))
        {
            s = std::make_unique<vantor4::glass::SegmentSelector> (*param, labels, false, juce::String());
            s->setTooltip (tip);
            addAndMakeVisible (*s);
        }
        return s;
    };
    characterSelector = selector ("character", { "STUDIO", "TAPE", "BUCKET", "GHOST" },
                                  "CHARACTER — the machine inside the feedback loop: STUDIO clean, TAPE saturating, "
                                  "BUCKET BBD, GHOST lo-fi. Sets the engine's light");
    filterSelector = selector ("filterType", { "OFF", "LP", "HP", "BP" },
                               "FILTER — loop filter type; OFF is bit-transparent. It sits inside the feedback path, "
                               "so its effect compounds");
    pitchModeSelector =
        selector ("pitchMode", { "QUARTZ", "SLIDE" }, "PITCH MODE — QUARTZ randomizes splices, SLIDE glides the ratio");

    timeBlock.onInteraction = interact;
    addAndMakeVisible (timeBlock);

    // The reset value goes in twice, as the knob's own argument and inside its feel, and the two
    // must agree: 38 for engine A, 25 for B.
    feedbackKnob = std::make_unique<PrecisionKnob> (
        tree, id ("feedback"), "FEEDBACK", engine == 0 ? 38.0 : 25.0,
        [this]
        {
            auto f = standardFeel();
            f.resetValue = engine == 0 ? 38.0 : 25.0;
            return f;
        }(),
        1);
    feedbackKnob->setValueText (decimalsText (1, " %"));
    feedbackKnob->getSlider().setTooltip ("FEEDBACK — repeat decay; over 100 % the loop self-oscillates (bounded). "
                                          "Wheel over a stage lane rides it, double-click resets");
    feedbackKnob->onInteraction = interact;
    addAndMakeVisible (*feedbackKnob);

    // Without a depth parameter there is no rail, and the layout, accent and edit code skip it.
    if (auto* depth = tree.getParameter (id ("depth")))
    {
        depthRail = std::make_unique<DepthRail> (*depth, "DEPTH", &processor.undoManager);
        depthRail->onInteract = interact;
        addAndMakeVisible (*depthRail);
    }

    const auto rows = knobRows();
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const auto& row = rows[i];
        const double reset = engine == 0 ? row.resetA : row.resetB;
        auto f = row.feel;
        // The feel is a copy of the row's, so setting the engine's reset value leaves the table as
        // it was.
        f.resetValue = reset;
        auto knob = std::make_unique<PrecisionKnob> (tree, id (row.suffix), row.label, reset, f, 0);
        knob->setValueText (row.text);
        knob->getSlider().setTooltip (row.tooltip != nullptr ? row.tooltip : (engine == 0 ? widthTipA : widthTipB));
        knob->onInteraction = interact;
        // Added hidden; showPage at the end of the constructor reveals the first page's knobs.
        addChildComponent (*knob);
        pageKnobs[i] = std::move (knob);
    }

    for (int t = 0; t < numPages; ++t)
    {
        auto& tab = tabs[(size_t)t];
        tab.setButtonText (tabNames[t]);
        tab.setTooltip (tabTips[t]);
        tab.setTitle (letter + " " + tabNames[t]);
        tab.setDescription ("select this engine's control page");
        tab.setWantsKeyboardFocus (true);
        // A radio group switches the other tabs off when one goes on, so showPage sets only the
        // chosen tab. Engine A uses group 9100, B uses 9101.
        tab.setRadioGroupId (9100 + engine);
        tab.setClickingTogglesState (true);
        tab.onClick = [safe, t]
        {
            if (safe != nullptr)
                safe->showPage (t);
        };
        addAndMakeVisible (tab);
    }

    hintLabel.setFont (vantor4::glass::makeFont (11.0f, false));
    hintLabel.setColour (juce::Label::textColourId, juce::Colour (0xffc4cad3));
    // Presses on the hint pass through to the column, so its mouseDown still reports them.
    hintLabel.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (hintLabel);

    // Pointers to the live parameter values, read in refreshHints; a null one counts as 0 there.
    // The routing id carries no engine, so both columns read the same value.
    filterTypeRaw = tree.getRawParameterValue (id ("filterType"));
    routingRaw = tree.getRawParameterValue ("routing");
    characterRaw = tree.getRawParameterValue (id ("character"));

    // Must come last: it ends edits on the knobs and reads the tabs, page knobs and value pointers
    // set up above.
    showPage (0);
}

// Open edits end first, while the controls and their parameter bindings still exist.
EngineColumn::~EngineColumn()
{
    finishPendingEdits();
    // The hook is declared after the buttons and so destroyed before them; it has to leave their
    // listener lists first.
    for (auto* b : { &onButton, &reverseButton, &noiseButton })
        b->removeMouseListener (buttonPress.get());
    // The look and feel is a member, gone before the Component base is destroyed, so the component
    // must let go of it here.
    setLookAndFeel (nullptr);
}

// FEEDBACK is at index 0 and a page knob at its KnobIndex plus one, so LEVEL (8) is at 9. The
// pointers are borrowed and go stale if the column is deleted.
std::array<PrecisionKnob*, 10> EngineColumn::allKnobs()
{
    std::array<PrecisionKnob*, 10> all{};
    all[0] = feedbackKnob.get();
    for (size_t i = 0; i < pageKnobs.size(); ++i)
        all[i + 1] = pageKnobs[i].get();
    return all;
}

// The parts that setFocused fades. Selectors and rail can be null, so callers must check. The time
// block, tabs, NOISE and REVERSE are not in the list and keep full opacity.
std::array<juce::Component*, 16> EngineColumn::dimmableParts()
{
    return { &hintLabel,         characterSelector.get(), filterSelector.get(), pitchModeSelector.get(),
             depthRail.get(),    feedbackKnob.get(),      pageKnobs[0].get(),   pageKnobs[1].get(),
             pageKnobs[2].get(), pageKnobs[3].get(),      pageKnobs[4].get(),   pageKnobs[5].get(),
             pageKnobs[6].get(), pageKnobs[7].get(),      pageKnobs[8].get(),   &onButton };
}

// Keeps 20/27 of each channel's distance to white and leaves alpha alone. For 0xffffa94d, red
// stays 255, green goes from 169 to 191 and blue from 77 to 123.
juce::Colour EngineColumn::tintOf (juce::Colour c)
{
    const auto move = [] (juce::uint8 v) { return (juce::uint8)juce::roundToInt (255.0 - (255.0 - v) * 20.0 / 27.0); };
    return juce::Colour (move (c.getRed()), move (c.getGreen()), move (c.getBlue()), c.getAlpha());
}

void EngineColumn::showPage (int page)
{
    // Out-of-range pages are pulled in, so -1 shows MACHINE and 7 shows OUT.
    page = juce::jlimit (0, 3, page);
    juce::Component::SafePointer<EngineColumn> safe (this);
    // Edits end while the old page is still shown, so no knob is hidden in the middle of a
    // gesture. If that deleted the column, no member may be touched any more.
    if (!finishPendingEdits() || safe == nullptr)
        return;

    currentPage = page;
    // Without dontSendNotification this would fire the tab's onClick and call showPage again.
    tabs[(size_t)page].setToggleState (true, juce::dontSendNotification);
    const auto rows = knobRows();
    for (size_t i = 0; i < pageKnobs.size(); ++i)
        pageKnobs[i]->setVisible (rows[i].page == page);
    noiseButton.setVisible (page == machine);
    if (filterSelector != nullptr)
        filterSelector->setVisible (page == filter);
    if (pitchModeSelector != nullptr)
        pitchModeSelector->setVisible (page == space);
    refreshHints();
    resized();
}

// Works out which knobs have an effect from the live parameter values, then writes the matching
// hint. Returns false if a knob refuses the change or the column is deleted on the way; the hint
// is then left as it was.
bool EngineColumn::refreshHints()
{
    juce::Component::SafePointer<EngineColumn> safe (this);
    const bool shortEcho = skerrow::DelayReadout::read (processor.core.readout.shortEcho[engine]) > 0.5f;
    // The value is the choice index, with OFF at 0, so anything above 0.5 is a real filter type.
    const bool filterOn = filterTypeRaw != nullptr && filterTypeRaw->load() > 0.5f;
    const int routing = routingRaw != nullptr ? juce::roundToInt (routingRaw->load()) : 0;
    const int character = characterRaw != nullptr ? juce::roundToInt (characterRaw->load()) : 0;
    const bool midSide = routing == 3;

    // In MID/SIDE (routing 3) PAN is off for both engines, while WIDTH is off for A and stays on
    // for B, whose side echoes it widens.
    const std::pair<int, bool> enables[] = { { diffuse, !shortEcho },
                                             { freq, filterOn },
                                             { res, filterOn },
                                             { pan, !midSide },
                                             { width, !midSide || engine == 1 } };
    // The pointer is tested after each call, before the next knob is read from a column that may
    // be gone.
    for (const auto& [index, on] : enables)
        if (!pageKnobs[(size_t)index]->setKnobEnabled (on) || safe == nullptr)
            return false;

    const juce::String prefix = engine == 0 ? "A: " : "B: ";
    juce::String text;
    // Cases that set no text leave it empty, which clears an older hint: OUT outside MID/SIDE, and
    // MACHINE with any character but STUDIO.
    switch (currentPage)
    {
    case filter:
        text = prefix + (filterOn ? "loop filter compounds per repeat; other engine stays separate"
                                  : "FILTER OFF — FREQ / RES stored; other engine stays separate");
        break;
    case out:
        if (midSide)
            text = prefix + (engine == 0 ? "MID/SIDE center — PAN and WIDTH are stored; level remains active"
                                         : "MID/SIDE sides — WIDTH sets their width; PAN is stored");
        break;
    case space:
        text = prefix + (shortEcho ? "SHORT ECHO — first echo (TIME + NUDGE) under 41 ms: diffusion and depth "
                                     "smear step aside"
                                   : "diffusion and pitch compound inside this loop");
        break;
    default:
        if (character == 0)
            text = prefix + "STUDIO — clean character";
        break;
    }
    // Comparing first lets this run often without touching the label when nothing changed.
    if (text != hintText)
    {
        hintText = text;
        hintLabel.setText (text, juce::dontSendNotification);
        hintLabel.setTooltip (text);
    }
    return true;
}

// Applies a colour at once and does not touch accentFade, so a fade still running replaces it on
// the next shown frame.
void EngineColumn::setAccent (juce::Colour colour)
{
    accent = colour;
    const auto tint = tintOf (colour);
    lookAndFeel.setAccent (colour, tint);
    // The engine letter is the column's title: it wears the character's colour.
    onButton.setColour (juce::TextButton::textColourOffId, colour);
    // Selector colours are plain fields, so each selector needs its own repaint call.
    for (auto* s : { characterSelector.get(), filterSelector.get(), pitchModeSelector.get() })
        if (s != nullptr)
        {
            s->accent = colour;
            s->accentLight = tint;
            s->repaint();
        }
    if (depthRail != nullptr)
        depthRail->setAccent (colour);
    timeBlock.setAccent (colour);
    // The knobs are used without a null check, so this must not run before the constructor has
    // built them.
    for (auto* knob : allKnobs())
        if (auto* readout = knob->getReadout())
            readout->setColours (juce::Colour (0xff171b20), juce::Colour (0xfff2f5f8), colour);
    repaint();
}

// Each child may call out as its edit ends, and a listener may delete the column. The pointer is
// therefore tested after each step, before the next member or knob is touched.
bool EngineColumn::finishPendingEdits()
{
    juce::Component::SafePointer<EngineColumn> safe (this);
    timeBlock.finishPendingEdits();
    if (safe == nullptr)
        return false;
    if (depthRail != nullptr)
        depthRail->finishPendingEdit();
    if (safe == nullptr)
        return false;
    for (auto* knob : allKnobs())
    {
        if (knob != nullptr)
            knob->endInteraction();
        if (safe == nullptr)
            return false;
    }
    return true;
}

// Without animate the new colour is complete on return; with it, advanceFrame carries the colour
// on over later frames.
void EngineColumn::fadeAccentTo (juce::Colour colour, bool animate)
{
    if (animate)
        accentFade.fadeTo (colour, 280.0f);
    else
        accentFade.snapTo (colour);
    setAccent (accentFade.current());
}

bool EngineColumn::advanceFrame (float deltaMs)
{
    bool moving = false;
    // The fade stands still while the column is not showing and goes on from the same point later.
    if (accentFade.isRunning() && isShowing())
    {
        accentFade.advance (deltaMs);
        setAccent (accentFade.current());
        moving = true;
    }
    // The call stands left of the || so that it runs even when something already moves; the other
    // way round, one moving part would stop the rest from advancing.
    for (auto* s : { characterSelector.get(), filterSelector.get(), pitchModeSelector.get() })
        if (s != nullptr)
            moving = s->animateHighlight() || moving;
    if (depthRail != nullptr)
        moving = depthRail->advanceFrame() || moving;
    moving = timeBlock.tick() || moving;
    return moving;
}

void EngineColumn::setFocused (bool shouldBeFocused)
{
    if (focused == shouldBeFocused)
        return;
    focused = shouldBeFocused;
    const float opacity = focused ? 1.0f : 0.78f;
    // JUCE stores a component's alpha in 8 bits, so 0.78 reads back as 199/255, about 0.7804. The
    // 0.001 tolerance treats that as equal.
    for (auto* c : dimmableParts())
        if (c != nullptr && std::abs (c->getAlpha() - opacity) > 0.001f)
            c->setAlpha (opacity);
    // The separator's alpha depends on focus, so the column itself must redraw too.
    repaint();
}

// Gets presses on bare column area and the hint; the child controls report through onInteract.
void EngineColumn::mouseDown (const juce::MouseEvent&)
{
    if (onMouseDown)
        onMouseDown();
}

// Hiding the column in mid-drag would otherwise leave a parameter edit open.
void EngineColumn::visibilityChanged()
{
    if (!isVisible())
        finishPendingEdits();
}

// isEnabled also takes the parents into account, so disabling a parent ends the edits as well.
void EngineColumn::enablementChanged()
{
    if (!isEnabled())
        finishPendingEdits();
}

void EngineColumn::paint (juce::Graphics& g)
{
    // pageHeight is 0 before the first layout and when the column is too short for a page; then no
    // line is drawn.
    if (pageHeight < 1)
        return;
    g.setColour (juce::Colour (0xff272c35).withAlpha (focused ? 0.55f : 0.3f));
    g.fillRect (4, separatorY, getWidth() - 8, 1);
}

// Shares out the height from the top, cutting each part to what is left so that sizes never go
// negative. Runs on page changes too, as the knob slots depend on currentPage. At 600 by 280 the
// time block gets y 34 and height 129, the tabs y 170, the page y 202 with 64 for knobs, and the
// hint the last 14.
void EngineColumn::resized()
{
    const int W = getWidth(), H = getHeight();
    if (H <= 0 || W < 9)
        return;
    const int c = W - 8;

    const int rowH = juce::jmin (H, 26);
    const int onW = juce::jmin (c, 30);
    onButton.setBounds (4, 0, onW, rowH);
    const int gap1 = juce::jmin (c - onW, 8);
    const int rest = c - onW - gap1;
    const int revW = juce::jmin (rest, 76);
    reverseButton.setBounds (c + 4 - revW, 0, revW, rowH);
    if (characterSelector != nullptr)
        characterSelector->setBounds (4 + onW + gap1, 0, (rest - revW) - juce::jmin (rest - revW, 8), rowH);

    const int tabH = juce::jlimit (20, 26, H * 11 / 100);
    const int gap2 = juce::jmin (H - rowH, 8);
    const int y = rowH + gap2;
    const int g = H - rowH - gap2;
    // 47 is the sum of the fixed parts: top row 26 and gaps of 8, 7 and 6. The rest is split
    // between main block and page; at height 280 that is 280 - 26 - 47 = 207, giving 78 to the
    // page and 129 to the main block.
    const int avail = juce::jmax (H - tabH - 47, 0);
    const int pageH = juce::jlimit (58, 88, avail * 38 / 100);
    // The main block keeps 64 in a short column and the page gives way: at height 160 the knobs
    // are left with 15.
    const int mainCap = juce::jmax (avail - pageH, 64);
    const int mainH = juce::jmin (g, mainCap);

    const int timeW = juce::jmin (juce::jmax (c * 29 / 100, 150), c);
    timeBlock.setBounds (4, y, timeW, mainH);
    const int gap3 = juce::jmin (c - timeW, 6);
    int u = c - timeW - gap3;
    const int fbW = juce::jmin (juce::jlimit (76, 96, u / 4), u);
    feedbackKnob->setBounds (4 + timeW + gap3, y, fbW, mainH);
    u -= fbW;
    const int gap4 = juce::jmin (u, 10);
    // Centres a rail about 56 high in the main block; a height of 129 gives an inset of 36 and a
    // rail of 57.
    const int inset = juce::jmax ((mainCap - 56) / 2, 4);
    if (depthRail != nullptr)
        depthRail->setBounds (4 + timeW + gap3 + fbW + gap4, y + inset, juce::jmax (u - gap4, 0),
                              juce::jmax (mainH - 2 * inset, 0));

    separatorY = y + mainH + 3;

    const int gap5 = juce::jmin (g - mainH, 7);
    const int tabY = y + mainH + gap5;
    const int g2 = g - mainH - gap5;
    const int tabHeight = juce::jmin (g2, tabH);
    // The 12 is the three gaps of 4 between four tabs. When even 54 each does not fit, the last
    // tabs shrink: with c at 200 the fourth gets 26.
    const int tabWidth = juce::jlimit (54, 84, (c - 12) / 4);
    int x = 4, remaining = c;
    for (auto& tab : tabs)
    {
        const int w = juce::jmin (remaining, tabWidth);
        tab.setBounds (x, tabY, w, tabHeight);
        x += w + 4;
        remaining = juce::jmax (0, remaining - w - 4);
    }

    const int after = juce::jmin (g2 - tabHeight, 6);
    pageTop = tabY + tabHeight + after;
    const int g4 = g2 - tabHeight - after;
    const int g5 = juce::jmin (g4, juce::jmax (juce::jmin (g4, pageH), 36));
    const int labelH = juce::jmin (g5, 14);
    pageHeight = g5 - labelH;
    hintLabel.setBounds (4, pageTop + pageHeight, c, labelH);

    const int third = c / 3;
    const auto slot = [&] (int i)
    {
        const int w = juce::jmin (third, 156);
        return juce::Rectangle<int> (4 + i * third + (third - w) / 2, pageTop, w, pageHeight);
    };
    const auto centred = [] (juce::Rectangle<int> area, int w, int h)
    { return area.withSizeKeepingCentre (juce::jmin (area.getWidth(), w), juce::jmin (area.getHeight(), h)); };

    const auto rows = knobRows();
    // The filter selector sits in slot 0, so on that page FREQ and RES start from slot 1.
    int slotIndex[numPages] = { 0, 0, 0, 0 };
    if (currentPage == filter)
        slotIndex[filter] = 1;
    for (size_t i = 0; i < pageKnobs.size(); ++i)
        if (rows[i].page == currentPage)
            pageKnobs[i]->setBounds (slot (slotIndex[currentPage]++));
    // These are placed on any page, even over a knob's slot; showPage keeps those of other pages
    // hidden.
    noiseButton.setBounds (centred (slot (2), 96, 28));
    if (filterSelector != nullptr)
        filterSelector->setBounds (centred (slot (0), 178, 30));
    if (pitchModeSelector != nullptr)
        pitchModeSelector->setBounds (centred (slot (2), 178, 30));
}
} // namespace skerrowui
