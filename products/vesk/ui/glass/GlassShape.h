#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

class VeskAudioProcessor;

namespace vesk::ui::glass
{
// The Motion page's round display: one envelope's segments or two cycles of
// one LFO, drawn from the parameters' values at each paint and repainted
// when one of them changes. Takes no clicks. Message thread.
class GlassShape : public juce::Component
{
public:
    enum class Kind
    {
        envelope = 0,
        lfo = 1
    };

    explicit GlassShape (VeskAudioProcessor& processor);
    ~GlassShape() override;

    // Shows envelope or LFO n (clamped to 1..4) and listens to its parameters only.
    void setShape (Kind kind, int n);

    Kind getKind() const noexcept { return kind; }
    int getNumber() const noexcept { return number; }
    int attachmentCount() const noexcept { return (int)attachments.size(); }

    // The plot box of a glass of this size: left, top, span and band.
    struct Plot
    {
        float left, top, span, band;
        float base() const { return top + band; }
    };
    static Plot plotFor (float width, float height);

    // The path of what is shown, in a glass of this size.
    juce::Path shapePath (float width, float height) const;

    void paint (juce::Graphics&) override;

private:
    float value (const juce::String& suffix) const;
    juce::Path lfoPath (const Plot& plot) const;
    juce::Path envelopePath (const Plot& plot) const;

    VeskAudioProcessor& processor;
    Kind kind = Kind::envelope;
    int number = 1;
    std::vector<std::unique_ptr<juce::ParameterAttachment>> attachments;
};
} // namespace vesk::ui::glass
