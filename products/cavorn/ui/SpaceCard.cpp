#include "SpaceCard.h"

#include "EditorLayout.h"
#include "EditorTexts.h"
#include "SpaceHints.h"

#include <algorithm>

namespace
{
using cavorn::ui::cavornSpace;
using cavorn::ui::nonlinSpace;
using cavorn::ui::scaled;
using cavorn::ui::texts::utf8;
using vantor4::ui::FeelSpec;

// The rest of the feel keeps the kit's defaults; the knob resets to its own default.
FeelSpec cardFeel (int mode, double step, double fineStep, double reference)
{
    FeelSpec f;
    f.mode = mode;
    f.step = step;
    f.fineStep = fineStep;
    f.reference = reference;
    return f;
}
} // namespace

SpaceCard::SpaceCard (juce::AudioProcessorValueTreeState& s) : state (s)
{
    addKnob ("diffusion", "DIFFUSION", 75.0, cardFeel (1, 5, 1, 0), "%",
             utf8 ("DIFFUSION \xe2\x80\x94 echo density versus clarity; 0\xe2\x80\x93"
                   "100 %. Lower values leave more space between reflections."));
    addKnob ("modRate", "MOD RATE", 0.6, cardFeel (2, 1.12, 1.025, 1), "Hz",
             utf8 ("MOD RATE \xe2\x80\x94 speed of tank modulation; 0.1\xe2\x80\x93"
                   "5 Hz. Stored in NONLIN, which has no modulated feedback tank."));
    addKnob ("modDepth", "DEPTH", 35.0, cardFeel (1, 5, 1, 0), "%",
             utf8 ("DEPTH \xe2\x80\x94 tank modulation excursion; 0\xe2\x80\x93"
                   "100 %. Stored in NONLIN; full FREEZE stops the modulation."));
    addKnob ("earlyLate", "EARLY / LATE", 65.0, cardFeel (1, 5, 1, 0), "%",
             utf8 ("EARLY / LATE \xe2\x80\x94 reflection-to-tail balance; 0 % early, 100 % late. Early reflections "
                   "remain live during FREEZE."));
    addKnob ("cavornBloom", "REGEN SEND", 25.0, cardFeel (1, 5, 1, 0), "%",
             utf8 ("REGEN SEND \xe2\x80\x94 signal sent into CAVORN's pitched regeneration layer; 0\xe2\x80\x93"
                   "100 %."));
    addKnob ("cavornDecay", "REGEN DECAY", 40.0, cardFeel (1, 5, 1, 0), "%",
             utf8 ("REGEN DECAY \xe2\x80\x94 how strongly CAVORN's pitched layer feeds itself; 0\xe2\x80\x93"
                   "100 %. Intervals accumulate on each pass."));
    addKnob ("cavornTone", "REGEN TONE", 0.0, cardFeel (1, 5, 1, 0), {},
             utf8 ("REGEN TONE \xe2\x80\x94 tilt within CAVORN's regeneration path; \xe2\x88\x92"
                   "100 dark to +100 bright."));

    if (auto* interval = state.getParameter ("cavornInterval"))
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
            safe->showPage (0);
    };
    cavornTab.onClick = [safe]
    {
        if (safe != nullptr)
            safe->showPage (1);
    };
    textureTab.setTooltip ("Texture controls for the current space.");
    cavornTab.setTooltip ("The pitched regeneration layer inside CAVORN. Page selection does not change sound.");
    addAndMakeVisible (textureTab);
    addAndMakeVisible (cavornTab);

    setSpace (0);
}

SpaceCard::~SpaceCard()
{
    settle();
    intervalSelector.reset();
    knobs.clear();
    beforeInteraction = nullptr;
    mayInteract = nullptr;
}

void SpaceCard::addKnob (const juce::String& parameterID, const juce::String& caption, double defaultValue,
                         const vantor4::ui::FeelSpec& feel, const juce::String& unit, const juce::String& tooltip)
{
    auto knob = std::make_unique<cavorn::ui::ExactKnob> (state, parameterID, caption, defaultValue, feel, false);
    knob->configureValue (unit, tooltip);

    juce::Component::SafePointer<SpaceCard> safe (this);
    auto* raw = knob.get();
    knob->beforeInteraction = [safe, raw] { return safe != nullptr && safe->settleOthers (raw); };
    knob->mayInteract = [safe]
    {
        if (safe == nullptr || safe->settling)
            return false;
        const auto hook = safe->mayInteract;
        return !hook || hook();
    };

    addAndMakeVisible (*knob);
    knobs.push_back (std::move (knob));
}

bool SpaceCard::settleOthers (cavorn::ui::ExactKnob* except)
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
        if (safe == nullptr)
            return false;
    }

    bool allowed = true;
    if (const auto hook = beforeInteraction)
        allowed = hook (except);

    if (safe == nullptr)
        return false;
    settling = false;
    return allowed;
}

void SpaceCard::settle()
{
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

void SpaceCard::showPage (int page)
{
    const bool want = page == 1 && space == cavornSpace;
    if (want == cavornPageShown)
        return;

    juce::Component::SafePointer<SpaceCard> safe (this);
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
    const int s = juce::jlimit (0, 7, newSpace);
    juce::Component::SafePointer<SpaceCard> safe (this);

    if (s != space)
    {
        settle();
        if (safe == nullptr)
            return;
        space = s;
        cavornPageShown = s == cavornSpace;
    }

    for (int i : { 1, 2 })
    {
        knobs[(size_t)i]->setStored (s == nonlinSpace, cavorn::ui::texts::nonlinModulationStored);
        if (safe == nullptr)
            return;
    }

    updatePage();
    resized();
    repaint();
}

void SpaceCard::updatePage()
{
    for (size_t i = 0; i < knobs.size(); ++i)
        knobs[i]->setVisible ((i < 4) == !cavornPageShown);

    if (intervalSelector != nullptr)
        intervalSelector->setVisible (cavornPageShown);
    cavornTab.setVisible (space == cavornSpace);
    textureTab.setToggleState (!cavornPageShown, juce::dontSendNotification);
    cavornTab.setToggleState (cavornPageShown, juce::dontSendNotification);
}

void SpaceCard::resized()
{
    const float k = scale;
    const int c = std::max (getWidth() - 16, 0);
    const int h = std::max (getHeight(), 0);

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
    const int n = cavornPageShown ? 3 : 4;
    const int first = cavornPageShown ? 4 : 0;
    int x = 8;
    int remaining = c;
    for (int i = 0; i < n; ++i)
    {
        const int t = std::min (remaining / (n - i), remaining);
        knobs[(size_t)(first + i)]->setBounds (x + 3, r + gap3, t >= 7 ? t - 6 : 0, kh);
        x += t;
        remaining -= t;
    }
}

void SpaceCard::paint (juce::Graphics& g)
{
    if (getHeight() - 5 > 5)
    {
        g.setColour (juce::Colour (0xff1a1e25));
        g.fillRect (0, 5, 1, getHeight() - 10);
    }
}

void SpaceCard::visibilityChanged()
{
    if (!isVisible())
        settle();
}
