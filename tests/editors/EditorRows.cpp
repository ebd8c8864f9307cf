/*
 * Supplies the table the rest tests run over, one row per product. Each row stores a factory
 * function, not a processor, so building the table constructs no product until a test calls its
 * row's make.
 */
#include "tests/editors/EditorRows.h"

#include "products/brisund/MultibandCompressAudioProcessor.h"
#include "products/cavorn/CavornReverbAudioProcessor.h"
#include "products/daskel/DaskelAudioProcessor.h"
#include "products/fennock/FennockSummingAudioProcessor.h"
#include "products/gendle/CompressorAudioProcessor.h"
#include "products/marrish/MarrishAudioProcessor.h"
#include "products/sibbet/SibbetAudioProcessor.h"
#include "products/tarrow/SkerrowDelayAudioProcessor.h"
#include "products/trennic/CorlaAudioProcessor.h"
#include "products/vorrel/VorrelAudioProcessor.h"

namespace talvane::test
{
namespace
{
template <typename Processor> std::unique_ptr<juce::AudioProcessor> make()
{
    return std::make_unique<Processor>();
}
} // namespace

const std::vector<EditorRow>& editorRows()
{
    // Built on the first call and kept, so the returned reference stays valid. A row that leaves
    // out the last field counts the slider's parent as the control. The value must not be 0.5: the
    // test first sets 1 minus it, so 0.7 gives a visible step from 0.3 to 0.7, while 0.5 would
    // give none.
    static const std::vector<EditorRow> rows{
        { "Trennic EQ", make<CorlaAudioProcessor>, 0, "output", 0.7f },
        { "Cavorn Reverb", make<CavornReverbAudioProcessor>, 0, "outTrim", 0.7f },
        { "Brisund Multiband Compressor", make<MultibandCompressAudioProcessor>, 0, "outputTrim", 0.7f },
        { "Tarrow Delay", make<SkerrowDelayAudioProcessor>, 0, "outTrim", 0.7f },
        { "Gendle Compressor", make<CompressorAudioProcessor>, 0, "output", 0.7f },
        { "Fennock Summing", make<FennockSummingAudioProcessor>, 0, "comp", 0.7f },
        { "Sibbet De-Esser", make<SibbetAudioProcessor>, 0, "output", 0.7f },
        { "Marrish Subharmonic Synthesizer", make<MarrishAudioProcessor>, 0, "overrideFreq", 0.7f },
        { "Vorrel Saturator", make<VorrelAudioProcessor>, 0, "output", 0.7f },
        { "Daskel Vocal Chain", make<DaskelAudioProcessor>, 0, "macroTone", 0.7f, true },
    };
    return rows;
}
} // namespace talvane::test
