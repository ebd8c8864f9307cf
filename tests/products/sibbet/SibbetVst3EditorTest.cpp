/*
 * Loads the built VST3 into a test host, opens its editor and has it checked at four sizes, with a
 * second of generated sound processed before each shot. The plugin is released and destroyed
 * before the host, which was declared first and so outlives it.
 */
#include "tests/host/EditorSizesCheck.h"
#include "tests/host/EditorWindow.h"
#include "tests/host/PluginHost.h"
#include "tests/host/WindowCapture.h"
#include "tests/support/XErrors.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace talvane::test;

// The built VST3's own window in a host: its default size, both limits
// (no fixed aspect ratio), a screenshot at each, with sound lighting the
// spectra and the ess strip.
TEST (SibbetVst3Editor, OpensResizesToItsLimitsAndClosesCleanly)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display (run under xvfb-run with a window manager)";

    PluginHost host;
    juce::String error;
    auto plugin = host.load (bundleFromBinaryFolder (juce::File (TALVANE_VST3_BINARY_DIR)), 48000.0, 512, error);
    ASSERT_NE (plugin, nullptr) << error;

    // Hiss bursts over a low tone: detections, reduction and spectra.
    plugin->prepareToPlay (48000.0, 512);
    juce::Random noise (3);
    // Carries the sample position from one shot to the next, so the tone and the burst pattern
    // continue instead of starting over.
    int played = 0;
    EditorCheckOptions options;
    options.settleMs = 300;
    options.minColours = 500;
    options.maxDominantShare = 0.5;
    options.viewFollows = true;
    options.beforeShot = [&]
    {
        const int samples = 48000;
        EXPECT_TRUE (processAllFinite (*plugin, 2, 512, samples,
                                       [&] (int, int i)
                                       {
                                           const int n = played + i;
                                           // Bursts last 4800 samples, 100 ms at 48 kHz, in one of
                                           // three such stretches: 0 to 4799 has hiss, 4800 to
                                           // 14399 only the tone, and 14400 starts the next burst.
                                           const bool burst = (n / 4800) % 3 == 0;
                                           const float hiss = noise.nextFloat() - noise.nextFloat();
                                           // A step of 0.0288 radians per sample is about 220 Hz
                                           // at 48 kHz.
                                           return 0.05f * (float)std::sin (0.0288 * n) + (burst ? 0.4f * hiss : 0.0f);
                                       }));
        played += samples;
    };

    checkEditorSizes (*plugin, { 1100, 680 },
                      { { "default", 0, 0, 1100, 680 },
                        { "minimum", 600, 400, 880, 540 },
                        { "maximum", 2400, 1600, 1760, 1088 },
                        { "between", 1300, 700, 1300, 700 } },
                      snapshotFolder ("SIBBET_SNAPSHOT_DIR"), "sibbet-editor-", options);
    plugin->releaseResources();
    plugin.reset();
    tolerateXErrors();
    pumpMessages (200);
}
