#include "products/trennic/ui/UpdateNotice.h"

#include "products/trennic/ui/Palette.h"
#include "shared/services/settings/SharedSettingsFile.h"
#include "shared/services/updates/UpdateService.h"
#include "shared/ui/GlassBodies.h"
#include "shared/ui/GlassFonts.h"
#include "shared/ui/editor/FramePacer.h"

namespace corla::ui
{
using Settings = vantor4::ui::detail::SharedSettingsFile;
using vantor4::glass::makeFont;

class UpdateNotice::Card : public juce::Component
{
public:
    explicit Card (UpdateNotice& n) : notice (n)
    {
        addAndMakeVisible (downloadButton);
        addAndMakeVisible (laterButton);
        downloadButton.onClick = [this] { notice.download(); };
        laterButton.onClick = [this] { notice.later(); };
    }

    void setTexts (const juce::String& latest, const juce::String& running)
    {
        sentence = "Version " + latest + " is available. You have " + running + ".";
        downloadButton.setButtonText ("Download " + latest);
        laterButton.setButtonText ("Later");
    }

    void paint (juce::Graphics& g) override
    {
        const float s = notice.scale;
        vantor4::glass::paintGlassPanel (g, getLocalBounds().toFloat(), palette::surface, palette::surfaceHigh,
                                         6.0f * s, false);
        g.setColour (palette::text);
        g.setFont (makeFont (11.0f * s, true));
        g.drawText ("UPDATE AVAILABLE",
                    getLocalBounds().reduced (juce::roundToInt (10 * s)).removeFromTop (juce::roundToInt (16 * s)),
                    juce::Justification::centredLeft, true);
        g.setColour (palette::textSoft);
        g.setFont (makeFont (11.0f * s, false));
        g.drawFittedText (sentence,
                          juce::Rectangle<int> (juce::roundToInt (10 * s), juce::roundToInt (28 * s),
                                                getWidth() - juce::roundToInt (20 * s), juce::roundToInt (30 * s)),
                          juce::Justification::topLeft, 2);
    }

    void resized() override
    {
        const float s = notice.scale;
        auto row = getLocalBounds().reduced (juce::roundToInt (10 * s)).removeFromBottom (juce::roundToInt (22 * s));
        laterButton.setBounds (row.removeFromRight (juce::roundToInt (64 * s)));
        row.removeFromRight (juce::roundToInt (8 * s));
        downloadButton.setBounds (row);
    }

    UpdateNotice& notice;
    juce::String sentence;
    juce::TextButton downloadButton, laterButton;
};

UpdateNotice::UpdateNotice (const juce::String& productCode, const juce::String& version, const juce::String& page)
    : checker (talvane::updates::Checker::getShared()), runningVersion (version), downloadsPage (page)
{
    checker->configure (productCode, runningVersion, talvane::updates::serviceUrlFromSettings (Settings::instance()));
    checker->addChangeListener (this);
    openLink = [] (const juce::URL& url) { url.launchInDefaultBrowser(); };
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setVisible (false);
    startTimer (333);
    refresh();
}

UpdateNotice::~UpdateNotice()
{
    stopTimer();
    checker->removeChangeListener (this);
    card.reset();
}

juce::Component* UpdateNotice::getCard() const noexcept
{
    return card.get();
}

juce::Rectangle<int> UpdateNotice::chipBounds (juce::Rectangle<int> content, float s)
{
    const int w = juce::roundToInt (104.0f * s), h = juce::roundToInt (22.0f * s), e = juce::roundToInt (12.0f * s);
    return { content.getRight() - e - w, content.getY() + e, w, h };
}

void UpdateNotice::setScale (float s)
{
    const float next = juce::jmax (s, 0.05f);
    if (juce::approximatelyEqual (next, scale))
        return;
    scale = next;
    repaint();
}

void UpdateNotice::refresh()
{
    const bool available = checker->isUpdateAvailable();
    const bool dismissed = available && checker->isLatestDismissed();
    const auto latest = available ? checker->getInfo().latest : juce::String();
    if (refreshedOnce && latest == shownLatest && dismissed == shownDismissed)
        return;
    refreshedOnce = true;
    shownLatest = latest;
    shownDismissed = dismissed;
    label = available && !dismissed && latest.isNotEmpty() ? "UPDATE " + latest : juce::String();
    setVisible (label.isNotEmpty());
    if (label.isEmpty())
        closeCard();
    repaint();
}

void UpdateNotice::timerCallback()
{
    const auto* editor = getParentComponent();
    if (editor != nullptr && vantor4::ui::isShowingOnScreen (*editor))
        checker->startCheckIfDue();
}

void UpdateNotice::changeListenerCallback (juce::ChangeBroadcaster*)
{
    refresh();
}

void UpdateNotice::paint (juce::Graphics& g)
{
    if (label.isEmpty())
        return;
    vantor4::glass::paintGlassButton (g, getLocalBounds().toFloat().reduced (0.5f), 5.0f * scale, isMouseOver(),
                                      isMouseButtonDown());
    g.setColour (palette::text);
    g.setFont (makeFont (10.0f * scale, true));
    g.drawText (label, getLocalBounds(), juce::Justification::centred, true);
}

void UpdateNotice::mouseUp (const juce::MouseEvent& e)
{
    if (getLocalBounds().contains (e.getPosition()))
        showCard();
}

void UpdateNotice::showCard()
{
    auto* parent = getParentComponent();
    if (parent == nullptr || label.isEmpty())
        return;
    if (card == nullptr)
    {
        card = std::make_unique<Card> (*this);
        parent->addChildComponent (*card);
    }
    card->setTexts (shownLatest, runningVersion);
    const int w = juce::roundToInt (260.0f * scale), h = juce::roundToInt (96.0f * scale);
    card->setBounds (getRight() - w, getBottom() + juce::roundToInt (6.0f * scale), w, h);
    card->setVisible (true);
    card->toFront (false);
}

void UpdateNotice::closeCard()
{
    if (card != nullptr)
        card->setVisible (false);
}

void UpdateNotice::download()
{
    // Only an https release page is opened; anything else falls back to the downloads page.
    const auto page = checker->getInfo().page;
    openLink (juce::URL (page.startsWithIgnoreCase ("https://") ? page : downloadsPage));
}

void UpdateNotice::later()
{
    const auto latest = checker->getInfo().latest;
    if (latest.isNotEmpty())
        Settings::setValue (Settings::instance(), checker->settingsKey ("dismissed"), latest);
    refresh();
    closeCard();
}
} // namespace corla::ui
