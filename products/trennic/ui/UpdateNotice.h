#pragma once

#include "shared/services/updates/Checker.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace corla::ui
{
// The chip in the content area's top right corner that tells of a newer Trennic EQ the user has not put off,
// with a card offering the download or "Later". It reads the shared update checker, asks it for a check when
// one is due while the editor shows, and follows its answers.
class UpdateNotice : public juce::Component, private juce::Timer, private juce::ChangeListener
{
public:
    UpdateNotice (const juce::String& productCode, const juce::String& runningVersion,
                  const juce::String& downloadsPage);
    ~UpdateNotice() override;

    void setScale (float s);
    void refresh();
    void showCard();
    void download(); // the card's "Download" button
    void later();    // the card's "Later" button

    const juce::String& getLabel() const noexcept { return label; }
    juce::Component* getCard() const noexcept;
    std::function<void (const juce::URL&)> openLink; // the system browser; tests replace it

    // Where the chip goes in a content area, at a UI scale.
    static juce::Rectangle<int> chipBounds (juce::Rectangle<int> content, float scale);

    void paint (juce::Graphics&) override;
    void mouseUp (const juce::MouseEvent&) override;

private:
    class Card;

    void timerCallback() override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void closeCard();

    std::shared_ptr<talvane::updates::Checker> checker;
    const juce::String runningVersion, downloadsPage;
    float scale = 1.0f;
    juce::String label, shownLatest;
    bool shownDismissed = false;
    bool refreshedOnce = false;
    std::unique_ptr<Card> card;
};
} // namespace corla::ui
