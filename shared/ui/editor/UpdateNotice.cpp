/*
 * Keeps a hidden chip in step with a shared update checker and opens a card from it. The timer
 * asks the checker for a check, the checker's change message leads to refresh(), and refresh()
 * turns the state into the label that decides whether the chip shows. A click goes through
 * showCard(), which builds the card on first use; its buttons call back into download() and
 * later(). A first refresh() has to come from outside the constructor.
 */
#include "shared/ui/editor/UpdateNotice.h"

#include "shared/services/settings/SharedSettingsFile.h"
#include "shared/services/updates/UpdateService.h"
#include "shared/ui/editor/FramePacer.h"

namespace vantor4::ui
{
using UpdateSettings = vantor4::ui::detail::SharedSettingsFile;

UpdateState updateStateOf (const talvane::updates::Checker* checker)
{
    UpdateState state;
    if (checker == nullptr)
        return state;
    state.available = checker->isUpdateAvailable();
    // Dismissal is looked up only for an available update, so dismissed implies available. The
    // latest version is filled in either way.
    state.dismissed = state.available && checker->isLatestDismissed();
    state.latest = checker->getInfo().latest;
    return state;
}

// The card's buttons and painting go back to the notice through a reference, so the notice must
// outlive the card. It owns the card, although the card sits inside whatever cardParent() returns.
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

    void setTexts (const juce::String& latest, const juce::String& running, bool canDownload)
    {
        sentence = "Version " + latest + " is available. You have " + running + ".";
        downloadButton.setButtonText ("Download " + latest);
        downloadButton.setEnabled (canDownload);
        laterButton.setButtonText ("Later");
    }

    void paint (juce::Graphics& g) override { notice.paintCard (g, getLocalBounds(), sentence); }

    void resized() override
    {
        const float s = notice.scale;
        // At scale 1 a 260 by 96 card leaves a row from x 10 to 250: "Later" takes 186 to 250, the
        // gap 8 pixels, and the download button the remaining 10 to 178.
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
    : checker (talvane::updates::Checker::getShared()), runningVersion (version), fallbackPage (page)
{
    checker->configure (productCode, runningVersion,
                        talvane::updates::serviceUrlFromSettings (UpdateSettings::instance()));
    checker->addChangeListener (this);
    openLink = [] (const juce::URL& url) { url.launchInDefaultBrowser(); };
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setVisible (false);
    startTimer (333);
    // refresh() is left to the product's constructor: paintChip is not there yet.
}

UpdateNotice::~UpdateNotice()
{
    // The checker is shared and can outlive this notice, so the listener must be removed here or a
    // later change message would reach a destroyed object.
    stopTimer();
    checker->removeChangeListener (this);
    card.reset();
}

UpdateState UpdateNotice::getState() const
{
    return updateStateOf (checker.get());
}

juce::Component* UpdateNotice::getCard() const noexcept
{
    return card.get();
}

void UpdateNotice::setScale (float s)
{
    // The floor keeps the scale positive when zero or a negative value is passed in.
    const float next = juce::jmax (s, 0.05f);
    if (juce::approximatelyEqual (next, scale))
        return;
    scale = next;
    repaint();
}

void UpdateNotice::refresh()
{
    const auto state = getState();
    // Without an update the version is blanked, so a change in the cached version alone does not
    // count as news.
    const auto latest = state.available ? state.latest : juce::String();
    // refreshedOnce lets the first call through even when the state equals the members' initial
    // values.
    if (refreshedOnce && latest == shownLatest && state.dismissed == shownDismissed)
        return;
    refreshedOnce = true;
    shownLatest = latest;
    shownDismissed = state.dismissed;
    label = state.available && !state.dismissed && latest.isNotEmpty() ? "UPDATE " + latest : juce::String();
    setVisible (label.isNotEmpty());
    if (label.isEmpty())
        closeCard();
    repaint();
}

void UpdateNotice::timerCallback()
{
    // Whether the editor shows is a round trip to the display server: it is
    // asked only when a check is due.
    if (!checker->isCheckDue())
        return;
    // The parent is tested because the notice itself is hidden until it has a label; testing its
    // own visibility would keep the first check from starting.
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
    if (label.isNotEmpty())
        paintChip (g, isMouseOver(), isMouseButtonDown());
}

void UpdateNotice::mouseUp (const juce::MouseEvent& e)
{
    // A press that is dragged off the chip before release does not open the card.
    if (getLocalBounds().contains (e.getPosition()))
        showCard();
}

juce::Rectangle<int> UpdateNotice::cardBounds (juce::Component& parent)
{
    // The chip's bounds are relative to its own parent, which need not be the card's. A chip
    // ending at (500, 40) at scale 1 puts the card at (240, 46): right edges aligned, 6 pixels
    // below.
    const auto chip = parent.getLocalArea (getParentComponent(), getBounds());
    const int w = juce::roundToInt (260.0f * scale), h = juce::roundToInt (96.0f * scale);
    return { chip.getRight() - w, chip.getBottom() + juce::roundToInt (6.0f * scale), w, h };
}

void UpdateNotice::showCard()
{
    auto* parent = cardParent();
    if (parent == nullptr || getParentComponent() == nullptr || label.isEmpty())
        return;
    if (card == nullptr)
    {
        card = std::make_unique<Card> (*this);
        parent->addChildComponent (*card);
    }
    card->setTexts (shownLatest, runningVersion, downloadPage().isNotEmpty());
    card->setBounds (cardBounds (*parent));
    card->setVisible (true);
    // Passing false raises the card without taking keyboard focus.
    card->toFront (false);
}

void UpdateNotice::closeCard()
{
    if (card != nullptr)
        card->setVisible (false);
}

juce::String UpdateNotice::downloadPage() const
{
    // Only an https release page is opened; anything else falls back to the product's page.
    const auto page = checker->getInfo().page;
    return page.startsWithIgnoreCase ("https://") ? page : fallbackPage;
}

void UpdateNotice::download()
{
    const auto page = downloadPage();
    if (page.isNotEmpty())
        openLink (juce::URL (page));
}

void UpdateNotice::later()
{
    const auto latest = checker->getInfo().latest;
    if (latest.isNotEmpty())
        UpdateSettings::setValue (UpdateSettings::instance(), checker->settingsKey ("dismissed"), latest);
    refresh();
    // refresh() returns early when nothing changed, so the card is closed here as well.
    closeCard();
}
} // namespace vantor4::ui
