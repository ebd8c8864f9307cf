#include "shared/ui/SoftwareRendererState.h"

#include <typeinfo>

namespace vantor4::glass
{
namespace
{
// The state stack is a protected member of the renderer's base: reached
// through a member pointer taken in a subclass.
struct RendererAccess : juce::LowLevelGraphicsSoftwareRenderer
{
    static SoftwareRendererState* state (juce::LowLevelGraphicsSoftwareRenderer& renderer)
    {
        return &*(renderer.*(&RendererAccess::stack));
    }
};
} // namespace

SoftwareRendererState* softwareRendererState (juce::LowLevelGraphicsContext& context, bool exactType)
{
    if (exactType && typeid (context) != typeid (juce::LowLevelGraphicsSoftwareRenderer))
        return nullptr;
    auto* renderer = dynamic_cast<juce::LowLevelGraphicsSoftwareRenderer*> (&context);
    return renderer != nullptr ? RendererAccess::state (*renderer) : nullptr;
}
} // namespace vantor4::glass
