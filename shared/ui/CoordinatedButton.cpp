#include "shared/ui/CoordinatedButton.h"

namespace vantor4::ui
{
CoordinatedButton::CoordinatedButton (const juce::String& text) : juce::TextButton (text) {}

CoordinatedButton::~CoordinatedButton() = default;

void CoordinatedButton::clicked()
{
    // A copy: the hook may replace itself.
    if (auto hook = beforeInteraction)
        hook();
}
} // namespace vantor4::ui
