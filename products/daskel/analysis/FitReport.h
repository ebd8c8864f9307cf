#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <memory>
#include <ostream>
#include <vector>

namespace daskel::match
{
// A fitted parameter and the value the fit left it at.
struct FitMove
{
    juce::String id;
    float value = 0.0f;
};

// One explanation: a shared string replaced by one atomic exchange of its
// pointer, so a reader always sees a whole text.
class FitText
{
public:
    FitText() = default;
    FitText (const FitText& other) : text (std::atomic_load (&other.text)) {}
    FitText& operator= (const FitText& other)
    {
        set (other.get());
        return *this;
    }

    void set (const juce::String& value) { std::atomic_store (&text, std::make_shared<const juce::String> (value)); }
    juce::String get() const
    {
        const auto held = std::atomic_load (&text);
        return held != nullptr ? *held : juce::String();
    }
    operator juce::String() const { return get(); }

    friend bool operator== (const FitText& t, const char* s) { return t.get() == s; }
    friend bool operator== (const FitText& t, const juce::String& s) { return t.get() == s; }
    friend std::ostream& operator<< (std::ostream& out, const FitText& t) { return out << t.get().toStdString(); }

private:
    std::shared_ptr<const juce::String> text;
};

// What the last fit of the chain published: the values it moved and its
// five plain explanations, in the order tone, dynamics, sibilance, space, tune.
struct FitReport
{
    static constexpr int numTexts = 5;
    std::vector<FitMove> moves;
    std::array<FitText, numTexts> texts;
    float spaceConfidence = 0.0f;

    void clear()
    {
        moves.clear();
        for (auto& t : texts)
            t.set ({});
        spaceConfidence = 0.0f;
    }

    bool hasTexts() const
    {
        for (const auto& t : texts)
            if (t.get().isNotEmpty())
                return true;
        return false;
    }
};

// The parameter tree properties that keep the five texts with the session.
inline constexpr const char* kFitTextKeys[FitReport::numTexts] = { "fitTone", "fitDynamics", "fitSibilance", "fitSpace",
                                                                   "fitTune" };
} // namespace daskel::match
