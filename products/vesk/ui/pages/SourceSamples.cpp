/*
 * Brings files into the shown oscillator's slot and empties it again. A drop and the asynchronous
 * chooser both end in loadSample, which leaves decoding to the processor and switches the engine
 * only after a successful import.
 */
#include "products/vesk/engine/EngineParameters.h"
#include "products/vesk/processor/VeskAudioProcessor.h"
#include "products/vesk/ui/pages/SourcePage.h"

// The Source page's sample slot: loading from the chooser or a dropped file,
// and clearing.
namespace vesk::ui::pages
{
bool SourcePage::isInterestedInFileDrag (const juce::StringArray& files)
{
    // Exactly one file is accepted, judged by its extension alone; the content is not opened until
    // the import.
    return files.size() == 1 && juce::File (files[0]).hasFileExtension (sampleExtensions);
}

void SourcePage::filesDropped (const juce::StringArray& files, int, int)
{
    if (files.size() == 1)
        loadSample (juce::File (files[0]));
}

void SourcePage::openChooser()
{
    // Kept in a member because launchAsync returns at once and the chooser has to outlive this
    // function.
    chooser = std::make_unique<juce::FileChooser> ("Load a sample into Osc " + juce::String (shownOsc() + 1),
                                                   juce::File(), "*.wav;*.aif;*.aiff;*.flac");
    juce::WeakReference<SourcePage> weak (this);
    chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                          [weak] (const juce::FileChooser& fc)
                          {
                              const auto file = fc.getResult();
                              // A cancelled dialog yields an empty File, and the page may be gone
                              // by the time the answer arrives.
                              if (auto* page = weak.get(); page != nullptr && file != juce::File())
                                  page->loadSample (file);
                          });
}

void SourcePage::loadSample (const juce::File& file)
{
    const int slot = shownOsc();
    // The bank decodes, embeds within the 16 MB budget or links, and keeps
    // the slot's audio on failure; the processor tells the host on success.
    const auto message = processor.importSample (slot, file);
    // An empty message means success.
    if (message.isEmpty())
    {
        auto* engine = processor.parameters.getParameter (vesk::oscParamId (slot + 1, "Engine"));
        // The gesture is skipped when the engine is already Sample, so the host sees no needless
        // edit. Otherwise index 2 is converted to the host's 0 to 1 scale.
        if (engine != nullptr && currentEngine() != 2)
        {
            engine->beginChangeGesture();
            engine->setValueNotifyingHost (engine->convertTo0to1 (2.0f));
            engine->endChangeGesture();
        }
        glass.refreshTable();
    }
    repaint();
}

void SourcePage::clearSample()
{
    const int slot = shownOsc();
    // Read before clearing, since the name tells whether there was anything to remove. Clearing an
    // empty slot therefore does not report a change to the host.
    const bool held = processor.engine.sampleBank.getSlotInfo (slot).name.isNotEmpty();
    processor.engine.sampleBank.clearSlot (slot);
    if (held)
        processor.updateHostDisplay (juce::AudioProcessor::ChangeDetails().withNonParameterStateChanged (true));
    glass.refreshTable();
    repaint();
}
} // namespace vesk::ui::pages
