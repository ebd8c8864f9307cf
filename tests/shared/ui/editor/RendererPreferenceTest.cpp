/*
 * Checks how two environment variables together decide whether the native renderer is requested,
 * and that a component without a window leaves the preference undecided.
 */
#include "shared/ui/editor/RendererPreference.h"

#include <gtest/gtest.h>

#include <cstdlib>

using vantor4::ui::RendererPreference;

namespace
{
// A null value removes the variable, which is a different case from setting it to an empty string.
void setVariable (const char* name, const char* value)
{
    if (value == nullptr)
        ::unsetenv (name);
    else
        ::setenv (name, value, 1);
}

constexpr const char* enableName = "VANTOR4_ENABLE_NATIVE_RENDERER";
constexpr const char* forceName = "VANTOR4_FORCE_SOFTWARE_RENDERER";
} // namespace

TEST (RendererPreference, ChoiceFromTheTwoVariables)
{
    struct Case
    {
        const char* enable;
        const char* force;
        bool native;
    };
    // Values count by their leading integer, and non-zero means on: "-2" and "3abc" enable, "yes"
    // reads as 0. A non-zero force wins over enable, as with " +1".
    const Case cases[] = {
        { nullptr, nullptr, false }, { "1", nullptr, true }, { "1", "1", false },       { "0", nullptr, false },
        { "  7", nullptr, true },    { "-2", "0", true },    { "yes", nullptr, false }, { "3abc", "x", true },
        { nullptr, "1", false },     { "1", " +1", false },  { "", "", false },
    };
    for (const auto& c : cases)
    {
        setVariable (enableName, c.enable);
        setVariable (forceName, c.force);
        EXPECT_EQ (RendererPreference::nativeRequestedByEnvironment(), c.native)
            << "enable " << (c.enable ? c.enable : "unset") << ", force " << (c.force ? c.force : "unset");
    }
    // The environment belongs to the whole process, so later tests would otherwise see the last
    // case's values.
    setVariable (enableName, nullptr);
    setVariable (forceName, nullptr);
}

TEST (RendererPreference, NoPeerMeansNoChoiceYet)
{
    // The component is never put on the desktop, so it has no peer to take a renderer from.
    juce::Component editor;
    RendererPreference preference;
    EXPECT_FALSE (preference.applyTo (editor));
    EXPECT_FALSE (preference.applied);
    EXPECT_EQ (preference.engineIndex, -1);
    EXPECT_TRUE (preference.engineInUse.isEmpty());
    EXPECT_TRUE (preference.engines.isEmpty());
}
