#pragma once

#include "shared/services/updates/Checker.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace vantor4::ui
{
// What the update checker knows, as an editor shows it.
struct UpdateState
{
    bool available = false; // the cached latest version is newer than the running one
    bool dismissed = false; // available, and the user put that version off
    juce::String latest;    // the cached latest version
};

// The checker's state; all false or empty without a checker.
UpdateState updateStateOf (const talvane::updates::Checker* checker);

// A chip that tells of a newer version the user has not put off, with a card
// offering the download or "Later". It reads the shared update checker, asks
// it for a check when one is due while the editor shows, and follows its
// answers. A product draws the chip and the card in its own look.
class UpdateNotice : public juce::Component, private juce::Timer, private juce::ChangeListener
{
public:
    // `fallbackPage` is opened when the checker's page is not https; empty
    // opens nothing then.
    UpdateNotice (const juce::String& productCode, const juce::String& runningVersion,
                  const juce::String& fallbackPage);
    ~UpdateNotice() override;

    void setScale (float s);
    float getScale() const noexcept { return scale; }
    void refresh();
    void showCard();
    void download(); // the card's "Download" button
    void later();    // the card's "Later" button

    UpdateState getState() const;
    const juce::String& getLabel() const noexcept { return label; }
    const juce::String& getRunningVersion() const noexcept { return runningVersion; }
    juce::Component* getCard() const noexcept;
    // The page "Download" opens; empty when there is none to open.
    juce::String downloadPage() const;

    std::function<void (const juce::URL&)> openLink; // the system browser; tests replace it

    void paint (juce::Graphics&) override;
    void mouseUp (const juce::MouseEvent&) override;

protected:
    // The product's look: the chip, the card's panel and texts, and where
    // the card goes inside the component that holds it.
    virtual void paintChip (juce::Graphics& g, bool over, bool down) = 0;
    virtual void paintCard (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& sentence) = 0;
    virtual juce::Component* cardParent() { return getParentComponent(); }
    virtual juce::Rectangle<int> cardBounds (juce::Component& parent);

private:
    class Card;

    void timerCallback() override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void closeCard();

    std::shared_ptr<talvane::updates::Checker> checker;
    const juce::String runningVersion, fallbackPage;
    float scale = 1.0f;
    juce::String label, shownLatest;
    bool shownDismissed = false;
    bool refreshedOnce = false;
    std::unique_ptr<Card> card;
};
} // namespace vantor4::ui
