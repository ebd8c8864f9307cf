/*
 * Builds seven knobs from a table, an optional interval selector and two page tabs, and shows the
 * part of them that fits the current space and page. Input on a control first goes through
 * settleOthers(), which settles the other knobs and then asks the owner's hook. A change of space
 * or page settles the knobs too, then runs updatePage() for visibility before resized(), which
 * lays out the shown page only. The `settling` flag blocks re-entry, and since callbacks may
 * delete the card, a SafePointer is checked before members are used again.
 */
#include "SpaceCard.h"

#include "EditorLayout.h"
#include "EditorTexts.h"
#include "SpaceHints.h"

#include <algorithm>

namespace cavorn::ui
{
using texts::utf8;
using vantor4::ui::FeelSpec;

// One knob of the card: its parameter, caption, feel and tooltip. The rest of
// the feel keeps the kit's defaults; default and unit are the parameter's own.
struct CardKnobRow
{
    Param parameter;
    const char* caption;
    FeelSpec::Mode mode;
    double step, fineStep, reference;
    const char* tooltip; // UTF-8
};

namespace
{

// clang-format off
constexpr CardKnobRow kCardKnobs[SpaceCard::numKnobs] = {
    { Param::diffusion, "DIFFUSION", FeelSpec::offset, 5, 1, 0,
      "DIFFUSION \xe2\x80\x94 echo density versus clarity; 0\xe2\x80\x93" "100 %. Lower values leave more space between reflections." },
    { Param::modRate, "MOD RATE", FeelSpec::logRatio, 1.12, 1.025, 1,
      "MOD RATE \xe2\x80\x94 speed of tank modulation; 0.1\xe2\x80\x93" "5 Hz. Stored in NONLIN, which has no modulated feedback tank." },
    { Param::modDepth, "DEPTH", FeelSpec::offset, 5, 1, 0,
      "DEPTH \xe2\x80\x94 tank modulation excursion; 0\xe2\x80\x93" "100 %. Stored in NONLIN; full FREEZE stops the modulation." },
    { Param::earlyLate, "EARLY / LATE", FeelSpec::offset, 5, 1, 0,
      "EARLY / LATE \xe2\x80\x94 reflection-to-tail balance; 0 % early, 100 % late. Early reflections remain live during FREEZE." },
    { Param::cavornBloom, "REGEN SEND", FeelSpec::offset, 5, 1, 0,
      "REGEN SEND \xe2\x80\x94 signal sent into CAVORN's pitched regeneration layer; 0\xe2\x80\x93" "100 %." },
    { Param::cavornDecay, "REGEN DECAY", FeelSpec::offset, 5, 1, 0,
      "REGEN DECAY \xe2\x80\x94 how strongly CAVORN's pitched layer feeds itself; 0\xe2\x80\x93" "100 %. Intervals accumulate on each pass." },
    { Param::cavornTone, "REGEN TONE", FeelSpec::offset, 5, 1, 0,
      "REGEN TONE \xe2\x80\x94 tilt within CAVORN's regeneration path; \xe2\x88\x92" "100 dark to +100 bright." },
};
// clang-format on

// The TEXTURE page shows the first four knobs, the CAVORN page the rest.
constexpr int numTextureKnobs = 4;
} // namespace

SpaceCard::SpaceCard (juce::AudioProcessorValueTreeState& s) : state (s)
{
    for (const auto& row : kCardKnobs)
        addKnob (row);

    // Without this parameter the selector stays null, so updatePage() and resized() test it before
    // use.
    if (auto* interval = state.getParameter (paramId (Param::cavornInterval)))
    {
        intervalSelector = std::make_unique<vantor4::ui::CoordinatedSelector> (
            *interval, juce::StringArray{ "+8", "+5", "+8+5", "-8", "DET" }, false, juce::String());
        intervalSelector->setTooltip (
            utf8 ("INTERVAL \xe2\x80\x94 octave up, fifth up, octave plus fifth, octave down, or detune."));
        intervalSelector->setName ("INTERVAL");
        juce::Component::SafePointer<SpaceCard> safe (this);
        intervalSelector->beforeInteraction = [safe] { return safe != nullptr && safe->settleOthers (nullptr); };
        addChildComponent (*intervalSelector);
    }

    juce::Component::SafePointer<SpaceCard> safe (this);
    textureTab.setButtonText ("TEXTURE");
    cavornTab.setButtonText ("CAVORN");
    textureTab.onClick = [safe]
    {
        if (safe != nullptr)
            safe->showPage (Page::texture);
    };
    cavornTab.onClick = [safe]
    {
        if (safe != nullptr)
            safe->showPage (Page::cavorn);
    };
    textureTab.setTooltip ("Texture controls for the current space.");
    cavornTab.setTooltip ("The pitched regeneration layer inside CAVORN. Page selection does not change sound.");
    addAndMakeVisible (textureTab);
    addAndMakeVisible (cavornTab);

    // Comes last because it needs the knobs and the selector in place. `space` is still empty
    // here, so even Hall counts as a change.
    setSpace ((int)Space::hall);
}

SpaceCard::~SpaceCard()
{
    // The knobs are settled while they and the hooks still exist; the controls then go before the
    // hooks that their callbacks read.
    settle();
    intervalSelector.reset();
    knobs.clear();
    beforeInteraction = nullptr;
    mayInteract = nullptr;
}

// Knobs are appended in table order, so knobs[i] belongs to kCardKnobs[i]. setSpace(),
// updatePage() and resized() find knobs by that index.
void SpaceCard::addKnob (const CardKnobRow& row)
{
    const auto& parameter = parameterTable()[(int)row.parameter];
    FeelSpec feel;
    feel.mode = row.mode;
    feel.step = row.step;
    feel.fineStep = row.fineStep;
    feel.reference = row.reference;

    auto knob = std::make_unique<ExactKnob> (state, parameter.id, row.caption, parameter.defaultValue, feel, false);
    knob->configureValue (parameter.spec->label, utf8 (row.tooltip));

    juce::Component::SafePointer<SpaceCard> safe (this);
    auto* raw = knob.get();
    knob->beforeInteraction = [safe, raw] { return safe != nullptr && safe->settleOthers (raw); };
    knob->mayInteract = [safe]
    {
        if (safe == nullptr || safe->settling)
            return false;
        // The copy keeps the callable alive should the call replace the hook or delete the card.
        const auto hook = safe->mayInteract;
        return !hook || hook();
    };

    addAndMakeVisible (*knob);
    knobs.push_back (std::move (knob));
}

// Returns true only if the card survived and the owner agreed. A null `except` settles all the
// knobs. A refusal by the hook comes after the others were settled and does not undo that.
bool SpaceCard::settleOthers (ExactKnob* except)
{
    if (settling)
        return false;
    settling = true;

    juce::Component::SafePointer<SpaceCard> safe (this);
    for (size_t i = 0; i < knobs.size(); ++i)
    {
        auto* knob = knobs[i].get();
        if (knob == except)
            continue;
        knob->settle();
        // On deletion the flag is left alone, since it went with the card.
        if (safe == nullptr)
            return false;
    }

    bool allowed = true;
    // Runs with `settling` still set, so a hook that calls back into settleOthers() gets false
    // instead of recursing.
    if (const auto hook = beforeInteraction)
        allowed = hook (except);

    if (safe == nullptr)
        return false;
    settling = false;
    return allowed;
}

void SpaceCard::settle()
{
    // Restoring the earlier value rather than false keeps the guard up when this runs inside
    // settleOthers().
    const bool previous = settling;
    settling = true;

    juce::Component::SafePointer<SpaceCard> safe (this);
    for (size_t i = 0; i < knobs.size(); ++i)
    {
        knobs[i]->settle();
        if (safe == nullptr)
            return;
    }
    settling = previous;
}

void SpaceCard::showPage (Page page)
{
    // Asking for the CAVORN page in another space counts as asking for TEXTURE, which is then
    // usually already shown and returns without settling anything.
    const bool want = page == Page::cavorn && space == Space::cavorn;
    if (want == cavornPageShown)
        return;

    juce::Component::SafePointer<SpaceCard> safe (this);
    // If the owner refuses, the old page stays and no tab state changes.
    if (settleOthers (nullptr) && safe != nullptr)
    {
        cavornPageShown = want;
        updatePage();
        resized();
        repaint();
    }
}

void SpaceCard::setSpace (int newSpace)
{
    const auto s = Space (juce::jlimit ((int)Space::hall, (int)Space::cavorn, newSpace));
    juce::Component::SafePointer<SpaceCard> safe (this);

    // Only a real change picks the page: CAVORN opens on its own page, the others on TEXTURE.
    // Setting the same space again keeps the page the user chose but still refreshes the stored
    // marks and the layout.
    if (space != s)
    {
        settle();
        if (safe == nullptr)
            return;
        space = s;
        cavornPageShown = s == Space::cavorn;
    }

    // NONLIN has no modulated tank: its modulation knobs keep their values unused.
    for (size_t i = 0; i < knobs.size(); ++i)
    {
        const auto parameter = kCardKnobs[i].parameter;
        if (parameter != Param::modRate && parameter != Param::modDepth)
            continue;
        knobs[i]->setStored (s == Space::nonlin, texts::nonlinModulationStored);
        if (safe == nullptr)
            return;
    }

    updatePage();
    resized();
    repaint();
}

void SpaceCard::updatePage()
{
    // With TEXTURE shown, knob 2 gives true == true and is visible, knob 5 false == true and is
    // hidden; with CAVORN shown both turn round.
    for (size_t i = 0; i < knobs.size(); ++i)
        knobs[i]->setVisible (((int)i < numTextureKnobs) == !cavornPageShown);

    if (intervalSelector != nullptr)
        intervalSelector->setVisible (cavornPageShown);
    cavornTab.setVisible (space == Space::cavorn);
    textureTab.setToggleState (!cavornPageShown, juce::dontSendNotification);
    cavornTab.setToggleState (cavornPageShown, juce::dontSendNotification);
}

void SpaceCard::resized()
{
    const float k = scale;
    const int c = std::max (getWidth() - 16, 0);
    const int h = std::max (getHeight(), 0);

    // Each size is capped by the room left, so in a narrow or low card the later controls shrink
    // to nothing instead of getting negative bounds.
    const int r = std::min (scaled (25.0, k), h);
    const int a = std::min (scaled (80.0, k), c);
    textureTab.setBounds (8, 0, a, r);

    const int gap = std::min (c - a, 4);
    const int b = std::min (scaled (62.0, k), c - a - gap);
    cavornTab.setBounds (a + gap + 8, 0, b, r);

    const int o = c - a - gap - b;
    const int gap2 = std::min (o, 8);
    if (intervalSelector != nullptr)
        intervalSelector->setBounds (a + gap + gap2 + b + 8, 0, o - gap2, r);

    const int gap3 = std::min (h - r, 5);
    const int kh = std::max (h - r - gap3, 0);
    const int n = cavornPageShown ? numKnobs - numTextureKnobs : numTextureKnobs;
    const int first = cavornPageShown ? numTextureKnobs : 0;
    int x = 8;
    int remaining = c;
    for (int i = 0; i < n; ++i)
    {
        // Dividing what remains by the knobs still to place spreads the rounding: 202 pixels for
        // four knobs give 50, 50, 51 and 51, with none lost.
        const int t = std::min (remaining / (n - i), remaining);
        // Three pixels stay free on each side; a cell of 7 leaves a width of 1, a narrower one 0.
        knobs[(size_t)(first + i)]->setBounds (x + 3, r + gap3, t >= 7 ? t - 6 : 0, kh);
        x += t;
        remaining -= t;
    }
}

void SpaceCard::paint (juce::Graphics& g)
{
    // Leaves the line out at heights of 10 or less, where its length would be zero or negative.
    if (getHeight() - 5 > 5)
    {
        g.setColour (juce::Colour (0xff1a1e25));
        g.fillRect (0, 5, 1, getHeight() - 10);
    }
}

void SpaceCard::visibilityChanged()
{
    // Hiding the card settles its knobs without asking beforeInteraction, as there is no new input
    // to allow.
    if (!isVisible())
        settle();
}
} // namespace cavorn::ui
