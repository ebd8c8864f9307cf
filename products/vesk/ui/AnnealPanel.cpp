/*
 * Carries a target sound through a search to a list of results the user can apply. The target
 * comes from a dialog or a drop by way of loadTarget, startSearch hands its features to the
 * engine's thread, and a 100 ms timer polls the engine and copies the results once it has
 * finished. The flags searching and hasResults drive both the buttons and the layout, so a change
 * to them has to be followed by updateButtons, resized and repaint. Hiding the panel ends the
 * search and drops its results, but the target stays.
 */
#include "products/vesk/ui/AnnealPanel.h"

#include "products/vesk/processor/VeskAudioProcessor.h"
#include "products/vesk/ui/Interaction.h"

namespace vesk::ui
{
AnnealPanel::AnnealPanel (VeskAudioProcessor& p) : processor (p)
{
    openButton.onClick = [this] { chooseFile(); };
    annealButton.onClick = [this] { startSearch(); };
    cancelButton.onClick = [this] { stopSearch(); };
    closeButton.onClick = [this] { setVisible (false); };
    for (auto* button : { &openButton, &annealButton, &cancelButton, &closeButton })
        addAndMakeVisible (*button);
    for (size_t i = 0; i < applyButtons.size(); ++i)
    {
        applyButtons[i] = std::make_unique<juce::TextButton> ("APPLY");
        applyButtons[i]->onClick = [this, i] { applyResult ((int)i); };
        addAndMakeVisible (*applyButtons[i]);
    }
    updateButtons();
}

AnnealPanel::~AnnealPanel()
{
    // The timer stops first so that no tick reaches the engine during teardown. The engine is a
    // member and is destroyed after this body, so its cancel flag is already raised by then.
    stopTimer();
    ++chooserGeneration;
    chooser.reset();
    engine.cancelled = true;
}

AnnealLayout AnnealPanel::currentLayout() const
{
    return layoutAnnealPanel (getWidth(), getHeight(), searching, hasResults);
}

void AnnealPanel::resized()
{
    const auto layout = currentLayout();
    openButton.setBounds (layout.openButton);
    annealButton.setBounds (layout.annealButton);
    cancelButton.setBounds (layout.cancelButton);
    closeButton.setBounds (layout.closeButton);
    for (size_t i = 0; i < applyButtons.size(); ++i)
        applyButtons[i]->setBounds (layout.applyButtons[i]);
}

// Does not repaint, so callers do that themselves. The text also becomes the component's
// description, which lets screen readers announce it.
void AnnealPanel::setStatus (const juce::String& text, bool error)
{
    status = text;
    showingError = error;
    setDescription (text);
}

// The result is false in every case, so loadTarget can report a failure and return in one
// statement.
bool AnnealPanel::showError (const juce::String& message)
{
    setStatus (message, true);
    repaint();
    return false;
}

void AnnealPanel::updateButtons()
{
    // The thread can still be running just after searching has become false, which keeps ANNEAL
    // disabled for a moment. The timer calls this method again once the thread is idle.
    annealButton.setEnabled (targetBuffer.getNumSamples() > 0 && !engine.isThreadRunning());
    cancelButton.setVisible (searching);
    cancelButton.setEnabled (searching);
    for (size_t i = 0; i < applyButtons.size(); ++i)
    {
        // With three results, the fourth button stays hidden.
        const bool shown = hasResults && i < shownResults.size();
        applyButtons[i]->setVisible (shown);
        applyButtons[i]->setEnabled (shown);
    }
}

void AnnealPanel::visibilityChanged()
{
    if (isVisible())
    {
        // Polling runs only while the panel is visible.
        startTimer (100);
        updateButtons();
        return;
    }
    stopSearch();
    stopTimer();
    // A dialog left open from before would pass the visibility test if the panel were shown again.
    // The new generation makes its callback return without loading.
    ++chooserGeneration;
    chooser.reset();
}

void AnnealPanel::mouseDown (const juce::MouseEvent& event)
{
    // A press on the dimmed area outside the card closes the panel just as CLOSE does, so
    // visibilityChanged also ends the search.
    if (event.mods.isLeftButtonDown() && !currentLayout().card.contains (event.getPosition()))
        setVisible (false);
}

bool AnnealPanel::isInterestedInFileDrag (const juce::StringArray& files)
{
    // Only the count and the extension are tested here; loadTarget examines the content.
    if (files.size() != 1)
        return false;
    for (const auto* extension : { ".wav", ".aif", ".aiff", ".flac", ".mp3", ".ogg" })
        if (files[0].endsWithIgnoreCase (extension))
            return true;
    return false;
}

void AnnealPanel::filesDropped (const juce::StringArray& files, int, int)
{
    if (isInterestedInFileDrag (files))
        loadTarget (juce::File (files[0]));
    else
        showError ("Choose one supported audio file.");
}

void AnnealPanel::chooseFile()
{
    // Opening the dialog twice gives generations 1 and 2, and the callback of the first then sees
    // 2 and does nothing.
    const int generation = ++chooserGeneration;
    // The chooser has to outlive this call because the dialog runs asynchronously, hence the
    // member.
    chooser = std::make_unique<juce::FileChooser> ("Choose target audio", juce::File(),
                                                   "*.wav;*.aif;*.aiff;*.flac;*.mp3;*.ogg");
    juce::Component::SafePointer<AnnealPanel> self (this);
    chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                          [self, generation] (const juce::FileChooser& dialog)
                          {
                              if (self == nullptr || !self->isVisible() || generation != self->chooserGeneration)
                                  return;
                              const auto file = dialog.getResult();
                              // A dismissed dialog yields an empty file, which leaves the target
                              // and status as they were.
                              if (file.getFullPathName().isEmpty() || file.isDirectory())
                                  return;
                              self->loadTarget (file);
                          });
}

void AnnealPanel::startSearch()
{
    // The claim comes last because it makes other controls abandon their gestures, which should
    // not happen when no search can start.
    if (targetBuffer.getNumSamples() == 0 || engine.isThreadRunning() || !claimInteraction (*this))
        return;
    shownResults.clear();
    hasResults = false;
    showingError = false;

    const int n = targetBuffer.getNumSamples();
    std::vector<float> signal ((size_t)n);
    const float* first = targetBuffer.getReadPointer (0);
    const float* second = targetBuffer.getNumChannels() > 1 ? targetBuffer.getReadPointer (1) : nullptr;
    // Averaging the two channels keeps the mix within their range: 0.8 and 0.6 give 0.7.
    for (int i = 0; i < n; ++i)
        signal[(size_t)i] = second != nullptr ? (first[i] + second[i]) * 0.5f : first[i];
    const auto features = vesk::anneal::extractFeatures (signal.data(), n, targetSampleRate);

    searching = engine.start (features);
    setStatus (searching ? "Searching toward the target's tone and envelope..."
                         : "The target could not be analyzed. Choose another sound.",
               false);
    updateButtons();
    resized();
    repaint();
}

void AnnealPanel::stopSearch()
{
    // Read before stop, since afterwards the two cases look alike. When nothing was running, the
    // current status text is kept.
    const bool wasRunning = engine.isThreadRunning();
    engine.stop();
    searching = false;
    hasResults = false;
    shownResults.clear();
    if (wasRunning)
        setStatus ("Search cancelled / target retained", false);
    updateButtons();
    resized();
    repaint();
}

void AnnealPanel::applyResult (int index)
{
    // The claim again follows the cheap tests, so a stale or out-of-range index disturbs no other
    // control.
    if (!hasResults || index < 0 || index >= (int)shownResults.size() || !claimInteraction (*this))
        return;
    const auto& genome = shownResults[(size_t)index].genome;
    vesk::anneal::applyGenome (processor, genome.data(), (int)genome.size());
}

void AnnealPanel::timerCallback()
{
    // Called on each tick, not just during a search, because the thread may become idle after
    // searching was cleared.
    engine.releaseProcessorIfIdle();
    if (searching)
    {
        if (engine.finished.load())
        {
            // Clearing searching below makes this copy happen once per search.
            shownResults = engine.copyResults();
            hasResults = !shownResults.empty();
            searching = false;
            setStatus (hasResults ? "Search complete / apply a candidate, then edit its sound"
                                  : "No complete candidates were produced.",
                       false);
            updateButtons();
            resized();
            repaint();
        }
        else
        {
            // Only the progress strip changes between ticks, so the rest of the panel is left
            // alone.
            repaint (currentLayout().progress);
        }
    }
    if (!engine.isThreadRunning())
        updateButtons();
}
} // namespace vesk::ui
